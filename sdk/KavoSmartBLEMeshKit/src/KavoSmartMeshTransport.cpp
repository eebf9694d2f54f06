#include "KavoSmartBLEMeshKit/KavoSmartMeshTransport.h"

#include <mutex>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"

namespace {

void fail(const VXDeviceFailure& failure) {
  if (failure) failure(vxDeviceCoreError(kVXDeviceCoreErrorNotSupported, "device_not_support"));
}

// No mesh layer installed: nothing can be sent.
class UnavailableBLEMeshTransport final : public KavoSmartBLEMeshTransport {
 public:
  void publishDps(const KavoSmartMeshNode&, const vx::Dictionary&, VXDeviceSuccess, VXDeviceFailure failure) override {
    fail(failure);
  }
  void kickOut(const KavoSmartMeshNode&) override {}
};

class UnavailableSIGMeshTransport final : public KavoSmartSIGMeshTransport {
 public:
  void publishDps(const KavoSmartMeshNode&, const vx::Dictionary&, VXDeviceSuccess, VXDeviceFailure failure) override {
    fail(failure);
  }
  void resetNode(const KavoSmartMeshNode&, VXDeviceSuccess, VXDeviceFailure failure) override { fail(failure); }
};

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

Slot<KavoSmartBLEMeshTransport, UnavailableBLEMeshTransport>& meshSlot() {
  static auto* slot = new Slot<KavoSmartBLEMeshTransport, UnavailableBLEMeshTransport>();
  return *slot;
}

Slot<KavoSmartSIGMeshTransport, UnavailableSIGMeshTransport>& sigSlot() {
  static auto* slot = new Slot<KavoSmartSIGMeshTransport, UnavailableSIGMeshTransport>();
  return *slot;
}

}  // namespace

std::shared_ptr<KavoSmartBLEMeshTransport> KavoSmartBLEMeshTransport::shared() { return meshSlot().get(); }
void KavoSmartBLEMeshTransport::setShared(std::shared_ptr<KavoSmartBLEMeshTransport> transport) {
  meshSlot().set(std::move(transport));
}

std::shared_ptr<KavoSmartSIGMeshTransport> KavoSmartSIGMeshTransport::shared() { return sigSlot().get(); }
void KavoSmartSIGMeshTransport::setShared(std::shared_ptr<KavoSmartSIGMeshTransport> transport) {
  sigSlot().set(std::move(transport));
}
