// The MQTT topics of the signed-in user's homes. The session is a clean
// session and a subscription made while it is down is not kept by the
// broker, so the whole set is subscribed again at every connect; between
// connects the device core cache subscribes single devices and groups, the
// loader subscribes a loaded home, and removeHome unsubscribes a home.

#include <cstdlib>
#include <map>
#include <mutex>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "cache/VXHomeCacheSupport.h"

namespace {

// topic -> device information; a later entry for a topic replaces the earlier.
using TopicSet = std::map<std::string, vx::Dictionary>;

const std::vector<std::string>& defaultFirstPartyAppKeys() {
  static const std::vector<std::string> keys{"kv", "kavosmartapp2x7q9m4d"};
  return keys;
}

struct AppKeySetting {
  std::mutex mutex;
  std::vector<std::string> keys = defaultFirstPartyAppKeys();
};

AppKeySetting& appKeySetting() {
  static AppKeySetting setting;
  return setting;
}

// Device information: "gwId", then "localKey" and "pv" when present. The
// key travels in memory only and is never logged.
vx::Dictionary deviceInfo(const std::string& id, const std::string& localKey, std::optional<double> pv) {
  vx::Dictionary info{{"gwId", id}};
  if (!localKey.empty()) info.emplace("localKey", localKey);
  if (pv) info.emplace("pv", *pv);
  return info;
}

// A protocol version text read as a real; none when it is not a number.
std::optional<double> versionNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return std::nullopt;
  return value;
}

// A sub-device reached through its gateway has no topic of its own.
bool isGatewaySubDevice(const VXDeviceModel& device) { return !device.nodeId.empty() && !device.parentId.empty(); }

void addGroup(TopicSet& topics, const VXGroupModel& group) {
  topics[VXDeviceCoreCache::kGroupTopicPrefix + group.groupId] = deviceInfo(group.groupId, group.localKey, group.pv);
}

void addDevice(TopicSet& topics, const VXDeviceModel& device) {
  topics[VXDeviceCoreCache::kDeviceTopicPrefix + device.devId] = deviceInfo(device.devId, device.localKey, device.pv);
}

void addMesh(TopicSet& topics, const VXMeshModel& mesh) {
  topics[VXDeviceCoreCache::kDeviceTopicPrefix + mesh.meshId] =
      deviceInfo(mesh.meshId, mesh.localKey, versionNumber(mesh.pv));
}

void subscribeAll(const TopicSet& topics) {
  auto& channel = KavoSmartMQTTChannel::sharedInstance();
  for (const auto& [topic, info] : topics) channel.subscribeToTopic(topic, info);
}

}  // namespace

std::string VXHomeDataCacheService::homeTopic(std::int64_t homeId) { return "m/ug/" + vxhome::idKey(homeId); }

bool VXHomeDataCacheService::isKavoApp() {
  const std::string appKey = KavoSmartSDK::sharedInstance()->appKey();
  auto& setting = appKeySetting();
  std::lock_guard lock(setting.mutex);
  return std::find(setting.keys.begin(), setting.keys.end(), appKey) != setting.keys.end();
}

void VXHomeDataCacheService::setFirstPartyAppKeys(std::vector<std::string> keys) {
  auto& setting = appKeySetting();
  std::lock_guard lock(setting.mutex);
  setting.keys = keys.empty() ? defaultFirstPartyAppKeys() : std::move(keys);
}

std::vector<std::string> VXHomeDataCacheService::firstPartyAppKeys() {
  auto& setting = appKeySetting();
  std::lock_guard lock(setting.mutex);
  return setting.keys;
}

void VXHomeDataCacheService::mqttChannel(KavoSmartMQTTChannel& /*channel*/, std::int64_t connectState,
                                         const std::optional<vx::Error>& /*error*/) {
  mqttChannelConnectState(connectState);
}

void VXHomeDataCacheService::mqttChannelConnectState(std::int64_t state) {
  if (state == KavoSmartMQTTConnectStateConnected) subscribeAllTopic();
}

void VXHomeDataCacheService::subscribeAllTopic() {
  auto user = KavoSmartUser::sharedInstance();
  if (!user->isLogin()) return;
  if (serialQueue_->isCurrent()) {
    VXSDKLogError(vxhome::kLogModule, "subscribeAllTopic: called from the cache queue; nothing subscribed");
    return;
  }
  TopicSet topics;
  for (const auto& home : getHomeList()) topics[homeTopic(home->homeId)] = {};
  // The user's own topic: "smart" for the maker's own apps, else the
  // partner identity (formatted as it is, also when absent).
  const std::string prefix = isKavoApp() ? std::string("smart") : user->partnerIdentity().value_or("");
  topics[prefix + "/mb/" + user->uid().value_or("")] = {};
  auto core = coreCacheService();
  for (const auto& group : core->getAllGroupList()) {
    if (group) addGroup(topics, *group);
  }
  for (const auto& device : core->getAllDeviceList()) {
    if (device && !isGatewaySubDevice(*device)) addDevice(topics, *device);
  }
  for (const auto& mesh : core->getAllMeshList()) {
    if (mesh) addMesh(topics, *mesh);
  }
  VXSDKLogInfo(vxhome::kLogModule, "subscribing %zu topics of the signed-in user", topics.size());
  subscribeAll(topics);
}

void VXHomeDataCacheService::subscribeTopicWithHomeId(std::int64_t homeId) {
  if (!KavoSmartUser::sharedInstance()->isLogin()) return;
  if (serialQueue_->isCurrent()) {
    VXSDKLogError(vxhome::kLogModule, "subscribeTopicWithHomeId: called from the cache queue; nothing subscribed");
    return;
  }
  TopicSet topics;
  topics[homeTopic(homeId)] = {};
  auto core = coreCacheService();
  for (const auto& group : core->getAllGroupList()) {
    if (group && (group->homeId == homeId || group->isShare)) addGroup(topics, *group);
  }
  for (const auto& device : core->getAllDeviceList()) {
    if (device && (device->homeId == homeId || device->isShare) && !isGatewaySubDevice(*device)) {
      addDevice(topics, *device);
    }
  }
  for (const auto& mesh : core->getAllMeshList()) {
    if (mesh && mesh->homeId == homeId) addMesh(topics, *mesh);
  }
  subscribeAll(topics);
}
