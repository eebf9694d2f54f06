// The publish entry points of the device object: the DP filter, then the
// channel choice (the chain of the record's communication modes, or the
// device type when the record has none), and the cloud and LAN sends that
// the chain's stages use too.

#include <optional>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXBleOnlineStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDpFilterService.h"
#include "KavoSmartDeviceCoreKit/VXDpPublishPipeline.h"
#include "KavoSmartDeviceCoreKit/VXDpPublishPipelineChannels.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"
#include "dp/DpLog.h"
#include "pipeline/PublishSends.h"
#include "vx/sys/DispatchQueue.h"

namespace {

// Capability bits of a Bluetooth LE device that can also reach the cloud
// over Wi-Fi.
constexpr std::uint64_t kBleWifiCapabilityBits = (1u << 0) | (1u << 1);

}  // namespace

void KavoSmartDevice::publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success,
                                 VXDeviceFailure failure) {
  const auto record = deviceModel();
  // Without a record there is no schema, so the filter refuses everything.
  std::optional<vx::Error> error;
  const vx::Dictionary filtered = VXDpFilterService::filter(
      dps, devId_, record ? record->schemaArray : std::optional<VXSchemaArray>(), true, &error);
  if (error) {
    VXSDKLogError(kVXDeviceCoreLogModule, "publish dps filter error, devId: %s dps: %s", devId_.c_str(),
                  vxpublish::dpIdsText(filtered).c_str());
    VXPipelineEventTracker::failedEventWithPipelineType(
        VXPipelineTypeRefused, record ? record->pv : 0, *error,
        {{"dps", filtered}, {"pid", record ? record->productId : std::string()}});
    if (failure) {
      vx::DispatchQueue::main()->async([failure = std::move(failure), error = *error] { failure(error); });
    }
    return;
  }
  VXSDKLogInfo(kVXDeviceCoreLogModule, "devId:%s publish dps:%s", devId_.c_str(),
               vxpublish::dpIdsText(filtered).c_str());

  const auto self = selfRef();
  if (!self || !record) {
    // Not owned by a shared_ptr (made without deviceWithDeviceId), so
    // nothing can carry the command past this call; or no record, which the
    // filter already refuses.
    if (failure) failure(VXDpPublishPipeline::endOfChainError());
    return;
  }

  if (record->communication) {
    if (mode == VXDevicePublishModeLocal) {
      updateDeviceDpsToLanWithGwId(devId_, devId_, filtered, std::move(success), std::move(failure));
      return;
    }
    if (mode == VXDevicePublishModeInternet) {
      updateDeviceDpsToCloud(devId_, filtered, std::move(success), std::move(failure));
      return;
    }
    const auto chain = VXDpPublishPipeline::pipelineWithModes(record->communication->communicationModes);
    if (!chain) {
      if (failure) failure(VXDpPublishPipeline::endOfChainError());
      return;
    }
    chain->setDevice(self);
    chain->publishDps(filtered, std::move(success), std::move(failure));
    return;
  }

  // No communication information: the device type decides.
  const auto type = static_cast<VXDeviceType>(record->deviceType);
  auto& bleStore = VXBleOnlineStore::sharedInstance();
  if (type == VXDeviceType::Ble) {
    // A Bluetooth device that can also use Wi-Fi goes over Wi-Fi while it
    // is online there.
    if (bleStore.isOnline(devId_) &&
        ((record->capability & kBleWifiCapabilityBits) == 0 || !bleStore.isBLECloudOnline(devId_))) {
      vxpublish::familySend(self, filtered, mode, std::move(success), std::move(failure));
      return;
    }
  } else if (type == VXDeviceType::MeshNode) {
    vxpublish::familySend(self, filtered, mode, std::move(success), std::move(failure));
    return;
  } else if (type == VXDeviceType::SigMeshSubDevice) {
    // Through the phone's mesh link only while the gateway cannot carry it.
    const auto gateway = KavoSmartDevice::deviceWithDeviceId(record->parentId);
    const auto gatewayRecord = gateway ? gateway->deviceModel() : nullptr;
    if ((!gatewayRecord || !gatewayRecord->isOnline()) && record->isMeshBleOnline) {
      vxpublish::familySend(self, filtered, mode, std::move(success), std::move(failure));
      return;
    }
  } else if (type == VXDeviceType::NbIot) {
    vxpublish::nbSend(self, filtered, std::move(success), std::move(failure));
    return;
  }

  if (mode == VXDevicePublishModeLocal) {
    updateDeviceDpsToLanWithGwId(devId_, devId_, filtered, std::move(success), std::move(failure));
    return;
  }
  if (mode == VXDevicePublishModeInternet) {
    updateDeviceDpsToCloud(devId_, filtered, std::move(success), std::move(failure));
    return;
  }
  const std::string target = record->parentId.empty() ? devId_ : record->parentId;
  if (VXDpPublishPipelineChannels::shared()->hasTcp(target)) {
    updateDeviceDpsToLanWithGwId(target, devId_, filtered, std::move(success), std::move(failure));
  } else {
    updateDeviceDpsToCloud(devId_, filtered, std::move(success), std::move(failure));
  }
}

void KavoSmartDevice::publishDps(const vx::Dictionary& dps, VXDeviceSuccess success, VXDeviceFailure failure) {
  publishDps(dps, VXDevicePublishModeAuto, std::move(success), std::move(failure));
}

void KavoSmartDevice::updateDeviceDpsToCloud(const std::string& devId, const vx::Dictionary& dps,
                                             VXDeviceSuccess success, VXDeviceFailure failure) {
  vxpublish::cloudSend(deviceService(), devId, dps, std::move(success), std::move(failure));
}

void KavoSmartDevice::updateDeviceDpsToLanWithGwId(const std::string& gwId, const std::string& devId,
                                                   const vx::Dictionary& dps, VXDeviceSuccess success,
                                                   VXDeviceFailure failure) {
  // The device object travels with the command, so the cloud retry works
  // after the publish call (and its chain) are gone.
  auto onFailure = [self = selfRef(), gwId, dps, success, failure](const vx::Error& error) {
    const auto record = self ? self->deviceModel() : nullptr;
    // Older devices may not answer on the LAN at all, so whatever the LAN
    // failure was they get one try over the cloud, addressed to the gateway.
    // The cloud send never comes back here, so this is the only retry.
    // Engineering note: when the frame did go out and only its answer was
    // lost, the device may apply the command twice; DP commands set values,
    // so the second copy sets the same values again.
    if (record && record->pv < vxpublish::kLanCloudRetryPvLimit) {
      self->updateDeviceDpsToCloud(gwId, dps, success, failure);
      return;
    }
    if (failure) failure(error);
  };
  VXDpPublishPipelineChannels::shared()->lanPublish(gwId, devId, dps, std::move(success), std::move(onFailure));
}
