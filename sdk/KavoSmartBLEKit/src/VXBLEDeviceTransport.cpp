#include "KavoSmartBLEKit/VXBLEDeviceTransport.h"

#include <mutex>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"

namespace {

vx::Error unavailable() { return vxDeviceCoreError(kVXDeviceCoreErrorNotSupported, "device_not_support"); }

void fail(const VXDeviceFailure& failure) {
  if (failure) failure(unavailable());
}

// No radio layer installed: nothing can be sent.
class UnavailableBLETransport final : public VXBLEDeviceTransport {
 public:
  void publishDps(const std::string&, const vx::Dictionary&, std::int64_t, VXDeviceSuccess,
                  VXDeviceFailure failure) override {
    fail(failure);
  }
  void remove(const std::string&, VXDeviceSuccess, VXDeviceFailure failure) override { fail(failure); }
  void resetFactory(const std::string&, VXDeviceSuccess, VXDeviceFailure failure) override { fail(failure); }
};

class UnavailableBeaconTransport final : public VXBeaconDeviceTransport {
 public:
  void publishDps(const std::string&, const vx::Dictionary&, VXDeviceSuccess, VXDeviceFailure failure) override {
    fail(failure);
  }
  void resetDevice(const std::string&, VXDeviceSuccess, VXDeviceFailure failure) override { fail(failure); }
};

// One installed transport of kind T, the unavailable one by default.
template <class T, class Unavailable>
class Slot {
 public:
  std::shared_ptr<T> get() {
    std::lock_guard lock(mutex_);
    if (!transport_) transport_ = std::make_shared<Unavailable>();
    return transport_;
  }
  void set(std::shared_ptr<T> transport) {
    std::lock_guard lock(mutex_);
    transport_ = std::move(transport);
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<T> transport_;
};

Slot<VXBLEDeviceTransport, UnavailableBLETransport>& bleSlot() {
  static auto* slot = new Slot<VXBLEDeviceTransport, UnavailableBLETransport>();
  return *slot;
}

Slot<VXBeaconDeviceTransport, UnavailableBeaconTransport>& beaconSlot() {
  static auto* slot = new Slot<VXBeaconDeviceTransport, UnavailableBeaconTransport>();
  return *slot;
}

}  // namespace

std::shared_ptr<VXBLEDeviceTransport> VXBLEDeviceTransport::shared() { return bleSlot().get(); }
void VXBLEDeviceTransport::setShared(std::shared_ptr<VXBLEDeviceTransport> transport) {
  bleSlot().set(std::move(transport));
}

std::shared_ptr<VXBeaconDeviceTransport> VXBeaconDeviceTransport::shared() { return beaconSlot().get(); }
void VXBeaconDeviceTransport::setShared(std::shared_ptr<VXBeaconDeviceTransport> transport) {
  beaconSlot().set(std::move(transport));
}
