#include "KavoSmartMQTTChannelKit/VXMQTTConnectionApm.h"

#include <cmath>
#include <limits>
#include <utility>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartQUIC/KavoSmartQUICClient.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/mqtt/Packet.h"

// Everything an event is built from, read under the lock in one go.
struct VXMQTTConnectionApm::Snapshot {
  std::uint64_t sequenceNumber = 0;
  double firstStartTime = 0;
  double startTime = 0;
  double endTime = 0;
  std::int64_t mqttEvent = 0;
  std::optional<vx::Error> quicError;
  std::optional<vx::Error> tcpError;
  std::optional<vx::Error> mqttError;
};

namespace {

// Milliseconds of a span in seconds: negative spans count as 0, the result
// is truncated toward zero and kept within 32 bits.
std::int64_t durationMs(double seconds) {
  if (!(seconds > 0)) return 0;
  const double ms = std::trunc(seconds * 1000);
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int64_t>(ms > kMax ? kMax : ms);
}

bool quicEnabled() { return KavoSmartSDK::sharedInstance()->valueForKey("quicEnabled").asBool(); }

std::optional<VXMQTTApmLinkFacts> linkFacts() {
  return KavoSmartMQTTChannel::sharedInstance().engine()->linkFacts();
}

VXMQTTConfig channelConfig() { return KavoSmartMQTTChannel::sharedInstance().mqttConfig().value_or(VXMQTTConfig{}); }

void putError(vx::Dictionary& attributes, const char* codeKey, const char* messageKey, const vx::Error& error) {
  attributes[codeKey] = vx::Value(error.code());
  attributes[messageKey] = vx::Value(error.localizedDescription());
}

}  // namespace

VXMQTTConnectionApm& VXMQTTConnectionApm::sharedInstance() {
  static VXMQTTConnectionApm* instance = new VXMQTTConnectionApm();  // lives as long as the process
  return *instance;
}

void VXMQTTConnectionApm::createSequenceNumber() {
  // The UUID text's first 16 hex digits are its first 8 bytes.
  std::uint64_t value = 0;
  int digits = 0;
  for (char c : vxsdk_generateUUID()) {
    if (digits == 16) break;
    int nibble = -1;
    if (c >= '0' && c <= '9') nibble = c - '0';
    if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
    if (nibble < 0) continue;
    value = (value << 4) | static_cast<std::uint64_t>(nibble);
    ++digits;
  }
  setSequenceNumber(value);
}

#define VX_APM_ACCESSORS(Type, getter, setter, field) \
  Type VXMQTTConnectionApm::getter() const {         \
    std::lock_guard lock(mutex_);                    \
    return field;                                    \
  }                                                  \
  void VXMQTTConnectionApm::setter(Type value) {     \
    std::lock_guard lock(mutex_);                    \
    field = std::move(value);                        \
  }

VX_APM_ACCESSORS(std::uint64_t, sequenceNumber, setSequenceNumber, sequenceNumber_)
VX_APM_ACCESSORS(double, firstStartTime, setFirstStartTime, firstStartTime_)
VX_APM_ACCESSORS(double, startTime, setStartTime, startTime_)
VX_APM_ACCESSORS(double, endTime, setEndTime, endTime_)
VX_APM_ACCESSORS(std::int64_t, mqttEvent, setMqttEvent, mqttEvent_)
VX_APM_ACCESSORS(std::optional<vx::Error>, quicError, setQuicError, quicError_)
VX_APM_ACCESSORS(std::optional<vx::Error>, tcpError, setTcpError, tcpError_)
VX_APM_ACCESSORS(std::optional<vx::Error>, mqttError, setMqttError, mqttError_)
#undef VX_APM_ACCESSORS

bool VXMQTTConnectionApm::recordError(const vx::Error& error) {
  std::lock_guard lock(mutex_);
  if (error.domain() == VXQUICErrorDomain) {
    quicError_ = error;
  } else if (error.domain() == kVXMQTTTcpErrorDomain) {
    tcpError_ = error;
  } else if (error.domain() == vx::mqtt::kErrorDomain) {
    mqttError_ = error;
  } else {
    return false;
  }
  return true;
}

VXMQTTConnectionApm::Snapshot VXMQTTConnectionApm::snapshot() const {
  std::lock_guard lock(mutex_);
  return Snapshot{sequenceNumber_, firstStartTime_, startTime_, endTime_, mqttEvent_,
                  quicError_,      tcpError_,       mqttError_};
}

