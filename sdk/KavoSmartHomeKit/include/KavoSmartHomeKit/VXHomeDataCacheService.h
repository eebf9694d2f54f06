#pragma once
// The home data cache: the process-wide index of the signed-in user's homes
// and rooms, kept as ordered lists of device and group ids per home and per
// room. The device, group and mesh records themselves live in the device
// core cache, which this service shares its serial queue with and whose
// delegate it is: devices and groups added to or removed from the device
// core cache appear in, or vanish from, the home and room lists.
//
// Creating the service (load(), at program start before any other use of
// the device core cache) creates the serial queue
// "com.kavo.kZDHomeDeviceServiceQueueName", hands it to the device core cache
// and sets itself as that cache's delegate. Every read and change of its maps
// runs on that queue, so the two caches change in one total order.
//
// This is the part the device core relies on; the loaders of homes, rooms,
// relations, cache files and topics build on it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"

class VXHomeDataCacheService : public VXDeviceCoreCacheDelegate,
                               public std::enable_shared_from_this<VXHomeDataCacheService> {
 public:
  static constexpr const char* kQueueLabel = "com.kavo.kZDHomeDeviceServiceQueueName";

  // key (home key, room key: "%lld" of the id) -> ordered ids
  using RelationMap = std::map<std::string, std::vector<std::string>, std::less<>>;

  // Class-load work: creates the single instance (and with it the queue the
  // device core cache needs) and observes sign-in and sign-out. Idempotent.
  static void load();
  // The single instance, created on first use.
  static const std::shared_ptr<VXHomeDataCacheService>& sharedInstance();
  ~VXHomeDataCacheService() override;

  vx::DispatchQueuePtr serialQueue() const { return serialQueue_; }
  std::shared_ptr<VXDeviceCoreCache> coreCacheService() const;

  // Queued: resets the device core cache (queued behind on the same queue),
  // then empties this service's maps.
  void reset();

  // The home's devices: ids in the home's list that have a record in the
  // device core cache, latest activeTime first. Waits on the queue; refused
  // (logged, empty) from a block on the queue.
  VXDeviceCoreCache::DeviceList getDeviceListWithHomeId(std::int64_t homeId);

  // The maps, for blocks running on the queue only.
  RelationMap& homeDeviceRelation() { return homeDeviceRelation_; }
  RelationMap& homeGroupRelation() { return homeGroupRelation_; }
  RelationMap& roomDeviceRelation() { return roomDeviceRelation_; }
  RelationMap& roomGroupRelation() { return roomGroupRelation_; }
  RelationMap& homeRoomRelation() { return homeRoomRelation_; }

  // What sign-in and sign-out do besides the reset; the cache-file loader
  // installs them (sign-in: after the reset, loads the cached home data;
  // sign-out: before the reset, deletes the cached files).
  void setLoginHook(std::function<void()> hook);
  void setLogoutHook(std::function<void()> hook);

  // ---- Device core cache delegate (on the queue)
  void deviceDidAdd(const std::shared_ptr<VXDeviceModel>& device) override;
  void deviceListDidAdd(const std::vector<std::shared_ptr<VXDeviceModel>>& devices) override;
  void deviceDidRemove(const std::string& devId) override;
  void groupDidAdd(const std::shared_ptr<VXGroupModel>& group) override;
  void groupDidRemove(const std::shared_ptr<VXGroupModel>& group) override;

  // Test support: empties the maps and hooks, and hands the queue and the
  // delegate role to the device core cache again (after its own reset).
  static void resetForTesting();

 private:
  VXHomeDataCacheService();
  void attachToDeviceCoreCache();
  void onLogin();
  void onLogout();
  void clearMaps();

  vx::DispatchQueuePtr serialQueue_;
  RelationMap homeRoomRelation_;
  RelationMap homeDeviceRelation_;
  RelationMap homeGroupRelation_;
  RelationMap roomGroupRelation_;
  RelationMap roomDeviceRelation_;
  std::function<void()> loginHook_;   // guarded by hooksMutex_
  std::function<void()> logoutHook_;  // guarded by hooksMutex_
  mutable std::mutex hooksMutex_;
  vx::ObserverToken loginToken_;
  vx::ObserverToken logoutToken_;
};
