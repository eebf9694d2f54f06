#pragma once
// The home relation cache: the process-wide, in-memory index of the
// signed-in user's homes. It keeps the home and room records and, per home
// and per room, the ordered lists of room, device and group ids. The device,
// group and mesh records themselves live in the device core cache, which
// this service fills and edits directly and whose delegate it is: devices
// and groups added to or removed from the device core cache appear in, or
// vanish from, the home and room lists.
//
// Threads. Creating the service (load(), at program start before any other
// use of the device core cache) creates the serial queue
// "com.kavo.kZDHomeDeviceServiceQueueName", hands it to the device core
// cache and sets itself as that cache's delegate. Every read and change of
// its maps, and every change it makes in the device core cache, runs on that
// queue, so the two caches change in one total order.
//   - Writing operations queue their work and return at once; they run in
//     call order.
//   - Reading operations wait on the queue and answer a snapshot list of the
//     cached record objects themselves. Cached records (homes and rooms
//     here, devices and groups in the device core cache) are never changed
//     in place: a change stores a changed copy (updateHome(), updateRoom()),
//     so a reader on any thread holds a whole record. A read after a write,
//     from any thread, sees the write.
//   - A read issued from work already running on the queue (a delegate
//     callback, a block of either cache) would wait for itself. It is
//     refused instead: it logs an error and answers nothing (none or an
//     empty list), as the device core cache does.
//   - The map accessors are for blocks running on the queue only.
//
// Sign-in and sign-out (observers registered at load, any sender, run on the
// posting thread): loginAction resets both caches, discards the cache files
// when the app version changed, applies the cached files and joins the MQTT
// channel as a delegate; logoutAction leaves the channel, deletes the files
// and resets both caches. From sign-in to sign-out every connect (state 2)
// subscribes the topics of all homes, the user, all groups, all devices and
// all meshes again.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelDelegate.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"

class VXHomeModel;
class VXRoomModel;
class VXDeviceOtaStatusModel;

