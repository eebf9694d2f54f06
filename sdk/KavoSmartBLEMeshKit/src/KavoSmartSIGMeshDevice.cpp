#include "KavoSmartBLEMeshKit/KavoSmartSIGMeshDevice.h"

#include "KavoSmartBLEMeshKit/KavoSmartBLEMeshDevice.h"
#include "KavoSmartBLEMeshKit/KavoSmartMeshTransport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"

bool KavoSmartSIGMeshDevice::canHandleMessage(std::uint64_t deviceType) {
  return deviceType == static_cast<std::uint64_t>(VXDeviceType::SigMeshSubDevice);
}

void KavoSmartSIGMeshDevice::publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success,
                                        VXDeviceFailure failure) {
  (void)mode;
  trackPublishEvents(VXPipelineTypeSigMesh, dps, success, failure);
  KavoSmartSIGMeshTransport::shared()->publishDps(vxMeshNodeOfDevice(*this), dps, std::move(success),
                                                  std::move(failure));
}

void KavoSmartSIGMeshDevice::remove(VXDeviceSuccess success, VXDeviceFailure failure) {
  KavoSmartSIGMeshTransport::shared()->resetNode(vxMeshNodeOfDevice(*this), std::move(success), std::move(failure));
}
