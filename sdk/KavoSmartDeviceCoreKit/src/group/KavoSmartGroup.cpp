// The group object: identity, services, delegate routing, and the member
// and name operations that only pass through to the group cloud service.

#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"

#include <utility>

#include "../cache/CacheSupport.h"
#include "GroupSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"

std::shared_ptr<const VXGroupModel> group_detail::cachedGroup(const std::string& groupId) {
  if (groupId.empty()) return nullptr;
  auto& cache = *VXDeviceCoreCache::sharedInstance();
  const std::int64_t key = cache_detail::decimalValue(groupId);
  auto queue = cache.serialQueue();
  if (queue && queue->isCurrent()) {
    auto it = cache.groupData().find(cache_detail::groupKey(key));
    return it == cache.groupData().end() ? nullptr : it->second;
  }
  return cache.getGroupInfoWithGroupId(key);
}

std::shared_ptr<KavoSmartGroup> KavoSmartGroup::groupWithGroupId(const std::string& groupId) {
  return initWithGroupId(groupId);
}

std::shared_ptr<KavoSmartGroup> KavoSmartGroup::initWithGroupId(const std::string& groupId) {
  if (!group_detail::cachedGroup(groupId)) return nullptr;
  auto group = std::make_shared<KavoSmartGroup>();
  group->groupId_ = groupId;
  return group;
}

KavoSmartGroup::~KavoSmartGroup() {
  // The tokens end the observations; the blocks hold the object only weakly,
  // so none can run on a destroyed object.
  observers_.clear();
}

std::weak_ptr<KavoSmartGroup> KavoSmartGroup::weakSelf() {
  return std::static_pointer_cast<KavoSmartGroup>(weak_from_this().lock());
}

std::shared_ptr<const VXGroupModel> KavoSmartGroup::groupModel() const { return group_detail::cachedGroup(groupId_); }

std::shared_ptr<KavoSmartGroupDelegate> KavoSmartGroup::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void KavoSmartGroup::setDelegate(const std::shared_ptr<KavoSmartGroupDelegate>& delegate) {
  {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
  }
  // Outside the lock: removing an observer waits for a delivery running on
  // another thread, which may be reading the delegate.
  observers_.clear();
  subscribeNotifications();
}

namespace {

// Calls `call` with the group and its delegate when both are still there.
template <class Call>
void withDelegate(const std::weak_ptr<KavoSmartGroup>& weak, Call&& call) {
  auto self = weak.lock();
  if (!self) return;
  if (auto delegate = self->delegate()) call(*self, *delegate);
}

// Whether the notification's payload names this group's record by `key`
// (the record's groupId, or localId for a Zigbee gateway answer).
bool payloadMatchesRecord(const KavoSmartGroup& group, const vx::Dictionary& payload, const char* key,
                          std::string VXGroupModel::*field) {
  const std::string value = cache_detail::idText(payload, key);
  if (value.empty()) return false;
  auto record = group.groupModel();
  return record && (*record).*field == value;
}

}  // namespace

