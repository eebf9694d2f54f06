#include "KavoSmartHomeKit/VXHomeMessageHandler.h"

#include <algorithm>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeDataLoader.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "cache/VXHomeCacheSupport.h"

using vxhome::idKey;
using vxhome::idText;
using vxhome::intValue;
using vxhome::kLogModule;

namespace {

constexpr std::string_view kHomeTopicPrefixes[] = {"smart/mb/in/", "smart/mb/out/", "m/ug/", "m/dg/"};

// The text after the last "/".
std::string topicKey(std::string_view topic) {
  const auto slash = topic.rfind('/');
  return std::string(slash == std::string_view::npos ? topic : topic.substr(slash + 1));
}

// The topic key's leading decimal digits as a number; 0 when there are none.
std::int64_t topicHomeId(std::string_view topic) {
  const std::string key = topicKey(topic);
  if (key.empty() || key[0] < '0' || key[0] > '9') return 0;
  return intValue(vx::Value(key));
}

// Device kinds that carry sub-devices.
bool hasSubDevices(std::uint64_t type) {
  using T = VXDeviceType;
  return type == static_cast<std::uint64_t>(T::ZigbeeGateway) || type == static_cast<std::uint64_t>(T::InfraredGateway) ||
         type == static_cast<std::uint64_t>(T::Cap14Gateway) || type == static_cast<std::uint64_t>(T::SigMeshGateway);
}

bool isApModeCamera(const VXDeviceModel& device) {
  if (device.category != "sp" || !device.schemaArray) return false;
  return std::any_of(device.schemaArray->begin(), device.schemaArray->end(),
                     [](const VXSchemaModel& schema) { return schema.code == "ipc_ap_mode"; });
}

// Members of a group: the checked items' device ids, in list order.
void applyMembers(const std::vector<VXGroupDeviceListItemModel>& items, const std::string& groupId, bool panelChanged,
                  bool gatewayGroup) {
  std::vector<std::string> members;
  for (const auto& item : items) {
    if (item.checked) members.push_back(item.devId);
  }
  if (gatewayGroup) VXHomeNotifier::groupUpdate(groupId, panelChanged);
  // The device core stores them and announces the group change itself.
  VXDeviceCoreCache::sharedInstance()->updateDeviceGroupRelationWithDeviceList(std::move(members),
                                                                              intValue(vx::Value(groupId)));
}

}  // namespace

// ---- Life cycle

const std::shared_ptr<VXHomeMessageHandler>& VXHomeMessageHandler::sharedInstance() {
  // Never destroyed: observers and cloud answers may reach it until exit.
  static const auto* instance = new std::shared_ptr<VXHomeMessageHandler>(new VXHomeMessageHandler());
  return *instance;
}

void VXHomeMessageHandler::load() {
  static const bool registered = [] {
    auto& self = sharedInstance();
    auto& center = vx::NotificationCenter::defaultCenter();
    std::weak_ptr<VXHomeMessageHandler> weak = self;
    self->loginToken_ = center.addObserver(kNotificationLoginSuccess, [weak](const vx::Notification&) {
      if (auto handler = weak.lock()) handler->loginAction();
    });
    self->logoutToken_ = center.addObserver(kNotificationLogout, [weak](const vx::Notification&) {
      if (auto handler = weak.lock()) handler->logoutAction();
    });
    self->cameraToken_ = center.addObserver(kNotificationDidAddIPCAPDevice, [weak](const vx::Notification& n) {
      if (auto handler = weak.lock()) handler->didAddIPCAPDevice(n.object);
    });
    return true;
  }();
  (void)registered;
}

VXHomeMessageHandler::~VXHomeMessageHandler() = default;

void VXHomeMessageHandler::loginAction() {
  if (!KavoSmartUser::sharedInstance()->isLogin()) return;
  KavoSmartMQTTChannel::sharedInstance().addDelegate(shared_from_this());
}

void VXHomeMessageHandler::logoutAction() { KavoSmartMQTTChannel::sharedInstance().removeDelegate(this); }

std::shared_ptr<VXHomeDataLoader> VXHomeMessageHandler::homeService() {
  std::lock_guard lock(mutex_);
  if (!homeService_) homeService_ = std::make_shared<VXHomeDataLoader>();
  return homeService_;
}

void VXHomeMessageHandler::setHomeService(std::shared_ptr<VXHomeDataLoader> loader) {
  std::lock_guard lock(mutex_);
  homeService_ = std::move(loader);
}

void VXHomeMessageHandler::resetForTesting() {
  auto& self = sharedInstance();
  KavoSmartMQTTChannel::sharedInstance().removeDelegate(self.get());
  self->setHomeService(nullptr);
  self->dropped_ = 0;
  self->failedFollowUps_ = 0;
}

