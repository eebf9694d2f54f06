// The home object's operations against an in-process cloud transport: what
// each call sends, what reaches the caches and the delegate after success,
// and that failures change nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "HomeObjectTestSupport.h"
#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartDeviceCoreKit/VXDeviceOtaStatusModel.h"
#include "KavoSmartHomeKit/VXAddMemberRequestModel.h"
#include "KavoSmartHomeKit/VXHomeFacade.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartHomeKit/VXUploadService.h"
#include "KavoSmartHomeKit/VXWeatherModel.h"
#include "vx/testing/LoopbackHttpServer.h"
#include "vx/ui/Image.h"

namespace homeobj_test {
using vx::testing::HttpServerRequest;
using vx::testing::HttpServerResponse;
using vx::testing::LoopbackHttpServer;

namespace {


class HomeFacadeTest : public HomeObjectFixture {
 protected:
  void SetUp() override {
    HomeObjectFixture::SetUp();
    fileHome(kHome, {makeRoom(11, "Kitchen", 1), makeRoom(12, "Hall", 2)});
    home_ = VXHomeFacade::homeWithHomeId(kHome);
    home_->setDelegate(delegate_);
  }
  void TearDown() override {
    home_.reset();
    HomeObjectFixture::TearDown();
  }

  static std::vector<std::int64_t> roomIds(const std::vector<std::shared_ptr<const VXRoomModel>>& rooms) {
    std::vector<std::int64_t> ids;
    for (const auto& room : rooms) ids.push_back(room->roomId);
    return ids;
  }

