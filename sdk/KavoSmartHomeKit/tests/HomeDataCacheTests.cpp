// The home data cache as the device core relies on it: it gives the device
// cache its queue and takes the delegate role, keeps the home and room id
// lists in step with devices and groups added and removed, and resets both
// caches at sign-in and sign-out.

#include <gtest/gtest.h>

#include <mutex>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "vx/sys/RunLoop.h"

namespace {

using Relation = std::vector<std::string>;

class NotificationLog {
 public:
  explicit NotificationLog(std::string name)
      : token_(vx::NotificationCenter::defaultCenter().addObserver(std::move(name), [this](const vx::Notification& n) {
          std::lock_guard lock(mutex_);
          objects_.push_back(n.object.asDictionary());
        })) {}
  std::vector<vx::Dictionary> objects() const {
    std::lock_guard lock(mutex_);
    return objects_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<vx::Dictionary> objects_;
  vx::ObserverToken token_;
};

std::shared_ptr<VXDeviceModel> makeDevice(const std::string& devId, std::int64_t homeId, double activeTime = 0) {
  auto device = std::make_shared<VXDeviceModel>();
  device->devId = devId;
  device->homeId = homeId;
  device->activeTime = activeTime;
  return device;
}

std::shared_ptr<VXGroupModel> makeGroup(const std::string& groupId, std::int64_t homeId) {
  auto group = std::make_shared<VXGroupModel>();
  group->groupId = groupId;
  group->homeId = homeId;
  return group;
}

class HomeDataCache : public ::testing::Test {
 protected:
  void SetUp() override {
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    VXHomeDataCacheService::load();
    VXHomeDataCacheService::resetForTesting();
  }
  void TearDown() override {
    flush();
    vx::RunLoop::main().runUntilIdle();
    VXHomeDataCacheService::resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
  }
  static VXHomeDataCacheService& home() { return *VXHomeDataCacheService::sharedInstance(); }
  static VXDeviceCoreCache& core() { return *VXDeviceCoreCache::sharedInstance(); }
  static void flush() { home().serialQueue()->sync([] {}); }
  // A copy of one of the maps, read on the queue.
  static Relation list(VXHomeDataCacheService::RelationMap& (VXHomeDataCacheService::*map)(), const std::string& key) {
    Relation copy;
    home().serialQueue()->sync([&] {
      auto& m = (home().*map)();
      if (auto it = m.find(key); it != m.end()) copy = it->second;
    });
    return copy;
  }
};

TEST_F(HomeDataCache, GivesTheDeviceCacheItsQueueAndIsItsDelegate) {
  auto queue = home().serialQueue();
  ASSERT_TRUE(queue);
  EXPECT_EQ(queue->label(), "com.kavo.kZDHomeDeviceServiceQueueName");
  EXPECT_EQ(core().serialQueue(), queue);
  EXPECT_EQ(core().delegate(), VXHomeDataCacheService::sharedInstance());
  EXPECT_EQ(home().coreCacheService(), VXDeviceCoreCache::sharedInstance());
}

TEST_F(HomeDataCache, AddedDeviceJoinsItsHomeOnceAndIsAnnounced) {
  NotificationLog added(VXHomeNotifier::kNotificationGatewayListAdded);
  core().addDeviceModel(makeDevice("d1", 7));
  core().addDeviceModel(makeDevice("d1", 7));
  core().addDeviceModel(makeDevice("d2", 7), [](const auto&) {});  // a completion of its own: no callback
  flush();
  EXPECT_EQ(list(&VXHomeDataCacheService::homeDeviceRelation, "7"), Relation{"d1"});
  ASSERT_EQ(added.objects().size(), 2u);
  EXPECT_EQ(added.objects()[0], (vx::Dictionary{{"gwId", "d1"}}));
}

TEST_F(HomeDataCache, AddedListJoinsTheFirstRecordsHomeQuietly) {
  NotificationLog added(VXHomeNotifier::kNotificationGatewayListAdded);
  core().addDeviceModelList({makeDevice("a", 3), makeDevice("b", 4), makeDevice("a", 3)});
  flush();
  EXPECT_EQ(list(&VXHomeDataCacheService::homeDeviceRelation, "3"), (Relation{"a", "b"}));
  EXPECT_TRUE(added.objects().empty());
}

TEST_F(HomeDataCache, RemovedDeviceLeavesEveryRoomAndItsHome) {
  NotificationLog removed(VXHomeNotifier::kNotificationGatewayRemoved);
  core().addDeviceModel(makeDevice("d1", 7));
  core().addDeviceModel(makeDevice("lonely", 0), [](const auto&) {});  // in no home list
  home().serialQueue()->sync([] {
    home().roomDeviceRelation()["100"] = {"d1", "x"};
    home().roomDeviceRelation()["101"] = {"d1"};
  });
  core().removeDeviceWithDevId("d1");
  core().removeDeviceWithDevId("lonely");
  flush();

  EXPECT_EQ(list(&VXHomeDataCacheService::roomDeviceRelation, "100"), Relation{"x"});
  EXPECT_TRUE(list(&VXHomeDataCacheService::roomDeviceRelation, "101").empty());
  EXPECT_TRUE(list(&VXHomeDataCacheService::homeDeviceRelation, "7").empty());
  ASSERT_EQ(removed.objects().size(), 2u);
  EXPECT_EQ(removed.objects()[0], (vx::Dictionary{{"gwId", "d1"}, {"homeId", "7"}}));
  EXPECT_EQ(removed.objects()[1], (vx::Dictionary{{"gwId", "lonely"}}));
}

TEST_F(HomeDataCache, GroupsJoinAndLeaveTheirHomeAndRooms) {
  NotificationLog created(VXHomeNotifier::KNotificationCreateGroup);
  NotificationLog removed(VXHomeNotifier::kNotificationGroupRemoved);
  core().addGroupModel(makeGroup("11", 7));
  core().addGroupModel(makeGroup("12", 0), [](const auto&) {});
  home().serialQueue()->sync([] { home().roomGroupRelation()["100"] = {"11"}; });
  core().removeGroupWithGroupId(11);
  core().removeGroupWithGroupId(12);
  flush();

  EXPECT_TRUE(list(&VXHomeDataCacheService::homeGroupRelation, "7").empty());
  EXPECT_TRUE(list(&VXHomeDataCacheService::roomGroupRelation, "100").empty());
  EXPECT_EQ(created.objects(), std::vector<vx::Dictionary>{(vx::Dictionary{{"groupId", "11"}})});
  ASSERT_EQ(removed.objects().size(), 2u);
  EXPECT_EQ(removed.objects()[0], (vx::Dictionary{{"groupId", "11"}, {"homeId", "7"}}));
  EXPECT_EQ(removed.objects()[1], (vx::Dictionary{{"groupId", "12"}, {"homeId", "0"}}));
}

TEST_F(HomeDataCache, HomeDevicesAreThoseListedAndCachedLatestFirst) {
  core().addDeviceModelList({makeDevice("old", 7, 1), makeDevice("new", 7, 5)});
  core().addDeviceModel(makeDevice("elsewhere", 8, 9));
  home().serialQueue()->sync([] { home().homeDeviceRelation()["7"].push_back("not-cached"); });
  auto devices = home().getDeviceListWithHomeId(7);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0]->devId, "new");
  EXPECT_EQ(devices[1]->devId, "old");
  // From the queue itself the read is refused instead of waiting forever.
  std::size_t inside = 99;
  home().serialQueue()->sync([&] { inside = home().getDeviceListWithHomeId(7).size(); });
  EXPECT_EQ(inside, 0u);
}

TEST_F(HomeDataCache, SignInAndSignOutResetBothCaches) {
  core().addDeviceModel(makeDevice("d1", 7));
  flush();

  vx::NotificationCenter::defaultCenter().post(kNotificationLogout);
  flush();
  EXPECT_TRUE(core().getAllDeviceList().empty());
  EXPECT_TRUE(list(&VXHomeDataCacheService::homeDeviceRelation, "7").empty());

  core().addDeviceModel(makeDevice("d2", 7));
  vx::NotificationCenter::defaultCenter().post(kNotificationLoginSuccess);
  flush();
  EXPECT_TRUE(core().getAllDeviceList().empty());
  EXPECT_EQ(core().delegate(), VXHomeDataCacheService::sharedInstance());
}

}  // namespace
