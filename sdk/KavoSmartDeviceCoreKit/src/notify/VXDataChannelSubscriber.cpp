#include "KavoSmartDeviceCoreKit/VXDataChannelSubscriber.h"

#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"

VXDataChannelSubscriber::VXDataChannelSubscriber() {
  observer_ = vx::NotificationCenter::defaultCenter().addObserver(
      kNotificationMQTTDataChannel, [this](const vx::Notification& n) { dataChannelUpdate(n); });
}

void VXDataChannelSubscriber::subscribeDeviceWithDevId(const std::string& devId) {
  KavoSmartMQTTChannel::sharedInstance().subscribeToTopic(kVXDataChannelTopicPrefix + devId, {});
}

void VXDataChannelSubscriber::unsubscribeDeviceWithDevId(const std::string& devId) {
  KavoSmartMQTTChannel::sharedInstance().unsubscribeToTopic(kVXDataChannelTopicPrefix + devId);
}

void VXDataChannelSubscriber::startConnect() { dataMqttStateChange(isConnected()); }

bool VXDataChannelSubscriber::isConnected() const {
  return KavoSmartMQTTChannel::sharedInstance().connectState() == KavoSmartMQTTConnectStateConnected;
}

void VXDataChannelSubscriber::dataMqttStateChange(bool connected) {
  if (auto d = delegate()) {
    d->transfer(*this, connected ? kVXDataChannelStateConnected : kVXDataChannelStateDisconnected);
  }
}

void VXDataChannelSubscriber::dataChannelUpdate(const vx::Notification& notification) {
  auto d = delegate();
  if (!d) return;
  d->transfer(*this, notification.object["gwId"].asString(), notification.object["data"]);
}
