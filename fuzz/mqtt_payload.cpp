// Feeds arbitrary bytes to the device payload decoder for every protocol
// version and topic kind, and to the data-channel frame reader. Byte 0 picks
// the stored version (bits 0-2) and the topic (bits 3-5); the rest is the
// payload. Decoding must never crash, must fail only with the codec's own
// errors, and the channel entry must agree with the operation it routes to.
// The same bytes, carried as the content of a command, must survive an
// encode/decode round trip in every version.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"
#include "KavoSmartUtil/VXSDKValue.h"

namespace {

constexpr const char* kKey = "0123456789abcdef";
constexpr double kVersions[] = {2.0, 2.1, 2.2, 2.3, 0, 1.9, 2.25, 3.0};
constexpr const char* kTopics[] = {"smart/mb/in/dev1", "smart/mb/out/dev1", "m/dg/g1",
                                   "m/ug/42",          "smart/mb/u1",       "m/m/i/dev1"};

void check(bool condition) {
  if (!condition) std::abort();
}

void checkFailure(const vx::Error& error) { check(error.domain() == kVXMQTTPayloadErrorDomain); }

void decodeAll(const vx::Bytes& payload, double pv, const std::string& topic) {
  const vx::Dictionary info{{"gwId", vx::Value("dev1")}, {"localKey", vx::Value(kKey)}, {"pv", vx::Value(pv)}};
  auto routed = VXCoreMQModel::decodeMessage(payload, topic, info);
  if (!routed.ok()) checkFailure(routed.error());

  vx::Error error;
  std::optional<VXMQTTMessageModel> direct;
  if (vxmqtt_isDataChannelTopic(topic)) {
    direct = VXCoreMQModel::parseDataChannelFrame(payload, topic, kKey, &error);
  } else if (VXCoreMQModel::isNotDeviceTopic(topic)) {
    direct = VXCoreMQModel::parsePayload(payload, topic, {}, 0, &error);
  } else {
    direct = VXCoreMQModel::parsePayload(payload, topic, kKey, pv, &error);
  }
  check(direct.has_value() == routed.ok());
  if (direct) {
    check(*direct == routed.value());
  } else {
    checkFailure(error);
  }

  // The frame readers and the object entry on every input, whatever the topic.
  error = {};
  if (!VXCoreMQModel::parseFramedPayload(payload, topic, kKey, &error)) checkFailure(error);
  const std::string text(payload.begin(), payload.end());
  error = {};
  if (!VXCoreMQModel::parseMessageObject(vx::Value(text), topic, kKey, pv, &error)) checkFailure(error);
  error = {};
  if (!VXCoreMQModel::parseMessageObject(vx::Value(payload), topic, kKey, pv, &error)) checkFailure(error);
}

void roundTrip(const vx::Bytes& content, std::int64_t protocol, std::int64_t s) {
  const vx::Dictionary body{{"raw", vx::Value(vxsdk_hexString(content))}};
  for (double pv : {2.0, 2.1, 2.2, 2.3}) {
    // A 2.0 envelope is JSON, and JSON of protocol 16 is read as plain by rule.
    if (pv == 2.0 && protocol == 16) continue;
    auto payload = VXCoreMQModel::buildPayload(pv, "dev1", body, kKey, protocol, 1700000000, s, 7);
    check(payload.has_value());
    auto model = VXCoreMQModel::parsePayload(*payload, "smart/mb/in/dev1", kKey, pv);
    check(model.has_value());
    check(model->data() == vx::Value(body));
    check(model->protocol() == protocol);
    if (pv >= 2.1) check(model->s() == s);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t selector = data[0];
  const double pv = kVersions[selector & 0x07];
  const std::string topic = kTopics[((selector >> 3) & 0x07) % std::size(kTopics)];
  const vx::Bytes payload(data + 1, data + size);
  decodeAll(payload, pv, topic);
  if (payload.size() <= 512) {
    // s travels as 32 bits in the binary headers: keep it in range.
    roundTrip(payload, selector, static_cast<std::int64_t>(payload.size()));
  }
  return 0;
}
