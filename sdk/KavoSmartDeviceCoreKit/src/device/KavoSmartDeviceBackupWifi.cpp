// Backup Wi-Fi calls of the device object: the shared alternate-network
// service does the exchange; the blocks pass straight through.

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXAlternateNetworkService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"

namespace {
std::string localKeyOf(const std::shared_ptr<const VXDeviceModel>& model) {
  return model ? model->localKey : std::string();
}
}  // namespace

void KavoSmartDevice::getCurrentWifiInfoWithSuccess(VXDeviceDictionarySuccess success, VXDeviceFailure failure) {
  VXAlternateNetworkService::sharedInstance()->getWifiInfoWithDeviceId(devId(), std::move(success),
                                                                       std::move(failure));
}

void KavoSmartDevice::getBackupWifiListWithSuccess(VXDeviceDictionarySuccess success, VXDeviceFailure failure) {
  VXAlternateNetworkService::sharedInstance()->getAlternateWifiInfoWithDeviceId(devId(), std::move(success),
                                                                                std::move(failure));
}

void KavoSmartDevice::setBackupWifiList(const std::vector<VXBackupWifiModel>& list, VXDeviceDictionarySuccess success,
                                        VXDeviceFailure failure) {
  VXAlternateNetworkService::sharedInstance()->setAlternateWifiListWithDevId(
      devId(), localKeyOf(deviceModel()), list, std::move(success), std::move(failure));
}

void KavoSmartDevice::switchToBackupWifiWithHash(const std::string& hash, VXDeviceDictionarySuccess success,
                                                 VXDeviceFailure failure) {
  VXAlternateNetworkService::sharedInstance()->switchToAlternateWifiWithDevId(devId(), hash, std::move(success),
                                                                              std::move(failure));
}

void KavoSmartDevice::switchToBackupWifiWithSSID(const std::string& ssid, const std::string& password,
                                                 VXDeviceDictionarySuccess success, VXDeviceFailure failure) {
  VXAlternateNetworkService::sharedInstance()->switchToAlternateWifiWithDevId(
      devId(), localKeyOf(deviceModel()), ssid, password, std::move(success), std::move(failure));
}
