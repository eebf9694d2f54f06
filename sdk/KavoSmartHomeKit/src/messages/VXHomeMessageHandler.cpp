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

constexpr std::string_view kHomeTopicPrefix = "m/ug/";
constexpr std::string_view kHomeTopicPrefixes[] = {"smart/mb/in/", "smart/mb/out/", kHomeTopicPrefix, "m/dg/"};

// The text after the last "/".
std::string topicKey(std::string_view topic) {
  const auto slash = topic.rfind('/');
  return std::string(slash == std::string_view::npos ? topic : topic.substr(slash + 1));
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

void VXHomeMessageHandler::drop(const std::string& why, std::int64_t protocol, std::string_view topic) {
  ++dropped_;
  VXSDKLogWarn(kLogModule, "home message of protocol %lld on %.*s dropped: %s", static_cast<long long>(protocol),
               static_cast<int>(topic.size()), topic.data(), why.c_str());
}

void VXHomeMessageHandler::followUpFailed(const char* what, const std::string& id, const vx::Error& error) {
  ++failedFollowUps_;
  VXSDKLogWarn(kLogModule, "home message follow-up %s for %s failed twice (%s %lld); not applied", what, id.c_str(),
               error.domain().c_str(), static_cast<long long>(error.code()));
}

void VXHomeMessageHandler::followUp(const char* what, const std::string& id,
                                    std::function<void(VXApiFailureBlock)> start, std::function<void()> gaveUp) {
  // Once more only: a lasting refusal must not turn into a stream of calls.
  auto self = shared_from_this();
  start([self, what, id, start, gaveUp](const vx::Error& error) {
    VXSDKLogInfo(kLogModule, "home message follow-up %s for %s failed (%lld); trying once more", what, id.c_str(),
                 static_cast<long long>(error.code()));
    start([self, what, id, gaveUp](const vx::Error& again) {
      self->followUpFailed(what, id, again);
      if (gaveUp) gaveUp();
    });
  });
}

// ---- Reading a message

bool VXHomeMessageHandler::isUserTopic(std::string_view topic) {
  return std::none_of(std::begin(kHomeTopicPrefixes), std::end(kHomeTopicPrefixes),
                      [&](std::string_view prefix) { return topic.substr(0, prefix.size()) == prefix; });
}

std::optional<std::int64_t> VXHomeMessageHandler::homeIdOfTopic(std::string_view topic) {
  if (topic.substr(0, kHomeTopicPrefix.size()) != kHomeTopicPrefix) return std::nullopt;
  const std::string key = topicKey(topic);
  if (key.empty() || key[0] < '0' || key[0] > '9') return 0;
  return intValue(vx::Value(key));
}

VXHomeMessageAction VXHomeMessageHandler::parseMessage(const VXMQTTResponseModel& message, std::string_view topic) {
  using Kind = VXHomeMessageAction::Kind;
  VXHomeMessageAction action;
  auto dropped = [&](std::string why) {
    action.kind = Kind::Dropped;
    action.dropReason = std::move(why);
    return action;
  };
  switch (message.protocol()) {
    case kProtocolDevice: {
      if (isUserTopic(topic)) return action;
      const std::string& type = message.type();
      if (type != "add" && type != "del") return action;
      if (message.devId().empty()) return dropped("no device id");
      action.kind = type == "add" ? Kind::DeviceAdded : Kind::DeviceRemoved;
      action.devId = message.devId();
      action.homeId = homeIdOfTopic(topic);
      return action;
    }
    case kProtocolGroupAdd: {
      if (message.type() != "add") return action;
      if (!message.message().isDictionary()) return dropped("data is not a dictionary");
      const std::int64_t groupId = intValue(message.message()["id"]);
      if (groupId <= 0) return dropped("no group id");
      action.kind = Kind::GroupAdded;
      action.groupId = groupId;
      action.homeId = homeIdOfTopic(topic);
      return action;
    }
    case kProtocolHomeAddRemove:
      return parseHomeAddRemove(message);
    case kProtocolHomeNameUpdate:
      return parseHomeNameUpdate(message);
    default:
      return action;  // other protocols are the other delegates' business
  }
}

VXHomeMessageAction VXHomeMessageHandler::parseHomeAddRemove(const VXMQTTResponseModel& message) {
  using Kind = VXHomeMessageAction::Kind;
  VXHomeMessageAction action;
  const std::string& type = message.type();
  if (type != "add" && type != "del") return action;
  const vx::Value& data = message.message();
  if (!data.isDictionary()) {
    action.kind = Kind::Dropped;
    action.dropReason = "data is not a dictionary";
    return action;
  }
  const vx::Value* id = data.find("id");
  const std::int64_t homeId = id ? intValue(*id) : 0;
  if (homeId <= 0) {
    action.kind = Kind::Dropped;
    action.dropReason = "no home id";
    return action;
  }
  action.kind = type == "add" ? Kind::HomeAdded : Kind::HomeRemoved;
  action.homeId = homeId;
  return action;
}

VXHomeMessageAction VXHomeMessageHandler::parseHomeNameUpdate(const VXMQTTResponseModel& message) {
  using Kind = VXHomeMessageAction::Kind;
  VXHomeMessageAction action;
  if (message.type() != "update") return action;
  const vx::Value& data = message.message();
  const vx::Value* id = data.isDictionary() ? data.find("id") : nullptr;
  const vx::Value* name = data.isDictionary() ? data.find("name") : nullptr;
  if (!data.isDictionary()) {
    action.kind = Kind::Dropped;
    action.dropReason = "data is not a dictionary";
  } else if (!id || !name || !(id->isString() || id->isInt() || id->isDouble())) {
    action.kind = Kind::Dropped;
    action.dropReason = "no home id or name";
  } else if (!name->isString()) {
    action.kind = Kind::Dropped;
    action.dropReason = "the name is not a text";
  } else {
    action.kind = Kind::HomeRenamed;
    action.homeId = intValue(*id);
    action.homeIdAsSent = *id;
    action.name = name->asString();
  }
  return action;
}

// ---- Dispatch

void VXHomeMessageHandler::mqttChannel(KavoSmartMQTTChannel& /*channel*/,
                                       const std::shared_ptr<VXMQTTResponseModel>& message, const std::string& topic) {
  if (message) handleMessage(*message, topic);
}

void VXHomeMessageHandler::handleMessage(const VXMQTTResponseModel& message, const std::string& topic) {
  perform(parseMessage(message, topic), message.protocol(), topic);
}

void VXHomeMessageHandler::handleHomeAddRemove(const VXMQTTResponseModel& message) {
  perform(parseHomeAddRemove(message), message.protocol(), {});
}

void VXHomeMessageHandler::handleHomeNameUpdate(const VXMQTTResponseModel& message) {
  perform(parseHomeNameUpdate(message), message.protocol(), {});
}

void VXHomeMessageHandler::perform(const VXHomeMessageAction& action, std::int64_t protocol, std::string_view topic) {
  using Kind = VXHomeMessageAction::Kind;
  switch (action.kind) {
    case Kind::Ignored:
      return;
    case Kind::Dropped:
      return drop(action.dropReason, protocol, topic);
    case Kind::DeviceAdded:
      return deviceAdded(action.devId, action.homeId);
    case Kind::DeviceRemoved:
      return deviceRemoved(action.devId, action.homeId);
    case Kind::GroupAdded:
      return groupAdded(action.groupId, action.homeId);
    case Kind::HomeAdded: {
      const std::int64_t homeId = *action.homeId;
      auto loader = homeService();
      followUp("home record", idKey(homeId), [loader, homeId](VXApiFailureBlock failed) {
        loader->getHomeDetailsWithHomeId(homeId, {}, std::move(failed));
      });
      return;
    }
    case Kind::HomeRemoved:
      VXHomeDataCacheService::sharedInstance()->removeHome(*action.homeId);
      return;
    case Kind::HomeRenamed: {
      VXHomeDataCacheService::sharedInstance()->updateHome(*action.homeId,
                                                           [&action](VXHomeModel& home) { home.name = action.name; });
      vxsdk_postNotificationName(kNotificationHomeInfoUpdate,
                                 vx::Value(vx::Dictionary{{"homeId", action.homeIdAsSent}}));
      return;
    }
  }
}

// ---- Devices

void VXHomeMessageHandler::deviceAdded(const std::string& devId, std::optional<std::int64_t> topicHome) {
  auto self = shared_from_this();
  auto added = [self, topicHome](const std::shared_ptr<VXDeviceModel>& device) {
    if (!device) return;
    const std::int64_t homeId = topicHome.value_or(device->homeId);
    if (isApModeCamera(*device)) {
      vxsdk_postNotificationName(kNotificationDidAddIPCAPDevice, vx::Value(vx::Dictionary{{"homeId", homeId}}));
    }
    VXHomeDataCacheService::sharedInstance()->addDeviceModel(device, homeId);
    if (hasSubDevices(device->deviceType)) {
      const std::string gwId = device->devId;
      auto loader = self->homeService();
      self->followUp("sub-device list", gwId, [loader, gwId](VXApiFailureBlock failed) {
        loader->getGatewaySubDeviceListWithGwId(gwId, {}, std::move(failed));
      });
    }
  };
  followUp("device record", devId, [devId, added](VXApiFailureBlock failed) {
    KavoSmartDevice::syncDeviceInfoWithDevId(devId, added, std::move(failed));
  });
}

void VXHomeMessageHandler::deviceRemoved(const std::string& devId, std::optional<std::int64_t> topicHome) {
  auto cache = VXHomeDataCacheService::sharedInstance();
  auto core = VXDeviceCoreCache::sharedInstance();
  std::shared_ptr<const VXDeviceModel> record;
  if (auto device = KavoSmartDevice::deviceWithDeviceId(devId)) record = device->deviceModel();
  std::optional<std::int64_t> homeId = topicHome;
  bool sigMeshGateway = false;
  if (record) {
    if (!homeId) homeId = record->homeId;
    sigMeshGateway = record->deviceType == static_cast<std::uint64_t>(VXDeviceType::SigMeshGateway);
  }
  const auto children = homeId ? core->getDeviceListWithHomeId(*homeId) : VXDeviceCoreCache::DeviceList{};
  // The sub-devices of a SIG mesh gateway stay, attached to the home's SIG
  // mesh; those of any other device go with it.
  auto mesh = sigMeshGateway && homeId ? cache->getMeshModelWithHomeId(*homeId, true) : nullptr;
  std::vector<std::string> subDevices;
  const std::string meshId = mesh ? mesh->meshId : std::string();
  for (const auto& child : children) {
    if (!child || child->parentId != devId) continue;
    if (sigMeshGateway) core->updateDevice(child->devId, [&meshId](VXDeviceModel& d) { d.parentId = meshId; });
    subDevices.push_back(child->devId);
  }
  for (const auto& subId : subDevices) {
    if (sigMeshGateway) VXHomeNotifier::gatewayInfoUpdate(subId);
    else core->removeDeviceWithDevId(subId);
  }
  core->removeDeviceWithDevId(devId);
}

void VXHomeMessageHandler::didAddIPCAPDevice(const vx::Value& object) {
  const std::int64_t homeId = intValue(object["homeId"]);
  if (homeId <= 0) return;
  // The whole home again, through the handler's own loader: a home object
  // made for this alone would be released at once and with it the loader,
  // which ends the load after its first answer. A failed load is announced
  // by the loader (kNotificationGatewayListRefreshedFailed); it is not
  // repeated here.
  auto self = shared_from_this();
  homeService()->loadHomeDataWithHomeId(homeId, {}, [self, homeId](const vx::Error& error) {
    ++self->failedFollowUps_;
    VXSDKLogWarn(kLogModule, "reload of home %s after a camera joined failed (%lld)", idKey(homeId).c_str(),
                 static_cast<long long>(error.code()));
  });
}

// ---- Groups

void VXHomeMessageHandler::groupAdded(std::int64_t groupId, std::optional<std::int64_t> topicHome) {
  auto self = shared_from_this();
  const std::string groupKey = idKey(groupId);
  auto loader = homeService();
  auto fetched = [self, loader, groupKey, topicHome](const vx::Value& result) {
    auto group = std::make_shared<VXGroupModel>(VXGroupModel::modelWithDictionary(result));
    if (group->groupId.empty()) group->groupId = groupKey;
    auto product = VXDeviceCoreCache::sharedInstance()->getGroupProductWithProductId(group->productId);
    if ((product && !product->empty()) || group->productId.empty()) {
      self->addGroup(group, groupKey, topicHome);
      return;
    }
    const std::string productId = group->productId;
    auto stored = [self, group, groupKey, topicHome](const vx::Value& products) {
      std::vector<vx::Dictionary> list;
      for (const vx::Value& p : products.asArray()) {
        if (p.isDictionary()) list.push_back(p.asDictionary());
      }
      VXDeviceCoreCache::sharedInstance()->updateGroupProductList(std::move(list));
      self->addGroup(group, groupKey, topicHome);
    };
    // Without its product the group is still the home's: added all the
    // same, the product comes with the next home load.
    self->followUp(
        "group product", productId,
        [loader, productId, stored](VXApiFailureBlock failed) {
          loader->requestWithApiName("kavo.m.device.ref.info.list",
                                     {{"productIds", vx::Array{vx::Value(productId)}}, {"zigbeeGroup", true}}, "5.4",
                                     stored, std::move(failed));
        },
        [self, group, groupKey, topicHome] { self->addGroup(group, groupKey, topicHome); });
  };
  followUp("group record", groupKey, [loader, groupKey, fetched](VXApiFailureBlock failed) {
    loader->requestWithApiName("kavo.m.device.group.get", {{"id", groupKey}}, "1.1", fetched, std::move(failed));
  });
}

void VXHomeMessageHandler::addGroup(const std::shared_ptr<VXGroupModel>& group, const std::string& groupKey,
                                    std::optional<std::int64_t> homeId) {
  VXHomeDataCacheService::sharedInstance()->addGroupModel(group, homeId.value_or(group->homeId));
  updateGroupRelationWithGroupId(groupKey, true);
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
