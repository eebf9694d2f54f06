#pragma once
// Subscribes devices' data-channel topics ("m/m/i/" + device id) on the MQTT
// channel and passes what arrives on them, and the channel's state, to a
// transfer delegate. It keeps no list of subscriptions and does not
// unsubscribe when destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

class VXDataChannelSubscriber;

// Connection states as the delegate hears them.
inline constexpr std::int64_t kVXDataChannelStateConnected = 1;
inline constexpr std::int64_t kVXDataChannelStateDisconnected = 2;

inline constexpr const char* kVXDataChannelTopicPrefix = "m/m/i/";

// Every method is optional.
class VXDataChannelTransferDelegate {
 public:
  static constexpr std::string_view kProtocolName = "VXDataChannelTransferDelegate";
  virtual ~VXDataChannelTransferDelegate() = default;

  // transfer:didUpdateConnectState:
  virtual void transfer(VXDataChannelSubscriber& subscriber, std::int64_t connectState) {
    (void)subscriber, (void)connectState;
  }
  // transfer:didReciveDataWithDevId:data:
  virtual void transfer(VXDataChannelSubscriber& subscriber, const std::string& devId, const vx::Value& data) {
    (void)subscriber, (void)devId, (void)data;
  }
};

class VXDataChannelSubscriber {
 public:
  // Observes "kNotificationMQTTDataChannel" until destroyed.
  VXDataChannelSubscriber();
  VXDataChannelSubscriber(const VXDataChannelSubscriber&) = delete;
  VXDataChannelSubscriber& operator=(const VXDataChannelSubscriber&) = delete;

  std::shared_ptr<VXDataChannelTransferDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<VXDataChannelTransferDelegate>& delegate) { delegate_ = delegate; }

  void subscribeDeviceWithDevId(const std::string& devId);
  void unsubscribeDeviceWithDevId(const std::string& devId);
  // Tells the delegate the channel's current state.
  void startConnect();
  bool isConnected() const;
  void close() {}

  void dataMqttStateChange(bool connected);
  // {"gwId", "data"} of the notification's object, to the delegate unchanged.
  void dataChannelUpdate(const vx::Notification& notification);

 private:
  std::weak_ptr<VXDataChannelTransferDelegate> delegate_;
  // Last, so that it is removed first: no delivery reaches a half-destroyed
  // subscriber.
  vx::ObserverToken observer_;
};
