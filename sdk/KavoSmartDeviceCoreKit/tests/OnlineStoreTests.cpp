// The Bluetooth/beacon and mesh online stores: what they answer, what they
// keep, and when they announce.

#include <gtest/gtest.h>

#include <thread>

#include "CacheTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXBleOnlineStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXMeshOnlineStore.h"

namespace cache_test {

namespace {

class OnlineStoreFixture : public CacheFixture {
 protected:
  void SetUp() override {
    CacheFixture::SetUp();
    VXBleOnlineStore::sharedInstance().resetForTesting();
    VXMeshOnlineStore::sharedInstance().clear();
  }
  void TearDown() override {
    VXBleOnlineStore::sharedInstance().resetForTesting();
    VXMeshOnlineStore::sharedInstance().clear();
    CacheFixture::TearDown();
  }
  std::shared_ptr<VXDeviceModel> cacheDevice(const std::string& id, std::uint64_t type, std::int64_t home = 1) {
    auto device = makeDevice(id, home);
    device->deviceType = type;
    cache().addDeviceModel(device, [](const auto&) {});
    flush();
    return device;
  }
  static std::vector<std::string> announced(const NotificationLog& log) {
    std::vector<std::string> ids;
    for (const auto& object : log.objects()) ids.push_back(object["gwId"].asString());
    return ids;
  }
  VXBleOnlineStore& ble = VXBleOnlineStore::sharedInstance();
  VXMeshOnlineStore& mesh = VXMeshOnlineStore::sharedInstance();
};

// ------------------------------------------------------------- Bluetooth

using BleOnlineStore = OnlineStoreFixture;

TEST_F(BleOnlineStore, AnnouncesANewEntryAndEachChangeOnly) {
  NotificationLog updates(kNotificationGatewayInfoUpdate);
  cacheDevice("ble", 1);
  ble.updateBLEOnlineStatusWithDevId("ble", true);
  ble.updateBLEOnlineStatusWithDevId("ble", true);
  ble.updateBLEOnlineStatusWithDevId("ble", false);
  ble.updateBLEOnlineStatusWithDevId("", true);  // no id: nothing

  EXPECT_EQ(announced(updates), (std::vector<std::string>{"ble", "ble"}));
  EXPECT_FALSE(ble.isOnline("ble"));
  ASSERT_TRUE(ble.bleList().contains("ble"));
  EXPECT_EQ(ble.bleList().at("ble"), (vx::Dictionary{{"devId", "ble"}, {"isOnline", false}}));
  EXPECT_TRUE(ble.beaconList().empty());
}

TEST_F(BleOnlineStore, DevicesOfOtherTypesAndUnknownDevicesGoToTheBeaconList) {
  cacheDevice("beacon", 13);
  ble.updateBLEOnlineStatusWithDevId("beacon", true);
  ble.updateBLEOnlineStatusWithDevId("unknown", false);
  auto beacons = ble.beaconList();
  EXPECT_TRUE(beacons.contains("beacon"));
  EXPECT_TRUE(beacons.contains("unknown"));
  EXPECT_TRUE(ble.bleList().empty());
}

TEST_F(BleOnlineStore, FirstBeaconQueryAnswersFromTheRecordThenLeavesItOnline) {
  NotificationLog updates(kNotificationGatewayInfoUpdate);
  cacheDevice("beacon", 13);
  EXPECT_FALSE(ble.isOnline("beacon"));  // gwType is not "v"
  EXPECT_TRUE(ble.isOnline("beacon"));
  EXPECT_TRUE(updates.objects().empty());  // a query never announces
  ble.updateBLEOnlineStatusWithDevId("beacon", false);
  EXPECT_FALSE(ble.isOnline("beacon"));
}

struct GatewayTypeCase {
  const char* name;
  std::uint64_t type;
  const char* gwType;
  bool firstAnswer;
};

class BleQueryWithoutEntry : public OnlineStoreFixture, public ::testing::WithParamInterface<GatewayTypeCase> {};

TEST_P(BleQueryWithoutEntry, AnswersWhetherTheDeviceIsVirtual) {
  const auto& c = GetParam();
  auto device = makeDevice("d");
  device->deviceType = c.type;
  device->gwType = c.gwType;
  cache().addDeviceModel(device, [](const auto&) {});
  flush();
  EXPECT_EQ(ble.isOnline("d"), c.firstAnswer);
  // Only beacons keep an entry after the query.
  EXPECT_EQ(ble.beaconList().contains("d"), c.type != 1);
  EXPECT_TRUE(ble.bleList().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BleQueryWithoutEntry,
                         ::testing::Values(GatewayTypeCase{"BleVirtual", 1, "v", true},
                                           GatewayTypeCase{"BleReal", 1, "", false},
                                           GatewayTypeCase{"BeaconVirtual", 13, "v", true},
                                           GatewayTypeCase{"BeaconReal", 13, "x", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BleOnlineStore, UnknownDeviceIsOfflineAndNotCloudOnline) {
  EXPECT_FALSE(ble.isOnline("ghost"));
  EXPECT_FALSE(ble.isBLECloudOnline("ghost"));
  EXPECT_FALSE(ble.isOnline(""));
  EXPECT_FALSE(ble.beaconList().contains(""));
}

TEST_F(BleOnlineStore, CloudOnlineIsTheRecordsWifiOnline) {
  auto device = cacheDevice("d", 1);
  EXPECT_FALSE(ble.isBLECloudOnline("d"));
  device->setIsOnline(true);
  EXPECT_TRUE(ble.isBLECloudOnline("d"));
}

TEST_F(BleOnlineStore, ConcurrentUpdatesAnnounceEveryChangeOnce) {
  constexpr int kThreads = 4;
  constexpr int kToggles = 200;
  for (int t = 0; t < kThreads; ++t) cacheDevice("d" + std::to_string(t), t % 2 == 0 ? 1 : 13);
  NotificationLog updates(kNotificationGatewayInfoUpdate);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string id = "d" + std::to_string(t);
      for (int i = 0; i < kToggles; ++i) {
        ble.updateBLEOnlineStatusWithDevId(id, i % 2 == 0);
        ble.updateBLEOnlineStatusWithDevId(id, i % 2 == 0);  // a repeat is not a change
        (void)ble.isOnline(id);
        // Every thread also flips a shared beacon id.
        ble.updateBLEOnlineStatusWithDevId("shared", i % 2 == 0);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::map<std::string, int> perId;
  for (const auto& id : announced(updates)) ++perId[id];
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(perId["d" + std::to_string(t)], kToggles);
  EXPECT_GE(perId["shared"], 1);
  EXPECT_EQ(ble.bleList().size() + ble.beaconList().size(), static_cast<std::size_t>(kThreads + 1));
}

// ------------------------------------------------------------------ mesh

using MeshOnlineStore = OnlineStoreFixture;

vx::Dictionary nodeEntry(const char* nodeId, bool online) {
  return vx::Dictionary{{"nodeId", nodeId}, {"isOnline", online}};
}

TEST_F(MeshOnlineStore, NodeKeysAreLowerCaseHexOfTheDecimalNodeId) {
  EXPECT_EQ(VXMeshOnlineStore::nodeKeyForNodeId("26"), "1a");
  EXPECT_EQ(VXMeshOnlineStore::nodeKeyForNodeId("5"), "05");
  EXPECT_EQ(VXMeshOnlineStore::nodeKeyForNodeId("300"), "12c");
  EXPECT_EQ(VXMeshOnlineStore::nodeKeyForNodeId(""), "");
}

TEST_F(MeshOnlineStore, NodeIsOnlineOnlyThroughAGatewayThatIsOnlineItself) {
  auto gatewayA = cacheDevice("gwA", 0);
  cacheDevice("gwB", 0);
  mesh.updateMeshOnlineStatus(vx::Dictionary{{"gwA", vx::Array{nodeEntry("1a", true)}},
                                             {"gwB", vx::Array{nodeEntry("1a", false)}}},
                              1);
  EXPECT_FALSE(mesh.isOnline("26"));
  gatewayA->setIsOnline(true);
  EXPECT_TRUE(mesh.isOnline("26"));
  EXPECT_FALSE(mesh.isOnline("27"));  // no list for the node
}

TEST_F(MeshOnlineStore, LoadReplacesTheStoreKeepsReportFieldsAndAnnouncesTheHomesMeshDevices) {
  mesh.updateMeshOnlineStatusWithNodeIdArr({"ff"}, "old-gw", true);
  auto node26 = cacheDevice("mesh-26", 6, 1);
  node26->nodeId = "26";
  auto otherHome = cacheDevice("mesh-other-home", 6, 2);
  otherHome->nodeId = "26";
  auto notMesh = cacheDevice("zigbee-26", 5, 1);
  notMesh->nodeId = "26";
  auto notLoaded = cacheDevice("mesh-27", 6, 1);
  notLoaded->nodeId = "27";

  NotificationLog updates(kNotificationGatewayInfoUpdate);
  vx::Dictionary entry = nodeEntry("1a", true);
  entry.emplace("rssi", -40);
  mesh.updateMeshOnlineStatus(vx::Dictionary{{"gw", vx::Array{entry}}}, 1);

  EXPECT_EQ(announced(updates), std::vector<std::string>{"mesh-26"});
  auto nodes = mesh.meshList();
  EXPECT_FALSE(nodes.contains("ff"));  // the old home's nodes are gone
  ASSERT_EQ(nodes["1a"].size(), 1u);
  const auto& stored = nodes["1a"][0];
  EXPECT_EQ(stored["gatewayDevId"].asString(), "gw");
  EXPECT_EQ(stored["rssi"].asInt(), -40);
}

TEST_F(MeshOnlineStore, GatewayUpdatesTouchOnlyThatGatewaysEntries) {
  mesh.updateMeshOnlineStatus(vx::Dictionary{{"gwA", vx::Array{nodeEntry("01", false)}},
                                             {"gwB", vx::Array{nodeEntry("01", true), nodeEntry("02", true)}}},
                              1);
  NotificationLog updates(kNotificationGatewayInfoUpdate);

  mesh.updateMeshOnlineStatusWithNodeIdArr({"01"}, "gwA", true);
  auto entries = mesh.meshList()["01"];
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["gatewayDevId"].asString(), "gwB");  // the changed entry moved last
  EXPECT_EQ(entries[1]["gatewayDevId"].asString(), "gwA");
  EXPECT_TRUE(entries[1]["isOnline"].asBool());

  const auto before = mesh.meshList();
  mesh.updateMeshOnlineStatusWithNodeIdArr({"02"}, "gwC", false);  // node seen by others only
  mesh.updateMeshOnlineStatusWithNodeIdArr({"01"}, "", false);     // no gateway
  EXPECT_EQ(mesh.meshList(), before);

  mesh.updateMeshOnlineStatusWithNodeIdArr({"0a"}, "gwC", true);  // a node without a list
  EXPECT_EQ(mesh.meshList()["0a"],
            (vx::Array{vx::Dictionary{{"gatewayDevId", "gwC"}, {"isOnline", true}, {"nodeId", "0a"}}}));
  EXPECT_TRUE(updates.objects().empty());
}

}  // namespace
}  // namespace cache_test
