#include "VXSmartBusinessLibrary/VXUserLocationInfo.h"

#include <cmath>
#include <cstdlib>

#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "vx/loc/LocationProvider.h"

namespace {

std::string textOf(const vx::Dictionary& dictionary, const char* key) {
  auto it = dictionary.find(key);
  if (it == dictionary.end()) return {};
  if (it->second.isString()) return it->second.asString();
  if (it->second.isInt()) return std::to_string(it->second.asInt());
  if (it->second.isDouble()) return vx_stringFromFloat(it->second.asDouble());
  return {};
}

// The leading decimal number of the text, as a text's double value reads it.
double leadingNumber(const std::string& text) {
  const double value = std::strtod(text.c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

}  // namespace

VXUserLocationInfo VXUserLocationInfo::modelWithDictionary(const vx::Dictionary& dictionary) {
  VXUserLocationInfo info;
  info.latitude = textOf(dictionary, "latitude");
  info.longitude = textOf(dictionary, "longitude");
  info.city = textOf(dictionary, "city");
  info.zipCode = textOf(dictionary, "zipCode");
  return info;
}

std::optional<VXUserLocationInfo> VXUserLocationInfo::getLocationInfo() {
  auto stored = VXKVStorage::objectValueForKey(kDefaultUserLocationKey, VXKVObjectClass::Dictionary);
  if (!stored.isDictionary()) return std::nullopt;
  return modelWithDictionary(stored.asDictionary());
}

void VXUserLocationInfo::setLocationInfo(const vx::Dictionary& info) {
  VXKVStorage::setObjectValue(vx::Value(info), kDefaultUserLocationKey);
}

void VXUserLocationInfo::clearLocationInfo() { VXKVStorage::removeValueForKey(kDefaultUserLocationKey); }

vx::Dictionary VXUserLocationInfo::locationInfo() {
  auto stored = VXKVStorage::objectValueForKey(kDefaultUserLocationKey, VXKVObjectClass::Dictionary);
  return stored.isDictionary() ? stored.asDictionary() : vx::Dictionary{};
}

double VXUserLocationInfo::distanceFromLocation(const VXUserLocationInfo& other) const {
  const vx::Location here{leadingNumber(latitude), leadingNumber(longitude), 0, {}};
  const vx::Location there{leadingNumber(other.latitude), leadingNumber(other.longitude), 0, {}};
  return here.distanceFromLocation(there);
}