void VXHomeMessageHandler::drop(const char* why, std::int64_t protocol, std::string_view topic) {
  ++dropped_;
  VXSDKLogWarn(kLogModule, "home message of protocol %lld on %.*s dropped: %s", static_cast<long long>(protocol),
               static_cast<int>(topic.size()), topic.data(), why);
}

void VXHomeMessageHandler::followUpFailed(const char* call, const std::string& id) {
  ++failedFollowUps_;
  VXSDKLogWarn(kLogModule, "home message follow-up %s for %s failed; the change is not applied", call, id.c_str());
}

// ---- Dispatch

bool VXHomeMessageHandler::isUserTopic(std::string_view topic) {
  return std::none_of(std::begin(kHomeTopicPrefixes), std::end(kHomeTopicPrefixes),
                      [&](std::string_view prefix) { return topic.substr(0, prefix.size()) == prefix; });
}

void VXHomeMessageHandler::mqttChannel(KavoSmartMQTTChannel& /*channel*/,
                                       const std::shared_ptr<VXMQTTResponseModel>& message, const std::string& topic) {
  if (message) handleMessage(*message, topic);
}

void VXHomeMessageHandler::handleMessage(const VXMQTTResponseModel& message, const std::string& topic) {
  const std::int64_t protocol = message.protocol();
  switch (protocol) {
    case kProtocolDevice: {
      if (isUserTopic(topic)) return;
      const std::string& type = message.type();
      if (type != "add" && type != "del") return;
      if (message.devId().empty()) return drop("no device id", protocol, topic);
      if (type == "add") deviceAdded(message.devId(), topicHomeId(topic));
      else deviceRemoved(message.devId(), topicHomeId(topic));
      return;
    }
    case kProtocolGroupAdd: {
      if (message.type() != "add") return;
      if (!message.message().isDictionary()) return drop("data is not a dictionary", protocol, topic);
      const std::int64_t groupId = intValue(message.message()["id"]);
      if (groupId == 0) return drop("no group id", protocol, topic);
      groupAdded(groupId, topicKey(topic));
      return;
    }
    case kProtocolHomeAddRemove:
      if (!message.message().isDictionary()) return drop("data is not a dictionary", protocol, topic);
      handleHomeAddRemove(message);
      return;
    case kProtocolHomeNameUpdate:
      if (!message.message().isDictionary()) return drop("data is not a dictionary", protocol, topic);
      handleHomeNameUpdate(message);
      return;
    default:
      return;  // other protocols are the other delegates' business
  }
}

// ---- Devices

void VXHomeMessageHandler::deviceAdded(const std::string& devId, std::int64_t homeId) {
  auto self = shared_from_this();
  KavoSmartDevice::syncDeviceInfoWithDevId(
      devId,
      [self, homeId](const std::shared_ptr<VXDeviceModel>& device) {
        if (!device) return;
        if (isApModeCamera(*device)) {
          vxsdk_postNotificationName(kNotificationDidAddIPCAPDevice, vx::Value(vx::Dictionary{{"homeId", homeId}}));
        }
        VXHomeDataCacheService::sharedInstance()->addDeviceModel(device, homeId);
        if (hasSubDevices(device->deviceType)) {
          const std::string gwId = device->devId;
          self->homeService()->getGatewaySubDeviceListWithGwId(
              gwId, {}, [self, gwId](const vx::Error&) { self->followUpFailed("sub-device list", gwId); });
        }
      },
      [self, devId](const vx::Error&) { self->followUpFailed("device record", devId); });
}

void VXHomeMessageHandler::deviceRemoved(const std::string& devId, std::int64_t homeId) {
  auto core = VXDeviceCoreCache::sharedInstance();
  std::shared_ptr<VXDeviceModel> record;
  if (auto device = KavoSmartDevice::deviceWithDeviceId(devId)) record = device->deviceModel();
  const auto children = core->getDeviceListWithHomeId(homeId);
  if (record && record->deviceType == static_cast<std::uint64_t>(VXDeviceType::SigMeshGateway)) {
    // The sub-devices stay, attached to the home's SIG mesh.
    auto mesh = VXHomeDataCacheService::sharedInstance()->getMeshModelWithHomeId(homeId, true);
    const std::string meshId = mesh ? mesh->meshId : std::string();
    for (const auto& child : children) {
      if (!child || child->parentId != devId) continue;
      child->parentId = meshId;
      VXHomeNotifier::gatewayInfoUpdate(child->devId);
    }
  } else {
    for (const auto& child : children) {
      if (child && child->parentId == devId) core->removeDeviceWithDevId(child->devId);
    }
  }
  core->removeDeviceWithDevId(devId);
}

void VXHomeMessageHandler::didAddIPCAPDevice(const vx::Value& object) {
  const std::int64_t homeId = intValue(object["homeId"]);
  if (homeId <= 0) return;
  // The whole home again, as the home object's detail load does.
  auto self = shared_from_this();
  homeService()->loadHomeDataWithHomeId(homeId, {}, [self, homeId](const vx::Error&) {
    self->followUpFailed("home reload", idKey(homeId));
  });
}

