#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"

#include <algorithm>
#include <utility>

#include "CacheState.h"
#include "CacheSupport.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartUtil/VXSDKUtil.h"

// The cache's lifecycle, its queue discipline, devices, shared devices,
// group products and members, and local mesh group addresses. Groups,
// meshes and firmware statuses have files of their own.

namespace {

using cache_detail::kCacheLogModule;

using cache_detail::eraseAll;

}  // namespace


// ---------------------------------------------------------------- lifecycle

const std::shared_ptr<VXDeviceCoreCache>& VXDeviceCoreCache::sharedInstance() {
  // Never destroyed: blocks queued at exit may still reach it.
  static const auto* instance = new std::shared_ptr<VXDeviceCoreCache>(new VXDeviceCoreCache());
  return *instance;
}

VXDeviceCoreCache::VXDeviceCoreCache() : state_(std::make_unique<State>()) {
  state_->reachablity = KavoSmartReachability::reachabilityForInternetConnection();
  if (state_->reachablity) state_->reachablity->startNotifier();
}

VXDeviceCoreCache::~VXDeviceCoreCache() {
  if (state_->reachablity) state_->reachablity->stopNotifier();
}

void VXDeviceCoreCache::resetForTesting() {
  auto& cache = *sharedInstance();
  auto queue = cache.serialQueue();
  auto clear = [&cache] { cache.state_->clearContainers(); };
  if (queue && !queue->isCurrent()) {
    queue->sync(clear);  // lets blocks queued earlier finish first
  } else {
    clear();
  }
  std::lock_guard lock(cache.state_->mutex);
  cache.state_->queue.reset();
  cache.state_->delegate.reset();
}

void VXDeviceCoreCache::setCacheHandlerQueue(vx::DispatchQueuePtr queue) {
  if (!queue) return;
  std::lock_guard lock(state_->mutex);
  state_->queue = std::move(queue);
}

vx::DispatchQueuePtr VXDeviceCoreCache::serialQueue() const {
  std::lock_guard lock(state_->mutex);
  return state_->queue;
}

std::shared_ptr<VXDeviceCoreCacheDelegate> VXDeviceCoreCache::delegate() const {
  return state_->currentDelegate();
}

void VXDeviceCoreCache::setDelegate(const std::shared_ptr<VXDeviceCoreCacheDelegate>& delegate) {
  std::lock_guard lock(state_->mutex);
  state_->delegate = delegate;
}

// ------------------------------------------------------------ queue access

bool VXDeviceCoreCache::readSync(const char* operation, const std::function<void(State&)>& body) {
  auto queue = serialQueue();
  if (!queue) {
    VXSDKLogError(kCacheLogModule, "%s: the device cache has no queue yet; answering nothing", operation);
    return false;
  }
  if (queue->isCurrent()) {
    // The read would wait for the block that issued it.
    VXSDKLogError(kCacheLogModule,
                  "%s: read issued from a block on the cache queue would never end; answering nothing",
                  operation);
    return false;
  }
  queue->sync([this, &body] { body(*state_); });
  return true;
}

void VXDeviceCoreCache::writeAsync(const char* operation, std::function<void(State&)> body) {
  auto queue = serialQueue();
  if (!queue) {
    VXSDKLogError(kCacheLogModule, "%s: the device cache has no queue yet; change dropped", operation);
    return;
  }
  // The cache lives for the whole process, so `this` outlives every block.
  queue->async([this, body = std::move(body)] { body(*state_); });
}

bool VXDeviceCoreCache::changeSync(const char* operation, const std::function<void(State&)>& body) {
  auto queue = serialQueue();
  if (!queue) {
    VXSDKLogError(kCacheLogModule, "%s: the device cache has no queue yet; change dropped", operation);
    return false;
  }
  if (queue->isCurrent()) {
    body(*state_);
  } else {
    queue->sync([this, &body] { body(*state_); });
  }
  return true;
}

VXDeviceCoreCache::State& VXDeviceCoreCache::stateOnQueue(const char* accessor) {
  auto queue = serialQueue();
  if (!queue || !queue->isCurrent()) {
    VXSDKLogError(kCacheLogModule, "%s: container used outside the cache queue", accessor);
  }
  return *state_;
}

VXDeviceCoreCache::DeviceData& VXDeviceCoreCache::deviceData() { return stateOnQueue("deviceData").deviceData; }
VXDeviceCoreCache::GroupData& VXDeviceCoreCache::groupData() { return stateOnQueue("groupData").groupData; }
VXDeviceCoreCache::GroupProductData& VXDeviceCoreCache::groupProductData() {
  return stateOnQueue("groupProductData").groupProductData;
}
VXDeviceCoreCache::GroupDeviceRelation& VXDeviceCoreCache::groupDeviceRelation() {
  return stateOnQueue("groupDeviceRelation").groupDeviceRelation;
}
VXDeviceCoreCache::MeshData& VXDeviceCoreCache::meshData() { return stateOnQueue("meshData").meshData; }
VXDeviceCoreCache::MeshGroupAddData& VXDeviceCoreCache::meshGroupAddData() {
  return stateOnQueue("meshGroupAddData").meshGroupAddData;
}
VXDeviceCoreCache::DeviceData& VXDeviceCoreCache::shareDeviceData() {
  return stateOnQueue("shareDeviceData").shareDeviceData;
}
VXDeviceCoreCache::DeviceOtaInfo& VXDeviceCoreCache::deviceOtaInfo() {
  return stateOnQueue("deviceOtaInfo").deviceOtaInfo;
}

