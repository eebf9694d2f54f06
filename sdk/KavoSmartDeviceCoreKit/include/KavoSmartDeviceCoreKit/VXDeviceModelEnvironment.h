#pragma once
// What the device and group records' derived answers ask of the rest of the
// device core: the LAN channel, the LAN service, the Bluetooth and mesh
// online stores, the device cache, the DP filter and the DP standardization.
// The records hold no reference to any of them; they ask the shared
// environment at each call, so tests can put a double in its place and the
// services stay free to change behind it.
//
// Every operation may be called from any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXSchemaModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class VXDeviceModel;

class VXDeviceModelEnvironment {
 public:
  virtual ~VXDeviceModelEnvironment() = default;

  // LAN channel: a TCP client (opening or open) exists for the device id.
  virtual bool hasTcpClientWithDevId(const std::string& devId) const;
  // LAN service: the LAN protocol version recorded for the id; 0 when none.
  virtual double lpvForDevId(const std::string& devId) const;
  // Bluetooth online store: the device (Bluetooth LE or beacon) is reachable.
  virtual bool isBleOnline(const std::string& devId) const;
  // Mesh online store: the node (a record's decimal nodeId) is online
  // through an online gateway.
  virtual bool isMeshNodeOnline(const std::string& nodeId) const;
  // Device cache: the stored record of the id, or null.
  virtual std::shared_ptr<const VXDeviceModel> cachedDevice(const std::string& devId) const;
  // Device object: one can be made for the id (it can exactly when the cache
  // holds a record of it).
  virtual bool deviceObjectExists(const std::string& devId) const;
  // DP filter in report mode: the DPs of `dps` the schema allows; `error`
  // (when given) is set when anything was refused or `dps` was empty.
  virtual vx::Dictionary filterReportDps(const vx::Dictionary& dps, const std::string& devId,
                                         const std::optional<std::vector<VXSchemaModel>>& schemaArray,
                                         std::optional<vx::Error>* error = nullptr) const;
  // DP standardization of a report; null when it reports an error.
  virtual std::optional<vx::Dictionary> standardizeReportDps(const vx::Dictionary& dps,
                                                             const VXDeviceModel& device) const;

  // Device cache: the group product's information, null when not cached.
  virtual std::optional<vx::Dictionary> groupProduct(const std::string& productId) const;
  // Device cache: the cached records of a group's members, in member order.
  virtual std::vector<std::shared_ptr<const VXDeviceModel>> groupMembers(std::int64_t groupId) const;

  // The environment in use (the real services unless replaced).
  static std::shared_ptr<const VXDeviceModelEnvironment> shared();
  // Test support: replaces the environment; null restores the real one.
  static void setSharedForTesting(std::shared_ptr<const VXDeviceModelEnvironment> environment);
};
