// The home list manager against the cloud stand-in on 127.0.0.1: what each
// call sends, what reaches the home data cache and the home list file after
// a success, that refusals change neither, the delegate's home and
// connection events, and the detail file on a home's removal.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/VXApiResultModel.h"
#include "KavoSmartHomeKit/VXHomeCacheFiles.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeListManager.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConfig.h"
#include "ServiceTestSupport.h"

namespace homesvc_test {

namespace {

class RecordingListDelegate : public VXHomeListManagerDelegate {
 public:
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::shared_ptr<const VXHomeModel> lastHome() const {
    std::lock_guard lock(mutex_);
    return home_;
  }
  void homeManager(VXHomeListManager&, const std::shared_ptr<const VXHomeModel>& home) override {
    std::lock_guard lock(mutex_);
    home_ = home;
    calls_.push_back("didAddHome " + (home ? std::to_string(home->homeId) : std::string("none")));
  }
  void homeManager(VXHomeListManager&, std::int64_t homeId) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("didRemoveHome " + std::to_string(homeId));
  }
  void serviceConnectedSuccess() override {
    std::lock_guard lock(mutex_);
    calls_.push_back("serviceConnectedSuccess");
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::shared_ptr<const VXHomeModel> home_;
};

std::shared_ptr<VXHomeModel> makeHome(std::int64_t homeId, std::int64_t order, const std::string& name = "Home") {
  auto home = std::make_shared<VXHomeModel>();
  home->homeId = homeId;
  home->displayOrder = order;
  home->name = name;
  return home;
}

std::vector<std::int64_t> idsOf(const std::vector<std::shared_ptr<const VXHomeModel>>& homes) {
  std::vector<std::int64_t> ids;
  for (const auto& home : homes) ids.push_back(home->homeId);
  return ids;
}

class HomeListTest : public ServiceCloudTest {
 protected:
  void SetUp() override {
    ServiceCloudTest::SetUp();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    VXHomeDataCacheService::load();
    VXHomeDataCacheService::resetForTesting();
    manager_ = std::make_shared<VXHomeListManager>();
    manager_->setDelegate(delegate_);
  }
  void TearDown() override {
    settle();
    manager_.reset();
    VXHomeDataCacheService::resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    drain();
    ServiceCloudTest::TearDown();
  }

  static VXHomeDataCacheService& homeCache() { return *VXHomeDataCacheService::sharedInstance(); }
  // Cache work queued so far has run, and what it posted (taken to the main
  // queue by the manager) has been handled.
  static void settle() {
    homeCache().serialQueue()->sync([] {});
    drain();
  }
  static void fileHomes(const std::vector<std::shared_ptr<const VXHomeModel>>& homes) {
    homeCache().updateHomesList(homes);
    settle();
  }
  // Waits for a call to end, then for the cache and the notifications.
  template <class O>
  static bool finished(const O& outcome) {
    const bool ended = waitForEnd(outcome);
    settle();
    return ended;
  }
  // The home list file, once the background write has made it.
  static std::optional<vx::Array> writtenHomeList() {
    std::optional<vx::Array> list;
    waitFor([&] {
      list = VXHomeCacheFiles::readHomeList();
      return list.has_value();
    });
    return list;
  }

