#include "KavoSmartBLEKit/VXBeaconDevice.h"

#include "KavoSmartBLEKit/VXBLEDeviceTransport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"

bool VXBeaconDevice::canHandleMessage(std::uint64_t deviceType) {
  return deviceType == static_cast<std::uint64_t>(VXDeviceType::Beacon);
}

void VXBeaconDevice::publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success,
                                VXDeviceFailure failure) {
  (void)mode;  // a beacon only hears the phone's advertisement
  VXBeaconDeviceTransport::shared()->publishDps(devId(), dps, std::move(success), std::move(failure));
}

void VXBeaconDevice::remove(VXDeviceSuccess success, VXDeviceFailure failure) {
  VXBeaconDeviceTransport::shared()->resetDevice(devId(), std::move(success), std::move(failure));
}

void VXBeaconDevice::resetFactory(VXDeviceSuccess success, VXDeviceFailure failure) {
  VXBeaconDeviceTransport::shared()->resetDevice(devId(), std::move(success), std::move(failure));
}