void KavoSmartGroup::subscribeNotifications() {
  auto& center = vx::NotificationCenter::defaultCenter();
  const auto weak = weakSelf();
  if (weak.expired()) return;  // not held by a shared owner: nothing could be told

  observers_.push_back(center.addObserver(kNotificationGroupDpsUpdate, [weak](const vx::Notification& n) {
    withDelegate(weak, [&](KavoSmartGroup& self, KavoSmartGroupDelegate& delegate) {
      const auto& payload = n.object.asDictionary();
      if (!payloadMatchesRecord(self, payload, "groupId", &VXGroupModel::groupId)) return;
      auto dps = payload.find("dps");
      delegate.group(self, dps == payload.end() ? vx::Dictionary{} : dps->second.asDictionary());
    });
  }));
  observers_.push_back(center.addObserver(kNotificationGroupUpdate, [weak](const vx::Notification& n) {
    withDelegate(weak, [&](KavoSmartGroup& self, KavoSmartGroupDelegate& delegate) {
      if (payloadMatchesRecord(self, n.object.asDictionary(), "groupId", &VXGroupModel::groupId)) {
        delegate.groupInfoUpdate(self);
      }
    });
  }));
  // Compared with the object's own id: the record has usually left the cache
  // by the time the removal is announced.
  observers_.push_back(center.addObserver(kNotificationGroupRemoved, [weak](const vx::Notification& n) {
    withDelegate(weak, [&](KavoSmartGroup& self, KavoSmartGroupDelegate& delegate) {
      const std::string id = cache_detail::idText(n.object.asDictionary(), "groupId");
      if (!id.empty() && id == self.groupId()) delegate.groupRemove(self.groupId());
    });
  }));
  observers_.push_back(center.addObserver(kNotificationZigbeeLocalGroup, [weak](const vx::Notification& n) {
    withDelegate(weak, [&](KavoSmartGroup& self, KavoSmartGroupDelegate& delegate) {
      const auto& payload = n.object.asDictionary();
      if (!payloadMatchesRecord(self, payload, "gid", &VXGroupModel::localId)) return;
      auto rets = payload.find("rets");
      const vx::Array answer = rets == payload.end() ? vx::Array{} : rets->second.asArray();
      auto action = payload.find("action");
      if (action != payload.end() && action->second.asBool()) {
        delegate.groupRemoveResponseCode(self, answer);
      } else {
        delegate.groupAddResponseCode(self, answer);
      }
    });
  }));
  observers_.push_back(center.addObserver(kNotificationGroupDpCodesUpdate, [weak](const vx::Notification& n) {
    withDelegate(weak, [&](KavoSmartGroup& self, KavoSmartGroupDelegate& delegate) {
      const auto& payload = n.object.asDictionary();
      if (!payloadMatchesRecord(self, payload, "groupId", &VXGroupModel::groupId)) return;
      auto codes = payload.find("dpCodes");
      delegate.groupDpCodesUpdate(self, codes == payload.end() ? vx::Dictionary{} : codes->second.asDictionary());
    });
  }));
}

// Made on first use, from whichever thread asks first, as the device object
// does with its services.
std::shared_ptr<VXGroupService> KavoSmartGroup::groupService() {
  std::lock_guard lock(mutex_);
  if (!groupService_) groupService_ = std::make_shared<VXGroupService>();
  return groupService_;
}

std::shared_ptr<VXApiRequest> KavoSmartGroup::request() {
  std::lock_guard lock(mutex_);
  if (!request_) request_ = std::make_shared<VXApiRequest>();
  return request_;
}

void KavoSmartGroup::cancelRequest() {
  std::lock_guard lock(mutex_);
  groupService_.reset();
}

void KavoSmartGroup::getDevList(const std::string& productId, KavoSmartGroupDeviceListSuccess success,
                                KavoSmartGroupFailure failure) {
  auto record = groupModel();
  const std::uint64_t type = record ? record->type() : 0;
  if (group_detail::isZigbeeGroup(type)) {
    groupService()->getZigbeeGroupAddDevListWithGroupId(groupId_, record->meshId, record->homeId, record->productId,
                                                        std::move(success), std::move(failure));
  } else if (group_detail::isMeshGroup(type)) {
    groupService()->fetchMeshDeviveListInfoWithGroupId(groupId_, std::move(success), std::move(failure));
  } else {
    groupService()->getGroupAddDevList(groupId_, productId, std::move(success), std::move(failure));
  }
}

void KavoSmartGroup::updateGroupName(const std::string& name, KavoSmartGroupSuccess success,
                                     KavoSmartGroupFailure failure) {
  groupService()->updateGroupNameToCloud(groupId_, name, std::move(success), std::move(failure));
}

void KavoSmartGroup::updateGroupRelations(const std::vector<std::string>& devIds, KavoSmartGroupSuccess success,
                                          KavoSmartGroupFailure failure) {
  auto record = groupModel();
  vx::Array devices;
  for (const auto& id : devIds) {
    if (!id.empty()) devices.push_back(vx::Value::dict({{"gwId", id}, {"devId", id}}));
  }
  groupService()->saveGroupRelations(groupId_, record ? record->name : std::string(),
                                     record ? record->productId : std::string(), devIds, devices, std::move(success),
                                     std::move(failure));
}
