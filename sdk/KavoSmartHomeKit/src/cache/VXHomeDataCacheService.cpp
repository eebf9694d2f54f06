#include "KavoSmartHomeKit/VXHomeDataCacheService.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <utility>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"

namespace {

constexpr const char* kLogModule = "HomeDataCache";

std::string idKey(std::int64_t id) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, id);
  return text;
}

void appendOnce(std::vector<std::string>& list, const std::string& id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

void eraseAll(std::vector<std::string>& list, const std::string& id) {
  list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// Removes `id` from the first list that holds it; answers that list's key.
std::optional<std::string> eraseFromFirstHolder(VXHomeDataCacheService::RelationMap& map, const std::string& id) {
  for (auto& [key, list] : map) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) continue;
    list.erase(it);
    return key;
  }
  return std::nullopt;
}

}  // namespace

void VXHomeDataCacheService::load() { (void)sharedInstance(); }

const std::shared_ptr<VXHomeDataCacheService>& VXHomeDataCacheService::sharedInstance() {
  // Never destroyed: the device core cache's blocks may call it until exit.
  static const auto* instance = [] {
    auto* created = new std::shared_ptr<VXHomeDataCacheService>(new VXHomeDataCacheService());
    (*created)->attachToDeviceCoreCache();
    auto& center = vx::NotificationCenter::defaultCenter();
    std::weak_ptr<VXHomeDataCacheService> weak = *created;
    (*created)->loginToken_ = center.addObserver(kNotificationLoginSuccess, [weak](const vx::Notification&) {
      if (auto self = weak.lock()) self->onLogin();
    });
    (*created)->logoutToken_ = center.addObserver(kNotificationLogout, [weak](const vx::Notification&) {
      if (auto self = weak.lock()) self->onLogout();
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
  homeRoomRelation_.clear();
  homeDeviceRelation_.clear();
  homeGroupRelation_.clear();
  roomGroupRelation_.clear();
  roomDeviceRelation_.clear();
}

void VXHomeDataCacheService::reset() {
  auto self = shared_from_this();
  serialQueue_->async([self] {
    self->coreCacheService()->reset();  // queued right behind this block
    self->clearMaps();
  });
}

void VXHomeDataCacheService::setLoginHook(std::function<void()> hook) {
  std::lock_guard lock(hooksMutex_);
  loginHook_ = std::move(hook);
}

void VXHomeDataCacheService::setLogoutHook(std::function<void()> hook) {
  std::lock_guard lock(hooksMutex_);
  logoutHook_ = std::move(hook);
}

void VXHomeDataCacheService::onLogin() {
  reset();
  std::function<void()> hook;
  {
    std::lock_guard lock(hooksMutex_);
    hook = loginHook_;
  }
  if (hook) hook();
}

void VXHomeDataCacheService::onLogout() {
  std::function<void()> hook;
  {
    std::lock_guard lock(hooksMutex_);
    hook = logoutHook_;
  }
  if (hook) hook();
  reset();
}

VXDeviceCoreCache::DeviceList VXHomeDataCacheService::getDeviceListWithHomeId(std::int64_t homeId) {
  VXDeviceCoreCache::DeviceList list;
  if (serialQueue_->isCurrent()) {
    VXSDKLogError(kLogModule, "getDeviceListWithHomeId: read issued from a block on the cache queue; answering nothing");
    return list;
  }
  const std::string key = idKey(homeId);
  auto core = coreCacheService();
  serialQueue_->sync([&] {
    auto ids = homeDeviceRelation_.find(key);
    if (ids == homeDeviceRelation_.end()) return;
    auto& devices = core->deviceData();
    for (const auto& devId : ids->second) {
      if (auto it = devices.find(devId); it != devices.end()) list.push_back(it->second);
    }
  });
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a->activeTime > b->activeTime; });
  return list;
}

// ---- device core cache callbacks, on the queue

void VXHomeDataCacheService::deviceDidAdd(const std::shared_ptr<VXDeviceModel>& device) {
  if (!device) return;
  appendOnce(homeDeviceRelation_[idKey(device->homeId)], device->devId);
  VXHomeNotifier::gatewayAdded(device->devId);
}

void VXHomeDataCacheService::deviceListDidAdd(const std::vector<std::shared_ptr<VXDeviceModel>>& devices) {
  if (devices.empty() || !devices.front()) return;
  auto& list = homeDeviceRelation_[idKey(devices.front()->homeId)];
  for (const auto& device : devices) {
    if (device) appendOnce(list, device->devId);
  }
}

void VXHomeDataCacheService::deviceDidRemove(const std::string& devId) {
  for (auto& [room, list] : roomDeviceRelation_) eraseAll(list, devId);
  VXHomeNotifier::gatewayRemoved(devId, eraseFromFirstHolder(homeDeviceRelation_, devId));
}

void VXHomeDataCacheService::groupDidAdd(const std::shared_ptr<VXGroupModel>& group) {
  if (!group || group->groupId.empty()) return;
  appendOnce(homeGroupRelation_[idKey(group->homeId)], group->groupId);
  VXHomeNotifier::groupAdded(group->groupId);
}

void VXHomeDataCacheService::groupDidRemove(const std::shared_ptr<VXGroupModel>& group) {
  if (!group) return;
  const std::string& groupId = group->groupId;
  for (auto& [room, list] : roomGroupRelation_) eraseAll(list, groupId);
  VXHomeNotifier::groupRemoved(groupId, eraseFromFirstHolder(homeGroupRelation_, groupId).value_or("0"));
}

void VXHomeDataCacheService::resetForTesting() {
  auto& self = sharedInstance();
  VXDeviceCoreCache::resetForTesting();
  self->serialQueue_->sync([&] { self->clearMaps(); });
  {
    std::lock_guard lock(self->hooksMutex_);
    self->loginHook_ = nullptr;
    self->logoutHook_ = nullptr;
  }
  self->attachToDeviceCoreCache();
}
