#include "KavoSmartHomeKit/VXHomeDataCacheService.h"

#include <algorithm>
#include <utility>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceOtaStatusModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartHomeKit/VXRoomModel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "cache/VXHomeCacheSupport.h"

using vxhome::appendOnce;
using vxhome::eraseAll;
using vxhome::idKey;
using vxhome::idText;
using vxhome::intValue;
using vxhome::kLogModule;

namespace {

// Removes `id` from the first list that holds it (every occurrence there:
// lists are not free of repeats); answers that list's key.
std::optional<std::string> eraseFromFirstHolder(VXHomeDataCacheService::RelationMap& map, const std::string& id) {
  for (auto& [key, list] : map) {
    if (std::find(list.begin(), list.end(), id) == list.end()) continue;
    eraseAll(list, id);
    return key;
  }
  return std::nullopt;
}

void eraseFromEveryList(VXHomeDataCacheService::RelationMap& map, const std::string& id) {
  for (auto& [key, list] : map) eraseAll(list, id);
}

// Mesh group addresses are written as at least four decimal digits.
std::string meshLocalIdText(std::int64_t address) {
  char text[24];
  std::snprintf(text, sizeof text, "%04lld", static_cast<long long>(address));
  return text;
}

// "localId" of a mesh child group: hexadecimal text; 0 when it is not.
std::int64_t hexValue(const vx::Value& value) {
  const std::string text = value.isString() ? value.asString() : idText(value);
  if (text.empty() || text.size() > 15) return 0;
  std::int64_t out = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return 0;
    out = out * 16 + digit;
  }
  return out;
}

// The "id" of every node under children[type], in order.
std::vector<std::string> childIds(const vx::Value& node, std::string_view type) {
  std::vector<std::string> ids;
  for (const vx::Value& child : node["children"][type].asArray()) ids.push_back(idText(child["id"]));
  return ids;
}

}  // namespace

// ---- Life cycle

void VXHomeDataCacheService::load() { (void)sharedInstance(); }

const std::shared_ptr<VXHomeDataCacheService>& VXHomeDataCacheService::sharedInstance() {
  // Never destroyed: the device core cache's blocks may call it until exit.
  static const auto* instance = [] {
    auto* created = new std::shared_ptr<VXHomeDataCacheService>(new VXHomeDataCacheService());
    (*created)->attachToDeviceCoreCache();
    auto& center = vx::NotificationCenter::defaultCenter();
    std::weak_ptr<VXHomeDataCacheService> weak = *created;
    (*created)->loginToken_ = center.addObserver(kNotificationLoginSuccess, [weak](const vx::Notification&) {
      if (auto self = weak.lock()) self->loginAction();
    });
    (*created)->logoutToken_ = center.addObserver(kNotificationLogout, [weak](const vx::Notification&) {
      if (auto self = weak.lock()) self->logoutAction();
    });
    return created;
  }();
  return *instance;
}

VXHomeDataCacheService::VXHomeDataCacheService() : serialQueue_(vx::DispatchQueue::serial(kQueueLabel)) {}

VXHomeDataCacheService::~VXHomeDataCacheService() = default;

void VXHomeDataCacheService::attachToDeviceCoreCache() {
  auto& core = VXDeviceCoreCache::sharedInstance();
  core->setCacheHandlerQueue(serialQueue_);
  core->setDelegate(shared_from_this());
}

std::shared_ptr<VXDeviceCoreCache> VXHomeDataCacheService::coreCacheService() const {
  return VXDeviceCoreCache::sharedInstance();
}

void VXHomeDataCacheService::clearMaps() {
  homeData_.clear();
  roomData_.clear();
  homeRoomRelation_.clear();
  homeGroupRelation_.clear();
  homeDeviceRelation_.clear();
  roomGroupRelation_.clear();
  roomDeviceRelation_.clear();
  homedDviceOtaRelation_.clear();
}

