#include <gtest/gtest.h>

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "ModelTestSupport.h"

namespace {

using modeltest::FakeEnvironment;
using modeltest::ModelEnvironmentTest;

constexpr std::uint64_t kBit0 = 1;
constexpr std::uint64_t kBit1 = 2;
constexpr std::uint64_t kAttrBit12 = 1 << 12;

VXDeviceModel make(VXDeviceType type, const std::function<void(VXDeviceModel&)>& setup = {}) {
  VXDeviceModel m;
  m.devId = "dev";
  m.deviceType = static_cast<std::uint64_t>(type);
  if (setup) setup(m);
  return m;
}

class ModelDeviceOnline : public ModelEnvironmentTest {
 protected:
  // A cached gateway "gw" whose own answer is `online`.
  void cacheGateway(bool online) {
    auto gw = std::make_shared<VXDeviceModel>();
    gw->devId = "gw";
    gw->setIsOnline(online);
    env().cache["gw"] = gw;
  }
};

struct OnlineCase {
  const char* what;
  std::function<void(FakeEnvironment&)> world;
  VXDeviceModel record;
  bool online;
};

TEST_F(ModelDeviceOnline, IsOnlineByDeviceType) {
  auto gwOnline = [](FakeEnvironment& e) {
    auto gw = std::make_shared<VXDeviceModel>();
    gw->setIsOnline(true);
    e.cache["gw"] = gw;
  };
  auto gwOffline = [](FakeEnvironment& e) { e.cache["gw"] = std::make_shared<VXDeviceModel>(); };
  auto none = [](FakeEnvironment&) {};
  const OnlineCase cases[] = {
      {"Wi-Fi, stored online", none, make(VXDeviceType::Wifi, [](auto& m) { m.setIsOnline(true); }), true},
      {"Wi-Fi, offline", none, make(VXDeviceType::Wifi), false},
      {"Wi-Fi, LAN link", [](auto& e) { e.tcpClients.insert("dev"); }, make(VXDeviceType::Wifi), true},
      {"sub-device, parent not cached", none,
       make(VXDeviceType::ZigbeeSubDevice, [](auto& m) { m.parentId = "gw"; m.setIsOnline(true); }), false},
      {"sub-device, parent offline", gwOffline,
       make(VXDeviceType::ZigbeeSubDevice, [](auto& m) { m.parentId = "gw"; m.setIsOnline(true); }), false},
      {"sub-device, parent online", gwOnline,
       make(VXDeviceType::ZigbeeSubDevice, [](auto& m) { m.parentId = "gw"; m.setIsOnline(true); }), true},
      {"sub-device, parent online, itself offline", gwOnline,
       make(VXDeviceType::ZigbeeSubDevice, [](auto& m) { m.parentId = "gw"; }), false},

      {"mesh node with Wi-Fi: the Wi-Fi module decides", none, make(VXDeviceType::MeshNode, [](auto& m) {
         m.capability = kBit0;
         m.setIsOnline(true);
         m.moduleMap.emplace().wifi.emplace().isOnline = false;
       }), false},
      {"mesh node with Wi-Fi module online", none, make(VXDeviceType::MeshNode, [](auto& m) {
         m.capability = kBit0;
         m.moduleMap.emplace().wifi.emplace().isOnline = true;
       }), true},
      {"mesh node over the phone's mesh link", none,
       make(VXDeviceType::MeshNode, [](auto& m) { m.isMeshBleOnline = true; }), true},
      {"mesh node from the mesh store", [](auto& e) { e.meshNodesOnline.insert("26"); },
       make(VXDeviceType::MeshNode, [](auto& m) { m.nodeId = "26"; }), true},
      {"mesh node, stored flag does not count", none,
       make(VXDeviceType::MeshNode, [](auto& m) { m.nodeId = "26"; m.setIsOnline(true); }), false},

      {"BLE, attribute bit 12 without own link", none,
       make(VXDeviceType::Ble, [](auto& m) { m.attribute = kAttrBit12; }), true},
      {"BLE, Bluetooth store", [](auto& e) { e.bleOnline.insert("dev"); }, make(VXDeviceType::Ble), true},
      {"BLE, no own link, no parent: stored flag ignored", none,
       make(VXDeviceType::Ble, [](auto& m) { m.setIsOnline(true); }), false},
      {"BLE with own link falls through to Wi-Fi rules", none, make(VXDeviceType::Ble, [](auto& m) {
         m.capability = kBit1;
         m.attribute = kAttrBit12;
         m.setIsOnline(true);
       }), true},
      {"BLE under an online gateway", gwOnline,
       make(VXDeviceType::Ble, [](auto& m) { m.parentId = "gw"; m.setIsOnline(true); }), true},

      {"beacon, Bluetooth store only", [](auto& e) { e.bleOnline.insert("dev"); },
       make(VXDeviceType::Beacon), true},
      {"beacon, stored flag ignored", none, make(VXDeviceType::Beacon, [](auto& m) { m.setIsOnline(true); }), false},

      {"SIG mesh sub, attribute bit 12", none,
       make(VXDeviceType::SigMeshSubDevice, [](auto& m) { m.attribute = kAttrBit12; }), true},
      {"SIG mesh sub, category 4xxx without a gateway object", none,
       make(VXDeviceType::SigMeshSubDevice, [](auto& m) {
         m.pcc = "4101";
         m.parentId = "gw";
         m.isMeshBleOnline = true;
       }), false},
      {"SIG mesh sub, gateway offline, phone mesh link", gwOffline,
       make(VXDeviceType::SigMeshSubDevice, [](auto& m) {
         m.pcc = "4101";
         m.parentId = "gw";
         m.isMeshBleOnline = true;
       }), true},
      {"SIG mesh sub, itself offline, phone mesh link", gwOnline,
       make(VXDeviceType::SigMeshSubDevice, [](auto& m) { m.parentId = "gw"; m.isMeshBleOnline = true; }), true},
      {"SIG mesh sub, everything online", gwOnline,
       make(VXDeviceType::SigMeshSubDevice, [](auto& m) { m.parentId = "gw"; m.setIsOnline(true); }), true},
      {"SIG mesh sub, no mesh link, gateway offline", gwOffline,
       make(VXDeviceType::SigMeshSubDevice, [](auto& m) { m.parentId = "gw"; m.setIsOnline(true); }), false},
  };
  for (const auto& c : cases) {
    SetUp();
    c.world(env());
    EXPECT_EQ(c.record.isOnline(), c.online) << c.what;
  }
}

TEST_F(ModelDeviceOnline, ParentLoopAnswersOfflineInsteadOfRecursing) {
  auto self = std::make_shared<VXDeviceModel>(make(VXDeviceType::Wifi, [](auto& m) {
    m.parentId = "dev";
    m.setIsOnline(true);
  }));
  env().cache["dev"] = self;
  EXPECT_FALSE(self->isOnline());
  EXPECT_FALSE(self->isCloudOnline());
}

TEST_F(ModelDeviceOnline, CloudOnline) {
  VXDeviceModel mesh = make(VXDeviceType::MeshNode, [](auto& m) {
    m.pcc = "0108";
    m.nodeId = "5";
    m.setIsOnline(true);
  });
  EXPECT_FALSE(mesh.isCloudOnline());  // the mesh store decides, not the stored flag
  env().meshNodesOnline.insert("5");
  EXPECT_TRUE(mesh.isCloudOnline());
  mesh.capability = kBit0;
  EXPECT_FALSE(mesh.isCloudOnline());  // Wi-Fi capable: its Wi-Fi module, none here
  mesh.moduleMap.emplace().wifi.emplace().isOnline = true;
  EXPECT_TRUE(mesh.isCloudOnline());

  mesh.pcc = "01080";  // not four characters: the general rule, the stored flag
  mesh.setIsOnline(false);
  EXPECT_FALSE(mesh.isCloudOnline());

  VXDeviceModel sub = make(VXDeviceType::ZigbeeSubDevice, [](auto& m) {
    m.parentId = "gw";
    m.setIsOnline(true);
  });
  env().tcpClients.insert("dev");
  EXPECT_FALSE(sub.isCloudOnline());
  cacheGateway(true);
  EXPECT_TRUE(sub.isCloudOnline());
  sub.setIsOnline(false);
  EXPECT_FALSE(sub.isCloudOnline());  // a LAN link is not the cloud
  EXPECT_TRUE(sub.isOnline());
}

TEST_F(ModelDeviceOnline, OnlineTypeBits) {
  VXDeviceModel m = make(VXDeviceType::Wifi);
  EXPECT_EQ(m.onlineType(), 0u);
  m.setIsOnline(true);
  EXPECT_EQ(m.onlineType(), kVXOnlineTypeWifi);
  env().tcpClients.insert("dev");
  env().bleOnline.insert("dev");
  m.isMeshBleOnline = true;
  EXPECT_EQ(m.onlineType(), kVXOnlineTypeWifi | kVXOnlineTypeLocal | kVXOnlineTypeBle | kVXOnlineTypeMeshBle);
  m.setIsOnline(false);
  EXPECT_TRUE(m.isWifiOnline());  // through the LAN link
  EXPECT_TRUE(m.isLocalOnline());
}

}  // namespace