// ---- Groups

void VXHomeMessageHandler::groupAdded(std::int64_t groupId, const std::string& topicKeyText) {
  auto self = shared_from_this();
  const std::string groupKey = idKey(groupId);
  const std::int64_t homeId = intValue(vx::Value(topicKeyText));
  auto loader = homeService();
  loader->requestWithApiName(
      "kavo.m.device.group.get", {{"id", groupKey}}, "1.1",
      [self, loader, groupKey, homeId](const vx::Value& result) {
        auto group = std::make_shared<VXGroupModel>(VXGroupModel::modelWithDictionary(result));
        if (group->groupId.empty()) group->groupId = groupKey;
        auto finish = [self, group, groupKey, homeId] {
          VXHomeDataCacheService::sharedInstance()->addGroupModel(group, homeId);
          self->updateGroupRelationWithGroupId(groupKey, true);
        };
        auto core = VXDeviceCoreCache::sharedInstance();
        auto product = core->getGroupProductWithProductId(group->productId);
        if ((!product || product->empty()) && !group->productId.empty()) {
          loader->requestWithApiName(
              "kavo.m.device.ref.info.list",
              {{"productIds", vx::Array{vx::Value(group->productId)}}, {"zigbeeGroup", true}}, "5.4",
              [finish](const vx::Value& products) {
                std::vector<vx::Dictionary> list;
                for (const vx::Value& p : products.asArray()) {
                  if (p.isDictionary()) list.push_back(p.asDictionary());
                }
                VXDeviceCoreCache::sharedInstance()->updateGroupProductList(std::move(list));
                finish();
              },
              [self, groupKey](const vx::Error&) { self->followUpFailed("group product", groupKey); });
          return;
        }
        finish();
      },
      [self, groupKey](const vx::Error&) { self->followUpFailed("group record", groupKey); });
}

void VXHomeMessageHandler::updateGroupRelationWithGroupId(const std::string& groupId, bool panelChanged) {
  auto groupObject = KavoSmartGroup::groupWithGroupId(groupId);
  auto record = groupObject ? groupObject->groupModel() : nullptr;
  auto failed = [groupId, panelChanged](const vx::Error&) { VXHomeNotifier::groupUpdate(groupId, panelChanged); };
  if (!record) {
    failed(vx::Error());
    return;
  }
  const bool gatewayGroup = record->type() == 2;
  auto handle = [groupId, panelChanged, gatewayGroup](const std::vector<VXGroupDeviceListItemModel>& items) {
    applyMembers(items, groupId, panelChanged, gatewayGroup);
  };
  if (record->standard) {
    auto request = std::make_shared<VXApiRequest>();
    request->requestWithApiName(
        "kavo.m.device.group.standard.dev.list", {{"groupId", record->groupId}, {"productId", record->productId}},
        "1.1",
        [request, handle](const vx::Value& result) {
          std::vector<VXGroupDeviceListItemModel> items;
          for (const vx::Value& json : result.asArray()) {
            if (json.isDictionary()) items.push_back(VXGroupDeviceListItemModel::modelWithDictionary(json));
          }
          handle(items);
        },
        [request, failed](const vx::Error& error) { failed(error); });
    return;
  }
  groupObject->getDevList(record->productId, handle, failed);
}

// ---- Homes

void VXHomeMessageHandler::handleHomeAddRemove(const VXMQTTResponseModel& message) {
  const vx::Value& data = message.message();
  const vx::Value* id = data.find("id");
  const std::string& type = message.type();
  if (type != "add" && type != "del") return;
  if (!id || intValue(*id) == 0) return drop("no home id", message.protocol(), "");
  const std::int64_t homeId = intValue(*id);
  if (type == "add") {
    auto self = shared_from_this();
    homeService()->getHomeDetailsWithHomeId(homeId, {}, [self, homeId](const vx::Error&) {
      self->followUpFailed("home record", idKey(homeId));
    });
  } else {
    VXHomeDataCacheService::sharedInstance()->removeHome(homeId);
  }
}

void VXHomeMessageHandler::handleHomeNameUpdate(const VXMQTTResponseModel& message) {
  if (message.type() != "update") return;
  const vx::Value& data = message.message();
  const vx::Value* id = data.find("id");
  const vx::Value* name = data.find("name");
  if (!id || !name) return drop("no home id or name", message.protocol(), "");
  auto cache = VXHomeDataCacheService::sharedInstance();
  if (auto home = cache->getHomeInfoWithHomeId(intValue(*id))) {
    home->name = name->isString() ? name->asString() : idText(*name);
    cache->updateHomeInfo(home);
  }
  vxsdk_postNotificationName(kNotificationHomeInfoUpdate, vx::Value(vx::Dictionary{{"homeId", *id}}));
}