bool VXHomeDataCacheService::readSync(const char* operation, const std::function<void()>& body) {
  if (serialQueue_->isCurrent()) {
    VXSDKLogError(kLogModule, "%s: read issued from a block on the cache queue; answering nothing", operation);
    return false;
  }
  serialQueue_->sync(body);
  return true;
}

void VXHomeDataCacheService::changeSync(const std::function<void()>& body) {
  if (serialQueue_->isCurrent()) {
    body();
  } else {
    serialQueue_->sync(body);
  }
}

void VXHomeDataCacheService::writeAsync(std::function<void(VXHomeDataCacheService&)> body) {
  auto self = shared_from_this();
  serialQueue_->async([self, body = std::move(body)] { body(*self); });
}

void VXHomeDataCacheService::reset() {
  // The device core cache's reset is queued on the same queue, here on the
  // caller's thread, so that it lands ahead of every write made after this
  // call. Queued from inside the block below it would run behind the writes
  // queued meanwhile (the cached load right after a sign-in) and wipe them.
  coreCacheService()->reset();
  writeAsync([](VXHomeDataCacheService& self) { self.clearMaps(); });
}

// ---- Homes

void VXHomeDataCacheService::updateHomesList(HomeList homes) {
  writeAsync([homes = std::move(homes)](VXHomeDataCacheService& self) {
    self.homeData_.clear();
    for (const auto& home : homes) {
      if (home) self.homeData_[idKey(home->homeId)] = home;
    }
  });
}

void VXHomeDataCacheService::addHomeInfo(HomeRef home) {
  if (!home) return;
  writeAsync([home = std::move(home)](VXHomeDataCacheService& self) {
    const std::string key = idKey(home->homeId);
    if (self.homeData_.count(key)) return;
    self.homeData_[key] = home;
    vxsdk_postNotificationName(kNotificationHomeAdded, vx::Value(vx::Dictionary{{"homeId", key}}));
  });
}

void VXHomeDataCacheService::updateHomeInfo(HomeRef home) {
  if (!home) return;
  writeAsync([home = std::move(home)](VXHomeDataCacheService& self) { self.homeData_[idKey(home->homeId)] = home; });
}

VXHomeDataCacheService::HomeRef VXHomeDataCacheService::updateHome(std::int64_t homeId, const HomeChange& change) {
  HomeRef updated;
  changeSync([&] {
    auto it = homeData_.find(idKey(homeId));
    if (it == homeData_.end() || !it->second) return;
    VXDeviceCoreCache::changeStored(it->second, change);
    updated = it->second;
  });
  return updated;
}

VXHomeDataCacheService::RoomRef VXHomeDataCacheService::updateRoom(std::int64_t roomId, const RoomChange& change) {
  RoomRef updated;
  changeSync([&] {
    auto it = roomData_.find(idKey(roomId));
    if (it == roomData_.end() || !it->second) return;
    VXDeviceCoreCache::changeStored(it->second, change);
    updated = it->second;
  });
  return updated;
}

// ---- Rooms

void VXHomeDataCacheService::updateRoomList(RoomList rooms, std::int64_t homeId) {
  writeAsync([rooms = std::move(rooms), homeId](VXHomeDataCacheService& self) {
    const std::string homeKey = idKey(homeId);
    if (auto old = self.homeRoomRelation_.find(homeKey); old != self.homeRoomRelation_.end()) {
      for (const auto& roomKey : old->second) self.roomData_.erase(roomKey);
    }
    std::vector<std::string> list;
    for (const auto& room : rooms) {
      if (!room) continue;
      const std::string roomKey = idKey(room->roomId);
      self.roomData_[roomKey] = room;
      list.push_back(roomKey);
    }
    self.homeRoomRelation_[homeKey] = std::move(list);
  });
}

void VXHomeDataCacheService::updateRoomModel(RoomRef room, std::int64_t homeId) {
  if (!room) return;
  writeAsync([room = std::move(room), homeId](VXHomeDataCacheService& self) {
    const std::string roomKey = idKey(room->roomId);
    auto list = self.homeRoomRelation_[idKey(homeId)];
    appendOnce(list, roomKey);
    self.homeRoomRelation_[idKey(homeId)] = std::move(list);
    self.roomData_[roomKey] = room;
  });
}