class VXHomeDataCacheService : public VXDeviceCoreCacheDelegate,
                               public KavoSmartMQTTChannelDelegate,
                               public std::enable_shared_from_this<VXHomeDataCacheService> {
 public:
  static constexpr const char* kQueueLabel = "com.kavo.kZDHomeDeviceServiceQueueName";

  using HomeRef = std::shared_ptr<const VXHomeModel>;
  using RoomRef = std::shared_ptr<const VXRoomModel>;
  using HomeList = std::vector<HomeRef>;
  using RoomList = std::vector<RoomRef>;
  using DeviceList = VXDeviceCoreCache::DeviceList;
  using GroupList = VXDeviceCoreCache::GroupList;
  using OtaList = std::vector<std::shared_ptr<const VXDeviceOtaStatusModel>>;

  // home key ("%lld" of the id) -> record
  using HomeData = std::map<std::string, HomeRef, std::less<>>;
  // room key -> record
  using RoomData = std::map<std::string, RoomRef, std::less<>>;
  // home or room key -> ordered ids (room keys, device ids, group ids)
  using RelationMap = std::map<std::string, std::vector<std::string>, std::less<>>;
  // home key -> the home's device firmware statuses as handed in
  using OtaRelation = std::map<std::string, OtaList, std::less<>>;

  // Class-load work: creates the single instance (and with it the queue the
  // device core cache needs) and observes sign-in and sign-out. Idempotent.
  static void load();
  // The single instance, created on first use.
  static const std::shared_ptr<VXHomeDataCacheService>& sharedInstance();
  ~VXHomeDataCacheService() override;

  vx::DispatchQueuePtr serialQueue() const { return serialQueue_; }
  std::shared_ptr<VXDeviceCoreCache> coreCacheService() const;

  // ---- Writing operations (queued, in call order)

  // Replaces the home records with exactly these homes (their relation lists
  // stay until overwritten).
  void updateHomesList(HomeList homes);
  // Stores a home not held yet and then posts kNotificationHomeAdded
  // {"homeId": key text}; a home already held changes nothing.
  void addHomeInfo(HomeRef home);
  // Stores or replaces the home; none is ignored.
  void updateHomeInfo(HomeRef home);
  // The one way to change a cached home or room: on the queue, `change`
  // edits a copy of the stored record, which takes its place. Answers the
  // new record; none (and `change` not called) when nothing is stored under
  // the id. Waits for the queue from other threads (so it lands in issue
  // order), runs at once on it. `change` must not read either cache.
  using HomeChange = std::function<void(VXHomeModel&)>;
  using RoomChange = std::function<void(VXRoomModel&)>;
  HomeRef updateHome(std::int64_t homeId, const HomeChange& change);
  RoomRef updateRoom(std::int64_t roomId, const RoomChange& change);
  // Forgets the home's old rooms, stores these in order as its room list.
  void updateRoomList(RoomList rooms, std::int64_t homeId);
  // Stores one room and appends it to the home's room list (no duplicate).
  void updateRoomModel(RoomRef room, std::int64_t homeId);
  // Forgets a room, its two lists and its place in every home's room list.
  // The home id is not used.
  void removeRoom(std::int64_t homeId, std::int64_t roomId);
  // Removes the home's previously listed devices from the device core cache,
  // then stores these (with the home set) as the home's devices, in order.
  void updateDeviceList(DeviceList devices, std::int64_t homeId);
  // The same for groups.
  void updateGroupList(GroupList groups, std::int64_t homeId);
  // The relation tree of "kavo.m.my.group.device.relation.list": type text
  // -> nodes {"id", "children": same shape}. Type 2 gives the home's room
  // list, type 5 group members, type 3 mesh group addresses.
  void updateRelations(vx::Value relations, std::int64_t homeId);
  // The sort list of "kavo.m.my.group.device.sort.list": entries with
  // "bizId", "bizType" (6 device, 5 group), "roomId", "displayOrder",
  // "homeDisplayOrder"; room placement and both orders.
  void updateDeviceOrGroupOrder(vx::Value sortList, std::int64_t homeId);
  // Replaces the content of one room: entries {"type", "id", "displayOrder"}.
  void updateRoomRelationWithDeviceGroupList(vx::Value entries, std::int64_t roomId);
  // Moves a device (group) out of every room into this one.
  void addRoomDeviceRelationWithDeviceId(const std::string& devId, std::int64_t homeId, std::int64_t roomId);
  void addRoomGroupRelationWithGroupId(std::int64_t groupId, std::int64_t homeId, std::int64_t roomId);
  // Takes a device (group) out of every room; the room id is not used.
  void removeRoomDeviceRelationWithDevId(const std::string& devId, std::int64_t roomId);
  void removeRoomGroupRelationWithGroupId(std::int64_t groupId, std::int64_t roomId);
  // Forgets a held home, its rooms, its own (not shared) devices and groups
  // and its meshes, unsubscribes their topics and the home's, then posts
  // kNotificationHomeRemoved {"homeId": number}. A home not held: nothing.
  void removeHome(std::int64_t homeId);
  // Sets a group's member list in the device core cache, then (unless
  // shouldNotify is false) posts the group update {"groupId"}.
  void updateDeviceGroupRelationWithDeviceList(std::vector<std::string> devIds, std::int64_t groupId,
                                               bool shouldNotify = true);
  // Hands the list to the device core cache and keeps it for the home.
  void updateHomeDeviceOTARelationWithHomeId(std::int64_t homeId, OtaList otaList);
  // Resets the device core cache and empties every map, both queued ahead of
  // every write made after this call (so a sign-in's cached load survives).
  void reset();

  // ---- Forwarding operations (caller's thread, no queue hop here): set the
  // home on the record(s), which are not cached yet and so still the
  // caller's to change, and hand them to the device core cache, which
  // stores, subscribes and calls back deviceDidAdd / deviceListDidAdd /
  // groupDidAdd on the queue.
  void addDeviceModel(const std::shared_ptr<VXDeviceModel>& device, std::int64_t homeId);
  void addDeviceModelList(const std::vector<std::shared_ptr<VXDeviceModel>>& devices, std::int64_t homeId);
  void addGroupModel(const std::shared_ptr<VXGroupModel>& group, std::int64_t homeId);

  // ---- Reading operations (wait on the queue; refused from it)
  // All homes, displayOrder ascending.
  HomeList getHomeList();
  HomeRef getHomeInfoWithHomeId(std::int64_t homeId);
  // The home's listed rooms that have a record, displayOrder ascending.
  RoomList getRoomListWithHomeId(std::int64_t homeId);
  // Looked up by room id alone; the home id is not used.
  RoomRef getRoomInfoWithHomeId(std::int64_t homeId, std::int64_t roomId);
  // The home's listed devices that have a record, latest activeTime first.
  DeviceList getDeviceListWithHomeId(std::int64_t homeId);
  // The home's listed groups that have a record, latest time first.
  GroupList getGroupListWithHomeId(std::int64_t homeId);
  // The room's listed devices (groups) that have a record, in list order.
  DeviceList getDeviceListWithRoomId(std::int64_t roomId);
  GroupList getGroupListWithRoomId(std::int64_t roomId);
  std::optional<OtaList> getHomeDeviceOTARelationWithHomeId(std::int64_t homeId);
  // The first mesh of the home whose appKey is non-empty (SIG mesh asked)
  // or empty (the maker's mesh asked).
  std::shared_ptr<const VXMeshModel> getMeshModelWithHomeId(std::int64_t homeId, bool isSigMesh);

  // ---- The maps, for blocks running on the queue only
  HomeData& homeData() { return homeData_; }
  RoomData& roomData() { return roomData_; }
  RelationMap& homeRoomRelation() { return homeRoomRelation_; }
  RelationMap& homeDeviceRelation() { return homeDeviceRelation_; }
  RelationMap& homeGroupRelation() { return homeGroupRelation_; }
  RelationMap& roomGroupRelation() { return roomGroupRelation_; }
  RelationMap& roomDeviceRelation() { return roomDeviceRelation_; }
  OtaRelation& homedDviceOtaRelation() { return homedDviceOtaRelation_; }

  // ---- Sign-in, sign-out and the cache files
  // Observer of kNotificationLoginSuccess: reset, version check (a changed
  // or missing "kDefaultLastAppVersion" deletes the files), cached load,
  // join the MQTT channel.
  void loginAction();
  // Observer of kNotificationLogout: leave the MQTT channel, delete the
  // files, reset.
  void logoutAction();
  // Deletes the "home" folder with both cache files.
  void clearLocalCache();
  // Reads both cache files and applies them through the queued operations.
  // Must not run on the queue (it reads the device core cache once).
  void initLocalCacheData();
  // {"devices", "ruleDevices", "products"} -> the device list with the rule
  // devices not among the own devices in front, in rule order.
  static vx::Array deviceDictsMergeRuleDevicesToDevices(const vx::Dictionary& deviceDicts);

  // The user default holding the app version of the last sign-in.
  static constexpr const char* kDefaultLastAppVersion = "kDefaultLastAppVersion";

  // ---- MQTT topics
  // Channel delegate: on state 2 (connected) subscribeAllTopic; other
  // states do nothing. Called by the channel on the main queue.
  using KavoSmartMQTTChannelDelegate::mqttChannel;
  void mqttChannel(KavoSmartMQTTChannel& channel, std::int64_t connectState,
                   const std::optional<vx::Error>& error) override;
  void mqttChannelConnectState(std::int64_t state);
  // Signed in only: the topics of all homes, the user, all groups, all
  // devices (no gateway sub-devices) and all meshes. Not from the queue.
  void subscribeAllTopic();
  // Signed in only: the home's topic and its groups, devices (no gateway
  // sub-devices) and meshes, plus the shared groups and devices.
  void subscribeTopicWithHomeId(std::int64_t homeId);
  // The configured app key is one of the first-party app keys.
  static bool isKavoApp();
  // The first-party app keys (a build setting; two defaults built in). An
  // empty list restores the defaults.
  static void setFirstPartyAppKeys(std::vector<std::string> keys);
  static std::vector<std::string> firstPartyAppKeys();
  // The topic of every home: "m/ug/" + home id.
  static std::string homeTopic(std::int64_t homeId);

  // ---- Device core cache delegate (on the queue)
  void deviceDidAdd(const std::shared_ptr<const VXDeviceModel>& device) override;
  void deviceListDidAdd(const std::vector<std::shared_ptr<const VXDeviceModel>>& devices) override;
  void deviceDidRemove(const std::string& devId) override;
  void groupDidAdd(const std::shared_ptr<const VXGroupModel>& group) override;
  void groupDidRemove(const std::shared_ptr<const VXGroupModel>& group) override;

  // Test support: empties the maps, restores the settings, leaves the MQTT
  // channel, and hands the queue and the delegate role to the device core
  // cache again (after its own reset).
  static void resetForTesting();

 private:
  VXHomeDataCacheService();
  void attachToDeviceCoreCache();
  void clearMaps();
  // Waits on the queue for `body`; false (and an error log) from the queue.
  bool readSync(const char* operation, const std::function<void()>& body);
  // Runs `body` on the queue now: at once when already on it, else waiting.
  void changeSync(const std::function<void()>& body);
  void writeAsync(std::function<void(VXHomeDataCacheService&)> body);
  void groupRemovedOnQueue(const std::string& groupId);

  vx::DispatchQueuePtr serialQueue_;
  HomeData homeData_;
  RoomData roomData_;
  RelationMap homeRoomRelation_;
  RelationMap homeDeviceRelation_;
  RelationMap homeGroupRelation_;
  RelationMap roomGroupRelation_;
  RelationMap roomDeviceRelation_;
  OtaRelation homedDviceOtaRelation_;
  vx::ObserverToken loginToken_;
  vx::ObserverToken logoutToken_;
};
