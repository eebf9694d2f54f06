// The home data cache as the device core relies on it: it gives the device
// cache its queue and takes the delegate role, keeps the home and room id
// lists in step with devices and groups added and removed, and resets both
// caches at sign-in and sign-out.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "HomeCacheTestSupport.h"
#include "KavoSmartHomeKit/VXHomeCacheFiles.h"

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "vx/sys/RunLoop.h"

namespace homecache_test {
namespace {

using Relation = std::vector<std::string>;

// The payload dictionaries of one notification name.
class PayloadLog {
 public:
  explicit PayloadLog(std::string name) : log_(std::move(name)) {}
  std::vector<vx::Dictionary> objects() const {
    std::vector<vx::Dictionary> out;
    for (const vx::Value& object : log_.objects()) out.push_back(object.asDictionary());
    return out;
  }

 private:
  NotificationLog log_;
};

class HomeDataCache : public HomeCacheFixture {
 protected:
  // A copy of one of the maps, read on the queue.
  static Relation list(VXHomeDataCacheService::RelationMap& (VXHomeDataCacheService::*map)(), const std::string& key) {
    return relation(map, key);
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
  PayloadLog added(VXHomeNotifier::kNotificationGatewayListAdded);
  core().addDeviceModel(makeDevice("d1", 7));
  core().addDeviceModel(makeDevice("d1", 7));
  core().addDeviceModel(makeDevice("d2", 7), [](const auto&) {});  // a completion of its own: no callback
  flush();
  EXPECT_EQ(list(&VXHomeDataCacheService::homeDeviceRelation, "7"), Relation{"d1"});
  ASSERT_EQ(added.objects().size(), 2u);
  EXPECT_EQ(added.objects()[0], (vx::Dictionary{{"gwId", "d1"}}));
}

TEST_F(HomeDataCache, AddedListJoinsTheFirstRecordsHomeQuietly) {
  PayloadLog added(VXHomeNotifier::kNotificationGatewayListAdded);
  core().addDeviceModelList({makeDevice("a", 3), makeDevice("b", 4), makeDevice("a", 3)});
  flush();
  EXPECT_EQ(list(&VXHomeDataCacheService::homeDeviceRelation, "3"), (Relation{"a", "b"}));
  EXPECT_TRUE(added.objects().empty());
}

TEST_F(HomeDataCache, RemovedDeviceLeavesEveryRoomAndItsHome) {
  PayloadLog removed(VXHomeNotifier::kNotificationGatewayRemoved);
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
  PayloadLog created(VXHomeNotifier::KNotificationCreateGroup);
  PayloadLog removed(VXHomeNotifier::kNotificationGroupRemoved);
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

// Sign-in queues the reset before it applies the cached files, so the
// cached homes land after it; sign-out deletes the files before its reset
// runs, so no cached home outlives the user's session on disk.
TEST_F(HomeDataCache, SignInAppliesTheFilesAfterTheResetAndSignOutDeletesThemBeforeIt) {
  namespace fs = std::filesystem;
  KavoSmartSDK::sharedInstance()->setAppVersion("2.0");
  vx::UserDefaults::standard()->setObject(vx::Value("2.0"), VXHomeDataCacheService::kDefaultLastAppVersion);
  ASSERT_TRUE(VXHomeCacheFiles::writeHomeList(vx::Array{vx::Value(vx::Dictionary{{"gid", 5}, {"name", "cached"}})}).ok());
  home().updateHomesList({makeHome(6)});  // held before sign-in: must not survive it
  core().addDeviceModel(makeDevice("before", 6));
  flush();

  postLogin();
  flush();
  EXPECT_EQ(idsOf(home().getHomeList()), (Ids{"5"}));
  EXPECT_TRUE(core().getAllDeviceList().empty());
  EXPECT_TRUE(fs::exists(VXHomeCacheFiles::homeListPath()));

  // Hold the cache queue so the sign-out's queued reset waits behind us.
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false;
  bool cachedWhileHeld = false;
  home().serialQueue()->async([&] {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return release; });
    cachedWhileHeld = home().homeData().count("5") > 0;
  });
  postLogout();
  const bool filesGoneFirst = !fs::exists(VXHomeCacheFiles::folderPath());
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();
  flush();
  EXPECT_TRUE(filesGoneFirst);
  EXPECT_TRUE(cachedWhileHeld) << "the reset ran before the files were deleted";
  EXPECT_TRUE(home().getHomeList().empty());
}

}  // namespace
}  // namespace homecache_test
