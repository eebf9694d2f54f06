#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"

#include "CacheState.h"
#include "CacheSupport.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"

// Groups: stored under their groupId text, subscribed on their group topic.

namespace {

using cache_detail::eraseAll;
using cache_detail::kCacheLogModule;

// Group kind of the maker's own mesh: its local address is ours to free.
constexpr std::uint64_t kMakerMeshGroupType = 1;

}  // namespace

VXDeviceCoreCache::GroupRef VXDeviceCoreCache::getGroupInfoWithGroupId(std::int64_t groupId) {
  const std::string key = cache_detail::groupKey(groupId);
  GroupRef found;
  readSync("getGroupInfoWithGroupId", [&](State& s) {
    if (auto it = s.groupData.find(key); it != s.groupData.end()) found = it->second;
  });
  return found;
}

VXDeviceCoreCache::GroupList VXDeviceCoreCache::getAllGroupList() {
  GroupList list;
  readSync("getAllGroupList", [&](State& s) {
    list.reserve(s.groupData.size());
    for (const auto& [id, group] : s.groupData) list.push_back(group);
  });
  return list;
}

void VXDeviceCoreCache::addGroupModel(GroupRef group, GroupCompletion completion) {
  writeAsync("addGroupModel", [group = std::move(group), completion = std::move(completion)](State& s) {
    if (!group || group->groupId.empty()) {
      VXSDKLogWarn(kCacheLogModule, "addGroupModel: a record without a group id is not stored");
      return;
    }
    if (auto it = s.groupData.find(group->groupId); it != s.groupData.end()) {
      // The stored record stays as it is but for these three fields.
      if (it->second != group) {
        changeStored(it->second, [&group](VXGroupModel& stored) {
          stored.name = group->name;
          stored.iconUrl = group->iconUrl;
          stored.dps = group->dps;
        });
      }
      return;
    }
    s.groupData[group->groupId] = group;
    cache_detail::subscribeTopic(kGroupTopicPrefix + group->groupId,
                                 cache_detail::deviceInfo(group->groupId, group->localKey, group->pv));
    if (completion) {
      completion(group);
    } else if (auto delegate = s.currentDelegate()) {
      delegate->groupDidAdd(group);
    }
  });
}

void VXDeviceCoreCache::removeGroupWithGroupId(std::int64_t groupId) {
  writeAsync("removeGroupWithGroupId", [key = cache_detail::groupKey(groupId)](State& s) {
    auto it = s.groupData.find(key);
    if (it == s.groupData.end()) return;
    GroupRef group = it->second;
    if (group->type() == kMakerMeshGroupType && !group->meshId.empty()) {
      auto& addresses = s.meshGroupAddData[group->meshId];
      eraseAll(addresses, cache_detail::decimalValue(group->localId));
    }
    if (auto delegate = s.currentDelegate()) delegate->groupDidRemove(group);
    s.groupDeviceRelation.erase(key);
    s.groupData.erase(key);
    cache_detail::unsubscribeTopic(kGroupTopicPrefix + key);
  });
}

VXDeviceCoreCache::GroupRef VXDeviceCoreCache::updateGroup(std::int64_t groupId, const GroupChange& change) {
  const std::string key = cache_detail::groupKey(groupId);
  GroupRef updated;
  changeSync("updateGroup",
             [&](State& s) { updated = cache_detail::replaceWithChangedCopy<VXGroupModel>(s.groupData, key, change); });
  return updated;
}

VXDeviceCoreCache::GroupList VXDeviceCoreCache::getSharedGroupList() {
  GroupList list;
  readSync("getSharedGroupList", [&](State& s) {
    for (const auto& [id, group] : s.groupData) {
      if (group->isShare) list.push_back(group);
    }
  });
  return list;
}

void VXDeviceCoreCache::updateSharedGroupList(GroupList groups) {
  writeAsync("updateSharedGroupList", [groups = std::move(groups)](State& s) {
    std::erase_if(s.groupData, [](const auto& entry) { return entry.second->isShare && entry.second->homeId == 0; });
    for (const auto& group : groups) {
      if (!group || group->groupId.empty()) continue;
      auto cached = s.groupData.find(group->groupId);
      if (cached != s.groupData.end() && cached->second->homeId != 0) continue;
      GroupRef shared = group;
      if (!shared->isShare) changeStored(shared, [](VXGroupModel& g) { g.isShare = true; });
      s.groupData[group->groupId] = std::move(shared);
    }
  });
}

