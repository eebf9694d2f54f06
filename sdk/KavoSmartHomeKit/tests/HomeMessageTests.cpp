// Home messages pushed over MQTT, delivered as bytes through the MQTT
// channel on a scripted session, with the cloud stand-in answering the
// follow-up calls: devices, groups and homes added, removed and renamed
// reach both caches and the kit notifications; malformed messages are
// dropped with a log line; a failed follow-up is tried once more and then
// reported.

#include <algorithm>

#include "HomeLoaderTestSupport.h"
#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartHomeKit/VXHomeDataLoader.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"

namespace homeloader_test {
namespace {

constexpr std::int64_t kMessageHome = 1001;
constexpr const char* kHomeTopic = "m/ug/1001";

// A device record of the cloud, as "kavo.m.device.get" gives it.
vx::Value deviceAnswer(const std::string& devId, const std::string& extra = {}) {
  return json(R"({"devId": ")" + devId + R"(", "productId": "p1", "localKey": "k-)" + devId + R"(")" + extra + "}");
}

class HomeMessages : public HomeCloudFixture {
 protected:
  void SetUp() override {
    HomeCloudFixture::SetUp();
    VXHomeMessageHandler::load();
    // The device core fills a device from its product information.
    cloud_.setAnswer("kavo.m.device.ref.info.list", CloudAnswer::success(json(R"([{"id": "p1", "name": "Thing"}])")));
    cloud_.setAnswer("kavo.m.product.standard.config.list", CloudAnswer::success(json("[]")));
    cloud_.setAnswer("kavo.m.device.product.ref.list", CloudAnswer::success(json("[]")));
    signIn();
  }

