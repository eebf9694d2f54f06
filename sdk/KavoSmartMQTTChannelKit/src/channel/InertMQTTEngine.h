#pragma once
// A session that never connects: what the channel drives after a reset for
// tests, so that nothing reaches a network unless a test installs a session.

#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelEngine.h"
#include "vx/mqtt/Packet.h"

namespace mqtt_channel_detail {

class InertMQTTEngine final : public KavoSmartMQTTChannelEngine {
 public:
  void connect(const VXMQTTConfig&) override {}
  void disconnect() override {}
  std::int64_t connectState() const override { return KavoSmartMQTTConnectStateCreated; }
  void subscribe(const std::string&, Completion completion) override {
    if (completion) completion(vx::Error(vx::mqtt::kErrorDomain, 0, "no session"));
  }
  void unsubscribe(const std::string&, Completion completion) override {
    if (completion) completion(vx::Error(vx::mqtt::kErrorDomain, 0, "no session"));
  }
  std::uint16_t publish(const vx::Bytes&, const std::string&, int, bool, Completion completion) override {
    if (completion) completion(vx::Error(vx::mqtt::kErrorDomain, 0, "no session"));
    return 0;
  }
};

}  // namespace mqtt_channel_detail