void VXHomeDataCacheService::removeRoom(std::int64_t /*homeId*/, std::int64_t roomId) {
  writeAsync([roomId](VXHomeDataCacheService& self) {
    const std::string roomKey = idKey(roomId);
    eraseFromEveryList(self.homeRoomRelation_, roomKey);
    self.roomGroupRelation_.erase(roomKey);
    self.roomDeviceRelation_.erase(roomKey);
    self.roomData_.erase(roomKey);
  });
}

// ---- Devices and groups of a home

void VXHomeDataCacheService::updateDeviceList(DeviceList devices, std::int64_t homeId) {
  writeAsync([devices = std::move(devices), homeId](VXHomeDataCacheService& self) {
    auto& deviceData = self.coreCacheService()->deviceData();
    const std::string homeKey = idKey(homeId);
    if (auto old = self.homeDeviceRelation_.find(homeKey); old != self.homeDeviceRelation_.end()) {
      for (const auto& devId : old->second) deviceData.erase(devId);
    }
    std::vector<std::string> list;
    for (const auto& device : devices) {
      if (!device) continue;
      auto& stored = deviceData[device->devId] = device;
      if (stored->homeId != homeId)
        VXDeviceCoreCache::changeStored(stored, [homeId](VXDeviceModel& d) { d.homeId = homeId; });
      list.push_back(device->devId);
    }
    self.homeDeviceRelation_[homeKey] = std::move(list);
  });
}

void VXHomeDataCacheService::updateGroupList(GroupList groups, std::int64_t homeId) {
  writeAsync([groups = std::move(groups), homeId](VXHomeDataCacheService& self) {
    auto& groupData = self.coreCacheService()->groupData();
    const std::string homeKey = idKey(homeId);
    if (auto old = self.homeGroupRelation_.find(homeKey); old != self.homeGroupRelation_.end()) {
      for (const auto& groupId : old->second) groupData.erase(groupId);
    }
    std::vector<std::string> list;
    for (const auto& group : groups) {
      if (!group) continue;
      auto& stored = groupData[group->groupId] = group;
      if (stored->homeId != homeId)
        VXDeviceCoreCache::changeStored(stored, [homeId](VXGroupModel& g) { g.homeId = homeId; });
      list.push_back(group->groupId);
    }
    self.homeGroupRelation_[homeKey] = std::move(list);
  });
}

// ---- Relation tree

void VXHomeDataCacheService::updateRelations(vx::Value relations, std::int64_t homeId) {
  writeAsync([relations = std::move(relations), homeId](VXHomeDataCacheService& self) {
    auto core = self.coreCacheService();
    const std::string homeKey = idKey(homeId);
    for (const auto& [typeText, nodes] : relations.asDictionary()) {
      switch (intValue(vx::Value(typeText))) {
        case 2: {  // the home: its room list from the first node
          self.homeRoomRelation_.erase(homeKey);
          const vx::Array& homes = nodes.asArray();
          if (!homes.empty()) self.homeRoomRelation_[homeKey] = childIds(homes.front(), "4");
          break;
        }
        case 5:  // groups: their member devices
          for (const vx::Value& group : nodes.asArray()) {
            core->groupDeviceRelation()[idText(group["id"])] = childIds(group, "6");
          }
          break;
        case 3:  // meshes: the local addresses of their groups
          for (const vx::Value& mesh : nodes.asArray()) {
            std::vector<std::int64_t> addresses;
            for (const vx::Value& child : mesh["children"]["5"].asArray()) {
              const std::int64_t address = hexValue(child["localId"]);
              auto& groupData = core->groupData();
              auto found = groupData.find(idText(child["id"]));
              if (found != groupData.end() && found->second) {
                if (found->second->type() == 2) continue;  // a gateway's group keeps its own
                VXDeviceCoreCache::changeStored(found->second, [&](VXGroupModel& group) {
                  group.localId = meshLocalIdText(address);
                  group.meshId = idText(child["meshId"]);
                });
              }
              addresses.push_back(address);
            }
            core->meshGroupAddData()[idText(mesh["id"])] = std::move(addresses);
          }
          break;
        default:  // 4 (rooms) and unknown types
          break;
      }
    }
  });
}