  void signIn() {
    vx::NotificationCenter::defaultCenter().post(kNotificationLoginSuccess);
    flush();
    drain();
  }
  // The message as the broker hands it to the session: JSON bytes on the topic.
  void deliver(const std::string& topic, std::string_view payload) {
    engine_->deliverPayload(topic, vx::Bytes(payload.begin(), payload.end()));
    drain();
  }
  // Delivered, and every follow-up it started run to its end.
  void deliverAndSettle(const std::string& topic, std::string_view payload) {
    deliver(topic, payload);
    settle();
  }
  static VXHomeMessageHandler& handler() { return *VXHomeMessageHandler::sharedInstance(); }
  static std::shared_ptr<VXDeviceModel> cached(const std::string& devId, std::int64_t homeId,
                                               std::uint64_t deviceType = 0, const std::string& parentId = {}) {
    auto device = std::make_shared<VXDeviceModel>();
    device->devId = devId;
    device->homeId = homeId;
    device->deviceType = deviceType;
    device->parentId = parentId;
    home().addDeviceModel(device, homeId);
    flush();
    return device;
  }
};

// ---- Reading

TEST(HomeMessageTopics, TheHomeOfAMessageComesOnlyFromAHomeTopic) {
  struct Case {
    const char* topic;
    bool userTopic;
    std::optional<std::int64_t> home;
  };
  const Case cases[] = {
      {"m/ug/1001", false, 1001},
      {"m/ug/42abc", false, 42},
      {"m/ug/", false, 0},
      {"m/ug/x1", false, 0},
      {"smart/mb/in/6abc", false, {}},
      {"smart/mb/out/dev1", false, {}},
      {"m/dg/77", false, {}},
      {"smart/mb/uid-1", true, {}},
      {"partner/mb/uid-1", true, {}},
      {"", true, {}},
      {"m/ug", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    EXPECT_EQ(VXHomeMessageHandler::isUserTopic(c.topic), c.userTopic);
    EXPECT_EQ(VXHomeMessageHandler::homeIdOfTopic(c.topic), c.home);
  }
}

TEST_F(HomeMessages, MalformedOrForeignMessagesChangeNothingAndOnlyMalformedOnesAreLogged) {
  struct Case {
    const char* name;
    const char* topic;
    const char* payload;
    bool dropped;
  };
  const Case cases[] = {
      {"group data not a dictionary", kHomeTopic, R"({"protocol": 37, "type": "add", "data": [1, 2]})", true},
      {"group id not a number", kHomeTopic, R"({"protocol": 37, "type": "add", "data": {"id": "abc"}})", true},
      {"group without data", kHomeTopic, R"({"protocol": 37, "type": "add"})", true},
      {"home data a text", kHomeTopic, R"({"protocol": 39, "type": "del", "data": "1001"})", true},
      {"home without id", kHomeTopic, R"({"protocol": 39, "type": "add", "data": {}})", true},
      {"home id of nested data", kHomeTopic, R"({"protocol": 39, "type": "add", "data": {"id": {"id": 1}}})", true},
      {"rename without name", kHomeTopic, R"({"protocol": 40, "type": "update", "data": {"id": 1001}})", true},
      {"rename without id", kHomeTopic, R"({"protocol": 40, "type": "update", "data": {"name": "x"}})", true},
      {"rename with a list for an id", kHomeTopic,
       R"({"protocol": 40, "type": "update", "data": {"id": [1001], "name": "x"}})", true},
      {"rename to a number", kHomeTopic, R"({"protocol": 40, "type": "update", "data": {"id": 1001, "name": 5}})",
       true},
      {"device without an id", kHomeTopic, R"({"protocol": 0, "type": "add", "data": {"name": "x"}})", true},
      {"device data a list", kHomeTopic, R"({"protocol": 0, "type": "del", "data": ["d1"]})", true},
      {"another protocol", kHomeTopic, R"({"protocol": 4, "type": "add", "data": {"id": 5}})", false},
      {"protocol 16", kHomeTopic, R"({"protocol": 16, "data": {"devId": "d1"}})", false},
      {"device message on the user's topic", "smart/mb/uid-homeloader",
       R"({"protocol": 0, "type": "add", "data": {"devId": "d1"}})", false},
      {"another device type", kHomeTopic, R"({"protocol": 0, "type": "upd", "data": {"devId": "d1"}})", false},
      {"a group removal", kHomeTopic, R"({"protocol": 37, "type": "del", "data": {"id": 5}})", false},
      {"another home type", kHomeTopic, R"({"protocol": 39, "type": "move", "data": {"id": 1001}})", false},
      {"another rename type", kHomeTopic, R"({"protocol": 40, "type": "add", "data": {"id": 1001, "name": "x"}})",
       false},
      {"not JSON", kHomeTopic, "{\"protocol\": 39, \"type\": \"del\", \"data\": {\"id\": 10", false},
      {"bytes", kHomeTopic, "\x01\x02\xff\x00\x10", false},
  };
  storeHome(kMessageHome, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cloud_.clearCalls();
    const auto droppedBefore = handler().droppedMessageCount();
    WarningLogCapture log;
    NotificationLog homeRemoved(kNotificationHomeRemoved);
    NotificationLog homeInfo(kNotificationHomeInfoUpdate);
    NotificationLog gatewayAdded(VXHomeNotifier::kNotificationGatewayListAdded);

    deliverAndSettle(c.topic, std::string_view(c.payload, std::char_traits<char>::length(c.payload)));
    EXPECT_EQ(handler().droppedMessageCount() - droppedBefore, c.dropped ? 1u : 0u);
    EXPECT_EQ(log.count("dropped"), c.dropped ? 1u : 0u);
    EXPECT_TRUE(cloud_.calls().empty()) << cloud_.calls().front().api;
    EXPECT_EQ(homeRemoved.count() + homeInfo.count() + gatewayAdded.count(), 0u);
    ASSERT_TRUE(home().getHomeInfoWithHomeId(kMessageHome));
    EXPECT_EQ(home().getHomeInfoWithHomeId(kMessageHome)->name, "home 1001");
  }
}

// ---- Sign-in and sign-out

TEST_F(HomeMessages, TheHandlerListensFromSignInToSignOut) {
  const char* removal = R"({"protocol": 39, "type": "del", "data": {"id": 1001}})";
  NotificationLog removed(kNotificationHomeRemoved);

  vx::NotificationCenter::defaultCenter().post(kNotificationLogout);
  flush();
  drain();
  storeHome(kMessageHome, 2);
  deliverAndSettle(kHomeTopic, removal);
  EXPECT_EQ(removed.count(), 0u) << "signed out: not a delegate";

  // A sign-in notice without a signed-in user joins nothing.
  auto user = KavoUser::sharedInstanceForEditing();
  user->setSid(std::nullopt);
  signIn();
  storeHome(kMessageHome, 2);
  deliverAndSettle(kHomeTopic, removal);
  EXPECT_EQ(removed.count(), 0u);

  user->setSid(kSid);
  signIn();
  signIn();  // a second notice adds nothing twice
  storeHome(kMessageHome, 2);
  deliverAndSettle(kHomeTopic, removal);
  ASSERT_EQ(removed.count(), 1u);
  EXPECT_EQ(text(removed.objects()[0]), text(json(R"({"homeId": 1001})")));
  EXPECT_FALSE(home().getHomeInfoWithHomeId(kMessageHome));
}

// ---- Devices

TEST_F(HomeMessages, ADeviceAddedToAHomeReachesBothCachesAndTheHomeScreens) {
  cloud_.setAnswer("kavo.m.device.get", CloudAnswer::success(deviceAnswer("dn", R"(, "homeId": 7)")));
  NotificationLog gatewayAdded(VXHomeNotifier::kNotificationGatewayListAdded);
  NotificationLog camera(kNotificationDidAddIPCAPDevice);

  deliverAndSettle(kHomeTopic, R"({"protocol": 0, "type": "add", "data": {"gwId": "dn"}, "t": 1})");
  ASSERT_TRUE(waitFor([&] { return gatewayAdded.count() > 0; }));
  auto call = cloud_.lastCall("kavo.m.device.get");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->postData["devId"].asString(), "dn");
  auto device = core().getDeviceInfoWithDevId("dn");
  ASSERT_TRUE(device);
  EXPECT_EQ(device->homeId, kMessageHome) << "the home topic names the home";
  EXPECT_EQ(device->name, "Thing");
  EXPECT_EQ(idsOf(home().getDeviceListWithHomeId(kMessageHome)), Ids{"dn"});
  EXPECT_EQ(text(gatewayAdded.objects()[0]), text(json(R"({"gwId": "dn"})")));
  EXPECT_EQ(camera.count(), 0u);
  EXPECT_EQ(cloud_.callCount("kavo.m.device.sub.list"), 0u);
  EXPECT_EQ(cloud_.callCount("kavo.m.api.batch.invoke"), 1u) << "only the device core's product fetch";
}

TEST_F(HomeMessages, ADeviceAddedOnItsOwnTopicKeepsTheHomeOfItsRecord) {
  // "6abc" would read as home 6 if a device id were taken for a home id.
  cloud_.setAnswer("kavo.m.device.get", CloudAnswer::success(deviceAnswer("6abc", R"(, "homeId": 1001)")));
  NotificationLog gatewayAdded(VXHomeNotifier::kNotificationGatewayListAdded);
  deliverAndSettle("smart/mb/in/6abc", R"({"protocol": 0, "type": "add", "data": {"devId": "6abc"}})");
  ASSERT_TRUE(waitFor([&] { return gatewayAdded.count() > 0; }));
  auto device = core().getDeviceInfoWithDevId("6abc");
  ASSERT_TRUE(device);
  EXPECT_EQ(device->homeId, kMessageHome);
  EXPECT_EQ(idsOf(home().getDeviceListWithHomeId(kMessageHome)), Ids{"6abc"});
}

TEST_F(HomeMessages, ACameraWithAccessPointModeReloadsItsHomeAndAGatewayLoadsItsSubDevices) {
  HomeAnswers homeAnswers;
  // The reloaded home holds the camera: the reload replaces the home's devices.
  homeAnswers.devices = json(R"([{"devId": "d1", "productId": "p1"}, {"devId": "dx", "productId": "p1"}])");
  answer(homeAnswers);
  cloud_.setAnswer("kavo.m.mesh.relation.list", CloudAnswer::success(json("{}")));
  cloud_.setAnswer("kavo.m.device.sub.list", CloudAnswer::success(json(R"([{"devId": "sub1", "productId": "p1"}])")));
  struct Case {
    const char* name;
    std::string extra;
    bool camera;
    bool gateway;
  };
  const std::string apSchema = R"(, "category": "sp", "schema": "[{\"id\": 1, \"code\": \"ipc_ap_mode\", )"
                               R"(\"type\": \"obj\", \"mode\": \"rw\", \"property\": {\"type\": \"bool\"}}]")";
  const std::string otherSchema = R"(, "category": "sp", "schema": "[{\"id\": 1, \"code\": \"basic_flip\", )"
                                  R"(\"type\": \"obj\", \"mode\": \"rw\", \"property\": {\"type\": \"bool\"}}]")";
  const Case cases[] = {
      {"camera with access-point mode", apSchema, true, false},
      {"camera without it", otherSchema, false, false},
      {"a plug with the code", R"(, "category": "cz")" + apSchema.substr(apSchema.find(", \"schema\"")), false, false},
      {"Zigbee gateway", R"(, "deviceType": 4)", false, true},
      {"SIG mesh gateway", R"(, "deviceType": 11)", false, true},
      {"SIG mesh sub-device", R"(, "deviceType": 12)", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VXHomeCacheFiles::removeAll();
    cloud_.clearCalls();
    cloud_.setAnswer("kavo.m.device.get", CloudAnswer::success(deviceAnswer("dx", c.extra)));
    NotificationLog camera(kNotificationDidAddIPCAPDevice);
    NotificationLog checkBle(VXHomeNotifier::kNotificationCheckBLEDevice);

    deliverAndSettle(kHomeTopic, R"({"protocol": 0, "type": "add", "data": {"gwId": "dx"}})");
    ASSERT_TRUE(waitFor([] { return core().getDeviceInfoWithDevId("dx") != nullptr; }));
    if (c.camera) {
      // The whole home again, through the handler's own loader.
      ASSERT_TRUE(waitFor([&] { return checkBle.count() > 0 && detailFileExists(); }));
      ASSERT_EQ(camera.count(), 1u);
      EXPECT_EQ(text(camera.objects()[0]), text(json(R"({"homeId": 1001})")));
    }
    settle();
    EXPECT_EQ(camera.count(), c.camera ? 1u : 0u);
    EXPECT_EQ(cloud_.callCount("kavo.m.my.group.mesh.list"), c.camera ? 1u : 0u);
    EXPECT_EQ(cloud_.callCount("kavo.m.device.sub.list"), c.gateway ? 1u : 0u);
    if (c.gateway) {
      EXPECT_EQ(text(cloud_.lastCall("kavo.m.device.sub.list")->postData), text(json(R"({"meshId": "dx"})")));
      ASSERT_TRUE(waitFor([] { return core().getDeviceInfoWithDevId("sub1") != nullptr; }));
      EXPECT_EQ(core().getDeviceInfoWithDevId("sub1")->parentId, "dx");
    }
    core().removeDeviceWithDevId("dx");
    core().removeDeviceWithDevId("sub1");
    flush();
  }
}

TEST_F(HomeMessages, TheCameraNoticeReloadsOnlyAHomeAboveZero) {
  answer(HomeAnswers());
  cloud_.setAnswer("kavo.m.mesh.relation.list", CloudAnswer::success(json("{}")));
  struct Case {
    const char* object;
    bool reloads;
  };
  const Case cases[] = {{R"({"homeId": 1001})", true}, {R"({"homeId": "1001"})", true}, {R"({"homeId": 0})", false},
                        {R"({"homeId": -4})", false},  {R"({"homeId": "abc"})", false}, {R"({})", false},
                        {R"([1001])", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    VXHomeCacheFiles::removeAll();
    cloud_.clearCalls();
    vx::NotificationCenter::defaultCenter().post(kNotificationDidAddIPCAPDevice, json(c.object));
    if (c.reloads) {
      ASSERT_TRUE(waitFor([] { return detailFileExists(); }));
    }
    settle();
    EXPECT_EQ(cloud_.callCount("kavo.m.api.batch.invoke"), c.reloads ? 2u : 0u);
  }
}

TEST_F(HomeMessages, ARemovedGatewaysSubDevicesStayOnTheMeshOnlyForASigMeshGateway) {
  struct Case {
    const char* name;
    std::uint64_t gatewayType;
    bool subDevicesStay;
  };
  const Case cases[] = {{"SIG mesh gateway", 11, true}, {"Zigbee gateway", 4, false}, {"Wi-Fi device", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home().reset();
    flush();
    auto mesh = std::make_shared<VXMeshModel>();
    mesh->meshId = "sig1";
    mesh->appKey = "app-key";
    mesh->homeId = kMessageHome;
    core().updateMeshModel(mesh);
    cached("gw", kMessageHome, c.gatewayType);
    cached("s1", kMessageHome, 12, "gw");
    cached("s2", kMessageHome, 12, "gw");
    cached("other", kMessageHome, 0, "elsewhere");
    NotificationLog removed(VXHomeNotifier::kNotificationGatewayRemoved);
    NotificationLog infoUpdate(VXHomeNotifier::kNotificationGatewayInfoUpdate);

    deliverAndSettle(kHomeTopic, R"({"protocol": 0, "type": "del", "data": {"gwId": "gw"}})");
    Ids left = idsOf(core().getDeviceListWithHomeId(kMessageHome));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.subDevicesStay ? (Ids{"other", "s1", "s2"}) : (Ids{"other"}));
    Ids gone;
    for (const auto& object : removed.objects()) gone.push_back(object["gwId"].asString());
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ(gone, c.subDevicesStay ? (Ids{"gw"}) : (Ids{"gw", "s1", "s2"}));
    if (c.subDevicesStay) {
      EXPECT_EQ(core().getDeviceInfoWithDevId("s1")->parentId, "sig1");
      EXPECT_EQ(core().getDeviceInfoWithDevId("s2")->parentId, "sig1");
      Ids updated;
      for (const auto& object : infoUpdate.objects()) updated.push_back(object["gwId"].asString());
      std::sort(updated.begin(), updated.end());
      EXPECT_EQ(updated, (Ids{"s1", "s2"}));
    } else {
      EXPECT_EQ(infoUpdate.count(), 0u);
    }
    EXPECT_TRUE(cloud_.calls().empty());
  }
}

TEST_F(HomeMessages, ARemovalOnTheDevicesOwnTopicFindsTheHomeInTheCachedRecord) {
  cached("gw", kMessageHome, 4);
  cached("s1", kMessageHome, 5, "gw");
  deliverAndSettle("smart/mb/in/gw", R"({"protocol": 0, "type": "del", "data": {"devId": "gw"}})");
  EXPECT_TRUE(core().getDeviceListWithHomeId(kMessageHome).empty());

  // An unknown device is removed by id alone: nothing to find, nothing breaks.
  deliverAndSettle("smart/mb/in/nobody", R"({"protocol": 0, "type": "del", "data": {"devId": "nobody"}})");
  EXPECT_EQ(handler().droppedMessageCount(), 0u);
}

// ---- Groups

TEST_F(HomeMessages, AnAddedGroupIsFetchedWithItsProductAndItsMembersAreReloaded) {
  struct Case {
    const char* name;
    std::int64_t type;
    std::size_t updates;  // kNotificationGroupUpdate notices after the members arrived
  };
  const Case cases[] = {{"cloud group", 0, 1}, {"Zigbee group", 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home().reset();
    flush();
    cloud_.clearCalls();
    cloud_.setAnswer("kavo.m.device.group.get",
                     CloudAnswer::success(json(R"({"id": "", "productId": "pg", "name": "Lights", "type": )" +
                                               std::to_string(c.type) + "}")));
    cloud_.setAnswer("kavo.m.device.ref.info.list", CloudAnswer::success(json(R"([{"id": "pg", "name": "Bulbs"}])")));
    cloud_.setAnswer("s.m.dev.group.add.dev.list", CloudAnswer::success(json(R"([{"devId": "d1", "checked": true},
                                                   {"devId": "d2", "checked": false},
                                                   {"devId": "d3", "checked": true}])")));
    NotificationLog created(VXHomeNotifier::KNotificationCreateGroup);
    NotificationLog updated(VXHomeNotifier::kNotificationGroupUpdate);

    deliverAndSettle(kHomeTopic, R"({"protocol": 37, "type": "add", "data": {"id": "88"}})");
    ASSERT_TRUE(waitFor([&] { return updated.count() >= c.updates; }));
    settle();
    EXPECT_EQ(text(cloud_.lastCall("kavo.m.device.group.get")->postData), text(json(R"({"id": "88"})")));
    EXPECT_EQ(cloud_.lastCall("kavo.m.device.group.get")->version, "1.1");
    auto productCall = cloud_.lastCall("kavo.m.device.ref.info.list");
    ASSERT_TRUE(productCall);
    EXPECT_EQ(productCall->version, "5.4");
    EXPECT_EQ(text(productCall->postData), text(json(R"({"productIds": ["pg"], "zigbeeGroup": true})")));
    EXPECT_TRUE(core().getGroupProductWithProductId("pg").has_value());

    auto group = core().getGroupInfoWithGroupId(88);
    ASSERT_TRUE(group) << "an empty group id takes the message's";
    EXPECT_EQ(group->groupId, "88");
    EXPECT_EQ(group->homeId, kMessageHome);
    EXPECT_EQ(idsOf(home().getGroupListWithHomeId(kMessageHome)), Ids{"88"});
    ASSERT_EQ(created.count(), 1u);
    EXPECT_EQ(text(created.objects()[0]), text(json(R"({"groupId": "88"})")));
    Ids members;
    home().serialQueue()->sync([&] { members = core().groupDeviceRelation()["88"]; });
    EXPECT_EQ(members, (Ids{"d1", "d3"}));
    ASSERT_EQ(updated.count(), c.updates);
    const auto notices = updated.objects();
    const auto withPanel = std::count_if(notices.begin(), notices.end(), [](const vx::Value& o) {
      return o == json(R"({"groupId": "88", "panelChanged": true})");
    });
    EXPECT_EQ(withPanel, c.type == 2 ? 1 : 0);
  }
}

TEST_F(HomeMessages, AGroupWhoseProductIsCachedIsAddedWithoutAProductCall) {
  core().updateGroupProductList({vx::Dictionary{{"id", "pg"}, {"name", "Bulbs"}}});
  flush();
  cloud_.setAnswer("kavo.m.device.group.get",
                   CloudAnswer::success(json(R"({"id": "88", "productId": "pg", "name": "Lights"})")));
  cloud_.setAnswer("s.m.dev.group.add.dev.list", CloudAnswer::success(json("[]")));
  NotificationLog created(VXHomeNotifier::KNotificationCreateGroup);
  deliverAndSettle(kHomeTopic, R"({"protocol": 37, "type": "add", "data": {"id": 88}})");
  ASSERT_TRUE(waitFor([&] { return created.count() > 0; }));
  settle();
  EXPECT_EQ(cloud_.callCount("kavo.m.device.ref.info.list"), 0u);
  EXPECT_TRUE(core().getGroupInfoWithGroupId(88));
}

// ---- Follow-up calls that fail

TEST_F(HomeMessages, AFailedFollowUpIsTriedOnceMoreThenReportedAndTheCachesStayConsistent) {
  cloud_.setAnswer("kavo.m.device.get", CloudAnswer::success(deviceAnswer("dn")));
  cloud_.setAnswer("kavo.m.device.group.get", CloudAnswer::success(json(R"({"id": "88", "productId": "pg"})")));
  cloud_.setAnswer("s.m.dev.group.add.dev.list", CloudAnswer::success(json("[]")));
  cloud_.setAnswer("kavo.m.location.get", CloudAnswer::success(json(R"({"gid": 2002, "name": "Second"})")));
  cloud_.setAnswer("kavo.m.device.sub.list", CloudAnswer::success(json("[]")));
  const auto busy = CloudAnswer::error("SERVICE_BUSY", "try later");

  struct Case {
    const char* name;
    const char* api;  // the follow-up that fails
    int failures;     // how often in a row
    const char* topic;
    const char* payload;
    std::function<bool()> applied;  // what the follow-up brings
    bool expectApplied;
  };
  auto hasDevice = [] { return core().getDeviceInfoWithDevId("dn") != nullptr; };
  auto hasGroup = [] { return core().getGroupInfoWithGroupId(88) != nullptr; };
  auto hasHome = [] { return home().getHomeInfoWithHomeId(2002) != nullptr; };
  const char* deviceAdd = R"({"protocol": 0, "type": "add", "data": {"gwId": "dn"}})";
  const char* groupAdd = R"({"protocol": 37, "type": "add", "data": {"id": 88}})";
  const char* homeAdd = R"({"protocol": 39, "type": "add", "data": {"id": 2002}})";
  const Case cases[] = {
      {"device record, once", "kavo.m.device.get", 1, kHomeTopic, deviceAdd, hasDevice, true},
      {"device record, twice", "kavo.m.device.get", 2, kHomeTopic, deviceAdd, hasDevice, false},
      {"group record, once", "kavo.m.device.group.get", 1, kHomeTopic, groupAdd, hasGroup, true},
      {"group record, twice", "kavo.m.device.group.get", 2, kHomeTopic, groupAdd, hasGroup, false},
      // Without its product the group is still added.
      {"group product, twice", "kavo.m.device.ref.info.list", 2, kHomeTopic, groupAdd, hasGroup, true},
      {"home record, once", "kavo.m.location.get", 1, kHomeTopic, homeAdd, hasHome, true},
      {"home record, twice", "kavo.m.location.get", 2, kHomeTopic, homeAdd, hasHome, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home().reset();
    flush();
    cloud_.clearCalls();
    for (int i = 0; i < c.failures; ++i) cloud_.enqueueAnswer(c.api, busy);
    const auto failedBefore = handler().failedFollowUpCount();
    WarningLogCapture log;

    deliverAndSettle(c.topic, c.payload);
    const bool reported = c.failures == 2;
    if (c.expectApplied) {
      ASSERT_TRUE(waitFor(c.applied));
    }
    if (reported) {
      ASSERT_TRUE(waitFor([&] { return handler().failedFollowUpCount() > failedBefore; }));
    }
    settle();
    EXPECT_EQ(c.applied(), c.expectApplied);
    EXPECT_EQ(cloud_.callCount(c.api), 2u) << "tried once more, and no more";
    EXPECT_EQ(handler().failedFollowUpCount() - failedBefore, reported ? 1u : 0u);
    EXPECT_EQ(log.count("failed twice"), reported ? 1u : 0u);
  }
}

TEST_F(HomeMessages, AFailedSubDeviceListIsTriedOnceMoreThenReported) {
  cloud_.setAnswer("kavo.m.device.get", CloudAnswer::success(deviceAnswer("gw", R"(, "deviceType": 4)")));
  cloud_.setAnswer("kavo.m.device.sub.list", CloudAnswer::error("SERVICE_BUSY", "try later"));
  WarningLogCapture log;
  deliverAndSettle(kHomeTopic, R"({"protocol": 0, "type": "add", "data": {"gwId": "gw"}})");
  ASSERT_TRUE(waitFor([] { return handler().failedFollowUpCount() > 0; }));
  settle();
  EXPECT_EQ(cloud_.callCount("kavo.m.device.sub.list"), 2u);
  EXPECT_EQ(handler().failedFollowUpCount(), 1u);
  EXPECT_EQ(log.count("sub-device list"), 1u);
  EXPECT_TRUE(core().getDeviceInfoWithDevId("gw")) << "the gateway itself stays added";
}

// ---- Homes

TEST_F(HomeMessages, HomesAddedAndRemovedReachTheRelationCache) {
  cloud_.setAnswer("kavo.m.location.get",
                   CloudAnswer::success(json(R"({"gid": 2002, "name": "Cabin", "rooms": [{"id": 21}]})")));
  NotificationLog added(kNotificationHomeAdded);
  NotificationLog removed(kNotificationHomeRemoved);

  deliverAndSettle(kHomeTopic, R"({"protocol": 39, "type": "add", "data": {"id": "2002"}})");
  ASSERT_TRUE(waitFor([&] { return added.count() > 0; }));
  EXPECT_EQ(text(cloud_.lastCall("kavo.m.location.get")->postData), text(json(R"({"gid": 2002})")));
  EXPECT_EQ(text(added.objects()[0]), text(json(R"({"homeId": "2002"})")));
  ASSERT_TRUE(home().getHomeInfoWithHomeId(2002));
  EXPECT_EQ(home().getHomeInfoWithHomeId(2002)->name, "Cabin");
  EXPECT_EQ(idsOf(home().getRoomListWithHomeId(2002)), Ids{"21"});

  deliverAndSettle(kHomeTopic, R"({"protocol": 39, "type": "del", "data": {"id": 2002}})");
  ASSERT_EQ(removed.count(), 1u);
  EXPECT_EQ(text(removed.objects()[0]), text(json(R"({"homeId": 2002})")));
  EXPECT_FALSE(home().getHomeInfoWithHomeId(2002));

  // A home the cache does not hold: nothing to remove, nothing announced.
  deliverAndSettle(kHomeTopic, R"({"protocol": 39, "type": "del", "data": {"id": 3003}})");
  EXPECT_EQ(removed.count(), 1u);
}

TEST_F(HomeMessages, ANewHomeNameIsStoredAndAnnouncedWithTheIdAsItArrived) {
  struct Case {
    const char* name;
    const char* data;
    bool held;
    const char* announced;
  };
  const Case cases[] = {
      {"number id", R"({"id": 1001, "name": "Renamed"})", true, R"({"homeId": 1001})"},
      {"text id", R"({"id": "1001", "name": "Renamed"})", true, R"({"homeId": "1001"})"},
      {"a home not held", R"({"id": 4004, "name": "Renamed"})", false, R"({"homeId": 4004})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home().reset();
    flush();
    storeHome(kMessageHome, 2);
    NotificationLog info(kNotificationHomeInfoUpdate);
    deliverAndSettle(kHomeTopic, std::string(R"({"protocol": 40, "type": "update", "data": )") + c.data + "}");
    ASSERT_EQ(info.count(), 1u);
    EXPECT_EQ(text(info.objects()[0]), text(json(c.announced)));
    EXPECT_EQ(home().getHomeInfoWithHomeId(kMessageHome)->name, c.held ? "Renamed" : "home 1001");
    EXPECT_FALSE(home().getHomeInfoWithHomeId(4004)) << "a rename adds no home";
  }
}

}  // namespace
}  // namespace homeloader_test
