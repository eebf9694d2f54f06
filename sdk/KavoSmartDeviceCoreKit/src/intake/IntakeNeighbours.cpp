#include "IntakeNeighbours.h"

#include <utility>

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartDeviceCoreKit/VXSocketService.h"

namespace intake_detail {
namespace {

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
  deviceService()->updateGatewayDataFromCloud(devId, vx::Dictionary{}, std::move(success), ignoreFailure);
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
  (void)groupId, (void)success;
  if (failure) failure();
}

}  // namespace intake_detail
