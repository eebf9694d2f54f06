#include "KavoSmartBLEMeshKit/KavoSmartBLEMeshDevice.h"

#include "KavoSmartBLEMeshKit/KavoSmartMeshTransport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"

KavoSmartMeshNode vxMeshNodeOfDevice(const KavoSmartDevice& device) {
  KavoSmartMeshNode node;
  node.devId = device.devId();
  if (auto model = device.deviceModel()) {
    node.meshId = !model->meshId.empty() ? model->meshId : model->parentId;
    node.nodeId = model->nodeId;
    node.categoryCode = model->pcc;
  }
  return node;
}

bool KavoSmartBLEMeshDevice::canHandleMessage(std::uint64_t deviceType) {
  return deviceType == static_cast<std::uint64_t>(VXDeviceType::MeshNode);
}

void KavoSmartBLEMeshDevice::publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success,
                                        VXDeviceFailure failure) {
  (void)mode;  // the mesh is the only way this family knows
  trackPublishEvents(VXPipelineTypeBleMesh, dps, success, failure);
  KavoSmartBLEMeshTransport::shared()->publishDps(vxMeshNodeOfDevice(*this), dps, std::move(success),
                                                  std::move(failure));
}

void KavoSmartBLEMeshDevice::remove(VXDeviceSuccess success, VXDeviceFailure failure) {
  // The node is told to leave; the caller hears from the cloud removal.
  (void)success, (void)failure;
  KavoSmartBLEMeshTransport::shared()->kickOut(vxMeshNodeOfDevice(*this));
}
