// The publish entry points of the device object. The channel choice is not
// built yet: every publish fails as at the end of an empty chain.

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"

namespace {
void failNotYet(const VXDeviceFailure& failure) {
  if (failure) failure(vxDeviceCoreError(kVXDeviceCoreErrorEndOfChain, "system_error"));
}
}  // namespace

void KavoSmartDevice::publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success,
                                 VXDeviceFailure failure) {
  (void)dps, (void)mode, (void)success;
  failNotYet(failure);
}

void KavoSmartDevice::publishDps(const vx::Dictionary& dps, VXDeviceSuccess success, VXDeviceFailure failure) {
  publishDps(dps, VXDevicePublishModeAuto, std::move(success), std::move(failure));
}

void KavoSmartDevice::updateDeviceDpsToCloud(const std::string& devId, const vx::Dictionary& dps,
                                             VXDeviceSuccess success, VXDeviceFailure failure) {
  (void)devId, (void)dps, (void)success;
  failNotYet(failure);
}

void KavoSmartDevice::updateDeviceDpsToLanWithGwId(const std::string& gwId, const std::string& devId,
                                                   const vx::Dictionary& dps, VXDeviceSuccess success,
                                                   VXDeviceFailure failure) {
  (void)gwId, (void)devId, (void)dps, (void)success;
  failNotYet(failure);
}
