#include "KavoSmartBLEMeshKit/KavoSmartMeshTransport.h"

#include "KavoSmartDeviceCoreKit/VXDeviceFamilyTransportSlot.h"

namespace {

// No mesh layer installed: nothing can be sent.
class UnavailableBLEMeshTransport final : public KavoSmartBLEMeshTransport {
 public:
  void publishDps(const KavoSmartMeshNode&, const vx::Dictionary&, VXDeviceSuccess, VXDeviceFailure failure) override {
    vxFailWithoutFamilyTransport(failure);
  }
  void kickOut(const KavoSmartMeshNode&) override {}
};

class UnavailableSIGMeshTransport final : public KavoSmartSIGMeshTransport {
 public:
  void publishDps(const KavoSmartMeshNode&, const vx::Dictionary&, VXDeviceSuccess, VXDeviceFailure failure) override {
    vxFailWithoutFamilyTransport(failure);
  }
  void resetNode(const KavoSmartMeshNode&, VXDeviceSuccess, VXDeviceFailure failure) override {
    vxFailWithoutFamilyTransport(failure);
  }
};

using MeshSlot = VXDeviceFamilyTransportSlot<KavoSmartBLEMeshTransport, UnavailableBLEMeshTransport>;
using SIGSlot = VXDeviceFamilyTransportSlot<KavoSmartSIGMeshTransport, UnavailableSIGMeshTransport>;

MeshSlot& meshSlot() {
  static auto* slot = new MeshSlot();
  return *slot;
}

SIGSlot& sigSlot() {
  static auto* slot = new SIGSlot();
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