  std::shared_ptr<VXHomeListManager> manager_;
  std::shared_ptr<RecordingListDelegate> delegate_ = std::make_shared<RecordingListDelegate>();
};

// Each call: the API, version and exact post data, and what success gets.
TEST_F(HomeListTest, EachCallSendsItsApiAndPostDataAndPassesRefusalsOn) {
  fileHomes({makeHome(7, 1), makeHome(8, 2)});
  auto homesValue = [](CallSink& sink) {
    return [&sink](const std::vector<std::shared_ptr<const VXHomeModel>>& homes) {
      vx::Array ids;
      for (const auto& home : homes) ids.emplace_back(home->homeId);
      sink.value()(vx::Value(std::move(ids)));
    };
  };
  const std::vector<ServiceCall> calls{
      // The cloud client puts an empty post data on the wire as none.
      {"list", [&](CallSink& s) { manager_->getHomeListWithSuccess(homesValue(s), s.failure()); },
       "kavo.m.location.list", "4.0", nullptr, R"([{"gid":7},{"groupId":9}])", R"([7,9])"},
      {"add", [&](CallSink& s) {
         manager_->addHomeWithName("Cabin", "", {"Kitchen", "Hall"}, 30.25, 0, s.value(), s.failure());
       },
       "kavo.m.location.add", "2.0", R"({"name":"Cabin","rooms":["Kitchen","Hall"],"lat":30.25,"lon":0.0})",
       R"({"gid":"31","displayOrder":4})", "31"},
      {"sort", [&](CallSink& s) {
         manager_->sortHomeList({makeHome(8, 0), nullptr, makeHome(7, 0)}, s.done(), s.failure());
       },
       "kavo.m.location.sort", "1.0", R"({"gids":[8,7]})", R"([{"id":8,"displayOrder":1},{"id":7,"displayOrder":2}])",
       nullptr},
      {"accept", [&](CallSink& s) { manager_->joinFamilyWithHomeId(7, true, s.value(), s.failure()); },
       "kavo.m.group.member.process", "1.0", R"({"gid":7,"action":true})", "true", "true"},
      {"decline", [&](CallSink& s) { manager_->joinFamilyWithHomeId(8, false, s.value(), s.failure()); },
       "kavo.m.group.member.process", "1.0", R"({"gid":8,"action":false})", "false", "false"},
  };
  for (const auto& c : calls) expectCall(c);
  for (const auto& c : calls) expectRefusalPassedOn(c);
}

TEST_F(HomeListTest, RefusalsChangeNeitherTheCacheNorTheFiles) {
  auto pending = makeHome(7, 1);
  pending->dealStatus = kVXHomeDealStatusInvited;
  fileHomes({pending, makeHome(8, 2)});
  for (const char* api : {"kavo.m.location.list", "kavo.m.location.add", "kavo.m.location.sort",
                          "kavo.m.group.member.process"}) {
    cloud_.setAnswer(api, CloudAnswer::error("REFUSED", "no"));
  }
  Outcome<const std::vector<std::shared_ptr<const VXHomeModel>>&> list;
  Outcome<std::int64_t> add;
  Outcome<> sort;
  Outcome<bool> join;
  manager_->getHomeListWithSuccess(list.success(), list.failure());
  manager_->addHomeWithName("New", "", {}, 0, 0, add.success(), add.failure());
  manager_->sortHomeList({makeHome(8, 0)}, sort.success(), sort.failure());
  manager_->joinFamilyWithHomeId(7, true, join.success(), join.failure());
  ASSERT_TRUE(finished(list));
  ASSERT_TRUE(finished(add));
  ASSERT_TRUE(finished(sort));
  ASSERT_TRUE(finished(join));
  EXPECT_EQ(list.failures + add.failures + sort.failures + join.failures, 4);
  EXPECT_EQ(idsOf(manager_->homes()), (std::vector<std::int64_t>{7, 8}));
  EXPECT_EQ(pending->dealStatus, kVXHomeDealStatusInvited);
  EXPECT_EQ(pending->displayOrder, 1);
  EXPECT_FALSE(VXHomeCacheFiles::readHomeList());
  EXPECT_TRUE(delegate_->calls().empty());
}

TEST_F(HomeListTest, AFetchedListReplacesTheCachedHomesAndIsWrittenAsReceived) {
  fileHomes({makeHome(1, 0, "Old")});
  const auto answer = json(R"([{"gid":20,"name":"B","displayOrder":2,"dealStatus":1,"rooms":[{"id":1}]},
                               {"groupId":10,"groupName":"A","displayOrder":1,"lat":30.5}])");
  cloud_.setAnswer("kavo.m.location.list", CloudAnswer::success(answer));
  Outcome<const std::vector<std::shared_ptr<const VXHomeModel>>&> outcome;
  manager_->getHomeListWithSuccess(outcome.success(), outcome.failure());
  ASSERT_TRUE(finished(outcome));
  ASSERT_EQ(outcome.successes, 1) << outcome.error.description();
  EXPECT_TRUE(outcome.onMainThread);
  // Success gets the answer's order; `homes` the sorted view.
  EXPECT_EQ(idsOf(outcome.value()), (std::vector<std::int64_t>{20, 10}));
  EXPECT_EQ(idsOf(manager_->homes()), (std::vector<std::int64_t>{10, 20}));
  EXPECT_FALSE(homeCache().getHomeInfoWithHomeId(1));
  auto a = homeCache().getHomeInfoWithHomeId(10);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name, "A");
  EXPECT_DOUBLE_EQ(a->latitude, 30.5);
  // The file holds the answer itself, keys the records do not keep included.
  const auto file = writtenHomeList();
  ASSERT_TRUE(file);
  EXPECT_EQ(vx::Value(*file), answer);
}

TEST_F(HomeListTest, AnEmptyListEmptiesTheCacheAndIsWrittenEmpty) {
  fileHomes({makeHome(1, 0)});
  cloud_.setAnswer("kavo.m.location.list", CloudAnswer::success(vx::Array{}));
  Outcome<const std::vector<std::shared_ptr<const VXHomeModel>>&> outcome;
  manager_->getHomeListWithSuccess(outcome.success(), outcome.failure());
  ASSERT_TRUE(finished(outcome));
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_TRUE(outcome.value().empty());
  EXPECT_TRUE(manager_->homes().empty());
  const auto file = writtenHomeList();
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->empty());
}

