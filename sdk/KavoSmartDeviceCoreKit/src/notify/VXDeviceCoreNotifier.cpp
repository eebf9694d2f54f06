#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"

#include "KavoSmartUtil/VXSDKUtil.h"

namespace {

void postWithObject(const char* name, vx::Dictionary object) {
  vxsdk_postNotificationName(name, vx::Value(std::move(object)));
}

}  // namespace

void VXDeviceCoreNotifier::gatewayAdded(const std::string& gwId) {
  if (gwId.empty()) return;
  postWithObject(kNotificationGatewayListAdded, {{"gwId", gwId}});
}

void VXDeviceCoreNotifier::gatewayInfoUpdate(const std::string& gwId) {
  if (gwId.empty()) return;
  postWithObject(kNotificationGatewayInfoUpdate, {{"gwId", gwId}});
}

void VXDeviceCoreNotifier::deviceDpsUpdate(const std::string& gwId, const std::string& devId,
                                           const std::optional<vx::Dictionary>& dps,
                                           const std::optional<vx::Dictionary>& dpsTime) {
  if (gwId.empty() || devId.empty()) return;
  vx::Dictionary object{{"gwId", gwId}, {"devId", devId}};
  if (dps) object["dps"] = *dps;
  if (dpsTime) object["dpsTime"] = *dpsTime;
  postWithObject(kNotificationDeviceDpsUpdate, std::move(object));
}

void VXDeviceCoreNotifier::groupAdded(const std::string& groupId) {
  if (groupId.empty()) return;
  postWithObject(KNotificationCreateGroup, {{"groupId", groupId}});
}

void VXDeviceCoreNotifier::groupUpdate(const std::string& groupId) {
  if (groupId.empty()) return;
  postWithObject(kNotificationGroupUpdate, {{"groupId", groupId}});
}

void VXDeviceCoreNotifier::groupUpdate(const std::string& groupId, bool panelChanged) {
  if (groupId.empty()) return;
  postWithObject(kNotificationGroupUpdate, {{"groupId", groupId}, {"panelChanged", panelChanged}});
}

void VXDeviceCoreNotifier::groupDpsUpdate(const std::string& groupId, const std::optional<vx::Dictionary>& dps) {
  if (!dps || groupId.empty()) return;
  postWithObject(kNotificationGroupDpsUpdate, {{"groupId", groupId}, {"dps", *dps}});
}
