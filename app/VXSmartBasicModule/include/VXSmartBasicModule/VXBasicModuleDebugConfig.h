#pragma once
// Debug switches of the basic module. Nothing in the product sets them.

#include <atomic>

class VXBasicModuleDebugConfig {
 public:
  static VXBasicModuleDebugConfig& shareInstance();
  // Send the configuration's bundle id to the SDK instead of the real one.
  bool debugBundldID() const { return debugBundldID_.load(); }
  void setDebugBundldID(bool value) { debugBundldID_.store(value); }

 private:
  std::atomic<bool> debugBundldID_{false};
};