// An answer of another shape is no home list: emptying the user's homes on
// it would lose them until the next fetch.
TEST_F(HomeListTest, AListAnswerThatIsNoListFailsAndKeepsTheHomes) {
  fileHomes({makeHome(1, 0)});
  cloud_.setAnswer("kavo.m.location.list", CloudAnswer::success(json(R"({"gid":5})")));
  Outcome<const std::vector<std::shared_ptr<const VXHomeModel>>&> outcome;
  manager_->getHomeListWithSuccess(outcome.success(), outcome.failure());
  ASSERT_TRUE(finished(outcome));
  EXPECT_EQ(outcome.successes, 0);
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error.code(), kVXBaseKitErrorResponseType);
  EXPECT_EQ(idsOf(manager_->homes()), std::vector<std::int64_t>{1});
  EXPECT_FALSE(VXHomeCacheFiles::readHomeList());
}

TEST_F(HomeListTest, ANewHomeIsCachedJoinedAndAnnouncedOnce) {
  fileHomes({makeHome(7, 1, "Kept")});
  cloud_.setAnswer("kavo.m.location.add", CloudAnswer::success(json(R"({"gid":31,"displayOrder":4})")));
  Outcome<std::int64_t> added;
  manager_->addHomeWithName("Cabin", "Lake", {}, 30.25, 120.5, added.success(), added.failure());
  ASSERT_TRUE(finished(added));
  ASSERT_EQ(added.successes, 1);
  EXPECT_EQ(added.value(), 31);
  auto home = homeCache().getHomeInfoWithHomeId(31);
  ASSERT_TRUE(home);
  EXPECT_EQ(home->name, "Cabin");
  EXPECT_EQ(home->geoName, "Lake");
  EXPECT_DOUBLE_EQ(home->latitude, 30.25);
  EXPECT_DOUBLE_EQ(home->longitude, 120.5);
  EXPECT_EQ(home->displayOrder, 4);
  EXPECT_EQ(home->dealStatus, kVXHomeDealStatusJoined);
  EXPECT_EQ(delegate_->calls(), std::vector<std::string>{"didAddHome 31"});
  EXPECT_EQ(delegate_->lastHome(), home);

  // A home the cache holds already is neither replaced nor announced again.
  auto kept = homeCache().getHomeInfoWithHomeId(7);
  cloud_.setAnswer("kavo.m.location.add", CloudAnswer::success(json(R"({"gid":7,"displayOrder":9})")));
  Outcome<std::int64_t> again;
  manager_->addHomeWithName("Other", "", {}, 0, 0, again.success(), again.failure());
  ASSERT_TRUE(finished(again));
  ASSERT_EQ(again.successes, 1);
  EXPECT_EQ(again.value(), 7);
  EXPECT_EQ(homeCache().getHomeInfoWithHomeId(7), kept);
  EXPECT_EQ(kept->name, "Kept");
  EXPECT_EQ(delegate_->calls().size(), 1u);
}

