#pragma once
// A dictionary and an array that several threads may use at once. Every
// operation holds the container's lock for its own duration only; readers get
// copies, never references into the container.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Value.h"

// Sets the value under the key of a plain dictionary; a null value (or an
// empty key) leaves the dictionary as it was.
void vxsdk_safeSetObject(vx::Dictionary& dictionary, vx::Value value, std::string_view key);

class VXSDKSafeMutableDictionary {
 public:
  // Skips a null value or an empty key.
  void vxsdk_safeSetObject(vx::Value value, std::string_view key);
  void setObject(vx::Value value, std::string_view key);  // null removes
  vx::Value objectForKey(std::string_view key) const;     // null when absent
  void removeObjectForKey(std::string_view key);
  void removeAllObjects();
  std::size_t count() const;
  std::vector<std::string> allKeys() const;
  vx::Dictionary copy() const;

 private:
  mutable std::mutex mutex_;
  vx::Dictionary items_;
};

template <class T>
class VXSDKSafeMutableArray {
 public:
  void addObject(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }
  bool containsObject(const T& item) const {
    std::lock_guard lock(mutex_);
    for (const auto& i : items_) {
      if (i == item) return true;
    }
    return false;
  }
  // Adds the item unless an equal one is held; answers whether it was added.
  // One step under the lock, so two threads never both add the same item.
  bool addObjectIfAbsent(T item) {
    std::lock_guard lock(mutex_);
    for (const auto& i : items_) {
      if (i == item) return false;
    }
    items_.push_back(std::move(item));
    return true;
  }
  std::optional<T> objectAtIndex(std::size_t index) const {
    std::lock_guard lock(mutex_);
    if (index >= items_.size()) return std::nullopt;
    return items_[index];
  }
  void removeAllObjects() {
    std::lock_guard lock(mutex_);
    items_.clear();
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }
  std::vector<T> copy() const {
    std::lock_guard lock(mutex_);
    return items_;
  }
  // Runs `body` with the items while holding the lock (the array's monitor).
  void withLock(const std::function<void(std::vector<T>&)>& body) {
    std::lock_guard lock(mutex_);
    body(items_);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<T> items_;
};
