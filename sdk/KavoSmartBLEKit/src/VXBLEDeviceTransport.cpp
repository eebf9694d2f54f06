#include "KavoSmartBLEKit/VXBLEDeviceTransport.h"

#include "KavoSmartDeviceCoreKit/VXDeviceFamilyTransportSlot.h"

namespace {

// No radio layer installed: nothing can be sent.
class UnavailableBLETransport final : public VXBLEDeviceTransport {
 public:
  void publishDps(const std::string&, const vx::Dictionary&, std::int64_t, VXDeviceSuccess,
                  VXDeviceFailure failure) override {
    vxFailWithoutFamilyTransport(failure);
  }
  void remove(const std::string&, VXDeviceSuccess, VXDeviceFailure failure) override {
    vxFailWithoutFamilyTransport(failure);
  }
  void resetFactory(const std::string&, VXDeviceSuccess, VXDeviceFailure failure) override {
    vxFailWithoutFamilyTransport(failure);
  }
};

class UnavailableBeaconTransport final : public VXBeaconDeviceTransport {
 public:
  void publishDps(const std::string&, const vx::Dictionary&, VXDeviceSuccess, VXDeviceFailure failure) override {
    vxFailWithoutFamilyTransport(failure);
  }
  void resetDevice(const std::string&, VXDeviceSuccess, VXDeviceFailure failure) override {
    vxFailWithoutFamilyTransport(failure);
  }
};

using BLESlot = VXDeviceFamilyTransportSlot<VXBLEDeviceTransport, UnavailableBLETransport>;
using BeaconSlot = VXDeviceFamilyTransportSlot<VXBeaconDeviceTransport, UnavailableBeaconTransport>;

BLESlot& bleSlot() {
  static auto* slot = new BLESlot();
  return *slot;
}

BeaconSlot& beaconSlot() {
  static auto* slot = new BeaconSlot();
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