TEST_F(HomeListTest, SortingKeepsOnlyTheAnsweredCachedHomesInTheirNewOrder) {
  auto a = makeHome(1, 1), b = makeHome(2, 2), c = makeHome(3, 3);
  fileHomes({a, b, c});
  cloud_.setAnswer("kavo.m.location.sort",
                   CloudAnswer::success(json(R"([{"id":3,"displayOrder":1},{"displayOrder":0},
                                                 {"id":"1","displayOrder":"2"},{"id":404,"displayOrder":3}])")));
  auto notCached = makeHome(1, 50);  // a copy: only the cached record changes
  Outcome<> outcome;
  manager_->sortHomeList({c, notCached}, outcome.success(), outcome.failure());
  ASSERT_TRUE(finished(outcome));
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(idsOf(manager_->homes()), (std::vector<std::int64_t>{3, 1}));
  EXPECT_EQ(homeCache().getHomeInfoWithHomeId(3)->displayOrder, 1);
  EXPECT_EQ(homeCache().getHomeInfoWithHomeId(1)->displayOrder, 2);
  EXPECT_EQ(c->displayOrder, 3) << "a record handed out before stays whole";
  EXPECT_EQ(notCached->displayOrder, 50);
  EXPECT_FALSE(homeCache().getHomeInfoWithHomeId(2));  // left out by the answer
  EXPECT_FALSE(homeCache().getHomeInfoWithHomeId(404));
}

TEST_F(HomeListTest, ASortAnswerThatIsNoListLeavesTheHomesAlone) {
  fileHomes({makeHome(1, 1), makeHome(2, 2)});
  cloud_.setAnswer("kavo.m.location.sort", CloudAnswer::success(vx::Value(true)));
  Outcome<> outcome;
  manager_->sortHomeList({makeHome(2, 0), makeHome(1, 0)}, outcome.success(), outcome.failure());
  ASSERT_TRUE(finished(outcome));
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(idsOf(manager_->homes()), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(HomeListTest, AcceptingMarksTheCachedHomeJoinedAndDecliningLeavesIt) {
  auto invited = makeHome(7, 1);
  invited->dealStatus = kVXHomeDealStatusInvited;
  fileHomes({invited});
  cloud_.setAnswer("kavo.m.group.member.process", CloudAnswer::success(vx::Value(true)));
  Outcome<bool> declined;
  manager_->joinFamilyWithHomeId(7, false, declined.success(), declined.failure());
  ASSERT_TRUE(finished(declined));
  ASSERT_EQ(declined.successes, 1);
  EXPECT_TRUE(declined.value());
  EXPECT_EQ(invited->dealStatus, kVXHomeDealStatusInvited);

  Outcome<bool> accepted, unknown;
  manager_->joinFamilyWithHomeId(7, true, accepted.success(), accepted.failure());
  manager_->joinFamilyWithHomeId(99, true, unknown.success(), unknown.failure());
  ASSERT_TRUE(finished(accepted));
  ASSERT_TRUE(finished(unknown));
  EXPECT_EQ(accepted.successes + unknown.successes, 2);
  EXPECT_EQ(homeCache().getHomeInfoWithHomeId(7)->dealStatus, kVXHomeDealStatusJoined);
  EXPECT_FALSE(homeCache().getHomeInfoWithHomeId(99));
}

TEST_F(HomeListTest, ARemovedHomeIsReportedAndTakesTheDetailFileOnlyWhenItHoldsIt) {
  fileHomes({makeHome(7, 1), makeHome(8, 2)});
  ASSERT_TRUE(VXHomeCacheFiles::writeHomeDetail(7, {}).ok());
  homeCache().removeHome(8);
  settle();
  EXPECT_EQ(delegate_->calls(), std::vector<std::string>{"didRemoveHome 8"});
  EXPECT_TRUE(std::filesystem::exists(VXHomeCacheFiles::homeDetailPath()));

  homeCache().removeHome(7);
  settle();
  EXPECT_EQ(delegate_->calls(), (std::vector<std::string>{"didRemoveHome 8", "didRemoveHome 7"}));
  EXPECT_FALSE(std::filesystem::exists(VXHomeCacheFiles::homeDetailPath()));
}

TEST_F(HomeListTest, HomeNoticesWithTheIdAsNumberOrTextAreRead) {
  vx::NotificationCenter::defaultCenter().post(kNotificationHomeRemoved, json(R"({"homeId":"12"})"));
  vx::NotificationCenter::defaultCenter().post(kNotificationHomeAdded, json(R"({"homeId":13})"));
  settle();
  EXPECT_EQ(delegate_->calls(), (std::vector<std::string>{"didRemoveHome 12", "didAddHome none"}));
}

TEST_F(HomeListTest, OnlyTheConnectedStateTellsTheDelegateAndOnlyOnce) {
  auto& channel = KavoSmartMQTTChannel::sharedInstance();
  for (std::int64_t state : {0, 1, 3, 4, 5}) manager_->mqttChannel(channel, state, std::nullopt);
  EXPECT_TRUE(delegate_->calls().empty());

  // Through the channel: one registration, even with the delegate set again.
  manager_->setDelegate(delegate_);
  VXMQTTConfig config;
  config.setClientId("client-1");
  config.setMbHost("127.0.0.1");
  config.setPort(1883);
  channel.startConnectToHostWithMqttConfig(config);
  drain();
  channel.sessionHandleEvent(5, std::nullopt);  // closed
  drain();
  EXPECT_TRUE(delegate_->calls().empty());
  channel.sessionHandleEvent(0, std::nullopt);  // connected
  drain();
  EXPECT_EQ(delegate_->calls(), std::vector<std::string>{"serviceConnectedSuccess"});
}

// A released manager is off every notification.
TEST_F(HomeListTest, AReleasedManagerHearsNothing) {
  manager_.reset();
  vx::NotificationCenter::defaultCenter().post(kNotificationHomeAdded, json(R"({"homeId":"13"})"));
  vx::NotificationCenter::defaultCenter().post(kNotificationHomeRemoved, json(R"({"homeId":13})"));
  settle();
  EXPECT_TRUE(delegate_->calls().empty());
}

}  // namespace
}  // namespace homesvc_test
