#include "KavoSmartBLEKit/VXBLEDevice.h"

#include "KavoSmartBLEKit/VXBLEDeviceTransport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"

bool VXBLEDevice::canHandleMessage(std::uint64_t deviceType) {
  return deviceType == static_cast<std::uint64_t>(VXDeviceType::Ble);
}

void VXBLEDevice::publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success,
                             VXDeviceFailure failure) {
  trackPublishEvents(VXPipelineTypeBle, dps, success, failure);
  VXBLEDeviceTransport::shared()->publishDps(devId(), dps, mode, std::move(success), std::move(failure));
}

void VXBLEDevice::remove(VXDeviceSuccess success, VXDeviceFailure failure) {
  VXBLEDeviceTransport::shared()->remove(devId(), std::move(success), std::move(failure));
}

void VXBLEDevice::resetFactory(VXDeviceSuccess success, VXDeviceFailure failure) {
  VXBLEDeviceTransport::shared()->resetFactory(devId(), std::move(success), std::move(failure));
}