  // The home's record as cached now.
  static std::shared_ptr<const VXHomeModel> record() { return homeCache().getHomeInfoWithHomeId(kHome); }
  std::shared_ptr<VXHomeFacade> home_;
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST_F(HomeFacadeTest, HomeObjectsAreNewEachTimeAndReadTheCacheAtEveryRead) {
  auto other = VXHomeFacade::homeWithHomeId(kHome);
  EXPECT_NE(other, home_);
  EXPECT_EQ(roomIds(other->roomList()), roomIds(home_->roomList()));
  EXPECT_EQ(roomIds(home_->roomList()), (std::vector<std::int64_t>{11, 12}));
  EXPECT_EQ(home_->homeModel(), record());

  // A change in the cache shows in the next read of both objects.
  homeCache().updateRoomModel(makeRoom(13, "Garage", 0), kHome);
  flush();
  EXPECT_EQ(roomIds(home_->roomList()), (std::vector<std::int64_t>{13, 11, 12}));
  EXPECT_EQ(roomIds(other->roomList()), roomIds(home_->roomList()));

  homeCache().updateHome(kHome, [](VXHomeModel& h) { h.geoName = "Riverside"; });
  EXPECT_EQ(other->geoName(), "Riverside");
  EXPECT_FALSE(VXHomeFacade::homeWithHomeId(999)->homeModel());
  EXPECT_EQ(VXHomeFacade::homeWithHomeId(999)->geoName(), "");
}

TEST_F(HomeFacadeTest, DevicesAndGroupsOfTheHomeComeFromTheCaches) {
  auto older = makeDevice("d-old", kHome);
  older->activeTime = 10;
  auto newer = makeDevice("d-new", kHome);
  newer->activeTime = 20;
  storeDevices({older, newer, makeDevice("d-elsewhere", 1)});
  auto group = makeGroup("71", kHome);
  storeGroups({group});
  onQueue([&] {
    homeCache().homeGroupRelation()[std::to_string(kHome)] = {"71"};
    homeCache().homeDeviceRelation()[std::to_string(kHome)] = {"d-old", "d-new"};
  });
  const auto devices = home_->deviceList();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0], newer);
  EXPECT_EQ(devices[1], older);
  ASSERT_EQ(home_->groupList().size(), 1u);
  EXPECT_EQ(home_->groupList()[0], group);
}

TEST_F(HomeFacadeTest, SharedDevicesLeaveOutTheHomesOwnSpecialSharedDevices) {
  auto shared = makeDevice("d-shared", 0, true);
  auto ownHere = makeDevice("d-here", kHome);
  auto ownElsewhere = makeDevice("d-there", 5);
  storeDevices({shared, ownHere, ownElsewhere});
  onQueue([&] {
    core().shareDeviceData()["d-here"] = ownHere;
    core().shareDeviceData()["d-there"] = ownElsewhere;
  });

  auto ids = [](const std::vector<std::shared_ptr<const VXDeviceModel>>& list) {
    std::vector<std::string> out;
    for (const auto& d : list) out.push_back(d->devId);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(ids(home_->sharedDeviceList()), (std::vector<std::string>{"d-shared", "d-there"}));
  EXPECT_TRUE(core().getDeviceInfoWithDevId("d-there")->isShare);
  EXPECT_FALSE(core().getDeviceInfoWithDevId("d-here")->isShare);
  // Asked again, a device already marked shared is still listed once.
  EXPECT_EQ(ids(home_->sharedDeviceList()), (std::vector<std::string>{"d-shared", "d-there"}));
  // The other home sees the device of this home as shared.
  EXPECT_EQ(ids(VXHomeFacade::homeWithHomeId(5)->sharedDeviceList()),
            (std::vector<std::string>{"d-here", "d-shared", "d-there"}));
}

struct HomeInfoCase {
  const char* name;
  std::optional<std::string> homeName;
  std::optional<std::string> geoName;
  double latitude, longitude;
  const char* post;
  std::string cachedName, cachedGeoName;
  double cachedLatitude, cachedLongitude;
};

class HomeFacadeInfoTest : public HomeFacadeTest, public ::testing::WithParamInterface<HomeInfoCase> {};

TEST_P(HomeFacadeInfoTest, SendsTheGivenPartsAndStoresThemAfterSuccess) {
  const auto& c = GetParam();
  homeCache().updateHome(kHome, [](VXHomeModel& h) {
    h.name = "Old";
    h.geoName = "Old place";
    h.latitude = 1;
    h.longitude = 2;
  });
  transport().answer("kavo.m.location.update", true);
  Outcome<> outcome;
  home_->updateHomeInfoWithName(c.homeName, c.geoName, c.latitude, c.longitude, outcome.success(), outcome.failure());
  drain();

  ASSERT_EQ(outcome.successes, 1) << c.name;
  EXPECT_EQ(vx::Value(onlyPost("kavo.m.location.update", "2.0")), json(c.post)) << c.name;
  EXPECT_EQ(record()->name, c.cachedName) << c.name;
  EXPECT_EQ(record()->geoName, c.cachedGeoName) << c.name;
  EXPECT_DOUBLE_EQ(record()->latitude, c.cachedLatitude) << c.name;
  EXPECT_DOUBLE_EQ(record()->longitude, c.cachedLongitude) << c.name;
  EXPECT_EQ(delegate_->calls(), std::vector<std::string>{"homeDidUpdateInfo"}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, HomeFacadeInfoTest,
    ::testing::Values(
        HomeInfoCase{"all", "New", "Lake", 30.5, 120.25,
                     R"({"gid":4100,"name":"New","geoName":"Lake","lat":30.5,"lon":120.25})", "New", "Lake", 30.5,
                     120.25},
        HomeInfoCase{"no coordinates", "New", "Lake", 0, 0, R"({"gid":4100,"name":"New","geoName":"Lake"})", "New",
                     "Lake", 1, 2},
        HomeInfoCase{"one coordinate sends both", "New", "Lake", 0, 120.5,
                     R"({"gid":4100,"name":"New","geoName":"Lake","lat":0.0,"lon":120.5})", "New", "Lake", 0, 120.5},
        HomeInfoCase{"name without place", "New", std::nullopt, 0, 0, R"({"gid":4100,"name":"New"})", "New", "", 1, 2},
        HomeInfoCase{"no name sends no place either", std::nullopt, "Lake", 0, 0, R"({"gid":4100})", "", "Lake", 1,
                     2}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_F(HomeFacadeTest, TheRoomsFormOfTheUpdateAddsRoomsAndOptionsText) {
  transport().answer("kavo.m.location.update", true);
  Outcome<> outcome;
  home_->updateHomeInfoWithName("New", "Lake", 0, 0, vx::Array{vx::Value("Kitchen"), vx::Value("Hall")}, true,
                                outcome.success(), outcome.failure());
  home_->updateHomeInfoWithName("New", "Lake", 0, 0, std::nullopt, false, outcome.success(), outcome.failure());
  drain();
  EXPECT_EQ(outcome.successes, 2);
  const auto calls = transport().callsOf("kavo.m.location.update");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].version, "3.0");
  EXPECT_EQ(vx::Value(calls[0].postData),
            json(R"({"gid":4100,"name":"New","geoName":"Lake","rooms":["Kitchen","Hall"],
                     "options":"{\"overWriteRoom\":true}"})"));
  EXPECT_EQ(vx::Value(calls[1].postData),
            json(R"({"gid":4100,"name":"New","geoName":"Lake","options":"{\"overWriteRoom\":false}"})"));
}

TEST_F(HomeFacadeTest, DismissRemovesTheHomeFromTheCache) {
  transport().answer("kavo.m.location.dismiss", true);
  NotificationLog removed(kNotificationHomeRemoved);
  Outcome<> outcome;
  home_->dismissHomeWithSuccess(outcome.success(), outcome.failure());
  drain();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(vx::Value(onlyPost("kavo.m.location.dismiss", "2.0")), json(R"({"gid":4100})"));
  EXPECT_FALSE(home_->homeModel());
  EXPECT_TRUE(home_->roomList().empty());
  EXPECT_EQ(removed.count(), 1u);
}

TEST_F(HomeFacadeTest, AddingARoomFilesItUnderTheHomeAndTellsTheDelegate) {
  transport().answer("kavo.m.room.add", json(R"({"id":"77","displayOrder":5})"));
  Outcome<> outcome;
  home_->addHomeRoomWithName("Study", outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(vx::Value(onlyPost("kavo.m.room.add", "2.0")), json(R"({"name":"Study","gid":4100})"));
  EXPECT_EQ(delegate_->calls(), (std::vector<std::string>{"homeDidUpdateRoomInfo", "homeDidAddRoom 77"}));
  auto room = homeCache().getRoomInfoWithHomeId(kHome, 77);
  ASSERT_TRUE(room);
  EXPECT_EQ(room, delegate_->lastRoom());
  EXPECT_EQ(room->name, "Study");
  EXPECT_EQ(room->displayOrder, 5);
  EXPECT_EQ(roomIds(home_->roomList()), (std::vector<std::int64_t>{11, 12, 77}));
}

TEST_F(HomeFacadeTest, RemovingARoomForgetsItAndTellsTheDelegate) {
  transport().answer("kavo.m.room.dismiss", true);
  Outcome<> outcome;
  home_->removeHomeRoomWithRoomId(11, outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(vx::Value(onlyPost("kavo.m.room.dismiss", "2.0")), json(R"({"roomId":11})"));
  EXPECT_EQ(roomIds(home_->roomList()), (std::vector<std::int64_t>{12}));
  EXPECT_EQ(delegate_->calls(), (std::vector<std::string>{"homeDidUpdateRoomInfo", "homeDidRemoveRoom 11"}));
}

TEST_F(HomeFacadeTest, SortingRoomsSendsKnownIdsAndTakesTheOrderOfTheAnswer) {
  transport().answer("kavo.m.room.sort",
                     json(R"([{"id":12,"displayOrder":1},{"displayOrder":7},{"id":404,"displayOrder":3},
                              {"id":"11","displayOrder":"2"}])"));
  auto kitchen = homeCache().getRoomInfoWithHomeId(kHome, 11);
  Outcome<> outcome;
  home_->sortRoomList({homeCache().getRoomInfoWithHomeId(kHome, 12), makeRoom(0, "unsaved"), nullptr, kitchen},
                      outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(vx::Value(onlyPost("kavo.m.room.sort", "1.0")), json(R"({"ids":[12,11]})"));
  EXPECT_EQ(roomIds(home_->roomList()), (std::vector<std::int64_t>{12, 11}));
  EXPECT_EQ(homeCache().getRoomInfoWithHomeId(kHome, 11)->displayOrder, 2);
  EXPECT_EQ(kitchen->displayOrder, 1) << "a record handed out before stays whole";
  EXPECT_EQ(delegate_->calls(), std::vector<std::string>{"homeDidUpdateRoomInfo"});
}

TEST_F(HomeFacadeTest, ASortAnswerThatIsNoListLeavesTheRoomsAlone) {
  transport().answer("kavo.m.room.sort", true);
  Outcome<> outcome;
  home_->sortRoomList(home_->roomList(), outcome.success(), outcome.failure());
  drain();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(roomIds(home_->roomList()), (std::vector<std::int64_t>{11, 12}));
}

TEST_F(HomeFacadeTest, MemberListIsReadIntoRecords) {
  transport().answer("kavo.m.group.member.get", json(R"([{"id":1,"name":"Ann","role":2},"junk",{"id":2,"role":-1}])"));
  Outcome<const std::vector<std::shared_ptr<VXHomeMemberModel>>&> outcome;
  home_->getHomeMemberListWithSuccess(outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(vx::Value(onlyPost("kavo.m.group.member.get", "2.0")), json(R"({"groupId":4100})"));
  ASSERT_EQ(outcome.value().size(), 2u);
  EXPECT_EQ(outcome.value()[0]->name, "Ann");
  EXPECT_EQ(outcome.value()[1]->role, kVXHomeRoleCustom);
}

TEST_F(HomeFacadeTest, AddingAMemberWithoutPictureSendsEachVersionsKeys) {
  transport().answer("kavo.m.group.member.add", 9001);
  Outcome<const vx::Dictionary&> admin, role, request, fresh;
  home_->addHomeMemberWithName("Bob", nullptr, "86", "bob@x", true, admin.success(), admin.failure());
  home_->addHomeMemberWithName("Bob", nullptr, std::nullopt, "bob@x", std::int64_t{-1}, role.success(),
                               role.failure());
  VXAddMemberRequestModel model;
  model.name = "Bob";
  model.account = "bob@x";
  model.role = 1;
  model.autoAccept = true;
  home_->addHomeMemberWithAddMemeberRequestModel(model, request.success(), request.failure());
  home_->addHomeMemberWithAddMemeberRequestModel(VXAddMemberRequestModel{}, fresh.success(), fresh.failure());
  drain();

  for (auto* o : {&admin, &role, &request, &fresh}) {
    ASSERT_EQ(o->successes, 1);
    EXPECT_EQ(vx::Value(o->value()), json(R"({"headPic":"","memberId":"9001"})"));
  }
  const auto calls = transport().callsOf("kavo.m.group.member.add");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].version, "3.0");
  EXPECT_EQ(vx::Value(calls[0].postData),
            json(R"({"groupId":4100,"name":"Bob","countryCode":"86","userAccount":"bob@x","admin":true})"));
  EXPECT_EQ(calls[1].version, "3.2");
  EXPECT_EQ(vx::Value(calls[1].postData), json(R"({"groupId":4100,"name":"Bob","userAccount":"bob@x","role":-1})"));
  EXPECT_EQ(calls[2].version, "4.0");
  EXPECT_EQ(vx::Value(calls[2].postData),
            json(R"({"groupId":4100,"name":"Bob","userAccount":"bob@x","role":1,"autoAccept":true})"));
  // A fresh request record still sends its role and its flag.
  EXPECT_EQ(vx::Value(calls[3].postData), json(R"({"groupId":4100,"role":0,"autoAccept":false})"));
}

class HomeFacadePictureTest : public HomeFacadeTest {
 protected:
  void SetUp() override {
    HomeFacadeTest::SetUp();
    storage_.setFallback([](const HttpServerRequest&) { return HttpServerResponse::text("", 200); });
    ASSERT_TRUE(storage_.start().ok());
  }
  void TearDown() override {
    storage_.stop();
    HomeFacadeTest::TearDown();
  }
  vx::ImageRef picture() const { return vx::Image::withColor(vx::Color::rgba(1, 0, 0, 1), {2, 2}); }

  LoopbackHttpServer storage_{LoopbackHttpServer::Scheme::Http};
};

TEST_F(HomeFacadePictureTest, APictureIsUploadedAsPngAndItsKeyIsTheLastPathPart) {
  transport().answer("kavo.m.storage.upload.sign",
                     vx::Value::dict({{"url", storage_.url("/a/b/c.png?sig=1")}, {"headers", vx::Dictionary{}}}));
  transport().answer("kavo.m.group.member.add", 77);
  VXAddMemberRequestModel model;
  model.name = "Cat";
  model.headPic = picture();
  Outcome<const vx::Dictionary&> outcome;
  home_->addHomeMemberWithAddMemeberRequestModel(model, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitFor([&] { return outcome.ended() > 0; }));

  ASSERT_EQ(outcome.successes, 1) << outcome.error.description();
  EXPECT_EQ(vx::Value(outcome.value()), json(R"({"headPic":"c.png","memberId":"77"})"));
  const auto sign = onlyPost("kavo.m.storage.upload.sign", "2.0");
  const std::string fileName = sign.at("uploadFileName").asString();
  ASSERT_EQ(fileName.size(), 40u);
  EXPECT_EQ(fileName.substr(36), ".png");
  EXPECT_EQ(fileName.substr(0, 36), vx::Value(fileName.substr(0, 36)).asString());
  EXPECT_EQ(std::count(fileName.begin(), fileName.end(), '-'), 4);
  EXPECT_TRUE(std::none_of(fileName.begin(), fileName.begin() + 36, [](char ch) { return std::islower(ch); }));
  EXPECT_EQ(sign.at("biz").asString(), "memberavatar");
  EXPECT_EQ(sign.at("type").asString(), "image");
  const auto puts = storage_.receivedRequests();
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].body.substr(1, 3), "PNG");
  EXPECT_EQ(vx::Value(onlyPost("kavo.m.group.member.add", "4.0")),
            json(R"({"groupId":4100,"name":"Cat","role":0,"autoAccept":false,"headPic":"c.png"})"));
}

TEST_F(HomeFacadePictureTest, AFailedUploadFailsTheCallAndSendsNoMemberCall) {
  transport().fail("kavo.m.storage.upload.sign", vx::Error(kKavoSmartSDKErrorDomain, 1500, "no storage"));
  Outcome<const vx::Dictionary&> outcome;
  home_->addHomeMemberWithName("Cat", picture(), "1", "cat@x", false, outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(outcome.error.localizedDescription(), "no storage");
  EXPECT_TRUE(transport().callsOf("kavo.m.group.member.add").empty());
}

// A member screen may close while the picture uploads: no member is added
// for it, and the caller still hears back.
TEST_F(HomeFacadePictureTest, AHomeObjectReleasedDuringTheUploadAddsNoMember) {
  transport().answer("kavo.m.storage.upload.sign",
                     vx::Value::dict({{"url", storage_.url("/a/c.png?sig=1")}, {"headers", vx::Dictionary{}}}));
  transport().answer("kavo.m.group.member.add", 77);
  Outcome<const vx::Dictionary&> outcome;
  home_->addHomeMemberWithName("Cat", picture(), "1", "cat@x", false, outcome.success(), outcome.failure());
  home_.reset();
  ASSERT_TRUE(waitFor([&] { return outcome.ended() > 0; }));
  EXPECT_EQ(outcome.successes, 0);
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error, VXUploadService::uploaderReleasedError());
  EXPECT_TRUE(transport().callsOf("kavo.m.group.member.add").empty());
}

TEST_F(HomeFacadeTest, JoiningMarksTheHomeJoinedAndDecliningLeavesIt) {
  transport().answer("kavo.m.group.member.process", true);
  homeCache().updateHome(kHome, [](VXHomeModel& h) { h.dealStatus = kVXHomeDealStatusInvited; });
  Outcome<bool> declined;
  home_->joinFamilyWithAccept(false, declined.success(), declined.failure());
  drain();
  ASSERT_EQ(declined.successes, 1);
  EXPECT_TRUE(declined.value());
  EXPECT_EQ(record()->dealStatus, kVXHomeDealStatusInvited);

  Outcome<bool> accepted;
  home_->joinFamilyWithAccept(true, accepted.success(), accepted.failure());
  drain();
  ASSERT_EQ(accepted.successes, 1);
  EXPECT_EQ(record()->dealStatus, kVXHomeDealStatusJoined);
  const auto calls = transport().callsOf("kavo.m.group.member.process");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(vx::Value(calls[0].postData), json(R"({"gid":4100,"action":false})"));
  EXPECT_EQ(vx::Value(calls[1].postData), json(R"({"gid":4100,"action":true})"));
}

TEST_F(HomeFacadeTest, WeatherSketchAsksAtTheHomesLocation) {
  homeCache().updateHome(kHome, [](VXHomeModel& h) {
    h.latitude = 30.25;
    h.longitude = 120.5;
  });
  transport().answer("kavo.p.weather.city.aggregate", json(R"({"condition":"Rain","temp":"12"})"));
  Outcome<const VXWeatherSketchModel&> outcome;
  home_->getHomeWeatherSketchWithSuccess(outcome.success(), outcome.failure());
  // A home the cache does not hold asks at 0, 0.
  Outcome<const VXWeatherSketchModel&> unknown;
  VXHomeFacade::homeWithHomeId(1)->getHomeWeatherSketchWithSuccess(unknown.success(), unknown.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.value().condition, "Rain");
  const auto calls = transport().callsOf("kavo.p.weather.city.aggregate");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].version, "2.0");
  EXPECT_EQ(vx::Value(calls[0].postData), json(R"({"lon":120.5,"lat":30.25})"));
  EXPECT_EQ(vx::Value(calls[1].postData), json(R"({"lon":0.0,"lat":0.0})"));
}

TEST_F(HomeFacadeTest, AWeatherSketchAnswerThatIsNoObjectFailsTheCall) {
  transport().answer("kavo.p.weather.city.aggregate", json(R"(["sunny"])"));
  Outcome<const VXWeatherSketchModel&> outcome;
  home_->getHomeWeatherSketchWithSuccess(outcome.success(), outcome.failure());
  drain();
  EXPECT_EQ(outcome.successes, 0);
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error.code(), kVXBaseKitErrorResponseType);
}

TEST_F(HomeFacadeTest, WeatherDetailSendsLimitAndOnlyGivenUnits) {
  transport().answer("kavo.m.location.dashboard.list", json(R"([{"id":1,"fieldName":"temp"},"x",{"id":2}])"));
  VXWeatherOptionModel none;
  none.limit = 4;
  VXWeatherOptionModel some = none;
  some.pressureUnit = 3;
  Outcome<const std::vector<VXWeatherDetailModel>&> first, second;
  home_->getHomeWeatherDetailWithOption(none, first.success(), first.failure());
  home_->getHomeWeatherDetailWithOption(some, second.success(), second.failure());
  drain();
  ASSERT_EQ(first.successes, 1);
  ASSERT_EQ(first.value().size(), 2u);
  EXPECT_EQ(first.value()[0].fieldName, "temp");
  EXPECT_EQ(first.value()[1].objId, 2);
  const auto calls = transport().callsOf("kavo.m.location.dashboard.list");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].version, "3.0");
  EXPECT_EQ(vx::Value(calls[0].postData), json(R"({"gid":4100,"limit":4})"));
  EXPECT_EQ(vx::Value(calls[1].postData), json(R"({"gid":4100,"limit":4,"options":{"pressureUnit":3}})"));
}