// ---- Sort list

void VXHomeDataCacheService::updateDeviceOrGroupOrder(vx::Value sortList, std::int64_t homeId) {
  writeAsync([sortList = std::move(sortList), homeId](VXHomeDataCacheService& self) {
    auto core = self.coreCacheService();
    if (auto rooms = self.homeRoomRelation_.find(idKey(homeId)); rooms != self.homeRoomRelation_.end()) {
      for (const auto& roomKey : rooms->second) {
        self.roomGroupRelation_.erase(roomKey);
        self.roomDeviceRelation_.erase(roomKey);
      }
    }
    for (const vx::Value& entry : sortList.asArray()) {
      const std::int64_t bizType = intValue(entry["bizType"]);
      if (bizType != 5 && bizType != 6) continue;
      const std::string bizId = idText(entry["bizId"]);
      const std::int64_t roomId = intValue(entry["roomId"]);
      const std::int64_t displayOrder = intValue(entry["displayOrder"]);
      const std::int64_t homeDisplayOrder = intValue(entry["homeDisplayOrder"]);
      if (bizType == 6) {
        auto& devices = core->deviceData();
        auto found = devices.find(bizId);
        if (found != devices.end() && found->second) {
          VXDeviceCoreCache::changeStored(found->second, [&](VXDeviceModel& device) {
            device.displayOrder = displayOrder;
            device.homeDisplayOrder = homeDisplayOrder;
            device.homeId = homeId;
            if (roomId >= 1) device.roomId = roomId;
          });
        }
        if (roomId >= 1) self.roomDeviceRelation_[idKey(roomId)].push_back(bizId);
      } else {
        auto& groups = core->groupData();
        auto found = groups.find(bizId);
        if (found != groups.end() && found->second) {
          VXDeviceCoreCache::changeStored(found->second, [&](VXGroupModel& group) {
            group.displayOrder = displayOrder;
            group.homeDisplayOrder = homeDisplayOrder;
            group.homeId = homeId;
            if (roomId >= 1) group.roomId = roomId;
          });
        }
        if (roomId >= 1) self.roomGroupRelation_[idKey(roomId)].push_back(bizId);
      }
    }
  });
}

// ---- One room's content and moves

void VXHomeDataCacheService::updateRoomRelationWithDeviceGroupList(vx::Value entries, std::int64_t roomId) {
  writeAsync([entries = std::move(entries), roomId](VXHomeDataCacheService& self) {
    auto core = self.coreCacheService();
    auto& devices = core->deviceData();
    auto& groups = core->groupData();
    const std::string roomKey = idKey(roomId);
    if (auto it = self.roomDeviceRelation_.find(roomKey); it != self.roomDeviceRelation_.end()) {
      for (const auto& devId : it->second) {
        if (auto d = devices.find(devId); d != devices.end() && d->second) {
          VXDeviceCoreCache::changeStored(d->second, [](VXDeviceModel& device) { device.roomId = 0; });
        }
      }
    }
    if (auto it = self.roomGroupRelation_.find(roomKey); it != self.roomGroupRelation_.end()) {
      for (const auto& groupId : it->second) {
        if (auto g = groups.find(groupId); g != groups.end() && g->second) {
          VXDeviceCoreCache::changeStored(g->second, [](VXGroupModel& group) { group.roomId = 0; });
        }
      }
    }
    std::vector<std::string> deviceIds;
    std::vector<std::string> groupIds;
    for (const vx::Value& entry : entries.asArray()) {
      const std::int64_t type = intValue(entry["type"]);
      const std::string id = idText(entry["id"]);
      const std::int64_t displayOrder = intValue(entry["displayOrder"]);
      if (type == 6) {
        eraseFromEveryList(self.roomDeviceRelation_, id);
        if (auto d = devices.find(id); d != devices.end() && d->second) {
          VXDeviceCoreCache::changeStored(d->second, [&](VXDeviceModel& device) {
            device.displayOrder = displayOrder;
            device.roomId = roomId;
          });
        }
        deviceIds.push_back(id);
      } else if (type == 5) {
        eraseFromEveryList(self.roomGroupRelation_, id);
        if (auto g = groups.find(id); g != groups.end() && g->second) {
          VXDeviceCoreCache::changeStored(g->second, [&](VXGroupModel& group) {
            group.displayOrder = displayOrder;
            group.roomId = roomId;
          });
        }
        groupIds.push_back(id);
      }
    }
    self.roomDeviceRelation_[roomKey] = std::move(deviceIds);
    self.roomGroupRelation_[roomKey] = std::move(groupIds);
  });
}

