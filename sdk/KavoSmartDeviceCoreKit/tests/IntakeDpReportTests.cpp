// DP reports (protocol 4): which record they update, the report guards, the
// LAN link rule, DP times, and the mesh and group reports that travel the
// same way.

#include "IntakeTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"

namespace intake_test {
namespace {

class IntakeDpReportTest : public IntakeFixture {
 protected:
  // The DPs each applied report carried, in order.
  std::vector<vx::Value> applied() const {
    std::vector<vx::Value> out;
    for (const auto& n : dpsUpdates.all()) out.push_back(n.object["dps"]);
    return out;
  }
  Incoming report(const std::string& devId, std::int64_t s, vx::Value dps = vx::Value::dict({{"1", true}})) {
    return Incoming(4, vx::Value::dict({{"dps", dps}}), devId, "", s, 0, 1234);
  }

  Posted dpsUpdates{kNotificationDeviceDpsUpdate};
  Posted generic{kNotificationMQTTMessage};
};

TEST_F(IntakeDpReportTest, ReportsThroughTheGuards) {
  struct Case {
    const char* name;
    double pv;
    std::uint64_t attribute;
    std::uint64_t deviceType;
    std::vector<std::int64_t> sequence;  // s of the reports, in order
    std::size_t appliedCount;
  };
  const Case cases[] = {
      {"replay guard drops a repeated s", 2.3, 0, 0, {5, 6, 5}, 2},
      {"duplicate guard drops a repeated s", 2.1, 0, 0, {5, 5, 6}, 2},
      {"trusted Wi-Fi device skips the replay guard", 2.2, 1u << 12, 0, {5, 5}, 2},
      {"the trust bit needs a Wi-Fi device", 2.2, 1u << 12, 4, {5, 5}, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string devId = "dev" + std::to_string(n++);
    cacheDevice(devId, [&](VXDeviceModel& d) {
      withSchema(d);
      d.pv = c.pv;
      d.attribute = c.attribute;
      d.deviceType = c.deviceType;
    });
    const std::size_t appliedBefore = dpsUpdates.count();
    const std::size_t genericBefore = generic.count();
    for (auto s : c.sequence) deliver(report(devId, s), "smart/mb/in/" + devId);
    EXPECT_EQ(dpsUpdates.count() - appliedBefore, c.appliedCount) << c.name;
    // A dropped report is still announced as a message.
    EXPECT_EQ(generic.count() - genericBefore, c.sequence.size()) << c.name;
  }
}

TEST_F(IntakeDpReportTest, WithoutSequenceNumberTheLanLinkWins) {
  auto device = cacheDevice("dev", withSchema);
  deliver(report("dev", -1, vx::Value::dict({{"1", true}})), "smart/mb/in/dev");
  EXPECT_EQ(device->dps.at("1"), vx::Value(true));

  KavoSmartSocketChannel::sharedInstance().initTcpClientWithHost("127.0.0.1", vx::Dictionary{{"gwId", "dev"}});
  ASSERT_TRUE(KavoSmartSocketChannel::sharedInstance().hasTcpClientWithDevId("dev"));
  deliver(report("dev", -1, vx::Value::dict({{"1", false}})), "smart/mb/in/dev");
  EXPECT_EQ(device->dps.at("1"), vx::Value(true));
  EXPECT_EQ(dpsUpdates.count(), 1u);
  EXPECT_EQ(generic.count(), 2u);
}

TEST_F(IntakeDpReportTest, DpTimes) {
  cacheDevice("dev", withSchema);
  struct Case {
    const char* name;
    vx::Value t;  // null: no "t"
    vx::Value expected;
  };
  const Case cases[] = {
      {"without t every DP takes the message time", vx::Value(), vx::Value::dict({{"1", 1234}, {"2", 1234}})},
      {"per-DP seconds become milliseconds", vx::Value::dict({{"1", 1700000000}}),
       vx::Value::dict({{"1", 1700000000000LL}})},
      {"t as a number gives no times", vx::Value(1700000000), vx::Value(vx::Dictionary{})},
      {"times beyond range are left out", vx::Value::dict({{"1", 1e300}, {"2", "12"}}),
       vx::Value::dict({{"2", 12000}})},
  };
  std::int64_t s = 1;
  for (const auto& c : cases) {
    vx::Dictionary message{{"dps", vx::Value::dict({{"1", true}, {"2", 10}})}};
    if (!c.t.isNull()) message["t"] = c.t;
    Posted one(kNotificationDeviceDpsUpdate);
    deliver(Incoming(4, message, "dev", "", s++, 0, 1234), "smart/mb/in/dev");
    ASSERT_EQ(one.count(), 1u) << c.name;
    EXPECT_EQ(one.object()["dpsTime"], c.expected) << c.name;
    EXPECT_EQ(one.object()["dps"], vx::Value::dict({{"1", true}, {"2", 10}})) << c.name;
  }
}

TEST_F(IntakeDpReportTest, MalformedOrUnknownReportsChangeNothing) {
  auto device = cacheDevice("dev", withSchema);
  const Incoming cases[] = {
      Incoming(4, vx::Value::array({1, 2}), "dev", "", 1),
      Incoming(4, vx::Value::dict({{"dps", "1:true"}}), "dev", "", 2),
      Incoming(4, vx::Value::dict({{"dps", vx::Dictionary{}}}), "dev", "", 3),
      Incoming(4, vx::Value::dict({{"t", 5}}), "dev", "", 4),
  };
  for (const auto& in : cases) deliver(in, "smart/mb/in/dev");
  EXPECT_EQ(generic.count(), 0u);
  EXPECT_EQ(dpsUpdates.count(), 0u);
  EXPECT_TRUE(device->dps.empty());

  // A report of a device the cache does not hold updates no record but is
  // still announced.
  deliver(report("ghost", 9), "smart/mb/in/ghost");
  EXPECT_EQ(dpsUpdates.count(), 0u);
  EXPECT_EQ(generic.count(), 1u);
  EXPECT_EQ(cache().getDeviceInfoWithDevId("ghost"), nullptr);
}

TEST_F(IntakeDpReportTest, BluetoothDevicesReportOverTheCloudOnlyThroughAWifiModuleOrAsVirtualDevices) {
  struct Case {
    const char* name;
    std::uint64_t capability;
    bool cloudOnline;
    bool isVirtual;
    bool used;
  };
  const Case cases[] = {
      {"plain Bluetooth device", 0, false, false, false},
      {"virtual Bluetooth device", 0, false, true, true},
      {"Wi-Fi module online", 1, true, false, true},
      {"Wi-Fi module offline", 1, false, false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string devId = "ble" + std::to_string(n++);
    cacheDevice(devId, [&](VXDeviceModel& d) {
      withSchema(d);
      d.deviceType = 1;
      d.capability = c.capability;
      d.isVirtualDevice = c.isVirtual;
      d.setIsOnline(c.cloudOnline);
    });
    Posted one(kNotificationDeviceDpsUpdate);
    Posted oneGeneric(kNotificationMQTTMessage);
    deliver(report(devId, 1), "smart/mb/in/" + devId);
    EXPECT_EQ(one.count(), c.used ? 1u : 0u) << c.name;
    EXPECT_EQ(oneGeneric.count(), c.used ? 1u : 0u) << c.name;
  }
}

TEST_F(IntakeDpReportTest, SubDeviceReportsFindTheirDeviceByNode) {
  cacheDevice("gw", [](VXDeviceModel& d) {
    withSchema(d);
    d.setIsOnline(true);
  });
  auto sub = cacheDevice("sub", [](VXDeviceModel& d) {
    withSchema(d);
    d.nodeId = "0a";
    d.parentId = "gw";
    d.setIsOnline(true);
  });
  deliver(Incoming(4, vx::Value::dict({{"dps", vx::Value::dict({{"2", 40}})}, {"cid", "0a"}}), "gw", "", 1),
          "smart/mb/in/gw");
  EXPECT_EQ(sub->dps.at("2"), vx::Value(40));
  ASSERT_EQ(dpsUpdates.count(), 1u);
  EXPECT_EQ(dpsUpdates.object()["devId"], vx::Value("sub"));
}

TEST_F(IntakeDpReportTest, MeshReportsGoToTheMeshsSubDevices) {
  cacheMesh("mesh1", 7);
  Posted meshDps(kNotificationMeshDeviceDpsUpdate);
  const vx::Value message = vx::Value::dict({{"dps", vx::Value::dict({{"1", true}})}, {"cid", "n1"}});
  deliver(Incoming(4, message, "mesh1", "", 1), "m/ug/mesh1");
  ASSERT_EQ(meshDps.count(), 1u);
  EXPECT_EQ(meshDps.object(), vx::Value::dict({{"meshId", "mesh1"}, {"dps", message}}));
  EXPECT_EQ(generic.count(), 1u);
}

TEST_F(IntakeDpReportTest, GroupReportsFindTheirGroupByLocalAddress) {
  cacheDevice("member", [](VXDeviceModel& d) { d.parentId = "gw"; });
  auto zigbee = cacheGroup("101", [](VXGroupModel& g) {
    g.setType(2);
    g.localId = "8001";
    g.meshId = "gw";
  });
  auto sigMesh = cacheGroup("102", [](VXGroupModel& g) {
    g.setType(3);
    g.localId = "c001";  // hexadecimal, as short local ids are kept
  });
  cache().updateDeviceGroupRelationWithDeviceList({"member"}, 102);
  flushCache();
  Posted groupDps(kNotificationGroupDpsUpdate);
  auto groupReport = [](const char* mbid) {
    return vx::Value::dict(
        {{"dps", vx::Value::dict({{"1", true}})}, {"cid", "x"}, {"ctype", "2"}, {"mbid", mbid}});
  };
  deliver(Incoming(4, groupReport("8001"), "gw", "", 1), "smart/mb/in/gw");
  deliver(Incoming(4, groupReport("c001"), "gw", "", 2), "smart/mb/in/gw");
  deliver(Incoming(4, groupReport("7777"), "gw", "", 3), "smart/mb/in/gw");
  ASSERT_EQ(groupDps.count(), 2u);
  EXPECT_EQ(groupDps.all()[0].object["groupId"], vx::Value(zigbee->groupId));
  EXPECT_EQ(groupDps.all()[1].object["groupId"], vx::Value(sigMesh->groupId));
  // Group reports are not announced as device messages.
  EXPECT_EQ(generic.count(), 0u);
  EXPECT_EQ(dpsUpdates.count(), 0u);
}

}  // namespace
}  // namespace intake_test