TEST_F(HomeFacadeTest, AWeatherDetailAnswerThatIsAnObjectGivesTheEmptyList) {
  transport().answer("kavo.m.location.dashboard.list", json(R"({"id":1})"));
  Outcome<const std::vector<VXWeatherDetailModel>&> outcome;
  home_->getHomeWeatherDetailWithOption(VXWeatherOptionModel{}, outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_TRUE(outcome.value().empty());
}

TEST_F(HomeFacadeTest, MeshListsStoreOnlyTheFirstNetworkUnderTheHome) {
  const auto twoNetworks = json(R"([{"meshId":"m1","name":"n1","ownerId":9},{"meshId":"m2","name":"n2"}])");
  transport().answer("kavo.m.my.group.mesh.list", twoNetworks);
  transport().answer("kavo.m.device.sig.mesh.list", twoNetworks);
  Outcome<const vx::Value&> maker;
  Outcome<const std::vector<std::shared_ptr<const VXMeshModel>>&> sig;
  home_->getMeshListWithSuccess(maker.success(), maker.failure());
  home_->getSIGMeshListWithSuccess(sig.success(), sig.failure());
  drain();
  ASSERT_EQ(maker.successes, 1);
  EXPECT_EQ(maker.value(), twoNetworks);
  ASSERT_EQ(sig.successes, 1);
  ASSERT_EQ(sig.value().size(), 2u);
  EXPECT_EQ(sig.value()[1]->meshId, "m2");
  auto stored = core().getMeshModelWithMeshId("m1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->homeId, kHome);
  EXPECT_FALSE(core().getMeshModelWithMeshId("m2"));
  for (const char* api : {"kavo.m.my.group.mesh.list", "kavo.m.device.sig.mesh.list"}) {
    const auto calls = transport().callsOf(api);
    ASSERT_EQ(calls.size(), 1u) << api;
    EXPECT_EQ(calls[0].version, "1.0");
    EXPECT_TRUE(calls[0].postData.empty());
    EXPECT_EQ(vx::Value(calls[0].getData), json(R"({"gid":4100})"));
  }
}

TEST_F(HomeFacadeTest, AnEmptyMeshAnswerStoresNothing) {
  transport().answer("kavo.m.my.group.mesh.list", vx::Array{});
  Outcome<const vx::Value&> outcome;
  home_->getMeshListWithSuccess(outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.value(), vx::Value(vx::Array{}));
  EXPECT_TRUE(core().getAllMeshList().empty());
}

TEST_F(HomeFacadeTest, UpgradeStatesAreLoadedForTheObjectsOwnHomeAndReported) {
  storeDevices({makeDevice("d1", kHome), makeDevice("d2", kHome)});
  onQueue([&] { homeCache().homeDeviceRelation()[std::to_string(kHome)] = {"d1", "d2"}; });
  transport().answer("kavo.m.device.biz.prop.list",
                     json(R"([{"devId":"d1","otaUpgradeStatus":2},{"devId":"d2","otaUpgradeStatus":0}])"));
  Outcome<const std::vector<std::shared_ptr<const VXDeviceOtaStatusModel>>&> outcome;
  home_->getDeviceOTAStatusWithHomeId(12345, outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1) << outcome.error.description();
  EXPECT_EQ(outcome.value().size(), home_->deviceOtaList().size());
  EXPECT_EQ(delegate_->calls(),
            std::vector<std::string>{"homeDidUpdateOTAModelList " + std::to_string(outcome.value().size())});
}

TEST_F(HomeFacadeTest, TheHomeDetailIsTheCachedRecordAfterTheLoad) {
  transport().answer("kavo.m.api.batch.invoke", vx::Array{});
  Outcome<const std::shared_ptr<const VXHomeModel>&> outcome;
  home_->getHomeDetailWithSuccess(outcome.success(), outcome.failure());
  drain();
  ASSERT_EQ(outcome.successes, 1) << outcome.error.description();
  EXPECT_EQ(outcome.value(), record());
}

// Every operation: a refusal of its call reaches the caller unchanged, and
// neither the caches nor the delegate hear of it.
TEST_F(HomeFacadeTest, FailuresPassUnchangedAndChangeNothing) {
  const vx::Error refusal(kKavoSmartSDKErrorDomain, 1007, "refused");
  for (const char* api : {"kavo.m.location.update", "kavo.m.location.dismiss", "kavo.m.room.add",
                          "kavo.m.room.dismiss", "kavo.m.room.sort", "kavo.m.group.member.process",
                          "kavo.m.group.member.get", "kavo.m.group.member.add", "kavo.m.my.group.mesh.list",
                          "kavo.m.device.sig.mesh.list", "kavo.m.location.dashboard.list",
                          "kavo.p.weather.city.aggregate", "kavo.m.api.batch.invoke"}) {
    transport().fail(api, refusal);
  }
  homeCache().updateHome(kHome, [](VXHomeModel& h) { h.dealStatus = 1; });
  std::vector<vx::Error> errors;
  int successes = 0;
  auto ok = [&] { ++successes; };
  auto failed = [&](const vx::Error& e) { errors.push_back(e); };
  home_->updateHomeInfoWithName("X", "Y", 1, 1, ok, failed);
  home_->dismissHomeWithSuccess(ok, failed);
  home_->addHomeRoomWithName("Z", ok, failed);
  home_->removeHomeRoomWithRoomId(11, ok, failed);
  home_->sortRoomList(home_->roomList(), ok, failed);
  home_->joinFamilyWithAccept(true, [&](bool) { ok(); }, failed);
  home_->getHomeMemberListWithSuccess([&](const auto&) { ok(); }, failed);
  home_->addHomeMemberWithName("M", nullptr, "1", "m", true, [&](const auto&) { ok(); }, failed);
  home_->getMeshListWithSuccess([&](const auto&) { ok(); }, failed);
  home_->getSIGMeshListWithSuccess([&](const auto&) { ok(); }, failed);
  home_->getHomeWeatherDetailWithOption({}, [&](const auto&) { ok(); }, failed);
  home_->getHomeWeatherSketchWithSuccess([&](const auto&) { ok(); }, failed);
  home_->getHomeDetailWithSuccess([&](const auto&) { ok(); }, failed);
  drain();

  EXPECT_EQ(successes, 0);
  ASSERT_EQ(errors.size(), 13u);
  for (const auto& e : errors) {
    EXPECT_EQ(e.code(), 1007);
    EXPECT_EQ(e.localizedDescription(), "refused");
  }
  EXPECT_EQ(record()->name, "Home");
  EXPECT_EQ(record()->dealStatus, 1u);
  EXPECT_EQ(home_->homeModel(), record());
  EXPECT_EQ(roomIds(home_->roomList()), (std::vector<std::int64_t>{11, 12}));
  EXPECT_TRUE(core().getAllMeshList().empty());
  EXPECT_TRUE(delegate_->calls().empty());
}

// A screen may close while its call is under way: the cloud has changed, so
// the cache follows, and success still runs, but nobody is told as a
// delegate.
TEST_F(HomeFacadeTest, AnswersAfterTheObjectIsGoneStillUpdateTheCache) {
  transport().hold("kavo.m.room.add");
  transport().hold("kavo.m.room.dismiss");
  Outcome<> added, removed;
  home_->addHomeRoomWithName("Late", added.success(), added.failure());
  home_->removeHomeRoomWithRoomId(12, removed.success(), removed.failure());
  home_.reset();
  drain();
  transport().finishPending("kavo.m.room.add", json(R"({"id":90,"displayOrder":1})"));
  transport().finishPending("kavo.m.room.dismiss", vx::Value(true));
  drain();
  EXPECT_EQ(added.successes, 1);
  EXPECT_EQ(removed.successes, 1);
  EXPECT_TRUE(homeCache().getRoomInfoWithHomeId(kHome, 90));
  EXPECT_FALSE(homeCache().getRoomInfoWithHomeId(kHome, 12));
  EXPECT_TRUE(delegate_->calls().empty());
}

TEST_F(HomeFacadeTest, TheHomeDetailOfAGoneObjectGivesNoRecord) {
  transport().hold("kavo.m.api.batch.invoke");
  Outcome<const std::shared_ptr<const VXHomeModel>&> outcome;
  home_->getHomeDetailWithSuccess(outcome.success(), outcome.failure());
  home_.reset();
  drain();
  transport().finishPending("kavo.m.api.batch.invoke", vx::Value(vx::Array{}));
  drain();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_FALSE(outcome.value());
}

}  // namespace
}  // namespace homeobj_test