void VXHomeDataCacheService::addRoomDeviceRelationWithDeviceId(const std::string& devId, std::int64_t homeId,
                                                               std::int64_t roomId) {
  writeAsync([devId, homeId, roomId](VXHomeDataCacheService& self) {
    auto& devices = self.coreCacheService()->deviceData();
    if (auto d = devices.find(devId); d != devices.end() && d->second) {
      VXDeviceCoreCache::changeStored(d->second, [homeId, roomId](VXDeviceModel& device) {
        device.homeId = homeId;
        device.roomId = roomId;
      });
    }
    eraseFromEveryList(self.roomDeviceRelation_, devId);
    appendOnce(self.roomDeviceRelation_[idKey(roomId)], devId);
  });
}

void VXHomeDataCacheService::addRoomGroupRelationWithGroupId(std::int64_t groupId, std::int64_t homeId,
                                                             std::int64_t roomId) {
  writeAsync([groupId, homeId, roomId](VXHomeDataCacheService& self) {
    const std::string key = idKey(groupId);
    auto& groups = self.coreCacheService()->groupData();
    if (auto g = groups.find(key); g != groups.end() && g->second) {
      VXDeviceCoreCache::changeStored(g->second, [homeId, roomId](VXGroupModel& group) {
        group.homeId = homeId;
        group.roomId = roomId;
      });
    }
    eraseFromEveryList(self.roomGroupRelation_, key);
    appendOnce(self.roomGroupRelation_[idKey(roomId)], key);
  });
}

void VXHomeDataCacheService::removeRoomDeviceRelationWithDevId(const std::string& devId, std::int64_t /*roomId*/) {
  writeAsync([devId](VXHomeDataCacheService& self) {
    auto& devices = self.coreCacheService()->deviceData();
    if (auto d = devices.find(devId); d != devices.end() && d->second) {
      VXDeviceCoreCache::changeStored(d->second, [](VXDeviceModel& device) { device.roomId = 0; });
    }
    eraseFromEveryList(self.roomDeviceRelation_, devId);
  });
}

void VXHomeDataCacheService::removeRoomGroupRelationWithGroupId(std::int64_t groupId, std::int64_t /*roomId*/) {
  writeAsync([groupId](VXHomeDataCacheService& self) {
    const std::string key = idKey(groupId);
    auto& groups = self.coreCacheService()->groupData();
    if (auto g = groups.find(key); g != groups.end() && g->second) {
      VXDeviceCoreCache::changeStored(g->second, [](VXGroupModel& group) { group.roomId = 0; });
    }
    eraseFromEveryList(self.roomGroupRelation_, key);
  });
}

// ---- Removing a home

