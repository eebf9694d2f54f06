#include "KavoSmartHomeKit/VXHomeNotifier.h"

#include "vx/sys/NotificationCenter.h"

namespace {

void post(const char* name, vx::Dictionary payload) {
  vx::NotificationCenter::defaultCenter().post(name, vx::Value(std::move(payload)));
}

}  // namespace

void VXHomeNotifier::groupUpdate(const std::string& groupId) {
  if (groupId.empty()) return;
  post(kNotificationGroupUpdate, {{"groupId", groupId}});
}

void VXHomeNotifier::groupUpdate(const std::string& groupId, bool panelChanged) {
  if (groupId.empty()) return;
  post(kNotificationGroupUpdate, {{"groupId", groupId}, {"panelChanged", panelChanged}});
}

void VXHomeNotifier::gatewayAdded(const std::string& gwId) {
  if (gwId.empty()) return;
  post(kNotificationGatewayListAdded, {{"gwId", gwId}});
}

void VXHomeNotifier::gatewayRemoved(const std::string& gwId, const std::optional<std::string>& homeId) {
  if (gwId.empty()) return;
  vx::Dictionary payload{{"gwId", gwId}};
  if (homeId) payload.emplace("homeId", *homeId);
  post(kNotificationGatewayRemoved, std::move(payload));
}

void VXHomeNotifier::gatewayInfoUpdate(const std::string& gwId) {
  if (gwId.empty()) return;
  post(kNotificationGatewayInfoUpdate, {{"gwId", gwId}});
}

void VXHomeNotifier::groupAdded(const std::string& groupId) {
  if (groupId.empty()) return;
  post(KNotificationCreateGroup, {{"groupId", groupId}});
}

void VXHomeNotifier::groupRemoved(const std::string& groupId, const std::string& homeId) {
  if (groupId.empty()) return;
  post(kNotificationGroupRemoved, {{"groupId", groupId}, {"homeId", homeId}});
}
