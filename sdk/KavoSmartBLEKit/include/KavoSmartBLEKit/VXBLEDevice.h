#pragma once
// The family of single Bluetooth LE devices (device type 1): DP commands,
// removal and factory reset go over the radio through VXBLEDeviceTransport.
// Every publish is recorded as a publish event of the Bluetooth LE channel.

#include <cstdint>
#include <memory>
#include <string>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"

class VXBLEDevice : public KavoSmartDevice {
  VX_DECLARE_CLASS(VXBLEDevice, KavoSmartDevice)

 public:
  static void defineClass(vx::ClassBuilder<VXBLEDevice>& builder) { vxDefineDeviceFamily(builder); }

  static std::shared_ptr<VXBLEDevice> deviceWithDeviceId(const std::string& devId) {
    return makeDevice<VXBLEDevice>(devId);
  }
  static bool canHandleMessage(std::uint64_t deviceType);

  using KavoSmartDevice::publishDps;
  void publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success,
                  VXDeviceFailure failure) override;
  void remove(VXDeviceSuccess success, VXDeviceFailure failure) override;
  void resetFactory(VXDeviceSuccess success, VXDeviceFailure failure) override;
};
