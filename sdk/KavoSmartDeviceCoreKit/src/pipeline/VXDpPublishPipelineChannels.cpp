#include "KavoSmartDeviceCoreKit/VXDpPublishPipelineChannels.h"

#include <mutex>

#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "KavoSmartDeviceCoreKit/VXSocketService.h"

namespace {

std::mutex& sharedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<VXDpPublishPipelineChannels>& sharedSlot() {
  static std::shared_ptr<VXDpPublishPipelineChannels> slot = std::make_shared<VXDpPublishPipelineChannels>();
  return slot;
}

}  // namespace

bool VXDpPublishPipelineChannels::hasTcp(const std::string& linkId) const {
  return VXSocketService::sharedInstance()->hasTcp(linkId);
}

void VXDpPublishPipelineChannels::lanPublish(const std::string& gwId, const std::string& devId,
                                             const vx::Dictionary& dps, VXDpPublishSuccess success,
                                             VXDpPublishFailure failure) {
  // The device's answer frame is of no use to a publisher: it hears of the
  // new values through the DP report.
  VXSocketService::sharedInstance()->deviceDpPublish(
      gwId, devId, dps,
      [success = std::move(success)](const auto&) {
        if (success) success();
      },
      [failure = std::move(failure)](const vx::Error& error) {
        if (failure) failure(error);
      });
}

void VXDpPublishPipelineChannels::cloudPublish(VXDeviceService& service, const std::string& devId,
                                               const vx::Dictionary& dps, VXDpPublishSuccess success,
                                               VXDpPublishFailure failure) {
  service.updateDeviceDpsToCloudWithDevId(devId, dps, std::move(success), std::move(failure));
}

std::shared_ptr<VXDpPublishPipelineChannels> VXDpPublishPipelineChannels::shared() {
  std::lock_guard lock(sharedMutex());
  return sharedSlot();
}

void VXDpPublishPipelineChannels::setSharedForTesting(std::shared_ptr<VXDpPublishPipelineChannels> channels) {
  std::lock_guard lock(sharedMutex());
  sharedSlot() = channels ? std::move(channels) : std::make_shared<VXDpPublishPipelineChannels>();
}