void VXHomeDataCacheService::removeHome(std::int64_t homeId) {
  writeAsync([homeId](VXHomeDataCacheService& self) {
    const std::string homeKey = idKey(homeId);
    if (!self.homeData_.count(homeKey)) return;
    auto core = self.coreCacheService();
    auto& devices = core->deviceData();
    auto& groups = core->groupData();
    const std::vector<std::string> deviceIds = self.homeDeviceRelation_[homeKey];
    const std::vector<std::string> groupIds = self.homeGroupRelation_[homeKey];

    auto& channel = KavoSmartMQTTChannel::sharedInstance();
    channel.unsubscribeToTopic(homeTopic(homeId));
    std::vector<std::string> ownDevices;
    for (const auto& devId : deviceIds) {
      auto d = devices.find(devId);
      if (d != devices.end() && d->second && d->second->isShare) continue;  // shared: stays subscribed
      channel.unsubscribeToTopic(std::string(VXDeviceCoreCache::kDeviceTopicPrefix) + devId);
      ownDevices.push_back(devId);
    }
    std::vector<std::string> ownGroups;
    for (const auto& groupId : groupIds) {
      auto g = groups.find(groupId);
      if (g != groups.end() && g->second && g->second->isShare) continue;
      channel.unsubscribeToTopic(std::string(VXDeviceCoreCache::kGroupTopicPrefix) + groupId);
      ownGroups.push_back(groupId);
    }
    for (const auto& devId : ownDevices) devices.erase(devId);
    for (const auto& groupId : ownGroups) groups.erase(groupId);
    // The home's meshes go with it: left cached, every connect would
    // subscribe their topics again (shared meshes belong to another home).
    auto& meshes = core->meshData();
    for (auto m = meshes.begin(); m != meshes.end();) {
      if (m->second && m->second->homeId == homeId) {
        channel.unsubscribeToTopic(std::string(VXDeviceCoreCache::kDeviceTopicPrefix) + m->second->meshId);
        m = meshes.erase(m);
      } else {
        ++m;
      }
    }
    if (auto rooms = self.homeRoomRelation_.find(homeKey); rooms != self.homeRoomRelation_.end()) {
      for (const auto& roomKey : rooms->second) self.roomData_.erase(roomKey);
    }
    self.homeGroupRelation_.erase(homeKey);
    self.homeDeviceRelation_.erase(homeKey);
    self.homeRoomRelation_.erase(homeKey);
    self.homeData_.erase(homeKey);
    vxsdk_postNotificationName(kNotificationHomeRemoved, vx::Value(vx::Dictionary{{"homeId", homeId}}));
  });
}

// ---- Group members and firmware statuses

void VXHomeDataCacheService::updateDeviceGroupRelationWithDeviceList(std::vector<std::string> devIds,
                                                                     std::int64_t groupId, bool shouldNotify) {
  writeAsync([devIds = std::move(devIds), groupId, shouldNotify](VXHomeDataCacheService& self) {
    const std::string key = idKey(groupId);
    self.coreCacheService()->groupDeviceRelation()[key] = devIds;
    if (shouldNotify) VXHomeNotifier::groupUpdate(key);
  });
}

void VXHomeDataCacheService::updateHomeDeviceOTARelationWithHomeId(std::int64_t homeId, OtaList otaList) {
  // Queued from here, on the same queue, so it keeps its place among the
  // writes and before any later read (from inside a block it would land
  // behind reads issued meanwhile).
  coreCacheService()->updateDeviceOtaInfoWithList(otaList);
  writeAsync([homeId, otaList = std::move(otaList)](VXHomeDataCacheService& self) {
    self.homedDviceOtaRelation_[idKey(homeId)] = otaList;
  });
}

// ---- Forwarding

void VXHomeDataCacheService::addDeviceModel(const std::shared_ptr<VXDeviceModel>& device, std::int64_t homeId) {
  if (!device) return;
  device->homeId = homeId;
  coreCacheService()->addDeviceModel(device);
}

void VXHomeDataCacheService::addDeviceModelList(const std::vector<std::shared_ptr<VXDeviceModel>>& devices,
                                                std::int64_t homeId) {
  DeviceList placed;
  placed.reserve(devices.size());
  for (const auto& device : devices) {
    if (device) device->homeId = homeId;
    placed.push_back(device);
  }
  coreCacheService()->addDeviceModelList(std::move(placed));
}

