// DP commands to the cloud: over the MQTT channel when it serves the device,
// else over the HTTP API, with a refresh of the device's DPs after an HTTP
// command sent while MQTT was down (no report would arrive to confirm it).

#include <chrono>
#include <utility>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "cloud/DeviceServiceSupport.h"
#include "dp/DpLog.h"
#include "vx/runtime/Json.h"
#include "vx/sys/DispatchQueue.h"

using namespace VXDeviceServiceApi;

namespace {

using device_service::cache;

bool isSubDevice(const VXDeviceModel& device) { return !device.nodeId.empty() && !device.parentId.empty(); }

// Modules from this Wi-Fi module version on take the short body.
constexpr const char* kShortBodyModuleVersion = "1.0.0";
// Protocol version 2.0 devices expect the gateway id in the body too.
constexpr double kGatewayBodyPv = 2.0;
// Below this protocol version the device does not speak MQTT commands.
constexpr double kMqttMinimumPv = 2.0;

struct MqttCommand {
  std::string target;
  vx::Dictionary body;
};

// The MQTT target and body, decided on the device's own record.
MqttCommand mqttCommandFor(const VXDeviceModel& device, const std::string& devId, const vx::Dictionary& dps) {
  const vx::Value dpsValue(dps);
  if (isSubDevice(device)) {
    const bool addressedByDevId = device.deviceType == static_cast<std::uint64_t>(VXDeviceType::InfraredSubDevice) ||
                                  (device.bizAttribute & 1u) != 0;
    if (addressedByDevId) return {device.parentId, {{"devId", vx::Value(device.parentId)}, {"dps", dpsValue}}};
    return {device.parentId, {{"cid", vx::Value(device.nodeId)}, {"ctype", vx::Value(0)}, {"dps", dpsValue}}};
  }
  if (device.deviceType == static_cast<std::uint64_t>(VXDeviceType::Wifi) &&
      vxsdk_compareVesionWithDeviceVersion(device.cadv, kShortBodyModuleVersion)) {
    return {devId, {{"dps", dpsValue}}};
  }
  if (device.pv != kGatewayBodyPv) return {devId, {{"devId", vx::Value(devId)}, {"dps", dpsValue}}};
  return {devId, {{"gwId", vx::Value(devId)}, {"devId", vx::Value(devId)}, {"dps", dpsValue}}};
}

// The DP ids of a command, for the log: values may carry what the user typed
// (door codes, messages), which an info line that may be uploaded must not.
std::string dpIdsText(const vx::Dictionary& dps) {
  std::string ids;
  for (const auto& [id, value] : dps) ids += (ids.empty() ? "" : ",") + id;
  return ids;
}

}  // namespace

void VXDeviceService::updateDeviceDpsToCloudWithDevId(const std::string& devId, const vx::Dictionary& dps,
                                                      VXDeviceServiceSuccess success, VXApiFailureBlock failure) {
  auto own = cache().getDeviceInfoWithDevId(devId);
  const bool sub = own && isSubDevice(*own);
  auto deciding = sub ? cache().getDeviceInfoWithDevId(own->parentId) : own;
  const std::string gwId = sub ? own->parentId : devId;
  const bool connected = KavoSmartMQTTChannel::sharedInstance().connectState() == KavoSmartMQTTConnectStateConnected;

  if (deciding && deciding->pv >= kMqttMinimumPv && connected && deciding->cloudId.empty()) {
    auto command = mqttCommandFor(*own, devId, dps);
    vx::Dictionary extendInfo{{"dps", vx::Value(dps)}};
    if (!own->productId.empty()) extendInfo["pid"] = vx::Value(own->productId);
    const double pv = own->pv;
    device_service::publishThroughIntake(
        command.body, command.target, kDpPublishProtocol,
        [success = std::move(success)] {
          if (success) success();
          VXPipelineEventTracker::successEventWithPipelineType(VXPipelineTypeMqtt);
        },
        [failure = std::move(failure), pv, extendInfo](const vx::Error& error) {
          if (failure) failure(error);
          VXPipelineEventTracker::failedEventWithPipelineType(VXPipelineTypeMqtt, pv, error, extendInfo);
        });
    return;
  }

  VXSDKLogInfo(kVXDeviceCoreLogModule, "publish dps from http devId: %s dps : %s", devId.c_str(),
               dpIdsText(dps).c_str());
  vx::Dictionary extendInfo{{"dps", vx::Value(dps)}, {"deviceID", vx::Value(devId)}};
  if (deciding && !deciding->productId.empty()) extendInfo["productID"] = vx::Value(deciding->productId);
  const double pv = deciding ? deciding->pv : 0;
  requestWithApiName(
      kDpPublish,
      {{"gwId", vx::Value(gwId)}, {"devId", vx::Value(devId)}, {"dps", vx::Value(vx::toJson(vx::Value(dps)))}},
      kDpPublishVersion,
      [weak = weakSelf(), devId, connected, success = std::move(success)](const vx::Value&) {
        if (success) success();
        VXPipelineEventTracker::successEventWithPipelineType(VXPipelineTypeHttp);
        // Over MQTT the device's report confirms the command; without it the
        // record is fetched again shortly after.
        if (!connected) {
          if (auto self = weak.lock()) self->getDeviceDpsWithDevId(devId);
        }
      },
      [failure = std::move(failure), pv, extendInfo](const vx::Error& error) {
        VXPipelineEventTracker::failedEventWithPipelineType(VXPipelineTypeHttp, pv, error, extendInfo);
        if (failure) failure(error);
      });
}

void VXDeviceService::getDeviceDpsWithDevId(const std::string& devId) {
  const auto delay = std::chrono::duration_cast<vx::Clock::Duration>(
      std::chrono::duration<double>(kDpRefreshDelaySeconds));
  vx::DispatchQueue::main()->after(delay, [weak = weakSelf(), devId] {
    auto self = weak.lock();
    if (!self) return;
    self->updateGatewayDataFromCloud(
        devId,
        [devId](const std::shared_ptr<VXDeviceModel>&) {
          auto cached = cache().getDeviceInfoWithDevId(devId);
          if (!cached) return;
          VXDeviceCoreNotifier::deviceDpsUpdate(devId, devId, cached->dps, cached->dpsTime);
        },
        [](const vx::Error&) {});
  });
}