void VXDeviceCoreCache::reset() {
  writeAsync("reset", [](State& s) { s.clearContainers(); });
}

// ------------------------------------------------------------------ devices

VXDeviceCoreCache::DeviceRef VXDeviceCoreCache::getDeviceInfoWithDevId(const std::string& devId) {
  DeviceRef found;
  readSync("getDeviceInfoWithDevId", [&](State& s) {
    if (auto it = s.deviceData.find(devId); it != s.deviceData.end()) found = it->second;
  });
  return found;
}

VXDeviceCoreCache::DeviceList VXDeviceCoreCache::getAllDeviceList() {
  DeviceList list;
  readSync("getAllDeviceList", [&](State& s) {
    list.reserve(s.deviceData.size());
    for (const auto& [id, device] : s.deviceData) list.push_back(device);
  });
  return list;
}

VXDeviceCoreCache::DeviceList VXDeviceCoreCache::getDeviceListWithHomeId(std::int64_t homeId) {
  DeviceList list;
  readSync("getDeviceListWithHomeId", [&](State& s) {
    for (const auto& [id, device] : s.deviceData) {
      if (device->homeId == homeId) list.push_back(device);
    }
  });
  std::stable_sort(list.begin(), list.end(),
                   [](const DeviceRef& a, const DeviceRef& b) { return a->activeTime > b->activeTime; });
  return list;
}

namespace {

void subscribeDevice(const VXDeviceModel& device) {
  cache_detail::subscribeTopic(VXDeviceCoreCache::kDeviceTopicPrefix + device.devId,
                               cache_detail::deviceInfo(device.devId, device.localKey, device.pv));
}

bool storable(const VXDeviceCoreCache::DeviceRef& device) { return device && !device->devId.empty(); }

}  // namespace

void VXDeviceCoreCache::addDeviceModel(DeviceRef device, DeviceCompletion completion) {
  writeAsync("addDeviceModel", [device = std::move(device), completion = std::move(completion)](State& s) {
    if (!storable(device)) {
      VXSDKLogWarn(kCacheLogModule, "addDeviceModel: a record without a device id is not stored");
      return;
    }
    s.deviceData[device->devId] = device;
    subscribeDevice(*device);
    if (completion) {
      completion(device);
    } else if (auto delegate = s.currentDelegate()) {
      delegate->deviceDidAdd(device);
    }
  });
}

void VXDeviceCoreCache::addDeviceModelList(DeviceList devices, DeviceListCompletion completion) {
  writeAsync("addDeviceModelList", [devices = std::move(devices), completion = std::move(completion)](State& s) {
    DeviceList stored;
    stored.reserve(devices.size());
    for (const auto& device : devices) {
      if (!storable(device)) {
        VXSDKLogWarn(kCacheLogModule, "addDeviceModelList: a record without a device id is not stored");
        continue;
      }
      s.deviceData[device->devId] = device;
      subscribeDevice(*device);
      stored.push_back(device);
    }
    if (completion) {
      completion(stored);
    } else if (auto delegate = s.currentDelegate()) {
      delegate->deviceListDidAdd(stored);
    }
  });
}

void VXDeviceCoreCache::removeDeviceWithDevId(const std::string& devId, DeviceIdCompletion completion) {
  writeAsync("removeDeviceWithDevId", [devId, completion = std::move(completion)](State& s) {
    auto it = s.deviceData.find(devId);
    if (it == s.deviceData.end()) return;
    for (auto& [groupId, members] : s.groupDeviceRelation) eraseAll(members, devId);
    s.deviceData.erase(it);
    vxsdk_dispatch_async_on_main_thread([devId] {
      cache_detail::unsubscribeTopic(kDeviceTopicPrefix + devId);
      vxsdk_postNotificationName(kNotificationCheckBLEDevice);
    });
    if (completion) {
      completion(devId);
    } else if (auto delegate = s.currentDelegate()) {
      delegate->deviceDidRemove(devId);
    }
  });
}

VXDeviceCoreCache::DeviceRef VXDeviceCoreCache::updateDevice(const std::string& devId, const DeviceChange& change) {
  DeviceRef updated;
  changeSync("updateDevice", [&](State& s) {
    updated = cache_detail::replaceWithChangedCopy<VXDeviceModel>(s.deviceData, devId, change);
  });
  return updated;
}

// ------------------------------------------------------------------- groups

std::optional<vx::Dictionary> VXDeviceCoreCache::getGroupProductWithProductId(const std::string& productId) {
  std::optional<vx::Dictionary> found;
  readSync("getGroupProductWithProductId", [&](State& s) {
    if (auto it = s.groupProductData.find(productId); it != s.groupProductData.end()) found = it->second;
  });
  return found;
}

