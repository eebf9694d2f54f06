// Device-core notifications turned into calls on the device's delegates.
// Handlers run on the posting thread; none holds the object's lock while
// calling a delegate.

#include <string>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceMqttMessage.h"
#include "KavoSmartDeviceCoreKit/VXDpStandardizeService.h"
#include "KavoSmartDeviceCoreKit/VXLanMessageModel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"
#include "vx/runtime/ValueCodec.h"
#include "vx/sys/NotificationCenter.h"

namespace {

// The text of a payload entry; numbers count as their decimal text, as ids
// sometimes arrive as numbers.
std::string readText(const vx::Value& value) {
  std::string text;
  vx::readValue(value, text);
  return text;
}

std::int64_t integerOf(const vx::Value& value, std::int64_t fallback = 0) {
  std::int64_t number = fallback;
  if (value.isNull() || !vx::readValue(value, number)) return fallback;
  return number;
}

const vx::Value& entry(const vx::Dictionary& dict, const char* key) {
  auto it = dict.find(key);
  return it == dict.end() ? vx::Value::null() : it->second;
}

}  // namespace

void KavoSmartDevice::dpsUpdate(const vx::Notification& notification) {
  const auto& payload = notification.object;
  if (readText(payload["devId"]) != devId()) return;
  auto delegate = this->delegate();
  if (!delegate) return;
  const auto& dps = payload["dps"].asDictionary();
  delegate->device(*this, dps);
  if (auto model = deviceModel()) {
    // A conversion error leaves out nothing the delegate could use: it gets
    // whatever came out.
    std::optional<vx::Error> error;
    delegate->deviceDpCommandsUpdate(*this, VXDpStandardizeService::standardizeReportWithDps(dps, *model, &error));
  }
}

void KavoSmartDevice::infoUpdate(const vx::Notification& notification) {
  if (readText(notification.object["gwId"]) != devId()) return;
  if (auto delegate = this->delegate()) delegate->deviceInfoUpdate(*this);
}

void KavoSmartDevice::removed(const vx::Notification& notification) {
  if (readText(notification.object["gwId"]) != devId()) return;
  if (auto delegate = this->delegate()) delegate->deviceRemoved(*this);
}

void KavoSmartDevice::warningInfoUpdate(const vx::Notification& notification) {
  if (readText(notification.object["devId"]) != devId()) return;
  if (auto delegate = this->delegate()) delegate->deviceWarningInfoUpdate(*this, notification.object.asDictionary());
}

void KavoSmartDevice::lanMessage(const vx::Notification& notification) {
  auto message = notification.object.asObjectOf<VXLanMessageModel>();
  if (!message || message->devId() != devId()) return;
  if (auto delegate = this->delegate()) delegate->deviceDidReceiveLanMessage(*this, message);
}

void KavoSmartDevice::signalStrength(const vx::Notification& notification) {
  if (readText(entry(notification.userInfo, "devId")) != devId()) return;
  const auto& payload = notification.object;
  if (payload["reqType"].asString() != "sigQry") return;
  auto delegate = this->delegate();
  if (!delegate) return;
  delegate->deviceSignal(*this, std::to_string(integerOf(payload["data"]["signal"])));
}

void KavoSmartDevice::firmwareUpgradeStatus(const vx::Notification& notification) {
  const auto& info = notification.userInfo;
  const std::string infoDevId = readText(entry(info, "devId"));
  const std::string infoGwId = readText(entry(info, "gwId"));
  auto model = deviceModel();
  const bool subDevice = model && !model->parentId.empty();
  if (subDevice && !infoDevId.empty()) {
    if (infoDevId != devId()) return;
  } else if ((infoDevId.empty() ? infoGwId : infoDevId) != devId()) {
    return;
  }

  std::int64_t type = integerOf(entry(info, "firmwareType"));
  if (info.contains("type")) {
    // The notice's module kinds: 1 is the main module (0), 2 the sub-device
    // module (9).
    const std::int64_t kind = integerOf(entry(info, "type"));
    type = kind == 1 ? 0 : kind == 2 ? 9 : kind;
  }
  const std::int64_t status = integerOf(entry(info, "status"));
  const auto setUpgrading = [this, &model](bool upgrading) {
    if (!model) return;
    VXDeviceCoreCache::sharedInstance()->updateDevice(devId(),
                                                      [upgrading](VXDeviceModel& d) { d.upgrading = upgrading; });
  };

  auto delegate = this->delegate();
  if (delegate) {
    VXFirmwareUpgradeStatusModel statusModel;
    statusModel.upgradeStatus = static_cast<std::uint64_t>(status);
    statusModel.type = type;
    statusModel.statusText = readText(entry(info, "statusText"));
    statusModel.statusTitle = readText(entry(info, "statusTitle"));
    delegate->deviceFirmwareUpgradeStatusModel(*this, statusModel);
    delegate->deviceTypeUpgradeStatus(*this, type, status);
  }

  switch (status) {
    case static_cast<std::int64_t>(VXFirmwareUpgradeStatusModel::kStatusFailed):
      setUpgrading(false);
      if (delegate) delegate->deviceFirmwareUpgradeFailure(*this, type);
      break;
    case static_cast<std::int64_t>(VXFirmwareUpgradeStatusModel::kStatusSucceeded):
      setUpgrading(false);
      if (delegate) delegate->deviceFirmwareUpgradeSuccess(*this, type);
      break;
    case static_cast<std::int64_t>(VXFirmwareUpgradeStatusModel::kStatusUpgrading):
      setUpgrading(true);
      if (delegate) delegate->deviceFirmwareUpgrading(*this, type);
      break;
    default:
      break;
  }
}

void KavoSmartDevice::firmwareUpgradeProgress(const vx::Notification& notification) {
  const auto& payload = notification.object;
  const std::string payloadDevId = readText(payload["devId"]);
  const std::string payloadGwId = readText(payload["gwId"]);
  auto model = deviceModel();
  const bool subDevice = model && !model->parentId.empty();
  if (subDevice && !payloadDevId.empty()) {
    if (payloadDevId != devId()) return;
  } else if (payloadGwId != devId()) {
    return;
  }

  double progress = 0;
  vx::readValue(payload["progress"], progress);
  std::int64_t type = 0;
  if (payload.contains("firmwareType")) {
    type = integerOf(payload["firmwareType"]);
  } else if (!payloadDevId.empty() && !payloadGwId.empty()) {
    type = 9;  // a sub-device's module, reported through its gateway
  }
  if (auto delegate = this->delegate()) delegate->deviceFirmwareUpgradeProgress(*this, type, progress);
}

void KavoSmartDevice::mqttMessage(const vx::Notification& notification) {
  // Every device object hears every message: the members registered for the
  // message's protocol decide by the message's devId what concerns them.
  std::vector<std::shared_ptr<KavoSmartDeviceDelegate>> members;
  auto response = notification.object.asObjectOf<VXMQTTResponseModel>();
  if (!response) return;
  {
    std::lock_guard lock(mutex_);
    if (delegateDict_.empty()) return;
    for (const auto& entry : delegateDict_) {
      if (entry.protocol != response->protocol()) continue;
      for (const auto& member : entry.members) {
        if (auto held = member.lock()) members.push_back(std::move(held));
      }
    }
  }
  if (members.empty()) return;
  auto message = std::make_shared<VXDeviceMqttMessage>();
  message->setData(response->message());
  message->setProtocol(response->protocol());
  message->setType(response->type());
  message->setDevId(response->devId());
  for (const auto& member : members) member->deviceDidReceiveCustomMessage(*this, message);
}
