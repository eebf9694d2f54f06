#pragma once
// The in-memory store of the signed-in user's devices, groups, group
// products, group members, shared devices and groups, mesh networks, local
// mesh group addresses and firmware statuses.
//
// Cached records are immutable snapshots: every read answers the stored
// object itself, which never changes afterwards, so a reader on any thread
// holds a whole record, old or new, for as long as it likes. A change is
// made on the cache queue by copying the stored record, changing the copy
// and storing it in the old one's place (updateDevice(), updateGroup()).
// Lists answered by reads are new lists holding the stored objects. A record
// not yet handed to the cache is its builder's to change freely.
//
// Threads: the cache has no queue of its own. The home data cache hands it
// its serial queue ("com.kavo.kZDHomeDeviceServiceQueueName") through
// setCacheHandlerQueue() before any other use. Reads run on that queue and
// wait for it; writes are queued on it and run in issue order, so a read
// after a write by the same thread sees it. Delegate callbacks and
// completion blocks run on the queue.
//
// A read issued from a block that already runs on the queue (a delegate
// callback, a completion, a block of the home data cache) would wait for
// itself. It is refused instead: it logs an error and answers nothing (null
// or an empty list), so the fault shows in the log and never hangs the app.
// Blocks on the queue use the containers directly (deviceData() and the
// rest), which in turn are only for blocks on the queue.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vx/runtime/Value.h"
#include "vx/sys/DispatchQueue.h"

class VXDeviceModel;
class VXGroupModel;
class VXMeshModel;
class VXDeviceOtaStatusModel;

// Told about devices and groups entering and leaving the cache; every call
// is made on the cache queue. Each operation is optional (does nothing).
class VXDeviceCoreCacheDelegate {
 public:
  static constexpr std::string_view kProtocolName = "VXDeviceCoreCacheDelegate";
  virtual ~VXDeviceCoreCacheDelegate() = default;

  virtual void deviceDidAdd(const std::shared_ptr<const VXDeviceModel>& device) { (void)device; }
  virtual void deviceListDidAdd(const std::vector<std::shared_ptr<const VXDeviceModel>>& devices) { (void)devices; }
  virtual void deviceDidRemove(const std::string& devId) { (void)devId; }
  // Called with the record while it is still cached.
  virtual void groupDidAdd(const std::shared_ptr<const VXGroupModel>& group) { (void)group; }
  virtual void groupDidRemove(const std::shared_ptr<const VXGroupModel>& group) { (void)group; }
};

class VXDeviceCoreCache {
 public:
  // Snapshots: a stored record is never changed, only replaced.
  using DeviceRef = std::shared_ptr<const VXDeviceModel>;
  using GroupRef = std::shared_ptr<const VXGroupModel>;
  using MeshRef = std::shared_ptr<const VXMeshModel>;
  using OtaStatusRef = std::shared_ptr<const VXDeviceOtaStatusModel>;
  using DeviceList = std::vector<DeviceRef>;
  using GroupList = std::vector<GroupRef>;
  using MeshList = std::vector<MeshRef>;

  // device id -> record
  using DeviceData = std::map<std::string, DeviceRef, std::less<>>;
  // group id (decimal text) -> record
  using GroupData = std::map<std::string, GroupRef, std::less<>>;
  // product id -> product information dictionary (keyed by its own "id")
  using GroupProductData = std::map<std::string, vx::Dictionary, std::less<>>;
  // group id as "%lld" -> member device ids, in order
  using GroupDeviceRelation = std::map<std::string, std::vector<std::string>, std::less<>>;
  // mesh id -> record
  using MeshData = std::map<std::string, MeshRef, std::less<>>;
  // mesh id -> local mesh group addresses in use (0x8001 and up)
  using MeshGroupAddData = std::map<std::string, std::vector<std::int64_t>, std::less<>>;
  // device id -> firmware status entry
  using DeviceOtaInfo = std::map<std::string, OtaStatusRef, std::less<>>;

  using DeviceCompletion = std::function<void(const DeviceRef&)>;
  using DeviceListCompletion = std::function<void(const DeviceList&)>;
  using DeviceIdCompletion = std::function<void(const std::string&)>;
  using GroupCompletion = std::function<void(const GroupRef&)>;
  // Changes a copy of a cached record (see updateDevice()).
  using DeviceChange = std::function<void(VXDeviceModel&)>;
  using GroupChange = std::function<void(VXGroupModel&)>;

  // The first local mesh group address, and the end of the regular ones:
  // a mesh has eight, 0x8001 to 0x8008.
  static constexpr std::int64_t kMeshGroupAddressFirst = 0x8001;
  static constexpr std::int64_t kMeshGroupAddressLimit = 0x8009;

  // The MQTT topics of cached devices and groups: prefix + device or group id.
  static constexpr const char* kDeviceTopicPrefix = "smart/mb/in/";
  static constexpr const char* kGroupTopicPrefix = "m/dg/";
  // Posted on the main queue after a device left the cache, so that the
  // Bluetooth code checks its devices again.
  static constexpr const char* kNotificationCheckBLEDevice = "kNotificationCheckBLEDevice";

  static const std::shared_ptr<VXDeviceCoreCache>& sharedInstance();
  ~VXDeviceCoreCache();
  VXDeviceCoreCache(const VXDeviceCoreCache&) = delete;
  VXDeviceCoreCache& operator=(const VXDeviceCoreCache&) = delete;

