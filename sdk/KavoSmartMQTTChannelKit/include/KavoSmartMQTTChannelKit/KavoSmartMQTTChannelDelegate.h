#pragma once
// What the channel tells the objects that joined it with addDelegate. Both
// operations are optional (they do nothing by default). The channel calls
// them on the main queue; a scripted session that hands over messages that
// are decoded already (KavoSmartMQTTChannel::engineDidReceiveMessage) calls
// them on its own thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Error.h"

class KavoSmartMQTTChannel;
class VXMQTTResponseModel;

class KavoSmartMQTTChannelDelegate {
 public:
  static constexpr std::string_view kProtocolName = "KavoSmartMQTTChannelDelegate";
  virtual ~KavoSmartMQTTChannelDelegate() = default;

  // Each connection event of the session: state 0 created (also for an
  // unknown event), 2 connected, 4 closed, 5 error; with the event's error.
  virtual void mqttChannel(KavoSmartMQTTChannel& channel, std::int64_t connectState,
                           const std::optional<vx::Error>& error) {
    (void)channel, (void)connectState, (void)error;
  }

  // Every decoded incoming message; each delegate gets its own response.
  virtual void mqttChannel(KavoSmartMQTTChannel& channel, const std::shared_ptr<VXMQTTResponseModel>& message,
                           const std::string& topic) {
    (void)channel, (void)message, (void)topic;
  }
};
