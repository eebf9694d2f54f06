// Reports applied to cached device records: sub-device online lists and DP
// lists, device DP reports through the DP filter, gateway online changes and
// name/icon changes, each with its announcement.

#include <gtest/gtest.h>

#include "CacheTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXMeshOnlineStore.h"

namespace cache_test {

namespace {

VXSchemaModel boolDp(const char* id) {
  VXSchemaModel entry;
  entry.dpId = id;
  entry.mode = "rw";
  entry.type = "obj";
  entry.property = VXSchemaPropertyModel{};
  entry.property->type = "bool";
  return entry;
}

class CacheUpdateFixture : public CacheFixture {
 protected:
  void SetUp() override {
    CacheFixture::SetUp();
    VXMeshOnlineStore::sharedInstance().clear();
  }
  void TearDown() override {
    VXMeshOnlineStore::sharedInstance().clear();
    CacheFixture::TearDown();
  }
  devicecore_test::LiveDevice cacheDevice(const std::string& id, std::uint64_t type, const std::string& nodeId,
                                          std::int64_t home = 1,
                                          const std::function<void(VXDeviceModel&)>& configure = {}) {
    auto device = makeDevice(id, home);
    device->deviceType = type;
    device->nodeId = nodeId;
    if (configure) configure(*device);
    cache().addDeviceModel(device, [](const auto&) {});
    flush();
    return devicecore_test::liveDevice(id);
  }
  static std::vector<std::string> gwIds(const NotificationLog& log) {
    std::vector<std::string> ids;
    for (const auto& object : log.objects()) ids.push_back(object["gwId"].asString());
    return ids;
  }
  VXDeviceCacheService& service = VXDeviceCacheService::sharedInstance();
};

// ---------------------------------------------------------- sub-devices

using SubDeviceReports = CacheUpdateFixture;

TEST_F(SubDeviceReports, OnlineListsMatchMeshNodesByNumberAndOthersByText) {
  auto mesh10 = cacheDevice("mesh10", 6, "10");
  auto zigbee = cacheDevice("zigbee", 5, "0a");
  auto meshGatewayless = cacheDevice("mesh0108", 6, "10", 1, [](VXDeviceModel& d) { d.pcc = "0108"; });
  auto meshShortPcc = cacheDevice("meshShort", 6, "11", 1, [](VXDeviceModel& d) { d.pcc = "08"; });
  auto otherHome = cacheDevice("elsewhere", 6, "10", 2);
  NotificationLog updates(kNotificationGatewayInfoUpdate);

  service.updateSubDeviceOnlineInfo(
      vx::Dictionary{{"online", vx::Array{"0a", "0b"}}, {"offline", vx::Array{}}, {"devId", "gw"}}, 1);

  EXPECT_TRUE(mesh10->storedIsOnline());         // "0a" is node 10
  EXPECT_TRUE(zigbee->storedIsOnline());         // "0a" as text
  EXPECT_FALSE(meshGatewayless->storedIsOnline());  // category ..08 keeps its own state
  EXPECT_TRUE(meshShortPcc->storedIsOnline());   // "0b" is node 11; pcc too short to count
  EXPECT_FALSE(otherHome->storedIsOnline());
  auto announced = gwIds(updates);
  std::sort(announced.begin(), announced.end());
  EXPECT_EQ(announced, (std::vector<std::string>{"mesh10", "meshShort", "zigbee"}));
  // The gateway's view goes to the mesh online store.
  auto nodes = VXMeshOnlineStore::sharedInstance().meshList();
  ASSERT_EQ(nodes["0a"].size(), 1u);
  EXPECT_EQ(nodes["0a"][0]["gatewayDevId"].asString(), "gw");
}

TEST_F(SubDeviceReports, ADeviceInBothListsEndsOffline) {
  auto zigbee = cacheDevice("zigbee", 5, "n1", 1, [](VXDeviceModel& d) { d.setIsOnline(true); });
  service.updateSubDeviceOnlineInfo(vx::Dictionary{{"online", vx::Array{"n1"}}, {"offline", vx::Array{"n1"}}}, 1);
  EXPECT_FALSE(zigbee->storedIsOnline());
  EXPECT_TRUE(VXMeshOnlineStore::sharedInstance().meshList().empty());  // no gateway id: store untouched
}

TEST_F(SubDeviceReports, DpListUpdatesOnlyKnownDpsAndAnnouncesThem) {
  auto mesh10 = cacheDevice("mesh10", 6, "10", 1, [](VXDeviceModel& d) {
    d.dps = vx::Dictionary{{"1", false}, {"2", 5}};
  });
  NotificationLog changes(kNotificationMeshDeviceDpsChange);

  service.updateSubDeviceDpsList(vx::Array{vx::Dictionary{{"cid", "0a"}, {"dps", vx::Dictionary{{"1", true}, {"9", 1}}}},
                                           vx::Dictionary{{"cid", "0b"}, {"dps", vx::Dictionary{{"1", true}}}}},
                                 1);

  EXPECT_EQ(mesh10->dps, (vx::Dictionary{{"1", true}, {"2", 5}}));
  ASSERT_EQ(changes.count(), 1u);
  const auto posted = changes.objects()[0];
  EXPECT_EQ(posted["devId"].asString(), "mesh10");
  EXPECT_EQ(posted["gwId"].asString(), "mesh10");
  EXPECT_EQ(posted["dps"].asDictionary(), (vx::Dictionary{{"1", true}}));
}

TEST_F(SubDeviceReports, KnownDpChangeIsAnnouncedEvenWhenNothingMatched) {
  auto device = cacheDevice("d", 6, "1");
  NotificationLog changes(kNotificationMeshDeviceDpsChange);
  service.filterDpsAndNotifyUpdateByDps(vx::Dictionary{{"7", true}}, device);
  ASSERT_EQ(changes.count(), 1u);
  EXPECT_TRUE(changes.objects()[0]["dps"].asDictionary().empty());
}

// ------------------------------------------------------------ DP reports

using DeviceDpReports = CacheUpdateFixture;

TEST_F(DeviceDpReports, FilteredDpsAreMergedAndEveryTimeIsKept) {
  auto device = cacheDevice("d", 0, "", 1, [](VXDeviceModel& d) {
    d.schemaArray = std::vector<VXSchemaModel>{boolDp("1"), boolDp("2")};
    d.dps = vx::Dictionary{{"1", false}, {"2", false}};
    d.dpsTime = vx::Dictionary{{"1", 100}};
  });
  NotificationLog updates(kNotificationDeviceDpsUpdate);

  // "2" fails the filter (a number for a bool DP) and "9" is not in the schema.
  service.updateDeviceDpsToLocal("d", "d", vx::Dictionary{{"1", true}, {"2", 1}, {"9", true}},
                                 vx::Dictionary{{"1", 200}, {"2", 201}});

  EXPECT_EQ(device->dps, (vx::Dictionary{{"1", true}, {"2", false}}));
  EXPECT_EQ(device->dpsTime, (vx::Dictionary{{"1", 200}, {"2", 201}}));
  ASSERT_EQ(updates.count(), 1u);
  const auto posted = updates.objects()[0];
  EXPECT_EQ(posted["gwId"].asString(), "d");
  EXPECT_EQ(posted["devId"].asString(), "d");
  EXPECT_EQ(posted["dps"].asDictionary(), (vx::Dictionary{{"1", true}}));
  EXPECT_EQ(posted["dpsTime"].asDictionary(), (vx::Dictionary{{"1", 200}, {"2", 201}}));
}

TEST_F(DeviceDpReports, UncachedDeviceOrNonDictionaryChangesNothing) {
  auto device =
      cacheDevice("d", 0, "", 1, [](VXDeviceModel& d) { d.schemaArray = std::vector<VXSchemaModel>{boolDp("1")}; });
  NotificationLog updates(kNotificationDeviceDpsUpdate);
  service.updateDeviceDpsToLocal("ghost", "ghost", vx::Dictionary{{"1", true}}, vx::Value());
  service.updateDeviceDpsToLocal("d", "d", vx::Value("1:true"), vx::Value());
  EXPECT_EQ(updates.count(), 0u);
  EXPECT_TRUE(device->dps.empty());
}

TEST_F(DeviceDpReports, MissingTimesCountAsEmpty) {
  auto device =
      cacheDevice("d", 0, "", 1, [](VXDeviceModel& d) { d.schemaArray = std::vector<VXSchemaModel>{boolDp("1")}; });
  NotificationLog updates(kNotificationDeviceDpsUpdate);
  service.updateDeviceDpsToLocal("d", "d", vx::Dictionary{{"1", true}}, vx::Value());
  EXPECT_EQ(device->dps, (vx::Dictionary{{"1", true}}));
  ASSERT_EQ(updates.count(), 1u);
  EXPECT_TRUE(updates.objects()[0]["dpsTime"].isDictionary());
  EXPECT_TRUE(updates.objects()[0]["dpsTime"].asDictionary().empty());
}

// ------------------------------------------------- gateways, names, icons

using GatewayReports = CacheUpdateFixture;

TEST_F(GatewayReports, OfflineAnnouncesEachSubDeviceThenTheGateway) {
  auto gateway = cacheDevice("gw", 4, "", 1, [](VXDeviceModel& d) { d.setIsOnline(true); });
  auto sub1 = cacheDevice("sub1", 5, "n1", 1, [](VXDeviceModel& d) {
    d.parentId = "gw";
    d.setIsOnline(true);
  });
  cacheDevice("sub2", 5, "n2", 1, [](VXDeviceModel& d) { d.parentId = "gw"; });
  NotificationLog updates(kNotificationGatewayInfoUpdate);

  service.updateGatewayOnline("gw", false);
  auto announced = gwIds(updates);
  ASSERT_EQ(announced.size(), 3u);
  EXPECT_EQ(announced.back(), "gw");
  std::sort(announced.begin(), announced.end() - 1);
  EXPECT_EQ(announced, (std::vector<std::string>{"sub1", "sub2", "gw"}));
  EXPECT_FALSE(gateway->storedIsOnline());
  EXPECT_TRUE(sub1->storedIsOnline());  // sub-devices keep their own state

  service.updateGatewayOnline("gw", true);
  service.updateGatewayOnline("gw", true);  // no change: announced all the same
  EXPECT_EQ(gwIds(updates).size(), 5u);
  EXPECT_TRUE(gateway->storedIsOnline());
  service.updateGatewayOnline("ghost", false);
  EXPECT_EQ(gwIds(updates).size(), 5u);
}

TEST_F(GatewayReports, MeshNodeWithWifiCapabilityCarriesTheStateIntoItsWifiModule) {
  const auto withWifiModule = [](VXDeviceModel& d) {
    d.capability = 1;
    d.moduleMap = VXDeviceModuleMap{};
    d.moduleMap->wifi = VXWifiModuleModel{};
  };
  auto node = cacheDevice("node", 6, "1", 1, withWifiModule);
  service.updateGatewayOnline("node", true);
  EXPECT_TRUE(node->moduleMap->wifi->isOnline);

  auto plain = cacheDevice("plain", 0, "", 1, withWifiModule);
  service.updateGatewayOnline("plain", true);
  EXPECT_FALSE(plain->moduleMap->wifi->isOnline);
}

TEST_F(GatewayReports, NameAndIconKeepOldValuesForEmptyOnesAndAnnounceOnMain) {
  auto device = cacheDevice("d", 0, "", 1, [](VXDeviceModel& d) { d.name = "old name"; });
  NotificationLog updates(kNotificationGatewayInfoUpdate);

  service.updateDeviceNameIconWithDevId("d", "", "https://icon");
  EXPECT_EQ(device->name, "old name");
  EXPECT_EQ(device->iconUrl, "https://icon");
  EXPECT_EQ(updates.count(), 0u);  // waits for the main queue
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(gwIds(updates), std::vector<std::string>{"d"});

  service.updateDeviceNameIconWithDevId("ghost", "x", "y");
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(updates.count(), 1u);
}

TEST_F(GatewayReports, CalledFromTheCacheQueueItChangesNothingAndDoesNotHang) {
  auto device = cacheDevice("d", 0, "");
  NotificationLog updates(kNotificationGatewayInfoUpdate);
  onQueue([&] { service.updateGatewayOnline("d", true); });
  EXPECT_FALSE(device->storedIsOnline());
  EXPECT_EQ(updates.count(), 0u);
}

}  // namespace
}  // namespace cache_test
