#pragma once
// The family of Bluetooth SIG mesh nodes (device type 12): DP commands go to
// the node's unicast address as vendor or standard model messages, recorded
// as publish events of SIG mesh; removal resets the node and reports how
// that went.

#include <cstdint>
#include <memory>
#include <string>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"

class KavoSmartSIGMeshDevice : public KavoSmartDevice {
  VX_DECLARE_CLASS(KavoSmartSIGMeshDevice, KavoSmartDevice)

 public:
  static void defineClass(vx::ClassBuilder<KavoSmartSIGMeshDevice>& builder) { vxDefineDeviceFamily(builder); }

  static std::shared_ptr<KavoSmartSIGMeshDevice> deviceWithDeviceId(const std::string& devId) {
    return makeDevice<KavoSmartSIGMeshDevice>(devId);
  }
  static bool canHandleMessage(std::uint64_t deviceType);

  using KavoSmartDevice::publishDps;
  void publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success,
                  VXDeviceFailure failure) override;
  void remove(VXDeviceSuccess success, VXDeviceFailure failure) override;
};
