#include "VXSmartBusinessLibrary/VXUserLocationInfo.h"

#include "VXKVStorageLibrary/VXKVStorage.h"

void VXUserLocationInfo::setLocationInfo(const vx::Dictionary& info) {
  VXKVStorage::setObjectValue(vx::Value(info), kDefaultUserLocationKey);
}

vx::Dictionary VXUserLocationInfo::locationInfo() {
  auto stored = VXKVStorage::objectValueForKey(kDefaultUserLocationKey, VXKVObjectClass::Dictionary);
  return stored.isDictionary() ? stored.asDictionary() : vx::Dictionary{};
}
