#pragma once
// Where the Bluetooth LE families hand their radio work: DP commands,
// removal and factory reset of one device. The radio layer installs its
// implementation; until one is installed every call fails with 3000
// "device_not_support" (the phone cannot reach the device over Bluetooth),
// so a family is never silent. Tests install doubles.
//
// Implementations may call the blocks on any thread, exactly once each call.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "vx/runtime/Value.h"

// Single Bluetooth LE devices.
class VXBLEDeviceTransport {
 public:
  virtual ~VXBLEDeviceTransport() = default;
  virtual void publishDps(const std::string& devId, const vx::Dictionary& dps, std::int64_t mode,
                          VXDeviceSuccess success, VXDeviceFailure failure) = 0;
  // Unbinds the device over the radio.
  virtual void remove(const std::string& devId, VXDeviceSuccess success, VXDeviceFailure failure) = 0;
  virtual void resetFactory(const std::string& devId, VXDeviceSuccess success, VXDeviceFailure failure) = 0;

  // The transport in use; the unavailable one until another is installed.
  static std::shared_ptr<VXBLEDeviceTransport> shared();
  // Null puts the unavailable one back.
  static void setShared(std::shared_ptr<VXBLEDeviceTransport> transport);
};

// Beacon devices, driven by the beacon manager: the phone advertises the
// command, whatever the publish mode; removal is the manager's reset.
class VXBeaconDeviceTransport {
 public:
  virtual ~VXBeaconDeviceTransport() = default;
  virtual void publishDps(const std::string& devId, const vx::Dictionary& dps, VXDeviceSuccess success,
                          VXDeviceFailure failure) = 0;
  virtual void resetDevice(const std::string& devId, VXDeviceSuccess success, VXDeviceFailure failure) = 0;

  static std::shared_ptr<VXBeaconDeviceTransport> shared();
  static void setShared(std::shared_ptr<VXBeaconDeviceTransport> transport);
};
