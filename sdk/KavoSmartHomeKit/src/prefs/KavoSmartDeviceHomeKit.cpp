#include "KavoSmartHomeKit/KavoSmartDevice+HomeKit.h"

#include <memory>
#include <utility>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"

namespace {

VXDeviceModelSuccess fileUnderHome(std::int64_t homeId, KavoSmartDeviceSyncSuccess success) {
  return [homeId, success = std::move(success)](const std::shared_ptr<VXDeviceModel>& device) {
    if (device) VXHomeDataCacheService::sharedInstance()->addDeviceModel(device, homeId);
    if (success) success();
  };
}

}  // namespace

void KavoSmartDevice_syncDeviceInfoWithDevId(const std::string& devId, std::int64_t homeId,
                                             KavoSmartDeviceSyncSuccess success, KavoSmartDeviceSyncFailure failure) {
  KavoSmartDevice::syncDeviceInfoWithDevId(devId, fileUnderHome(homeId, std::move(success)), std::move(failure));
}

void KavoSmartDevice_syncDeviceInfoWithDevId(const std::string& devId, std::int64_t homeId,
                                             const vx::Dictionary& userInfo, KavoSmartDeviceSyncSuccess success,
                                             KavoSmartDeviceSyncFailure failure) {
  KavoSmartDevice::syncDeviceInfoWithDevId(devId, userInfo, fileUnderHome(homeId, std::move(success)),
                                           std::move(failure));
}