void VXDeviceCoreCache::updateGroupProductList(std::vector<vx::Dictionary> products) {
  writeAsync("updateGroupProductList", [products = std::move(products)](State& s) {
    for (const auto& product : products) {
      std::string id = cache_detail::idText(product, "id");
      if (id.empty()) continue;
      s.groupProductData[id] = product;
    }
  });
}

void VXDeviceCoreCache::updateDeviceGroupRelationWithDeviceList(std::vector<std::string> devIds,
                                                                std::int64_t groupId, bool shouldNotify) {
  writeAsync("updateDeviceGroupRelationWithDeviceList",
             [devIds = std::move(devIds), key = cache_detail::groupKey(groupId), shouldNotify](State& s) {
               s.groupDeviceRelation[key] = devIds;
               if (shouldNotify) VXDeviceCoreNotifier::groupUpdate(key);
             });
}

VXDeviceCoreCache::DeviceList VXDeviceCoreCache::getDeviceListWithGroupId(std::int64_t groupId) {
  const std::string key = cache_detail::groupKey(groupId);
  DeviceList list;
  readSync("getDeviceListWithGroupId", [&](State& s) {
    auto members = s.groupDeviceRelation.find(key);
    if (members == s.groupDeviceRelation.end()) return;
    for (const auto& devId : members->second) {
      if (auto it = s.deviceData.find(devId); it != s.deviceData.end()) list.push_back(it->second);
    }
  });
  return list;
}

// ------------------------------------------------------------------- shared

VXDeviceCoreCache::DeviceList VXDeviceCoreCache::getSharedDeviceList() {
  DeviceList list;
  readSync("getSharedDeviceList", [&](State& s) {
    for (const auto& [id, device] : s.deviceData) {
      if (device->isShare) list.push_back(device);
    }
  });
  return list;
}

void VXDeviceCoreCache::updateSharedDeviceList(DeviceList devices) {
  writeAsync("updateSharedDeviceList", [devices = std::move(devices)](State& s) {
    s.shareDeviceData.clear();
    // Shared records of the old list go; a home's record that was marked
    // shared stays as the home's.
    std::vector<std::string> dropped;
    for (auto& [id, device] : s.deviceData) {
      if (!device->isShare) continue;
      if (device->homeId != 0) {
        changeStored(device, [](VXDeviceModel& d) { d.isShare = false; });
      } else {
        dropped.push_back(id);
      }
    }
    for (const auto& id : dropped) s.deviceData.erase(id);

    for (const auto& device : devices) {
      if (!storable(device)) continue;
      auto cached = s.deviceData.find(device->devId);
      if (cached != s.deviceData.end() && cached->second->homeId != 0) {
        s.shareDeviceData[device->devId] = device;
      } else {
        DeviceRef shared = device;
        if (!shared->isShare) changeStored(shared, [](VXDeviceModel& d) { d.isShare = true; });
        s.deviceData[device->devId] = std::move(shared);
      }
    }
  });
}

std::vector<std::string> VXDeviceCoreCache::getSpecialSharedDevIds() {
  std::vector<std::string> ids;
  readSync("getSpecialSharedDevIds", [&](State& s) {
    for (const auto& [id, device] : s.shareDeviceData) ids.push_back(id);
  });
  return ids;
}

// ------------------------------------------------------------------- meshes

std::int64_t VXDeviceCoreCache::getMeshGroupAddressFromLocalWithMeshId(const std::string& meshId) {
  std::int64_t address = 0;
  readSync("getMeshGroupAddressFromLocalWithMeshId", [&](State& s) {
    auto& addresses = s.meshGroupAddData[meshId];
    constexpr auto kRegular = static_cast<std::size_t>(kMeshGroupAddressLimit - kMeshGroupAddressFirst);
    if (addresses.size() > kRegular) {
      // Past the regular eight and the one overflow address: an answer the
      // mesh cannot use, and nothing recorded.
      address = kMeshGroupAddressFirst + static_cast<std::int64_t>(addresses.size());
      return;
    }
    address = kMeshGroupAddressFirst;
    while (address < kMeshGroupAddressLimit &&
           std::find(addresses.begin(), addresses.end(), address) != addresses.end()) {
      ++address;
    }
    addresses.push_back(address);
  });
  return address;
}

std::int64_t VXDeviceCoreCache::getMeshGroupCountFromLocalWithMeshId(const std::string& meshId) {
  std::int64_t count = 0;
  readSync("getMeshGroupCountFromLocalWithMeshId", [&](State& s) {
    if (auto it = s.meshGroupAddData.find(meshId); it != s.meshGroupAddData.end()) {
      count = static_cast<std::int64_t>(it->second.size());
    }
  });
  return count;
}

void VXDeviceCoreCache::removeMeshGroupWithAddress(std::int64_t address, const std::string& meshId) {
  writeAsync("removeMeshGroupWithAddress", [address, meshId](State& s) {
    if (auto it = s.meshGroupAddData.find(meshId); it != s.meshGroupAddData.end()) eraseAll(it->second, address);
  });
}
