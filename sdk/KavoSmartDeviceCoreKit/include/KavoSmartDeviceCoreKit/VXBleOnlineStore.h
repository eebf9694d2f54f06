#pragma once
// Whether Bluetooth LE devices (device type 1) and beacon devices (every
// other type) are reachable, per device id. The Bluetooth code writes it;
// the device record's online test, the DP publish choice and the message
// intake read it. A change is announced as "kNotificationGatewayInfoUpdate"
// with the device id. Usable from any thread; each update is one step under
// the store's lock, so two threads cannot lose each other's change.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "vx/runtime/Value.h"

class VXBleOnlineStore {
 public:
  // Entry: {"devId": id, "isOnline": bool}
  using EntryMap = std::map<std::string, vx::Dictionary, std::less<>>;

  static VXBleOnlineStore& sharedInstance();
  VXBleOnlineStore(const VXBleOnlineStore&) = delete;
  VXBleOnlineStore& operator=(const VXBleOnlineStore&) = delete;

  // Stores the state; announces a new entry or a changed state. An empty id
  // does nothing.
  void updateBLEOnlineStatusWithDevId(const std::string& devId, bool status);
  // The stored state; without an entry, whether the record's gwType is "v".
  // The first query of a beacon device without an entry also stores it as
  // online, so later queries answer online until an update says otherwise.
  bool isOnline(const std::string& devId);
  // Online over Wi-Fi: the record's isOnline or isLocalOnline.
  bool isBLECloudOnline(const std::string& devId);

  // Snapshots of the two lists.
  EntryMap bleList() const;
  EntryMap beaconList() const;

  // Test support: empties both lists.
  void resetForTesting();

 private:
  VXBleOnlineStore() = default;
  EntryMap& listForType(std::uint64_t deviceType);

  mutable std::mutex mutex_;
  EntryMap bleList_;
  EntryMap beaconList_;
};
