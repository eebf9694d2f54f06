// Messages that send the intake to the cloud: shared lists, device and
// gateway records fetched anew, sub-devices, and group changes with the
// reload of a group's members. Cloud calls answered in process.

#include "IntakeTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"

namespace intake_test {
namespace {

class IntakeCloudTest : public IntakeFixture {
 protected:
  std::vector<std::string> apiNames() const {
    std::vector<std::string> names;
    for (const auto& call : transport.calls()) names.push_back(call.apiName);
    return names;
  }
  // Drives the main loop until every answered call has ended.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      drain();
      flushCache();
    }
  }
  VXApiTestTransport transport;
};

TEST_F(IntakeCloudTest, SharedListChangeOnTheUsersOwnTopic) {
  transport.answer("kavo.m.my.shared.device.list", vx::Value(vx::Array{}));
  transport.answer("kavo.m.my.shared.device.group.list", vx::Value(vx::Array{}));
  Posted shared(kNotificationSharedListUpdate);
  deliver(Incoming(0, vx::Value::dict({{"a", 1}})), "smart/mb/in/dev");
  settle();
  EXPECT_TRUE(apiNames().empty()) << "a device topic asks nothing";
  deliver(Incoming(0, vx::Value::dict({{"a", 1}})), "smart/mb/ay1");
  settle();
  EXPECT_EQ(apiNames(),
            (std::vector<std::string>{"kavo.m.my.shared.device.list", "kavo.m.my.shared.device.group.list"}));
  EXPECT_EQ(shared.count(), 1u);
}

TEST_F(IntakeCloudTest, SharedListFailureIsIgnored) {
  transport.fail("kavo.m.my.shared.device.list", vx::Error("cloud", 500, "down"));
  Posted shared(kNotificationSharedListUpdate);
  Posted generic(kNotificationMQTTMessage);
  deliver(Incoming(0, vx::Value::dict({{"a", 1}})), "smart/mb/ay1");
  settle();
  EXPECT_EQ(apiNames(), (std::vector<std::string>{"kavo.m.my.shared.device.list"}));
  EXPECT_EQ(shared.count(), 0u);
  EXPECT_EQ(generic.count(), 1u);
}

TEST_F(IntakeCloudTest, DeviceInformationChangeFetchesTheRecordIntoTheTopicDevicesHome) {
  // A cached device of the same product lets the fetch complete without
  // product calls.
  cacheDevice("sibling", [](VXDeviceModel& d) {
    d.productId = "p1";
    d.originJson = {{"category", "cat"}};
  });
  cacheDevice("dev", [](VXDeviceModel& d) {
    d.productId = "p1";
    d.homeId = 42;
  });
  transport.answer("kavo.m.device.get", vx::Value::dict({{"devId", "dev"},
                                                        {"productId", "p1"},
                                                        {"name", "fresh"},
                                                        {"localKey", "k2"},
                                                        {"homeId", 1}}));
  Posted generic(kNotificationMQTTMessage);
  deliver(Incoming(1, vx::Value::dict({{"other", 1}}), "dev"), "smart/mb/in/dev");
  settle();
  ASSERT_EQ(apiNames(), (std::vector<std::string>{"kavo.m.device.get"}));
  EXPECT_EQ(transport.calls()[0].postData.at("devId"), vx::Value("dev"));
  auto stored = cache().getDeviceInfoWithDevId("dev");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "fresh");
  EXPECT_EQ(stored->homeId, 42);
  EXPECT_EQ(generic.count(), 1u);

  // On a mesh topic the record is not fetched.
  cacheMesh("mesh1", 42);
  deliver(Incoming(3, vx::Value::dict({{"other", 1}}), "dev"), "m/ug/mesh1");
  settle();
  EXPECT_EQ(apiNames().size(), 1u);
}

TEST_F(IntakeCloudTest, SubDeviceAddedIsAnnouncedOnceItIsPlaced) {
  cacheDevice("sibling", [](VXDeviceModel& d) {
    d.productId = "p1";
    d.originJson = {{"category", "cat"}};
  });
  Posted added(kNotificationZigbeeAddDevice);
  // Not yet placed: no node id, so no announcement.
  transport.answer("kavo.m.device.sub.get", vx::Value::dict({{"devId", "sub"}, {"productId", "p1"}, {"nodeId", ""}}));
  deliver(Incoming(33, vx::Value::dict({{"devId", "sub"}}), "", "add"), "smart/mb/in/gw1");
  settle();
  EXPECT_EQ(apiNames(), (std::vector<std::string>{"kavo.m.device.sub.get"}));
  EXPECT_EQ(added.count(), 0u);

  transport.answer("kavo.m.device.sub.get", vx::Value::dict({{"devId", "sub"},
                                                            {"productId", "p1"},
                                                            {"nodeId", "0a"},
                                                            {"meshId", "gw1"},
                                                            {"parentId", "gw1"}}));
  deliver(Incoming(33, vx::Value::dict({{"devId", "sub"}}), "", "add"), "smart/mb/in/gw1");
  settle();
  EXPECT_EQ(apiNames().size(), 3u) << "asked twice once placed";
  ASSERT_EQ(added.count(), 1u);
  EXPECT_EQ(added.object(), vx::Value::dict({{"devId", "sub"}, {"gwId", "gw1"}}));

  deliver(Incoming(33, vx::Value::dict({{"x", 1}}), "", "bat_add"), "smart/mb/in/gw1");
  settle();
  EXPECT_EQ(apiNames().back(), "kavo.m.device.sub.list");
  EXPECT_EQ(transport.calls().back().postData.at("meshId"), vx::Value("gw1"));
}

