// Firmware calls of the device object, through its firmware service.

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXFirmwareUpgradeService.h"

namespace {

// Devices of the older firmware calls: Wi-Fi devices whose Wi-Fi module
// names no CAD version.
bool usesOldFirmwareApi(const VXDeviceModel& model) {
  const bool noCadv = !model.moduleMap || !model.moduleMap->wifi || model.moduleMap->wifi->cadv.empty();
  return noCadv && model.deviceType == static_cast<std::uint64_t>(VXDeviceType::Wifi);
}

}  // namespace

std::shared_ptr<VXFirmwareUpgradeService> KavoSmartDevice::firmwareService() {
  std::lock_guard lock(mutex_);
  if (!firmwareService_) firmwareService_ = std::make_shared<VXFirmwareUpgradeService>();
  return firmwareService_;
}

void KavoSmartDevice::cancelFirmwareRequest() {
  std::shared_ptr<VXFirmwareUpgradeService> service;
  {
    std::lock_guard lock(mutex_);
    service = std::move(firmwareService_);
    firmwareService_.reset();
  }
  if (service) service->cancel();
}

void KavoSmartDevice::getFirmwareUpgradeInfo(VXDeviceFirmwareListSuccess success, VXDeviceFailure failure) {
  auto model = deviceModel();
  if (model && usesOldFirmwareApi(*model)) {
    firmwareService()->checkFirmwareUpgradeInfo(
        *model,
        [success = std::move(success)](const std::optional<VXFirmwareUpgradeModel>& device,
                                       const std::optional<VXFirmwareUpgradeModel>& gateway) {
          std::vector<VXFirmwareUpgradeModel> present;
          if (device) present.push_back(*device);
          if (gateway) present.push_back(*gateway);
          if (success) success(present);
        },
        std::move(failure));
    return;
  }
  firmwareService()->checkNewFirmwareUpgradeInfo(devId(), std::move(success), std::move(failure));
}

void KavoSmartDevice::upgradeFirmware(std::int64_t type, VXDeviceSuccess success, VXDeviceFailure failure) {
  auto model = deviceModel();
  if (model && usesOldFirmwareApi(*model)) {
    firmwareService()->firmwareUpgradeConfirm(*model, type, std::move(success), std::move(failure));
    return;
  }
  firmwareService()->newFirmwareUpgradeConfirm(devId(), type, std::move(success), std::move(failure));
}

void KavoSmartDevice::cancelUpgradeFirmware(std::int64_t type, VXDeviceSuccess success, VXDeviceFailure failure) {
  firmwareService()->cancelUpgradeFirmwareWithDeviceId(devId(), type, std::move(success), std::move(failure));
}

void KavoSmartDevice::updateDeviceVersion(const std::string& version, std::int64_t type, VXDeviceSuccess success,
                                          VXDeviceFailure failure) {
  firmwareService()->updateDeviceVersion(version, type, devId(), std::move(success), std::move(failure));
}

void KavoSmartDevice::getAutoUpgradeSwitchInfoWithSuccess(VXDeviceValueSuccess success, VXDeviceFailure failure) {
  firmwareService()->getAutoUpgradeSwitchInfoWithDeviceId(devId(), std::move(success), std::move(failure));
}

void KavoSmartDevice::saveUpgradeInfoWithSwitchValue(std::int64_t value, VXDeviceSuccess success,
                                                     VXDeviceFailure failure) {
  firmwareService()->saveUpgradeInfoWithDeviceId(devId(), value, std::move(success), std::move(failure));
}
