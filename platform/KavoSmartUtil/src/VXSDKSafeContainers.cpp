#include "KavoSmartUtil/VXSDKSafeContainers.h"

void vxsdk_safeSetObject(vx::Dictionary& dictionary, vx::Value value, std::string_view key) {
  if (value.isNull() || key.empty()) return;
  dictionary[std::string(key)] = std::move(value);
}

void VXSDKSafeMutableDictionary::vxsdk_safeSetObject(vx::Value value, std::string_view key) {
  if (value.isNull() || key.empty()) return;
  setObject(std::move(value), key);
}

void VXSDKSafeMutableDictionary::setObject(vx::Value value, std::string_view key) {
  std::lock_guard lock(mutex_);
  if (value.isNull()) {
    if (auto it = items_.find(key); it != items_.end()) items_.erase(it);
    return;
  }
  items_.insert_or_assign(std::string(key), std::move(value));
}

vx::Value VXSDKSafeMutableDictionary::objectForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = items_.find(key);
  return it == items_.end() ? vx::Value() : it->second;
}

void VXSDKSafeMutableDictionary::removeObjectForKey(std::string_view key) { setObject(vx::Value(), key); }

void VXSDKSafeMutableDictionary::removeAllObjects() {
  std::lock_guard lock(mutex_);
  items_.clear();
}

std::size_t VXSDKSafeMutableDictionary::count() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

std::vector<std::string> VXSDKSafeMutableDictionary::allKeys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  keys.reserve(items_.size());
  for (const auto& [k, v] : items_) keys.push_back(k);
  return keys;
}

vx::Dictionary VXSDKSafeMutableDictionary::copy() const {
  std::lock_guard lock(mutex_);
  return items_;
}
