#pragma once
// The process-wide transport of one device family (BLE, beacon, mesh, ...).
// The family's radio layer installs its transport at launch; until then, or
// on a build without that radio, the family's "unavailable" transport stands
// in and fails every command the same way, so a device call never finds a
// null transport.
//
// Threads: get() and set() may be called from any thread.

#include <memory>
#include <mutex>
#include <utility>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"

// Answers a command sent through a family whose radio layer is missing.
inline void vxFailWithoutFamilyTransport(const VXDeviceFailure& failure) {
  if (failure) failure(vxDeviceCoreError(kVXDeviceCoreErrorNotSupported, "device_not_support"));
}

// `Unavailable` is the family's stand-in: a T that fails every command.
template <class T, class Unavailable>
class VXDeviceFamilyTransportSlot {
 public:
  std::shared_ptr<T> get() {
    std::lock_guard lock(mutex_);
    if (!transport_) transport_ = std::make_shared<Unavailable>();
    return transport_;
  }
  // nullptr puts the unavailable transport back.
  void set(std::shared_ptr<T> transport) {
    std::lock_guard lock(mutex_);
    transport_ = std::move(transport);
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<T> transport_;
};
