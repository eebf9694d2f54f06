#include "IntakeNeighbours.h"

#include <utility>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartDeviceCoreKit/VXSocketService.h"

namespace intake_detail {
namespace {

constexpr const char* kGroupStandardDevList = "kavo.m.device.group.standard.dev.list";
constexpr const char* kGroupStandardDevListVersion = "1.1";

std::shared_ptr<VXDeviceService> deviceService() { return VXMessageHandleService::sharedInstance()->deviceService(); }

// The intake acts on successes only.
void ignoreFailure(const vx::Error&) {}

}  // namespace

void refreshSharedLists(std::function<void()> done) {
  auto service = deviceService();
  service->getSharedDeviceList(
      [service, done = std::move(done)] {
        service->getSharedGroupList(
            [done] {
              if (done) done();
            },
            ignoreFailure);
      },
      ignoreFailure);
}

void syncDeviceInfo(const std::string& devId, DeviceCompletion success) {
  KavoSmartDevice::syncDeviceInfoWithDevId(devId, std::move(success), ignoreFailure);
}

void updateGatewayDataFromCloud(const std::string& devId, DeviceCompletion success) {
  deviceService()->updateGatewayDataFromCloud(devId, std::move(success), ignoreFailure);
}

void getGatewaySubDeviceInfo(const std::string& gwId, const std::string& devId, DeviceCompletion success) {
  deviceService()->getGatewaySubDeviceInfoWithGwId(gwId, devId, std::move(success), ignoreFailure);
}

void refreshGatewaySubDeviceList(const std::string& gwId) {
  deviceService()->getGatewaySubDeviceListWithGwId(
      gwId, [](const auto&) {}, ignoreFailure);
}

void fetchGroupProductInfo(const std::string& productId, std::function<void()> done) {
  deviceService()->getGroupProductInfoWithProductId(productId, std::move(done), ignoreFailure);
}

bool hasTcp(const std::string& devId) { return VXSocketService::sharedInstance()->hasTcp(devId); }

void fetchGroupMemberIds(std::int64_t groupId, std::function<void(std::vector<std::string>)> success,
                         std::function<void()> failure) {
  auto group = KavoSmartGroup::groupWithGroupId(std::to_string(groupId));
  auto record = group ? group->groupModel() : nullptr;
  if (!record) {
    if (failure) failure();
    return;
  }
  auto checkedIds = [success](const std::vector<VXGroupDeviceListItemModel>& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) {
      if (item.checked) ids.push_back(item.devId);
    }
    if (success) success(std::move(ids));
  };
  auto failed = [failure](const vx::Error&) {
    if (failure) failure();
  };
  if (record->standard) {
    // A DP-code group lists its members through its own API.
    auto request = std::make_shared<VXApiRequest>();
    request->requestWithApiName(
        kGroupStandardDevList, vx::Dictionary{{"groupId", record->groupId}, {"productId", record->productId}},
        kGroupStandardDevListVersion,
        [request, checkedIds](const vx::Value& result) { checkedIds(VXGroupService::deviceListItems(result)); },
        [request, failed](const vx::Error& error) { failed(error); });
    return;
  }
  // The group object is kept until its call ends.
  group->getDevList(
      record->productId, [group, checkedIds](const std::vector<VXGroupDeviceListItemModel>& items) { checkedIds(items); },
      [group, failed](const vx::Error& error) { failed(error); });
}

}  // namespace intake_detail
