#include "KavoSmartDeviceCoreKit/VXDeviceService.h"

#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"

namespace {
// Interim: operations not wired to the cloud yet end with this error.
void notYet(const VXApiFailureBlock& failure) {
  if (failure) failure(vxDeviceCoreError(kVXDeviceCoreErrorEndOfChain, "system_error"));
}
}  // namespace

std::weak_ptr<VXDeviceService> VXDeviceService::weakSelf() {
  return std::static_pointer_cast<VXDeviceService>(shared_from_this());
}

void VXDeviceService::updateDeviceNameToCloud(const std::string&, const std::string&, VXDeviceServiceSuccess,
                                              VXApiFailureBlock failure) { notYet(failure); }
void VXDeviceService::updateDeviceIcon(const std::string&, const std::string&, const std::string&, VXApiSuccessBlock,
                                       VXApiFailureBlock failure) { notYet(failure); }
void VXDeviceService::removeDevice(const std::string&, bool, VXDeviceServiceSuccess, VXApiFailureBlock failure) {
  notYet(failure);
}
void VXDeviceService::resetFactory(const std::string&, VXDeviceServiceSuccess, VXApiFailureBlock failure) {
  notYet(failure);
}
void VXDeviceService::uploadSign(const std::string&, const std::string&, const std::string&, VXApiSuccessBlock,
                                 VXApiFailureBlock failure) { notYet(failure); }
void VXDeviceService::reportLocationWithDeviceId(const std::string&, VXDeviceServiceSuccess, VXApiFailureBlock) {}
void VXDeviceService::updateGatewayDataFromCloud(const std::string& devId, VXDeviceServiceDeviceSuccess success,
                                                 VXApiFailureBlock failure) {
  updateGatewayDataFromCloud(devId, {}, std::move(success), std::move(failure));
}
void VXDeviceService::updateGatewayDataFromCloud(const std::string&, const vx::Dictionary&,
                                                 VXDeviceServiceDeviceSuccess, VXApiFailureBlock failure) {
  notYet(failure);
}
void VXDeviceService::getGatewaySubDeviceListWithGwId(const std::string&, VXDeviceServiceDeviceListSuccess,
                                                      VXApiFailureBlock failure) { notYet(failure); }
void VXDeviceService::getGatewaySubDeviceInfoWithGwId(const std::string&, const std::string&,
                                                      VXDeviceServiceDeviceSuccess, VXApiFailureBlock failure) {
  notYet(failure);
}
void VXDeviceService::getProductInfoFromCloudWithProductIds(const std::vector<std::string>&,
                                                            VXDeviceServiceProductListSuccess,
                                                            VXApiFailureBlock failure) { notYet(failure); }
void VXDeviceService::getGroupProductInfoWithProductId(const std::string&, VXDeviceServiceSuccess,
                                                       VXApiFailureBlock failure) { notYet(failure); }
void VXDeviceService::getSharedDeviceList(VXDeviceServiceSuccess, VXApiFailureBlock failure) { notYet(failure); }
void VXDeviceService::getSharedGroupList(VXDeviceServiceSuccess, VXApiFailureBlock failure) { notYet(failure); }
void VXDeviceService::updateDeviceDpsToCloudWithDevId(const std::string&, const vx::Dictionary&,
                                                      VXDeviceServiceSuccess, VXApiFailureBlock failure) {
  notYet(failure);
}
void VXDeviceService::getDeviceDpsWithDevId(const std::string&) {}
