#pragma once
// What the channel tells the objects that joined it with addDelegate.

#include <memory>
#include <string>
#include <string_view>

class KavoSmartMQTTChannel;
class VXMQTTResponseModel;

class KavoSmartMQTTChannelDelegate {
 public:
  static constexpr std::string_view kProtocolName = "KavoSmartMQTTChannelDelegate";
  virtual ~KavoSmartMQTTChannelDelegate() = default;

  // Every incoming message, on the channel's delivery thread (not the main
  // thread): delegates must be thread-safe.
  virtual void mqttChannel(KavoSmartMQTTChannel& channel, const std::shared_ptr<VXMQTTResponseModel>& message,
                           const std::string& topic) {
    (void)channel, (void)message, (void)topic;
  }
};
