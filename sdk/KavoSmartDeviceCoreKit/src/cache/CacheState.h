#pragma once
// The containers of the device cache and what guards them. Shared by the
// cache's source files, one per kind of record.

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartUtil/KavoSmartReachability.h"

struct VXDeviceCoreCache::State {
  // Guards the queue and the delegate, which any thread may read.
  mutable std::mutex mutex;
  vx::DispatchQueuePtr queue;
  std::weak_ptr<VXDeviceCoreCacheDelegate> delegate;

  // Touched only by blocks on the queue.
  DeviceData deviceData;
  GroupData groupData;
  GroupProductData groupProductData;
  GroupDeviceRelation groupDeviceRelation;
  MeshData meshData;
  MeshGroupAddData meshGroupAddData;
  DeviceData shareDeviceData;
  DeviceOtaInfo deviceOtaInfo;

  // Watches the internet connection for the app (others observe its change
  // notification); the cache itself reads nothing from it.
  std::shared_ptr<KavoSmartReachability> reachablity;

  void clearContainers() {
    groupData.clear();
    deviceData.clear();
    groupProductData.clear();
    groupDeviceRelation.clear();
    meshData.clear();
    meshGroupAddData.clear();
    shareDeviceData.clear();
    deviceOtaInfo.clear();
  }

  std::shared_ptr<VXDeviceCoreCacheDelegate> currentDelegate() const {
    std::lock_guard lock(mutex);
    return delegate.lock();
  }
};

namespace cache_detail {

template <class T>
void eraseAll(std::vector<T>& list, const T& value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Replaces the record stored under `key` by a changed copy; null when none
// is stored.
template <class Record, class Map, class Change>
std::shared_ptr<const Record> replaceWithChangedCopy(Map& records, std::string_view key, Change&& change) {
  auto it = records.find(key);
  if (it == records.end() || !it->second) return nullptr;
  VXDeviceCoreCache::changeStored(it->second, std::forward<Change>(change));
  return it->second;
}

}  // namespace cache_detail
