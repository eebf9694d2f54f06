#include "KavoSmartDeviceCoreKit/VXDpPublishPipeline.h"

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXBleOnlineStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "KavoSmartDeviceCoreKit/VXDpPublishPipelineChannels.h"
#include "KavoSmartDeviceCoreKit/VXDpPublishPipelineStages.h"
#include "pipeline/PublishSends.h"

namespace {

// Whether the device of `devId` exists and its record is cloud-online.
bool isCloudOnlineDevice(const std::string& devId) {
  if (devId.empty()) return false;
  const auto device = KavoSmartDevice::deviceWithDeviceId(devId);
  if (!device) return false;
  const auto record = device->deviceModel();
  return record && record->isCloudOnline();
}

}  // namespace

// ---- Base stage

void VXDpPublishPipeline::publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success,
                                     VXDpPublishFailure failure) {
  if (nextPipeline_) {
    nextPipeline_->setDevice(device_);
    nextPipeline_->publishDps(dps, std::move(success), std::move(failure));
    return;
  }
  if (failure) failure(endOfChainError());
}

std::shared_ptr<VXDpPublishPipeline> VXDpPublishPipeline::pipelineForModeType(std::uint64_t type) {
  switch (type) {
    case 0: return std::make_shared<VXLanDpPublishPipeline>();
    case 1: return std::make_shared<VXCloudDpPublishPipeline>();
    case 2: return std::make_shared<VXNbDpPublishPipeline>();
    case 3: return std::make_shared<VXBleDpPublishPipeline>();
    case 4: return std::make_shared<VXMeshDpPublishPipeline>();
    case 5: return std::make_shared<VXModeFiveDpPublishPipeline>();
    case 6: return std::make_shared<VXModeSixDpPublishPipeline>();
    default: return nullptr;
  }
}

std::shared_ptr<VXDpPublishPipeline> VXDpPublishPipeline::pipelineWithModes(
    const std::vector<VXCommunicationModeModel>& modes) {
  std::shared_ptr<VXDpPublishPipeline> first;
  VXDpPublishPipeline* last = nullptr;
  for (const auto& mode : modes) {
    auto stage = pipelineForModeType(mode.type);
    if (!stage) continue;
    if (last) {
      last->setNextPipeline(stage);
    } else {
      first = stage;
    }
    last = stage.get();
  }
  return first;
}

vx::Error VXDpPublishPipeline::endOfChainError() {
  return vxDeviceCoreError(kVXDeviceCoreErrorEndOfChain, "system_error");
}

// ---- LAN

void VXLanDpPublishPipeline::publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success,
                                        VXDpPublishFailure failure) {
  const auto& dev = device();
  const auto record = dev ? dev->deviceModel() : nullptr;
  if (!record) {
    VXDpPublishPipeline::publishDps(dps, std::move(success), std::move(failure));
    return;
  }
  const std::string target = record->parentId.empty() ? dev->devId() : record->parentId;
  if (!VXDpPublishPipelineChannels::shared()->hasTcp(target)) {
    VXDpPublishPipeline::publishDps(dps, std::move(success), std::move(failure));
    return;
  }
  // A failure here is final for the chain: the LAN send itself decides on
  // the one cloud retry.
  dev->updateDeviceDpsToLanWithGwId(target, dev->devId(), dps, std::move(success), std::move(failure));
}

// ---- Cloud

void VXCloudDpPublishPipeline::publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success,
                                          VXDpPublishFailure failure) {
  const auto& dev = device();
  const auto record = dev ? dev->deviceModel() : nullptr;
  if (!record) {
    VXDpPublishPipeline::publishDps(dps, std::move(success), std::move(failure));
    return;
  }
  const std::string node = record->communication ? record->communication->communicationNode : std::string();
  if (!isCloudOnlineDevice(node) && !isCloudOnlineDevice(record->parentId)) {
    VXDpPublishPipeline::publishDps(dps, std::move(success), std::move(failure));
    return;
  }
  vxpublish::cloudSend(std::make_shared<VXDeviceService>(), dev->devId(), dps, std::move(success),
                       std::move(failure));
}

// ---- NB-IoT

void VXNbDpPublishPipeline::publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success,
                                       VXDpPublishFailure failure) {
  if (!device()) {
    VXDpPublishPipeline::publishDps(dps, std::move(success), std::move(failure));
    return;
  }
  vxpublish::nbSend(device(), dps, std::move(success), std::move(failure));
}

// ---- Bluetooth LE and mesh

void VXBleDpPublishPipeline::publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success,
                                        VXDpPublishFailure failure) {
  if (!device() || !VXBleOnlineStore::sharedInstance().isOnline(device()->devId())) {
    VXDpPublishPipeline::publishDps(dps, std::move(success), std::move(failure));
    return;
  }
  vxpublish::familySend(device(), dps, vxpublish::kAutomaticMode, std::move(success), std::move(failure));
}

void VXMeshDpPublishPipeline::publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success,
                                         VXDpPublishFailure failure) {
  const auto record = device() ? device()->deviceModel() : nullptr;
  if (!record || !record->isMeshBleOnline) {
    VXDpPublishPipeline::publishDps(dps, std::move(success), std::move(failure));
    return;
  }
  vxpublish::familySend(device(), dps, vxpublish::kAutomaticMode, std::move(success), std::move(failure));
}

// ---- Family-only modes

void VXModeFiveDpPublishPipeline::publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success,
                                             VXDpPublishFailure failure) {
  if (!device()) {
    VXDpPublishPipeline::publishDps(dps, std::move(success), std::move(failure));
    return;
  }
  vxpublish::familySend(device(), dps, vxpublish::kAutomaticMode, std::move(success), std::move(failure));
}

void VXModeSixDpPublishPipeline::publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success,
                                            VXDpPublishFailure failure) {
  if (!device()) {
    VXDpPublishPipeline::publishDps(dps, std::move(success), std::move(failure));
    return;
  }
  vxpublish::familySend(device(), dps, vxpublish::kAutomaticMode, std::move(success), std::move(failure));
}
