#pragma once
// The recorder of how the MQTT link to the cloud broker behaves. The channel
// feeds it timestamps, the last session event and the last error of each
// kind; the racing transport tells it when a raced transport has settled.
// From these it builds four analytics events (connect finished, disconnect,
// message sent, message acknowledged) and hands each to the SDK's event call.
// Nothing is stored or retried: an event whose conditions do not hold is
// simply not produced.
//
// What it reads of the link (the racing transport and its inner transports)
// comes from the channel's session (KavoSmartMQTTChannelEngine::linkFacts),
// so a session over any other kind of transport produces no event at all.
//
// The fields are written from the channel's queue, the publishing thread and
// the session's delivery reports; one lock keeps each read and write whole.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

// Analytics event ids of the link.
inline constexpr const char* kVXMQTTApmEventConnected = "6a2ca35b0b6194486192c447c736da0a";
inline constexpr const char* kVXMQTTApmEventConnectFailed = "47c48997e15d724cd87e58b6fc7c61fa";
inline constexpr const char* kVXMQTTApmEventDisconnect = "1fc061de36052ec54159cac5515d048e";
inline constexpr const char* kVXMQTTApmEventMessageSent = "2d8e2777113df33660bf852fecef949d";
inline constexpr const char* kVXMQTTApmEventMessageAcknowledged = "19fdee08c3c0cf8cfcf1ec4222314e2d";

// The domain of the TCP/TLS transport's errors. The recorder sorts errors by
// it, by the QUIC client's VXQUICErrorDomain and by the MQTT client's
// vx::mqtt::kErrorDomain.
inline constexpr const char* kVXMQTTTcpErrorDomain = "com.kavo.mqtt.tcp";

// What the recorder reads of one raced transport.
struct VXMQTTApmTransportFacts {
  bool isQuic = false;
  std::string host;
  std::uint32_t port = 0;
  std::string ip;  // the QUIC transport's address for its host; empty when none
  int state = 0;   // 0 created, 1 opening, 2 open, 3 closing, 4 closed
  double connectStartTime = 0;  // seconds since 1970
  double connectEndTime = 0;
  std::string connectMessage;  // the QUIC client's success text
};

// What the recorder reads of the session and its racing transport. A session
// whose transport is not (exactly) the racing transport has no facts.
struct VXMQTTApmLinkFacts {
  std::optional<VXMQTTApmTransportFacts> current;  // the transport that won the race
  std::optional<int> tcpState;                     // absent: no TCP/TLS transport
  std::optional<int> quicState;                    // absent: no QUIC transport
  std::int64_t sessionStatus = 0;                  // 0 .. 5 as the channel's states
  std::string sessionHost;                         // the host of the transport in use
};

class VXMQTTConnectionApm {
 public:
  static VXMQTTConnectionApm& sharedInstance();

  // A new run of the channel: the first 8 bytes of a fresh random UUID, big-endian.
  void createSequenceNumber();
  std::uint64_t sequenceNumber() const;
  void setSequenceNumber(std::uint64_t value);

  // Seconds since 1970; 0 = unset.
  double firstStartTime() const;
  void setFirstStartTime(double value);
  double startTime() const;
  void setStartTime(double value);
  double endTime() const;
  void setEndTime(double value);

  // The last session event (0 connected .. 5 closed by broker).
  std::int64_t mqttEvent() const;
  void setMqttEvent(std::int64_t value);

  // The last error of each kind; never cleared, only replaced.
  std::optional<vx::Error> quicError() const;
  void setQuicError(std::optional<vx::Error> error);
  std::optional<vx::Error> tcpError() const;
  void setTcpError(std::optional<vx::Error> error);
  std::optional<vx::Error> mqttError() const;
  void setMqttError(std::optional<vx::Error> error);
  // Files the error under its kind by its domain; false (and nothing kept)
  // for any other domain.
  bool recordError(const vx::Error& error);

  // The events; each is produced only when its conditions hold.
  void connectFinishedEvent();
  void disconnectEvent();
  void msgSendEvent(std::uint16_t messageId);
  void msgAckEvent(std::uint16_t messageId);

  // Every field back to its start value.
  void resetForTesting();

 private:
  VXMQTTConnectionApm() = default;
  struct Snapshot;
  Snapshot snapshot() const;
  void messageEvent(const char* eventId, std::uint16_t messageId);

  mutable std::mutex mutex_;
  std::uint64_t sequenceNumber_ = 0;
  double firstStartTime_ = 0;
  double startTime_ = 0;
  double endTime_ = 0;
  std::int64_t mqttEvent_ = 0;
  std::optional<vx::Error> quicError_;
  std::optional<vx::Error> tcpError_;
  std::optional<vx::Error> mqttError_;
};