void VXHomeDataCacheService::addGroupModel(const std::shared_ptr<VXGroupModel>& group, std::int64_t homeId) {
  if (!group) return;
  group->homeId = homeId;
  coreCacheService()->addGroupModel(group);
}

// ---- Reads

VXHomeDataCacheService::HomeList VXHomeDataCacheService::getHomeList() {
  HomeList homes;
  readSync("getHomeList", [&] {
    for (const auto& [key, home] : homeData_) homes.push_back(home);
  });
  std::stable_sort(homes.begin(), homes.end(),
                   [](const HomeRef& a, const HomeRef& b) { return a->displayOrder < b->displayOrder; });
  return homes;
}

VXHomeDataCacheService::HomeRef VXHomeDataCacheService::getHomeInfoWithHomeId(std::int64_t homeId) {
  HomeRef home;
  readSync("getHomeInfoWithHomeId", [&] {
    if (auto it = homeData_.find(idKey(homeId)); it != homeData_.end()) home = it->second;
  });
  return home;
}

VXHomeDataCacheService::RoomList VXHomeDataCacheService::getRoomListWithHomeId(std::int64_t homeId) {
  RoomList rooms;
  readSync("getRoomListWithHomeId", [&] {
    auto ids = homeRoomRelation_.find(idKey(homeId));
    if (ids == homeRoomRelation_.end()) return;
    for (const auto& roomKey : ids->second) {
      if (auto it = roomData_.find(roomKey); it != roomData_.end() && it->second) rooms.push_back(it->second);
    }
  });
  std::stable_sort(rooms.begin(), rooms.end(),
                   [](const RoomRef& a, const RoomRef& b) { return a->displayOrder < b->displayOrder; });
  return rooms;
}

VXHomeDataCacheService::RoomRef VXHomeDataCacheService::getRoomInfoWithHomeId(std::int64_t /*homeId*/,
                                                                             std::int64_t roomId) {
  RoomRef room;
  readSync("getRoomInfoWithHomeId", [&] {
    if (auto it = roomData_.find(idKey(roomId)); it != roomData_.end()) room = it->second;
  });
  return room;
}

VXHomeDataCacheService::DeviceList VXHomeDataCacheService::getDeviceListWithHomeId(std::int64_t homeId) {
  DeviceList list;
  auto core = coreCacheService();
  readSync("getDeviceListWithHomeId", [&] {
    auto ids = homeDeviceRelation_.find(idKey(homeId));
    if (ids == homeDeviceRelation_.end()) return;
    auto& devices = core->deviceData();
    for (const auto& devId : ids->second) {
      if (auto it = devices.find(devId); it != devices.end() && it->second) list.push_back(it->second);
    }
  });
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a->activeTime > b->activeTime; });
  return list;
}

VXHomeDataCacheService::GroupList VXHomeDataCacheService::getGroupListWithHomeId(std::int64_t homeId) {
  GroupList list;
  auto core = coreCacheService();
  readSync("getGroupListWithHomeId", [&] {
    auto ids = homeGroupRelation_.find(idKey(homeId));
    if (ids == homeGroupRelation_.end()) return;
    auto& groups = core->groupData();
    for (const auto& groupId : ids->second) {
      if (auto it = groups.find(groupId); it != groups.end() && it->second) list.push_back(it->second);
    }
  });
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->time > b->time; });
  return list;
}

VXHomeDataCacheService::DeviceList VXHomeDataCacheService::getDeviceListWithRoomId(std::int64_t roomId) {
  DeviceList list;
  auto core = coreCacheService();
  readSync("getDeviceListWithRoomId", [&] {
    auto ids = roomDeviceRelation_.find(idKey(roomId));
    if (ids == roomDeviceRelation_.end()) return;
    auto& devices = core->deviceData();
    for (const auto& devId : ids->second) {
      if (auto it = devices.find(devId); it != devices.end() && it->second) list.push_back(it->second);
    }
  });
  return list;
}

