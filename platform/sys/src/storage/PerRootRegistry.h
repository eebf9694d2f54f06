#pragma once
// The shared instances of a store kind (user defaults suites, the keychain)
// for the current sandbox root. When the root changes, the instances of the
// old root are let go, so each root sees its own files.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "vx/sys/Sandbox.h"

namespace vx::storage {

template <class T>
class PerRootRegistry {
 public:
  // The instance for `key`, made by `make` on first use under this root.
  std::shared_ptr<T> get(const std::string& key, const std::function<std::shared_ptr<T>()>& make) {
    std::lock_guard lock(mutex_);
    auto root = Sandbox::root();
    if (root != root_) {
      instances_.clear();
      root_ = std::move(root);
    }
    auto& slot = instances_[key];
    if (!slot) slot = make();
    return slot;
  }

  void clear() {
    std::lock_guard lock(mutex_);
    instances_.clear();
    root_.clear();
  }

 private:
  std::mutex mutex_;
  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<T>> instances_;
};

}  // namespace vx::storage