  // ---- Queue and delegate
  // The serial queue that guards every container; a null queue is ignored.
  void setCacheHandlerQueue(vx::DispatchQueuePtr queue);
  vx::DispatchQueuePtr serialQueue() const;
  std::shared_ptr<VXDeviceCoreCacheDelegate> delegate() const;
  void setDelegate(const std::shared_ptr<VXDeviceCoreCacheDelegate>& delegate);

  // Empties the eight containers (queued). No delegate call, notification or
  // unsubscription; the delegate stays.
  void reset();

  // ---- Devices
  DeviceRef getDeviceInfoWithDevId(const std::string& devId);
  DeviceList getAllDeviceList();
  // The home's records, latest activeTime first.
  DeviceList getDeviceListWithHomeId(std::int64_t homeId);
  // Stores (replacing) and subscribes; then the completion, else the
  // delegate's deviceDidAdd.
  void addDeviceModel(DeviceRef device, DeviceCompletion completion = {});
  void addDeviceModelList(DeviceList devices, DeviceListCompletion completion = {});
  // Removes a cached device from every member list and the cache; an id not
  // cached changes nothing and calls nobody.
  void removeDeviceWithDevId(const std::string& devId, DeviceIdCompletion completion = {});
  // The one way to change a cached record: on the cache queue, `change`
  // edits a copy of the stored record, which then takes the stored one's
  // place. Answers the new record; null (and `change` not called) when the
  // id is not cached. From any other thread it waits for the queue, so the
  // change lands in issue order with the other writes and a read after it
  // sees it; on the queue (blocks of the home data cache, delegate calls) it
  // runs at once. `change` runs on the queue, so it must not read the cache.
  DeviceRef updateDevice(const std::string& devId, const DeviceChange& change);

  void updateDeviceOtaInfoWithList(std::vector<OtaStatusRef> list);
  OtaStatusRef getDeviceOtaInfoWithDevId(const std::string& devId);

  // ---- Groups
  GroupRef getGroupInfoWithGroupId(std::int64_t groupId);
  GroupList getAllGroupList();
  // A group already cached only takes the new name, icon and DPs (no topic,
  // no callback); a new one is stored, subscribed and announced.
  void addGroupModel(GroupRef group, GroupCompletion completion = {});
  void removeGroupWithGroupId(std::int64_t groupId);
  // As updateDevice(), for the group cached under the id.
  GroupRef updateGroup(std::int64_t groupId, const GroupChange& change);

  // A copy of the product dictionary; none when not cached.
  std::optional<vx::Dictionary> getGroupProductWithProductId(const std::string& productId);
  void updateGroupProductList(std::vector<vx::Dictionary> products);

  void updateDeviceGroupRelationWithDeviceList(std::vector<std::string> devIds, std::int64_t groupId,
                                               bool shouldNotify = true);
  // Cached records of the members, in member order; empty without a list.
  DeviceList getDeviceListWithGroupId(std::int64_t groupId);

  // ---- Shared devices and groups
  DeviceList getSharedDeviceList();
  GroupList getSharedGroupList();
  void updateSharedDeviceList(DeviceList devices);
  void updateSharedGroupList(GroupList groups);
  // Ids of shared devices that also belong to one of the user's homes.
  std::vector<std::string> getSpecialSharedDevIds();

  // ---- Meshes
  MeshRef getMeshModelWithMeshId(const std::string& meshId);
  void updateMeshModel(MeshRef mesh);
  MeshList getAllMeshList();
  // Allocates (and records) a local group address of the mesh; see the .cpp.
  std::int64_t getMeshGroupAddressFromLocalWithMeshId(const std::string& meshId);
  std::int64_t getMeshGroupCountFromLocalWithMeshId(const std::string& meshId);
  void removeMeshGroupWithAddress(std::int64_t address, const std::string& meshId);

  // For blocks on the cache queue that edit the containers directly: puts a
  // changed copy of the stored record in its place (the old snapshot stays
  // whole for whoever holds it).
  template <class Record, class Change>
  static void changeStored(std::shared_ptr<const Record>& stored, Change&& change) {
    auto copy = std::make_shared<Record>(*stored);
    std::forward<Change>(change)(*copy);
    stored = std::move(copy);
  }

  // ---- The containers themselves, for blocks running on the cache queue
  // only (the home data cache fills them while it loads a home). A call from
  // anywhere else is logged as an error.
  DeviceData& deviceData();
  GroupData& groupData();
  GroupProductData& groupProductData();
  GroupDeviceRelation& groupDeviceRelation();
  MeshData& meshData();
  MeshGroupAddData& meshGroupAddData();
  DeviceData& shareDeviceData();
  DeviceOtaInfo& deviceOtaInfo();

  // Test support: the cache as first created (no queue, no delegate, empty).
  static void resetForTesting();

 private:
  struct State;
  VXDeviceCoreCache();

  // Runs `body` on the queue and waits; false (and an error log) when it
  // cannot: no queue yet, or called from the queue itself.
  bool readSync(const char* operation, const std::function<void(State&)>& body);
  // Queues `body`; dropped with an error log when no queue is set.
  void writeAsync(const char* operation, std::function<void(State&)> body);
  // Runs `body` on the queue now: at once when already on it, else waiting
  // for it. False (and an error log) when no queue is set.
  bool changeSync(const char* operation, const std::function<void(State&)>& body);
  State& stateOnQueue(const char* accessor);

  std::unique_ptr<State> state_;
};
