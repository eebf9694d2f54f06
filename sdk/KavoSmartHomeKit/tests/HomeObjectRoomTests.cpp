// The room object against an in-process cloud transport: creation from the
// cache, what each change sends, the cache step and the notification that
// follow a success (in that order, before success runs), and that failures
// and released objects never move anything into the wrong room.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "HomeObjectTestSupport.h"
#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartHomeKit/VXRoomFacade.h"
#include "KavoSmartHomeKit/VXRoomRequestService.h"
#include "KavoSmartHomeKit/VXUploadService.h"
#include "vx/testing/LoopbackHttpServer.h"
#include "vx/ui/Image.h"

namespace homeobj_test {
using vx::testing::HttpServerRequest;
using vx::testing::HttpServerResponse;
using vx::testing::LoopbackHttpServer;

namespace {

constexpr std::int64_t kRoomHome = 4200;

class HomeObjectRoomTest : public HomeObjectFixture {
 protected:
  void SetUp() override {
    HomeObjectFixture::SetUp();
    fileHome(kRoomHome, {makeRoom(11, "Kitchen", 1), makeRoom(12, "Hall", 2)});
    storeDevices({makeDevice("d1", kRoomHome), makeDevice("d2", kRoomHome)});
    storeGroups({makeGroup("12", kRoomHome), makeGroup("34", kRoomHome)});
    homeCache().addRoomDeviceRelationWithDeviceId("d1", kRoomHome, 12);
    homeCache().addRoomGroupRelationWithGroupId(34, kRoomHome, 12);
    flush();
    room_ = VXRoomFacade::roomWithRoomId(11, kRoomHome);
    ASSERT_TRUE(room_);
  }
  void TearDown() override {
    room_.reset();
    HomeObjectFixture::TearDown();
  }

  static std::vector<std::string> devIds(std::int64_t roomId) {
    std::vector<std::string> ids;
    for (const auto& d : homeCache().getDeviceListWithRoomId(roomId)) ids.push_back(d->devId);
    return ids;
  }
  static std::vector<std::string> groupIds(std::int64_t roomId) {
    std::vector<std::string> ids;
    for (const auto& g : homeCache().getGroupListWithRoomId(roomId)) ids.push_back(g->groupId);
    return ids;
  }

