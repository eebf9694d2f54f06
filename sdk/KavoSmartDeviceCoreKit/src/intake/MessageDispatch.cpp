#include <map>
#include <string>
#include <utility>

#include "../dp/DpLog.h"
#include "IntakeHandlers.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"

// Routing of every incoming MQTT message by its protocol number.

namespace intake_detail {
namespace {

// Messages that only travel on as notifications.
bool postMessage(const char* name, const IncomingMessage& in) {
  post(name, in.message());
  return true;
}

bool handleCustomMessage(VXMessageHandleService&, const IncomingMessage& in) {
  post(kNotificationCustomMessage, in.message(), vx::Dictionary{{"devId", in.devId()}});
  return true;
}

bool handleDeviceNotification(VXMessageHandleService&, const IncomingMessage& in) {
  post(kNotificationMQTTMessageNotification, copyWith(in.message().asDictionary(), "devId", in.topicId));
  return true;
}

bool handleSpeakerEvent(VXMessageHandleService&, const IncomingMessage& in) {
  post(kNotificationSpeakerMqttEvent, copyWith(in.message().asDictionary(), "devId", in.topicId));
  return true;
}

bool handleSecurityMessage(VXMessageHandleService&, const IncomingMessage& in) {
  const std::string bizType = text(in.message()["bizType"]);
  if (bizType == "securityMsg" || bizType == "securityAlertMsg") post(kNotificationSecurityMessageCenter, in.message());
  return true;
}

bool handleMessagePush(VXMessageHandleService&, const IncomingMessage& in) {
  return postMessage(kNotificationMessagePush, in);
}
bool handleProductWarning(VXMessageHandleService&, const IncomingMessage& in) {
  return postMessage(kNotificationProductWarning, in);
}
bool handleZigbeeLocalGroup(VXMessageHandleService&, const IncomingMessage& in) {
  return postMessage(kNotificationZigbeeLocalGroup, in);
}
bool handleAutoSceneUpdate(VXMessageHandleService&, const IncomingMessage& in) {
  return postMessage(kNotificationAutoSceneUpdate, in);
}

struct Route {
  Handler handler;
  // A message that is not a dictionary is ignored, with no generic notice.
  bool requiresDictionary;
};

const std::map<std::int64_t, Route>& routes() {
  static const std::map<std::int64_t, Route> table{
      {0, {handleSharedListChange, false}},
      {1, {handleDeviceInfoChange, true}},
      {3, {handleDeviceInfoChange, true}},
      {4, {handleDpReport, false}},  // checks its own message
      {9, {handleFirmwareStatus, false}},
      {16, {handleFirmwareProgress, false}},
      {23, {handleCustomMessage, false}},
      {25, {handleSubDeviceOnline, false}},
      {29, {handleMeshRawData, false}},
      {30, {handleSubDeviceDpList, false}},
      {33, {handleSubDeviceChange, false}},
      {34, {handleDeviceNameChange, false}},
      {37, {handleGroupChange, false}},
      {43, {handleDeviceNotification, true}},
      {44, {handleGatewayDataChanged, false}},
      {47, {handleGroupDpReport, true}},
      {50, {handleDeviceEvent, true}},
      {52, {handleMessagePush, true}},
      {53, {handleGroupDpName, true}},
      {54, {handleSubDevicesMoved, true}},
      {56, {handleProductWarning, true}},
      {66, {handleSessionInfo, false}},
      {67, {handleSubDevicesUnbound, false}},
      {68, {handleSubDevicesBound, false}},
      {203, {handleZigbeeLocalGroup, false}},
      {401, {handleAutoSceneUpdate, false}},
      {501, {handleSpeakerEvent, true}},
      {802, {handleSecurityMessage, false}},
  };
  return table;
}

}  // namespace
}  // namespace intake_detail

void VXMessageHandleService::mqttChannel(KavoSmartMQTTChannel& channel,
                                         const std::shared_ptr<VXMQTTResponseModel>& response,
                                         const std::string& topic) {
  (void)channel;
  using namespace intake_detail;
  if (!response) {
    // Nothing to route: an absent message must not pass for protocol 0.
    VXSDKLogWarn(kVXDeviceCoreLogModule, "mqtt message without content on topic:%s", topic.c_str());
    return;
  }
  VXSDKLogInfo(kVXDeviceCoreLogModule, "newMessage from MQTT topic:%s protocol:%lu data:%s type:%s s:%ld r:%ld",
               topic.c_str(), static_cast<unsigned long>(response->protocol()),
               payloadSummary(response->message()).c_str(), response->type().c_str(),
               static_cast<long>(response->responseS()), static_cast<long>(response->responseR()));
  VXSDKLogDebug(kVXDeviceCoreLogModule, "mqtt message data:%s", loggable(response->message()).c_str());

  IncomingMessage in{response, topic, topicIdOfTopic(topic), nullptr, nullptr};

  if (isDataChannelTopic(topic)) {
    VXSDKLogInfo(kVXDeviceCoreLogModule, "mqtt data channel : %s", payloadSummary(response->message()).c_str());
    post(kNotificationMQTTDataChannel, vx::Dictionary{{"gwId", in.topicId}, {"data", response->message()}});
    return;
  }
  if (response->message().isBytes()) {
    VXSDKLogError(kVXDeviceCoreLogModule, "mqtt data analysic error : %s",
                  payloadSummary(response->message()).c_str());
    return;
  }

  const auto& cache = VXDeviceCoreCache::sharedInstance();
  in.topicMesh = cache->getMeshModelWithMeshId(in.topicId);
  in.topicDevice = cache->getDeviceInfoWithDevId(in.topicId);

  bool genericNotice = true;
  auto route = routes().find(response->protocol());
  if (route != routes().end()) {
    if (route->second.requiresDictionary && !response->message().isDictionary()) {
      VXSDKLogWarn(kVXDeviceCoreLogModule, "protocol %ld message is not a dictionary, ignored",
                   static_cast<long>(response->protocol()));
      return;
    }
    genericNotice = route->second.handler(*this, in);
  }
  if (genericNotice) post(kNotificationMQTTMessage, vx::Value(response));
}
