// DP commands by standard code, device queries, the wake-up and custom
// messages of the device object.

#include <array>
#include <cstdint>
#include <string>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDpStandardizeService.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"
#include "KavoSmartDeviceCoreKit/VXSocketService.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "vx/runtime/Json.h"
#include "vx/sys/DispatchQueue.h"
#include "device/DeviceSupport.h"

void KavoSmartDevice::publishDpWithCommands(const vx::Dictionary& dpCommands, VXDeviceSuccess success,
                                            VXDeviceFailure failure) {
  auto model = deviceModel();
  std::optional<vx::Error> error;
  vx::Dictionary dps;
  if (model) {
    dps = VXDpStandardizeService::standardizePublishWithDpCodes(dpCommands, *model, &error);
  } else {
    error = vxDeviceCoreError(kVXDeviceCoreErrorDpDataIllegal, "dp_data_illegal");
  }
  if (error) {
    VXSDKLogError(kVXDeviceCoreLogModule, "publish dps filter error, devId: %s dp commands: %s", devId().c_str(),
                  vx::toJson(vx::Value(dpCommands)).c_str());
    vx::Dictionary extend{{"dps", vx::Value(dps)}, {"pid", vx::Value(model ? model->productId : std::string())}};
    VXPipelineEventTracker::failedEventWithPipelineType(VXPipelineTypeRefused, model ? model->pv : 0, *error, extend);
    device_support::failOnMain(std::move(failure), *error);
    return;
  }
  publishDps(dps, std::move(success), std::move(failure));
}

void KavoSmartDevice::getInitiativeQueryDpsInfoWithDpsArray(const vx::Array& dpIds,
                                                            VXDeviceSuccess success, VXDeviceFailure failure) {
  auto model = deviceModel();
  std::shared_ptr<const VXDeviceModel> capability = model;
  if (model && !model->parentId.empty()) {
    capability = VXDeviceCoreCache::sharedInstance()->getDeviceInfoWithDevId(model->parentId);
  }
  // Bit 1 of the device attributes: the device answers a query for chosen DPs.
  if (!capability || !capability->devAttributeIsSupport(1)) {
    if (failure) failure(vxDeviceCoreError(kVXDeviceCoreErrorNotSupported, "device_not_support"));
    return;
  }

  vx::Dictionary body;
  std::string target = devId();
  if (!model->parentId.empty()) {
    body["cid"] = vx::Value(vx::Array{vx::Value(model->nodeId)});
    target = model->parentId;
  }
  body["dpId"] = vx::Value(dpIds);

  if (model->isLocalOnline() || capability->isLocalOnline()) {
    VXSocketService::sharedInstance()->tcpRequest(
        target, device_support::kLanQueryDpsType, body,
        [success = std::move(success)](const std::shared_ptr<KavoSmartSocketReadModel>&) {
          if (success) success();
        },
        std::move(failure));
  } else {
    VXMessageHandleService::sharedInstance()->publishMessage(body, target, device_support::kMqttQueryDpsProtocol,
                                                             std::move(success), std::move(failure));
  }
}

void KavoSmartDevice::getWifiSignalStrengthWithSuccess(VXDeviceSuccess success, VXDeviceFailure failure) {
  VXMessageHandleService::sharedInstance()->publishMessage(vx::Dictionary{{"reqType", vx::Value("sigQry")}}, devId(),
                                                           device_support::kMqttDeviceRequestProtocol,
                                                           std::move(success), std::move(failure));
}

void KavoSmartDevice::awakeDeviceWithSuccess(VXDeviceSuccess success, VXDeviceFailure failure) {
  auto model = deviceModel();
  const std::uint32_t crc = device_support::crc32(model ? model->localKey : std::string());
  // Big-endian, as the device compares it.
  vx::Bytes payload{static_cast<std::uint8_t>(crc >> 24), static_cast<std::uint8_t>(crc >> 16),
                    static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
  KavoSmartMQTTChannel::sharedInstance().publishMessage(payload, device_support::wakeTopic(devId()),
                                                        std::move(success), std::move(failure));
}

void KavoSmartDevice::publishMessageInLanWithBody(const vx::Dictionary& body, std::int64_t type,
                                                  VXDeviceDictionarySuccess success, VXDeviceFailure failure) {
  VXSocketService::sharedInstance()->tcpRequest(
      gatewayTarget(), type, body,
      [success = std::move(success)](const std::shared_ptr<KavoSmartSocketReadModel>& answer) {
        if (success) success(answer ? answer->body() : vx::Dictionary{});
      },
      std::move(failure));
}

void KavoSmartDevice::publishCustomMessageWithData(const vx::Dictionary& data, std::int64_t protocol,
                                                   VXDeviceSuccess success, VXDeviceFailure failure) {
  trackPublishEvents(VXPipelineTypeMqtt, data, success, failure);
  VXMessageHandleService::sharedInstance()->publishMessage(data, gatewayTarget(), protocol, std::move(success),
                                                           std::move(failure));
}

void KavoSmartDevice::trackPublishEvents(std::uint64_t pipelineType, const vx::Dictionary& dps,
                                         VXDeviceSuccess& success, VXDeviceFailure& failure) const {
  auto model = deviceModel();
  const double pv = model ? model->pv : 0;
  vx::Dictionary extend{{"dps", vx::Value(dps)}, {"pid", vx::Value(model ? model->productId : std::string())}};
  success = [pipelineType, success = std::move(success)] {
    if (success) success();
    VXPipelineEventTracker::successEventWithPipelineType(pipelineType);
  };
  failure = [pipelineType, pv, extend = std::move(extend), failure = std::move(failure)](const vx::Error& error) {
    if (failure) failure(error);
    VXPipelineEventTracker::failedEventWithPipelineType(pipelineType, pv, error, extend);
  };
}

std::int64_t KavoSmartDevice::onlineMode() const {
  if (VXSocketService::sharedInstance()->hasTcp(gatewayTarget())) return 0;
  auto model = deviceModel();
  return model && model->isOnline() ? 1 : 2;
}
