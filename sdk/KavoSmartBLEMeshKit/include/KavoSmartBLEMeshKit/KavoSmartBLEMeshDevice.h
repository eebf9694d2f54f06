#pragma once
// The family of the maker's own Bluetooth mesh nodes (device type 6): DP
// commands go to the node by node id and product category code, recorded as
// publish events of the maker's mesh; removal sends the node a kick-out and
// calls neither block (the device object removes it from the cloud).

#include <cstdint>
#include <memory>
#include <string>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"

struct KavoSmartMeshNode;

class KavoSmartBLEMeshDevice : public KavoSmartDevice {
  VX_DECLARE_CLASS(KavoSmartBLEMeshDevice, KavoSmartDevice)

 public:
  static void defineClass(vx::ClassBuilder<KavoSmartBLEMeshDevice>& builder) { vxDefineDeviceFamily(builder); }

  static std::shared_ptr<KavoSmartBLEMeshDevice> deviceWithDeviceId(const std::string& devId) {
    return makeDevice<KavoSmartBLEMeshDevice>(devId);
  }
  static bool canHandleMessage(std::uint64_t deviceType);

  using KavoSmartDevice::publishDps;
  void publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success,
                  VXDeviceFailure failure) override;
  void remove(VXDeviceSuccess success, VXDeviceFailure failure) override;
};

// The node of a device record (empty fields without a record).
KavoSmartMeshNode vxMeshNodeOfDevice(const KavoSmartDevice& device);
