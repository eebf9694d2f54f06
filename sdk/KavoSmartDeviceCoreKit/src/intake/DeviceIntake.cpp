#include <utility>

#include "../dp/DpLog.h"
#include "IntakeHandlers.h"
#include "IntakeNeighbours.h"
#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "vx/sys/DispatchQueue.h"

// Messages about single devices: information, names, firmware, events, and
// the session message of the user's own topic.

namespace intake_detail {
namespace {

// The firmware status that also counts as the general status.
constexpr std::int64_t kOtaStatusReported = 5;

// A record fetched anew takes the home of the cached one and replaces it.
DeviceCompletion storeInHomeOf(std::shared_ptr<const VXDeviceModel> topicDevice) {
  return [topicDevice = std::move(topicDevice)](const std::shared_ptr<VXDeviceModel>& device) {
    if (!device) return;
    if (topicDevice) device->homeId = topicDevice->homeId;
    VXDeviceCoreCache::sharedInstance()->addDeviceModel(device);
  };
}

}  // namespace

bool handleSharedListChange(VXMessageHandleService&, const IncomingMessage& in) {
  if (VXMessageHandleService::isUserTopic(in.topic)) {
    refreshSharedLists([] { post(kNotificationSharedListUpdate); });
  }
  return true;
}

bool handleDeviceInfoChange(VXMessageHandleService&, const IncomingMessage& in) {
  const auto& message = in.message();
  if (message.contains("online")) {
    VXDeviceCacheService::sharedInstance().updateGatewayOnline(in.devId(), vxsdk_toBool(message["online"]));
    return false;
  }
  const std::string name = text(message["name"]);
  const std::string iconUrl = text(message["iconUrl"]);
  if (!name.empty() || !iconUrl.empty()) {
    VXDeviceCacheService::sharedInstance().updateDeviceNameIconWithDevId(in.devId(), name, iconUrl);
    return false;
  }
  if (!in.topicMesh && !in.devId().empty()) syncDeviceInfo(in.devId(), storeInHomeOf(in.topicDevice));
  return true;
}

bool handleFirmwareStatus(VXMessageHandleService&, const IncomingMessage& in) {
  if (!in.message().isDictionary()) {
    VXSDKLogError(kVXDeviceCoreLogModule, "protocol 9 message is not NSDictionary class!");
    return true;
  }
  vx::Dictionary status = in.message().asDictionary();
  if (!status.contains("gwId")) status["gwId"] = in.topicId;
  auto otaStatus = status.find("otaStatus");
  if (otaStatus != status.end() && integer(otaStatus->second) == kOtaStatusReported) {
    status["status"] = otaStatus->second;
  }
  post(kNotificationFirmwareUpgrade, vx::Value(), std::move(status));
  return true;
}

bool handleFirmwareProgress(VXMessageHandleService&, const IncomingMessage& in) {
  if (!in.message().isDictionary()) {
    VXSDKLogError(kVXDeviceCoreLogModule, "protocol 16 message is not NSDictionary class!");
    return true;
  }
  vx::Dictionary progress = in.message().asDictionary();
  if (progress.contains("cid")) {
    // A sub-device's progress names it by node id under its gateway.
    const std::string cid = text(progress["cid"]);
    std::string gwId = in.devId();
    for (const auto& device : VXDeviceCoreCache::sharedInstance()->getAllDeviceList()) {
      if (device->nodeId == cid && device->isOnline() && device->parentId == in.topicId) {
        gwId = device->devId;
        break;
      }
    }
    if (!gwId.empty()) progress["gwId"] = gwId;
  } else if (!progress.contains("gwId")) {
    progress["gwId"] = in.topicId;
  }
  post(kNotificationFirmwareUpgradeProgress, std::move(progress));
  return true;
}

bool handleDeviceNameChange(VXMessageHandleService&, const IncomingMessage& in) {
  if (in.type() != "update") return true;
  const std::string devId = text(in.message()["devId"]);
  const std::string name = text(in.message()["name"]);
  if (!devId.empty() && !name.empty()) {
    VXDeviceCacheService::sharedInstance().updateDeviceNameIconWithDevId(devId, name, "");
  }
  return true;
}

bool handleGatewayDataChanged(VXMessageHandleService&, const IncomingMessage& in) {
  if (in.topicDevice) updateGatewayDataFromCloud(in.topicDevice->devId, storeInHomeOf(in.topicDevice));
  return true;
}

bool handleDeviceEvent(VXMessageHandleService&, const IncomingMessage& in) {
  const auto& message = in.message();
  if (text(message["eventType"]) != "DP_NAME_UPDATE") return true;
  const std::string devId = text(message["devId"]);
  const std::string dpId = text(message["dpId"]);
  auto device = devId.empty() ? nullptr : VXDeviceCoreCache::sharedInstance()->getDeviceInfoWithDevId(devId);
  if (!device || dpId.empty()) {
    VXSDKLogWarn(kVXDeviceCoreLogModule, "dp name event for no known device or dp, ignored");
    return true;
  }
  const std::string name = text(message["name"]);
  VXDeviceCoreCache::sharedInstance()->updateDevice(devId, [&](VXDeviceModel& d) { d.dpName[dpId] = name; });
  VXDeviceCoreNotifier::gatewayInfoUpdate(devId);
  return true;
}

bool handleSessionInfo(VXMessageHandleService& service, const IncomingMessage& in) {
  service.handleSessionInfoUpdate(in.response);
  return true;
}

}  // namespace intake_detail

void VXMessageHandleService::handleSessionInfoUpdate(const std::shared_ptr<VXMQTTResponseModel>& response) {
  using intake_detail::text;
  if (!response || response->type() != "update") return;
  const auto& message = response->message();
  const std::string kind = text(message["type"]);
  if (kind != "sessionInvalidAll" && kind != "sessionInvalidOther") return;

  const std::string from = text(message["from"]);
  if (from == "denyLoginWithMultipleDevice" || from == "accountChange") {
    const std::string thisPhone = vxsdk_md5String(KavoSmartSDK::sharedInstance()->uuid());
    if (text(message["exceptDeviceId"]) == thisPhone) return;  // the session that stays is this one
  }
  VXSDKLogInfo(kVXDeviceCoreLogModule, "session ended elsewhere (%s), signing out", kind.c_str());
  // Clearing the session posts the sign-out, whose observers (the LAN
  // service among them) work on the main thread; the message arrives on the
  // channel's delivery thread.
  auto signOut = [message] {
    KavoUser::clearUserInfo();
    intake_detail::post(kKavoSmartUserNotificationUserSessionInvalid, message);
  };
  if (vx::DispatchQueue::main()->isCurrent()) {
    signOut();
  } else {
    vx::DispatchQueue::main()->async(std::move(signOut));
  }
}