void VXMQTTConnectionApm::connectFinishedEvent() {
  if (!quicEnabled()) return;
  const auto facts = linkFacts();
  if (!facts || !facts->current) return;
  // The race is settled on both sides and the MQTT handshake is over.
  if (facts->tcpState && *facts->tcpState <= 1) return;
  if (facts->quicState && *facts->quicState <= 1) return;
  if (facts->sessionStatus <= 1) return;

  const Snapshot s = snapshot();
  const char* eventId = nullptr;
  if (s.mqttEvent == 0) {
    eventId = kVXMQTTApmEventConnected;
  } else if (s.mqttEvent == 1 || s.mqttEvent == 3 || s.mqttEvent == 4) {
    eventId = kVXMQTTApmEventConnectFailed;
  } else {
    return;
  }

  const VXMQTTApmTransportFacts& c = *facts->current;
  const VXMQTTConfig config = channelConfig();
  const std::int64_t connectTime = durationMs(c.connectEndTime - c.connectStartTime);
  vx::Dictionary attributes{
      {"port", vx::Value(static_cast<std::int64_t>(c.port))},
      {"ssl", vx::Value(c.isQuic ? false : config.useSSL())},
      {"host", vx::Value(c.host)},
      {"clientId", vx::Value(config.clientId())},
      {"enableQuic", vx::Value(true)},
      {"useIp", vx::Value(c.isQuic ? !c.ip.empty() : KavoSmartMQTTChannel::isValidIP(c.host))},
      {"sequenceNumber", vx::Value(s.sequenceNumber)},
      {"connectTime", vx::Value(connectTime)},
      {"sslTime", vx::Value(connectTime)},
      {"ackTime", vx::Value(durationMs(s.endTime - c.connectEndTime))},
      {"totalTime", vx::Value(durationMs(s.endTime - s.startTime))},
      {"consumeTime", vx::Value(durationMs(s.endTime - s.firstStartTime))},
  };
  if (c.isQuic) attributes["connectMessage"] = vx::Value(c.connectMessage);
  if (s.quicError) putError(attributes, "quicErrorCode", "quicErrorMessage", *s.quicError);
  if (s.tcpError) putError(attributes, "tcpErrorCode", "tcpErrorMessage", *s.tcpError);
  // The packet layer's error belongs to the transport that carried it.
  if (s.mqttError) {
    if (c.isQuic) {
      putError(attributes, "quicErrorCode", "quicErrorMessage", *s.mqttError);
    } else {
      putError(attributes, "tcpErrorCode", "tcpErrorMessage", *s.mqttError);
    }
  }
  VXSDKLogUtils::vxsdk_eventWithType(eventId, std::move(attributes));
}

void VXMQTTConnectionApm::disconnectEvent() {
  const auto facts = linkFacts();
  if (!facts || !facts->current) return;
  const Snapshot s = snapshot();
  if (s.mqttEvent != 2 && s.mqttEvent != 5) return;

  const VXMQTTApmTransportFacts& c = *facts->current;
  const VXMQTTConfig config = channelConfig();
  vx::Dictionary attributes{
      {"port", vx::Value(static_cast<std::int64_t>(c.port))},
      {"ssl", vx::Value(c.isQuic ? false : config.useSSL())},
      {"host", vx::Value(c.host)},
      {"clientId", vx::Value(config.clientId())},
      {"useIp", vx::Value(c.isQuic ? !c.ip.empty() : KavoSmartMQTTChannel::isValidIP(facts->sessionHost))},
      {"sequenceNumber", vx::Value(s.sequenceNumber)},
      {"closeFrom", vx::Value(s.mqttEvent == 5 ? "server" : "client")},
      {"enableQuic", vx::Value(quicEnabled())},
  };
  if (c.isQuic) {
    if (const auto& e = s.quicError ? s.quicError : s.mqttError) {
      putError(attributes, "quicErrorCode", "quicErrorMessage", *e);
    }
  } else if (const auto& e = s.tcpError ? s.tcpError : s.mqttError) {
    putError(attributes, "tcpErrorCode", "tcpErrorMessage", *e);
  }
  VXSDKLogUtils::vxsdk_eventWithType(kVXMQTTApmEventDisconnect, std::move(attributes));
}

void VXMQTTConnectionApm::messageEvent(const char* eventId, std::uint16_t messageId) {
  const auto facts = linkFacts();
  if (!facts) return;
  const bool overTcp = facts->current && !facts->current->isQuic;
  vx::Dictionary attributes{
      {"host", vx::Value(facts->current ? facts->current->host : std::string())},
      {"ssl", vx::Value(overTcp)},
      {"sequenceNumber", vx::Value(sequenceNumber())},
      {"messageId", vx::Value(static_cast<std::int64_t>(messageId))},
  };
  VXSDKLogUtils::vxsdk_eventWithType(eventId, std::move(attributes));
}

void VXMQTTConnectionApm::msgSendEvent(std::uint16_t messageId) { messageEvent(kVXMQTTApmEventMessageSent, messageId); }

void VXMQTTConnectionApm::msgAckEvent(std::uint16_t messageId) {
  messageEvent(kVXMQTTApmEventMessageAcknowledged, messageId);
}

void VXMQTTConnectionApm::resetForTesting() {
  std::lock_guard lock(mutex_);
  sequenceNumber_ = 0;
  firstStartTime_ = startTime_ = endTime_ = 0;
  mqttEvent_ = 0;
  quicError_.reset();
  tcpError_.reset();
  mqttError_.reset();
}
