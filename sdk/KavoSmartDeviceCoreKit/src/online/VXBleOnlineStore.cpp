#include "KavoSmartDeviceCoreKit/VXBleOnlineStore.h"

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "vx/runtime/ValueCodec.h"

namespace {

// The gateway kind of a virtual (simulated) device, which counts as online.

// The cached record stands in for the device object: a device object exists
// exactly when the cache holds the record, and reads that record.
std::shared_ptr<const VXDeviceModel> recordOf(const std::string& devId) {
  return VXDeviceCoreCache::sharedInstance()->getDeviceInfoWithDevId(devId);
}

bool entryIsOnline(const vx::Dictionary& entry) {
  bool online = false;
  if (auto it = entry.find("isOnline"); it != entry.end()) vx::readValue(it->second, online);
  return online;
}

vx::Dictionary makeEntry(const std::string& devId, bool online) {
  return vx::Dictionary{{"devId", devId}, {"isOnline", online}};
}

}  // namespace

VXBleOnlineStore& VXBleOnlineStore::sharedInstance() {
  static auto* instance = new VXBleOnlineStore();  // used until the process ends
  return *instance;
}

VXBleOnlineStore::EntryMap& VXBleOnlineStore::listForType(std::uint64_t deviceType) {
  return deviceType == kVXDeviceTypeBle ? bleList_ : beaconList_;
}

void VXBleOnlineStore::updateBLEOnlineStatusWithDevId(const std::string& devId, bool status) {
  if (devId.empty()) return;
  auto record = recordOf(devId);
  const std::uint64_t type = record ? record->deviceType : 0;
  {
    std::lock_guard lock(mutex_);
    auto& list = listForType(type);
    auto it = list.find(devId);
    if (it != list.end()) {
      if (entryIsOnline(it->second) == status) return;
      vx::Dictionary changed = it->second;
      changed.insert_or_assign("isOnline", vx::Value(status));
      it->second = std::move(changed);
    } else {
      list.emplace(devId, makeEntry(devId, status));
    }
  }
  VXDeviceCoreNotifier::gatewayInfoUpdate(devId);
}

bool VXBleOnlineStore::isOnline(const std::string& devId) {
  auto record = recordOf(devId);
  const std::uint64_t type = record ? record->deviceType : 0;
  {
    std::lock_guard lock(mutex_);
    auto& list = listForType(type);
    if (auto it = list.find(devId); it != list.end()) return entryIsOnline(it->second);
    if (type != kVXDeviceTypeBle && !devId.empty()) {
      // A beacon is taken as present until the Bluetooth code says it is
      // gone; this first query still answers from the record below.
      list.emplace(devId, makeEntry(devId, true));
    }
  }
  return record && record->gwType == kVXVirtualGatewayType;
}

bool VXBleOnlineStore::isBLECloudOnline(const std::string& devId) {
  auto record = recordOf(devId);
  return record && record->isWifiOnline();
}

VXBleOnlineStore::EntryMap VXBleOnlineStore::bleList() const {
  std::lock_guard lock(mutex_);
  return bleList_;
}

VXBleOnlineStore::EntryMap VXBleOnlineStore::beaconList() const {
  std::lock_guard lock(mutex_);
  return beaconList_;
}

void VXBleOnlineStore::resetForTesting() {
  std::lock_guard lock(mutex_);
  bleList_.clear();
  beaconList_.clear();
}