  std::shared_ptr<VXRoomFacade> room_;
};

TEST_F(HomeObjectRoomTest, ARoomObjectExistsOnlyForACachedRoomOtherThanZero) {
  homeCache().updateRoomModel(makeRoom(0, "Zero"), kRoomHome);
  flush();
  EXPECT_FALSE(VXRoomFacade::roomWithRoomId(0, kRoomHome));
  EXPECT_FALSE(VXRoomFacade::initWithRoomId(0, kRoomHome));
  EXPECT_FALSE(VXRoomFacade::roomWithRoomId(77, kRoomHome));

  homeCache().updateRoomModel(makeRoom(77, "Later"), kRoomHome);
  flush();
  auto later = VXRoomFacade::roomWithRoomId(77, kRoomHome);
  ASSERT_TRUE(later);
  EXPECT_NE(later, VXRoomFacade::roomWithRoomId(77, kRoomHome));
  EXPECT_EQ(later->roomModel(), homeCache().getRoomInfoWithHomeId(kRoomHome, 77));
}

TEST_F(HomeObjectRoomTest, ReadsComeFromTheCacheAtEveryRead) {
  auto hall = VXRoomFacade::roomWithRoomId(12, kRoomHome);
  ASSERT_TRUE(hall);
  ASSERT_EQ(hall->deviceList().size(), 1u);
  EXPECT_EQ(hall->deviceList()[0]->devId, "d1");
  ASSERT_EQ(hall->groupList().size(), 1u);
  EXPECT_EQ(hall->groupList()[0]->groupId, "34");
  EXPECT_TRUE(room_->deviceList().empty());

  homeCache().addRoomDeviceRelationWithDeviceId("d1", kRoomHome, 11);
  flush();
  EXPECT_TRUE(hall->deviceList().empty());
  ASSERT_EQ(room_->deviceList().size(), 1u);
  EXPECT_EQ(room_->roomModel()->name, "Kitchen");
}

TEST_F(HomeObjectRoomTest, ARenameShowsInTheCacheAndIsAnnouncedBeforeSuccessRuns) {
  transport().answer("kavo.m.room.update", true);
  NotificationLog renamed(kNotificationRoomRename);
  std::string nameSeenBySuccess;
  std::size_t noticesSeenBySuccess = 0;
  Outcome<> outcome;
  room_->updateRoomName(
      "Den",
      [&] {
        nameSeenBySuccess = homeCache().getRoomInfoWithHomeId(kRoomHome, 11)->name;
        noticesSeenBySuccess = renamed.count();
        outcome.success()();
      },
      outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(vx::Value(onlyPost("kavo.m.room.update", "1.0")), json(R"({"roomId":11,"name":"Den"})"));
  EXPECT_EQ(nameSeenBySuccess, "Den");
  EXPECT_EQ(noticesSeenBySuccess, 1u);
  ASSERT_EQ(renamed.count(), 1u);
  EXPECT_EQ(renamed.objects()[0], json(R"({"roomId":11,"homeId":4200})"));
  EXPECT_TRUE(renamed.objects()[0]["roomId"].isInt());
}

struct RelationCase {
  const char* name;
  std::function<void(VXRoomFacade&, VXRoomSuccess, VXRoomFailure)> call;
  const char* api;
  const char* post;
  std::vector<std::string> kitchenDevices, hallDevices, kitchenGroups, hallGroups;
};

class HomeObjectRoomRelationTest : public HomeObjectRoomTest, public ::testing::WithParamInterface<RelationCase> {};

TEST_P(HomeObjectRoomRelationTest, SendsTheRelationAndMovesItInTheCacheAfterSuccess) {
  const auto& c = GetParam();
  transport().answer(c.api, true);
  NotificationLog relation(kNotificationRoomRelation);
  Outcome<> outcome;
  c.call(*room_, outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1) << c.name;
  EXPECT_EQ(vx::Value(onlyPost(c.api, "1.0")), json(c.post)) << c.name;
  EXPECT_EQ(devIds(11), c.kitchenDevices) << c.name;
  EXPECT_EQ(devIds(12), c.hallDevices) << c.name;
  EXPECT_EQ(groupIds(11), c.kitchenGroups) << c.name;
  EXPECT_EQ(groupIds(12), c.hallGroups) << c.name;
  ASSERT_EQ(relation.count(), 1u) << c.name;
  EXPECT_EQ(relation.objects()[0], json(R"({"roomId":11,"homeId":4200})")) << c.name;
}

using Strings = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    Changes, HomeObjectRoomRelationTest,
    ::testing::Values(
        RelationCase{"add_device", [](VXRoomFacade& r, VXRoomSuccess s, VXRoomFailure f) {
                       r.addDeviceWithDeviceId("d1", s, f);
                     },
                     "kavo.m.device.relation.save", R"({"parentId":11,"parentType":4,"bizId":"d1","bizType":6})",
                     Strings{"d1"}, Strings{}, Strings{}, Strings{"34"}},
        RelationCase{"remove_device", [](VXRoomFacade& r, VXRoomSuccess s, VXRoomFailure f) {
                       r.removeDeviceWithDeviceId("d1", s, f);
                     },
                     "kavo.m.device.relation.delete", R"({"parentId":11,"parentType":4,"bizId":"d1","bizType":6})",
                     Strings{}, Strings{}, Strings{}, Strings{"34"}},
        // The group id is sent as the text it was given and found in the
        // cache as the number.
        RelationCase{"add_group", [](VXRoomFacade& r, VXRoomSuccess s, VXRoomFailure f) {
                       r.addGroupWithGroupId("34", s, f);
                     },
                     "kavo.m.device.relation.save", R"({"parentId":11,"parentType":4,"bizId":"34","bizType":5})",
                     Strings{}, Strings{"d1"}, Strings{"34"}, Strings{}},
        RelationCase{"remove_group", [](VXRoomFacade& r, VXRoomSuccess s, VXRoomFailure f) {
                       r.removeGroupWithGroupId("34", s, f);
                     },
                     "kavo.m.device.relation.delete", R"({"parentId":11,"parentType":4,"bizId":"34","bizType":5})",
                     Strings{}, Strings{"d1"}, Strings{}, Strings{}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeObjectRoomTest, AGroupIdThatIsNoNumberIsSentButMovesNothing) {
  transport().answer("kavo.m.device.relation.save", true);
  Outcome<> outcome;
  room_->addGroupWithGroupId("twelve", outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(onlyPost("kavo.m.device.relation.save", "1.0").at("bizId"), vx::Value("twelve"));
  EXPECT_EQ(groupIds(12), Strings{"34"});
  EXPECT_TRUE(groupIds(11).empty());
}

TEST_F(HomeObjectRoomTest, FailuresReachTheCallerAndLeaveCacheAndNotificationsAlone) {
  const vx::Error refusal(kKavoSmartSDKErrorDomain, 1007, "refused");
  for (const char* api : {"kavo.m.device.relation.save", "kavo.m.device.relation.delete", "kavo.m.room.update",
                          "kavo.m.device.relations.selected.save", "kavo.m.room.background.update"}) {
    transport().fail(api, refusal);
  }
  NotificationLog relation(kNotificationRoomRelation);
  NotificationLog renamed(kNotificationRoomRename);
  std::vector<vx::Error> errors;
  int successes = 0;
  auto ok = [&] { ++successes; };
  auto failed = [&](const vx::Error& e) { errors.push_back(e); };
  room_->addDeviceWithDeviceId("d1", ok, failed);
  room_->removeDeviceWithDeviceId("d1", ok, failed);
  room_->addGroupWithGroupId("34", ok, failed);
  room_->removeGroupWithGroupId("34", ok, failed);
  room_->updateRoomName("Den", ok, failed);
  room_->saveBatchRoomRelationWithDeviceGroupList({"d1"}, ok, failed);
  room_->updateIconWithCloudKey("room/k.png", ok, failed);
  drain();
  EXPECT_EQ(successes, 0);
  ASSERT_EQ(errors.size(), 7u);
  for (const auto& e : errors) EXPECT_EQ(e.code(), 1007);
  EXPECT_EQ(devIds(12), Strings{"d1"});
  EXPECT_EQ(groupIds(12), Strings{"34"});
  EXPECT_EQ(room_->roomModel()->name, "Kitchen");
  EXPECT_EQ(relation.count(), 0u);
  EXPECT_EQ(renamed.count(), 0u);
  EXPECT_TRUE(transport().callsOf("kavo.m.api.batch.invoke").empty());
}

TEST_F(HomeObjectRoomTest, ABatchSendsOnlyKnownIdsDevicesAsSixGroupsAsFiveAndAppliesTheAnswer) {
  transport().answer("kavo.m.device.relations.selected.save",
                     json(R"([{"id":"d2","type":6,"displayOrder":3},{"id":"12","type":5,"displayOrder":4}])"));
  NotificationLog relation(kNotificationRoomRelation);
  Outcome<> outcome;
  room_->saveBatchRoomRelationWithDeviceGroupList({"d2", "unknown", "12"}, outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1);
  const auto post = onlyPost("kavo.m.device.relations.selected.save", "2.0");
  EXPECT_EQ(post.at("parentId"), vx::Value(11));
  EXPECT_EQ(post.at("parentType"), vx::Value(4));
  EXPECT_EQ(post.at("onlyParent"), vx::Value(true));
  ASSERT_TRUE(post.at("bizs").isString());  // JSON text, not a list
  EXPECT_EQ(json(post.at("bizs").asString()), json(R"([{"id":"d2","type":6},{"id":"12","type":5}])"));
  EXPECT_EQ(devIds(11), Strings{"d2"});
  EXPECT_EQ(groupIds(11), Strings{"12"});
  EXPECT_EQ(core().getDeviceInfoWithDevId("d2")->displayOrder, 3);
  EXPECT_EQ(relation.count(), 1u);
}

TEST_F(HomeObjectRoomTest, ABatchOfOnlyUnknownIdsStillGoesOutWithAnEmptyList) {
  transport().answer("kavo.m.device.relations.selected.save", vx::Array{});
  Outcome<> outcome;
  room_->saveBatchRoomRelationWithDeviceGroupList({"ghost", "999"}, outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(onlyPost("kavo.m.device.relations.selected.save", "2.0").at("bizs"), vx::Value("[]"));
}

TEST_F(HomeObjectRoomTest, TheIconKeyIsRecordedThenTheHomeIsReloaded) {
  transport().answer("kavo.m.room.background.update", true);
  transport().answer("kavo.m.location.get",
                     json(R"({"gid":4200,"name":"Home","rooms":[{"id":11,"name":"Kitchen","background":"https://s/k.png"},
                                                                {"id":12,"name":"Hall"}]})"));
  Outcome<> outcome;
  std::string iconSeenBySuccess;
  room_->updateIconWithCloudKey(
      "room/key-1.png",
      [&] {
        iconSeenBySuccess = homeCache().getRoomInfoWithHomeId(kRoomHome, 11)->iconUrl;
        outcome.success()();
      },
      outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1) << outcome.error.description();
  EXPECT_EQ(vx::Value(onlyPost("kavo.m.room.background.update", "1.0")),
            json(R"({"roomId":11,"background":"room/key-1.png"})"));
  EXPECT_EQ(vx::Value(onlyPost("kavo.m.location.get", "3.1")), json(R"({"gid":4200})"));
  // The reload ends the operation: the new icon is cached when success runs.
  EXPECT_EQ(iconSeenBySuccess, "https://s/k.png");
}

class HomeObjectRoomIconTest : public HomeObjectRoomTest {
 protected:
  void SetUp() override {
    HomeObjectRoomTest::SetUp();
    // A PUT may be held until the test lets it answer.
    storage_.setFallback([this](const HttpServerRequest&) {
      putArrived_ = true;
      if (holdPut_) putReleased_.get_future().wait_for(std::chrono::seconds(5));
      return HttpServerResponse::text("", 200);
    });
    ASSERT_TRUE(storage_.start().ok());
    transport().answer("kavo.m.storage.upload.sign",
                       vx::Value::dict({{"url", storage_.url("/rooms/k.png?sig=1")}, {"cloudKey", "room/k.png"}}));
    transport().answer("kavo.m.room.background.update", true);
    transport().answer("kavo.m.location.get", json(R"({"gid":4200,"rooms":[{"id":11,"name":"Kitchen"}]})"));
  }
  void TearDown() override {
    storage_.stop();
    HomeObjectRoomTest::TearDown();
  }
  static vx::ImageRef picture() { return vx::Image::withColor(vx::Color::rgba(0, 1, 0, 1), {2, 2}); }

  LoopbackHttpServer storage_{LoopbackHttpServer::Scheme::Http};
  std::atomic<bool> holdPut_{false};
  std::atomic<bool> putArrived_{false};
  std::promise<void> putReleased_;
};

TEST_F(HomeObjectRoomIconTest, APictureIsUploadedForTheRoomAndItsCloudKeyRecorded) {
  Outcome<> outcome;
  room_->updateIcon(picture(), outcome.success(), outcome.failure());
  ASSERT_TRUE(waitFor([&] { return outcome.ended() > 0; }));
  ASSERT_EQ(outcome.successes, 1) << outcome.error.description();
  const auto sign = onlyPost("kavo.m.storage.upload.sign", "3.0");
  EXPECT_EQ(sign.at("biz"), vx::Value("room"));
  EXPECT_EQ(sign.at("type"), vx::Value("image"));
  const std::string fileName = sign.at("uploadFileName").asString();
  const auto dot = fileName.find('.');
  ASSERT_NE(dot, std::string::npos) << fileName;
  EXPECT_EQ(fileName.substr(dot + 7), ".png") << fileName;
  EXPECT_TRUE(std::all_of(fileName.begin(), fileName.begin() + static_cast<std::ptrdiff_t>(dot + 7),
                          [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) || ch == '.'; }))
      << fileName;
  const auto puts = storage_.receivedRequests();
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].body.substr(1, 3), "PNG");
  EXPECT_EQ(onlyPost("kavo.m.room.background.update", "1.0").at("background"), vx::Value("room/k.png"));
}

// The room screen may close while its picture uploads: nothing is recorded
// for it, and the caller still hears back.
TEST_F(HomeObjectRoomIconTest, ARoomReleasedDuringTheUploadRecordsNoIcon) {
  holdPut_ = true;
  Outcome<> outcome;
  room_->updateIcon(picture(), outcome.success(), outcome.failure());
  ASSERT_TRUE(waitFor([&] { return putArrived_.load(); }));
  room_.reset();
  putReleased_.set_value();
  ASSERT_TRUE(waitFor([&] { return outcome.ended() > 0; }));
  EXPECT_EQ(outcome.successes, 0);
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error, VXUploadService::uploaderReleasedError());
  EXPECT_TRUE(transport().callsOf("kavo.m.room.background.update").empty());
}

TEST_F(HomeObjectRoomTest, IconFileNamesAreTheSecondsWithSixDecimals) {
  EXPECT_EQ(VXRoomFacade::iconFileName(1700000000.25), "1700000000.250000.png");
  EXPECT_EQ(VXRoomFacade::iconFileName(0), "0.000000.png");
}

// A room screen may close while its call is under way: the cloud has changed,
// so the cache follows, under the room the call was made for.
TEST_F(HomeObjectRoomTest, AnswersAfterTheObjectIsGoneChangeOnlyItsOwnRoom) {
  transport().hold("kavo.m.device.relation.save");
  transport().hold("kavo.m.room.update");
  NotificationLog relation(kNotificationRoomRelation);
  Outcome<> moved, renamed;
  room_->addDeviceWithDeviceId("d2", moved.success(), moved.failure());
  room_->updateRoomName("Den", renamed.success(), renamed.failure());
  room_.reset();
  drain();
  transport().finishPending("kavo.m.device.relation.save", vx::Value(true));
  transport().finishPending("kavo.m.room.update", vx::Value(true));
  drain();
  EXPECT_EQ(moved.successes, 1);
  EXPECT_EQ(renamed.successes, 1);
  EXPECT_EQ(devIds(11), Strings{"d2"});
  EXPECT_EQ(homeCache().getRoomInfoWithHomeId(kRoomHome, 11)->name, "Den");
  EXPECT_EQ(homeCache().getRoomInfoWithHomeId(kRoomHome, 12)->name, "Hall");
  ASSERT_EQ(relation.count(), 1u);
  EXPECT_EQ(relation.objects()[0], json(R"({"roomId":11,"homeId":4200})"));
}

}  // namespace
}  // namespace homeobj_test