VXHomeDataCacheService::GroupList VXHomeDataCacheService::getGroupListWithRoomId(std::int64_t roomId) {
  GroupList list;
  auto core = coreCacheService();
  readSync("getGroupListWithRoomId", [&] {
    auto ids = roomGroupRelation_.find(idKey(roomId));
    if (ids == roomGroupRelation_.end()) return;
    auto& groups = core->groupData();
    for (const auto& groupId : ids->second) {
      if (auto it = groups.find(groupId); it != groups.end() && it->second) list.push_back(it->second);
    }
  });
  return list;
}

std::optional<VXHomeDataCacheService::OtaList> VXHomeDataCacheService::getHomeDeviceOTARelationWithHomeId(
    std::int64_t homeId) {
  std::optional<OtaList> list;
  readSync("getHomeDeviceOTARelationWithHomeId", [&] {
    if (auto it = homedDviceOtaRelation_.find(idKey(homeId)); it != homedDviceOtaRelation_.end()) list = it->second;
  });
  return list;
}

std::shared_ptr<const VXMeshModel> VXHomeDataCacheService::getMeshModelWithHomeId(std::int64_t homeId, bool isSigMesh) {
  std::shared_ptr<const VXMeshModel> mesh;
  auto core = coreCacheService();
  readSync("getMeshModelWithHomeId", [&] {
    for (const auto& [meshId, candidate] : core->meshData()) {
      if (!candidate || candidate->homeId != homeId) continue;
      if (candidate->appKey.empty() == isSigMesh) continue;
      mesh = candidate;
      return;
    }
  });
  return mesh;
}

// ---- Device core cache callbacks, on the queue

void VXHomeDataCacheService::deviceDidAdd(const std::shared_ptr<const VXDeviceModel>& device) {
  if (!device) return;
  appendOnce(homeDeviceRelation_[idKey(device->homeId)], device->devId);
  VXHomeNotifier::gatewayAdded(device->devId);
}

void VXHomeDataCacheService::deviceListDidAdd(const std::vector<std::shared_ptr<const VXDeviceModel>>& devices) {
  if (devices.empty() || !devices.front()) return;
  auto& list = homeDeviceRelation_[idKey(devices.front()->homeId)];
  for (const auto& device : devices) {
    if (device) appendOnce(list, device->devId);
  }
}

void VXHomeDataCacheService::deviceDidRemove(const std::string& devId) {
  eraseFromEveryList(roomDeviceRelation_, devId);
  VXHomeNotifier::gatewayRemoved(devId, eraseFromFirstHolder(homeDeviceRelation_, devId));
}

void VXHomeDataCacheService::groupDidAdd(const std::shared_ptr<const VXGroupModel>& group) {
  if (!group || group->groupId.empty()) return;
  appendOnce(homeGroupRelation_[idKey(group->homeId)], group->groupId);
  VXHomeNotifier::groupAdded(group->groupId);
}

void VXHomeDataCacheService::groupDidRemove(const std::shared_ptr<const VXGroupModel>& group) {
  if (group) groupRemovedOnQueue(group->groupId);
}

void VXHomeDataCacheService::groupRemovedOnQueue(const std::string& groupId) {
  eraseFromEveryList(roomGroupRelation_, groupId);
  VXHomeNotifier::groupRemoved(groupId, eraseFromFirstHolder(homeGroupRelation_, groupId).value_or("0"));
}

// ---- Test support

void VXHomeDataCacheService::resetForTesting() {
  auto& self = sharedInstance();
  KavoSmartMQTTChannel::sharedInstance().removeDelegate(self.get());
  VXDeviceCoreCache::resetForTesting();
  self->serialQueue_->sync([&] { self->clearMaps(); });
  setFirstPartyAppKeys({});
  self->attachToDeviceCoreCache();
}
