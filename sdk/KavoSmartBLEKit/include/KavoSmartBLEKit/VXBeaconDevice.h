#pragma once
// The family of beacon devices (device type 13): commands go through the
// beacon manager (VXBeaconDeviceTransport) whatever the publish mode, and
// both removal and factory reset are the manager's reset of the device.

#include <cstdint>
#include <memory>
#include <string>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"

class VXBeaconDevice : public KavoSmartDevice {
  VX_DECLARE_CLASS(VXBeaconDevice, KavoSmartDevice)

 public:
  static void defineClass(vx::ClassBuilder<VXBeaconDevice>& builder) { vxDefineDeviceFamily(builder); }

  static std::shared_ptr<VXBeaconDevice> deviceWithDeviceId(const std::string& devId) {
    return makeDevice<VXBeaconDevice>(devId);
  }
  static bool canHandleMessage(std::uint64_t deviceType);

  using KavoSmartDevice::publishDps;
  void publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success,
                  VXDeviceFailure failure) override;
  void remove(VXDeviceSuccess success, VXDeviceFailure failure) override;
  void resetFactory(VXDeviceSuccess success, VXDeviceFailure failure) override;
};