TEST_F(IntakeCloudTest, MeshGroupUpdateTakesTheNewNameAndAsksNothing) {
  auto group = cacheGroup("301", [](VXGroupModel& g) {
    g.setType(1);
    g.productId = "p1";
    g.name = "old";
  });
  Posted update(kNotificationGroupUpdate);
  Posted generic(kNotificationMQTTMessage);
  deliver(Incoming(37,
                   vx::Value::dict({{"id", 301}, {"name", "Kitchen"}, {"dps", R"({"1":true})"}, {"productId", "p9"},
                                    {"iconUrl", "https://i/g.png"}}),
                   "", "update"),
          "smart/mb/ay1");
  settle();
  EXPECT_EQ(group->name, "Kitchen");
  EXPECT_EQ(group->dps, (vx::Dictionary{{"1", true}}));
  EXPECT_EQ(group->iconUrl, "https://i/g.png");
  EXPECT_EQ(group->productId, "p1") << "a mesh group keeps its product";
  EXPECT_EQ(update.count(), 1u);
  EXPECT_EQ(generic.count(), 0u);
  EXPECT_TRUE(apiNames().empty());
}

TEST_F(IntakeCloudTest, CloudGroupUpdateReloadsItsMembers) {
  cacheDevice("a");
  cacheDevice("b");
  auto group = cacheGroup("302", [](VXGroupModel& g) { g.productId = "p1"; });
  cache().updateGroupProductList({vx::Dictionary{{"id", "p2"}}});
  flushCache();
  transport.answer("s.m.dev.group.add.dev.list",
                   vx::Value::array({vx::Value::dict({{"devId", "a"}, {"checked", true}}),
                                     vx::Value::dict({{"devId", "b"}, {"checked", false}})}));
  Posted generic(kNotificationMQTTMessage);
  deliver(Incoming(37, vx::Value::dict({{"id", "302"}, {"name", "Hall"}, {"dps", "not json"}, {"productId", "p2"}}),
                   "", "update"),
          "smart/mb/ay1");
  settle();
  EXPECT_EQ(group->name, "Hall");
  EXPECT_TRUE(group->dps.empty()) << "DPs that do not parse leave the group's alone";
  EXPECT_EQ(group->productId, "p2");
  EXPECT_EQ(apiNames(), (std::vector<std::string>{"s.m.dev.group.add.dev.list"}));
  std::vector<std::string> members;
  for (const auto& d : cache().getDeviceListWithGroupId(302)) members.push_back(d->devId);
  EXPECT_EQ(members, (std::vector<std::string>{"a"}));
  EXPECT_EQ(generic.count(), 1u);
}

TEST_F(IntakeCloudTest, FailedMemberReloadStillTellsTheGroupsObservers) {
  cacheGroup("303", [](VXGroupModel& g) { g.productId = "p1"; });
  transport.fail("s.m.dev.group.add.dev.list", vx::Error("cloud", 500, "down"));
  Posted update(kNotificationGroupUpdate);
  deliver(Incoming(37, vx::Value::dict({{"id", 303}, {"name", "Hall"}}), "", "update"), "smart/mb/ay1");
  settle();
  ASSERT_EQ(update.count(), 1u);
  EXPECT_EQ(update.object()["groupId"], vx::Value("303"));
}

TEST_F(IntakeCloudTest, GroupRemovalAndGroupReports) {
  cacheGroup("304");
  cacheGroup("305", [](VXGroupModel& g) { g.standard = true; });
  Posted dpCodes(kNotificationGroupDpCodesUpdate);
  deliver(Incoming(47, vx::Value::dict({{"dpCodes", vx::Value::dict({{"switch", true}})}})), "m/dg/305");
  ASSERT_EQ(dpCodes.count(), 1u);
  EXPECT_EQ(cache().getGroupInfoWithGroupId(305)->dpCodes, (vx::Dictionary{{"switch", true}}));

  deliver(Incoming(37, vx::Value::dict({{"id", 304}}), "", "del"), "smart/mb/ay1");
  EXPECT_EQ(cache().getGroupInfoWithGroupId(304), nullptr);
  EXPECT_TRUE(apiNames().empty());
}

}  // namespace
}  // namespace intake_test
