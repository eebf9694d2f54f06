#include "pipeline/PublishSends.h"

#include <typeinfo>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "KavoSmartDeviceCoreKit/VXDpPublishPipelineChannels.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"
#include "vx/sys/DispatchQueue.h"

namespace vxpublish {

namespace {

// Lets go of a service once its call has ended. The service may own the
// block that is running right now, so it is dropped from the main queue
// afterwards, never from inside its own callback.
void releaseLater(std::shared_ptr<std::shared_ptr<VXDeviceService>> holder) {
  std::shared_ptr<VXDeviceService> service = std::move(*holder);
  if (!service) return;
  vx::DispatchQueue::main()->async([service = std::move(service)]() mutable { service.reset(); });
}

}  // namespace

void cloudSend(std::shared_ptr<VXDeviceService> service, const std::string& devId, const vx::Dictionary& dps,
               VXDpPublishSuccess success, VXDpPublishFailure failure) {
  if (!service) service = std::make_shared<VXDeviceService>();
  VXDeviceService& sender = *service;
  auto holder = std::make_shared<std::shared_ptr<VXDeviceService>>(std::move(service));
  VXDpPublishPipelineChannels::shared()->cloudPublish(
      sender, devId, dps,
      [holder, success = std::move(success)] {
        releaseLater(holder);
        if (success) success();
      },
      [holder, devId, failure = std::move(failure)](const vx::Error& error) {
        releaseLater(holder);
        if (error.code() == kVXDeviceCoreErrorGatewayOffline) {
          VXDeviceCacheService::sharedInstance().updateGatewayOnline(devId, false);
        }
        if (failure) failure(error);
      });
}

void nbSend(const std::shared_ptr<KavoSmartDevice>& device, const vx::Dictionary& dps, VXDpPublishSuccess success,
            VXDpPublishFailure failure) {
  const std::string devId = device->devId();
  auto request = std::make_shared<VXApiRequest>();
  request->requestWithApiName(
      kNbDpPublishApi, {{"devId", devId}, {"dps", dps}}, kNbDpPublishApiVersion,
      [success = std::move(success)](const vx::Value&) {
        VXPipelineEventTracker::successEventWithPipelineType(VXPipelineTypeHttp);
        if (success) success();
      },
      [device, devId, dps, failure = std::move(failure)](const vx::Error& error) {
        // The record as it is now: it may have changed or gone meanwhile.
        const auto record = device->deviceModel();
        VXPipelineEventTracker::failedEventWithPipelineType(
            VXPipelineTypeHttp, record ? record->pv : 0, error,
            {{"dps", dps}, {"deviceID", devId}, {"productID", record ? record->productId : std::string()}});
        if (failure) failure(error);
      });
}

void familySend(const std::shared_ptr<KavoSmartDevice>& device, const vx::Dictionary& dps, std::int64_t mode,
                VXDpPublishSuccess success, VXDpPublishFailure failure) {
  auto family = device->batchedDevice();
  // A family object that finds itself again would hand the command round in
  // a circle.
  const KavoSmartDevice* familyObject = family.get();
  const KavoSmartDevice* deviceObject = device.get();
  if (!familyObject || familyObject == deviceObject || typeid(*familyObject) == typeid(*deviceObject)) {
    if (failure) failure(VXDpPublishPipeline::endOfChainError());
    return;
  }
  family->publishDps(dps, mode, std::move(success), std::move(failure));
}

std::string dpIdsText(const vx::Dictionary& dps) {
  std::string text = "[";
  for (const auto& [id, value] : dps) {
    if (text.size() > 1) text += ", ";
    text += id;
  }
  return text + "]";
}

}  // namespace vxpublish
