// Operations of the device object: cloud calls, device messages over MQTT
// and the LAN, the wake-up, commands by standard code, removal and factory
// reset by device type, and the firmware calls.

#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXFirmwareUpgradeService.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"

namespace device_test {

namespace {

constexpr auto kBle = static_cast<std::uint64_t>(VXDeviceType::Ble);
constexpr auto kBeacon = static_cast<std::uint64_t>(VXDeviceType::Beacon);
constexpr auto kMesh = static_cast<std::uint64_t>(VXDeviceType::MeshNode);
constexpr auto kSigMesh = static_cast<std::uint64_t>(VXDeviceType::SigMeshSubDevice);
constexpr auto kWifi = static_cast<std::uint64_t>(VXDeviceType::Wifi);

constexpr const char* kRemoveApi = "kavo.m.device.reset";
constexpr const char* kResetApi = "s.m.gw.factory.reset";

}  // namespace

// A device object that keeps what reaches its publish entry.
class CapturingDevice : public KavoSmartDevice {
 public:
  using KavoSmartDevice::publishDps;
  void publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success, VXDeviceFailure) override {
    published.push_back(json(vx::Value(dps)) + " mode " + std::to_string(mode));
    if (success) success();
  }
  std::vector<std::string> published;
};

// A standard device: its DP codes are the standard codes.
void makeStandard(VXDeviceModel& d) {
  d.standard = true;
  VXSchemaModel power;
  power.dpId = "1";
  power.code = "switch_led";
  VXSchemaModel bright;
  bright.dpId = "2";
  bright.code = "bright_value";
  d.schemaArray = std::vector<VXSchemaModel>{power, bright};
}

class DeviceOperationTest : public DeviceFixture {};

TEST_F(DeviceOperationTest, CommandsByStandardCodePublishTheirDpIds) {
  addDevice("dev", makeStandard);
  auto device = KavoSmartDevice::makeDevice<CapturingDevice>("dev");
  ASSERT_TRUE(device);
  Outcome outcome;
  device->publishDpWithCommands({{"switch_led", true}, {"bright_value", 20}}, outcome.success(), outcome.failure());
  drain();
  EXPECT_EQ(outcome.result(), 0);
  EXPECT_EQ(device->published, (std::vector<std::string>{R"({"1":true,"2":20} mode 2)"}));
}

TEST_F(DeviceOperationTest, ReportsOfAStandardDeviceAlsoReachTheDelegateAsCodes) {
  addDevice("dev", makeStandard);
  auto device = deviceOf("dev");
  auto delegate = std::make_shared<RecordingDeviceDelegate>();
  device->setDelegate(delegate);
  post(kNotificationDeviceDpsUpdate,
       vx::Value(vx::Dictionary{{"devId", "dev"}, {"dps", vx::Value(vx::Dictionary{{"2", 55}})}}));
  EXPECT_EQ(delegate->calls.all(),
            (std::vector<std::string>{R"(dps:dev:{"2":55})", R"(codes:dev:{"bright_value":55})"}));
}

TEST_F(DeviceOperationTest, PropertyAndOfflineReminderCalls) {
  addDevice("dev");
  auto device = deviceOf("dev");
  struct Case {
    const char* api;
    vx::Dictionary postData;
    vx::Value answer;
    vx::Value expected;
    std::function<void(Outcome&)> call;
  };
  const Case cases[] = {
      {"s.m.dev.property.get",
       {{"devId", "dev"}, {"gwId", "dev"}},
       vx::Value(vx::Dictionary{{"code", "x"}}),
       vx::Value(vx::Dictionary{{"code", "x"}}),
       [&](Outcome& o) { device->getDevPropertyWithSuccess(o.successWith<vx::Dictionary>(), o.failure()); }},
      {"s.m.dev.property.save",
       {{"devId", "dev"}, {"gwId", "dev"}, {"code", "volume"}, {"value", 7}},
       vx::Value(true),
       vx::Value(true),
       [&](Outcome& o) { device->setDevPropertyWithCode("volume", vx::Value(7), o.successBool(), o.failure()); }},
      {"kavo.m.linkage.dynamic.configuration",
       {{"entityType", 1}, {"entityId", "dev"}},
       vx::Value(vx::Dictionary{{"offlineReminder", true}}),
       vx::Value(true),
       [&](Outcome& o) { device->getOfflineReminderSupportStatusWithSuccess(o.successBool(), o.failure()); }},
      {"kavo.m.linkage.quick.function.list",
       {{"devId", "dev"}, {"functionType", 2}},
       vx::Value(vx::Array{vx::Value(vx::Dictionary{{"enabled", true}}), vx::Value(vx::Dictionary{{"enabled", false}})}),
       vx::Value(true),
       [&](Outcome& o) { device->getOfflineReminderStatusWithSuccess(o.successBool(), o.failure()); }},
      {"kavo.m.linkage.quick.function.list",
       {{"devId", "dev"}, {"functionType", 2}},
       vx::Value(vx::Array{}),
       vx::Value(false),
       [&](Outcome& o) { device->getOfflineReminderStatusWithSuccess(o.successBool(), o.failure()); }},
      {"kavo.m.linkage.quick.function.switch",
       {{"enable", false}, {"devId", "dev"}, {"dpId", 0}, {"functionType", 2}},
       vx::Value(true),
       vx::Value(true),
       [&](Outcome& o) { device->setOfflineReminderStatus(false, o.successBool(), o.failure()); }},
  };
  for (const auto& c : cases) {
    freshTransport();
    transport->answer(c.api, c.answer);
    Outcome outcome;
    c.call(outcome);
    drain();
    EXPECT_EQ(outcome.result(), 0) << c.api;
    EXPECT_EQ(outcome.value, c.expected) << c.api;
    const auto calls = transport->callsOf(c.api);
    ASSERT_EQ(calls.size(), 1u) << c.api;
    EXPECT_EQ(calls[0].version, "1.0") << c.api;
    EXPECT_EQ(calls[0].postData, c.postData) << c.api;
  }

  // Refusals reach the caller unchanged.
  transport->fail("s.m.dev.property.get", vx::Error("cloud", 4321, "refused"));
  Outcome refused;
  device->getDevPropertyWithSuccess(refused.successWith<vx::Dictionary>(), refused.failure());
  drain();
  EXPECT_EQ(refused.result(), 4321);
}

TEST_F(DeviceOperationTest, NameSyncAndListCallsGoThroughTheDeviceService) {
  addDevice("dev");
  auto device = deviceOf("dev");
  transport->answer("kavo.m.device.name.update", vx::Value(true));
  Outcome renamed;
  device->updateName("Lamp", renamed.success(), renamed.failure());
  drain();
  EXPECT_EQ(renamed.result(), 0);
  ASSERT_EQ(transport->callsOf("kavo.m.device.name.update").size(), 1u);
  EXPECT_EQ(transport->callsOf("kavo.m.device.name.update")[0].postData["devId"].asString(), "dev");
  EXPECT_EQ(device->deviceModel()->name, "Lamp");

  transport->fail("kavo.m.device.sub.list", vx::Error("cloud", 77, "no"));
  Outcome list;
  device->getSubDeviceListFromCloudWithSuccess(
      [&](const std::vector<std::shared_ptr<VXDeviceModel>>&) { ++list.successes; }, list.failure());
  drain();
  EXPECT_EQ(list.result(), 77);
}

TEST_F(DeviceOperationTest, QueryOfChosenDpsGoesOverTheLinkOrMqtt) {
  addDevice("plain");
  addDevice("able", [](VXDeviceModel& d) { d.devAttribute = 1 << 1; });
  addDevice("gw", [](VXDeviceModel& d) { d.devAttribute = 1 << 1; });
  addDevice("sub", [](VXDeviceModel& d) {
    d.parentId = "gw";
    d.nodeId = "n7";
  });

  Outcome unsupported;
  deviceOf("plain")->getInitiativeQueryDpsInfoWithDpsArray({vx::Value(1)}, unsupported.success(), unsupported.failure());
  EXPECT_EQ(unsupported.result(), kVXDeviceCoreErrorNotSupported);
  EXPECT_EQ(unsupported.error.domain(), kVXDeviceCoreKitErrorDomain);

  // No link: MQTT protocol 31 to the device, or to the gateway for a sub-device.
  Outcome overMqtt;
  deviceOf("able")->getInitiativeQueryDpsInfoWithDpsArray({}, overMqtt.success(), overMqtt.failure());
  deviceOf("sub")->getInitiativeQueryDpsInfoWithDpsArray({vx::Value(1), vx::Value("2")}, overMqtt.success(), overMqtt.failure());
  drain();
  EXPECT_EQ(overMqtt.successes, 2);
  auto models = mqtt->models();
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0].devId(), "able");
  EXPECT_EQ(models[0].protocol(), 31);
  EXPECT_EQ(json(vx::Value(models[0].body())), R"({"dpId":[]})");
  EXPECT_EQ(models[1].devId(), "gw");
  EXPECT_EQ(json(vx::Value(models[1].body())), R"({"cid":["n7"],"dpId":[1,"2"]})");

  // The gateway's link serves its sub-device: LAN command 18.
  linkUp("gw");
  Outcome overLan;
  deviceOf("sub")->getInitiativeQueryDpsInfoWithDpsArray({vx::Value(3)}, overLan.success(), overLan.failure());
  drain();
  EXPECT_EQ(overLan.result(), 0);
  ASSERT_EQ(lan->requests.size(), 1u);
  EXPECT_EQ(lan->requests[0]->gwId(), "gw");
  EXPECT_EQ(lan->requests[0]->type(), 18);
  EXPECT_EQ(json(vx::Value(*lan->requests[0]->body())), R"({"cid":["n7"],"dpId":[3]})");
}

TEST_F(DeviceOperationTest, WakeUpSendsTheKeysChecksumBigEndian) {
  addDevice("sleepy", [](VXDeviceModel& d) { d.localKey = "123456789"; });
  Outcome outcome;
  deviceOf("sleepy")->awakeDeviceWithSuccess(outcome.success(), outcome.failure());
  drain();
  EXPECT_EQ(outcome.result(), 0);
  const auto publishes = mqtt->publishes();
  ASSERT_EQ(publishes.size(), 1u);
  EXPECT_EQ(publishes[0].topic, "m/w/sleepy");
  // The CRC-32 check value of "123456789".
  EXPECT_EQ(publishes[0].data, (vx::Bytes{0xCB, 0xF4, 0x39, 0x26}));
}

TEST_F(DeviceOperationTest, SignalRequestIsAnMqttDeviceRequest) {
  addDevice("dev");
  Outcome outcome;
  deviceOf("dev")->getWifiSignalStrengthWithSuccess(outcome.success(), outcome.failure());
  drain();
  EXPECT_EQ(outcome.result(), 0);
  const auto models = mqtt->models();
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0].protocol(), 22);
  EXPECT_EQ(models[0].devId(), "dev");
  EXPECT_EQ(json(vx::Value(models[0].body())), R"({"reqType":"sigQry"})");
}

TEST_F(DeviceOperationTest, LanMessagesGoToTheGatewaysLinkAndAnswerWithItsBody) {
  addDevice("gw");
  addDevice("sub", [](VXDeviceModel& d) { d.parentId = "gw"; });
  linkUp("gw");
  lan->answerBody = {{"ok", true}};
  Outcome outcome;
  deviceOf("sub")->publishMessageInLanWithBody({{"x", 1}}, 40, outcome.successWith<vx::Dictionary>(),
                                               outcome.failure());
  drain();
  EXPECT_EQ(outcome.result(), 0);
  EXPECT_EQ(outcome.value, vx::Value(vx::Dictionary{{"ok", true}}));
  ASSERT_EQ(lan->requests.size(), 1u);
  EXPECT_EQ(lan->requests[0]->gwId(), "gw");
  EXPECT_EQ(lan->requests[0]->type(), 40);

  // Without a link the channel's error reaches the caller.
  Outcome noLink;
  deviceOf("gw");
  addDevice("alone");
  deviceOf("alone")->publishMessageInLanWithBody({}, 40, noLink.successWith<vx::Dictionary>(), noLink.failure());
  drain();
  EXPECT_EQ(noLink.failures, 1);
}

TEST_F(DeviceOperationTest, CustomMessagesAreCountedAsMqttPublishes) {
  addDevice("gw");
  addDevice("sub", [](VXDeviceModel& d) {
    d.parentId = "gw";
    d.pv = 2.1;
  });
  Outcome sent;
  deviceOf("sub")->publishCustomMessageWithData({{"a", 1}}, 64, sent.success(), sent.failure());
  drain();
  EXPECT_EQ(sent.result(), 0);
  ASSERT_EQ(mqtt->models().size(), 1u);
  EXPECT_EQ(mqtt->models()[0].devId(), "gw");  // through the gateway
  EXPECT_EQ(mqtt->models()[0].protocol(), 64);
  auto successes = flushedEvents(kVXPipelineSuccessEventType);
  ASSERT_EQ(successes.size(), 1u);
  EXPECT_EQ(successes[0].at("pipelineType").asInt(), static_cast<std::int64_t>(VXPipelineTypeMqtt));

  mqtt->failWith = vx::Error("broker", 9, "down");
  Outcome failed;
  deviceOf("sub")->publishCustomMessageWithData({{"a", 2}}, 64, failed.success(), failed.failure());
  drain();
  EXPECT_EQ(failed.result(), 9);
  auto failures = flushedEvents(kVXPipelineFailedEventType);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].at("pipelineType").asInt(), static_cast<std::int64_t>(VXPipelineTypeMqtt));
  EXPECT_EQ(json(failures[0].at("extend")), R"({"dps":{"a":2},"pid":"pid-sub"})");
}

TEST_F(DeviceOperationTest, CommandsByStandardCodeThatDoNotConvertFailOnTheMainQueue) {
  addDevice("dev");
  Outcome outcome;
  deviceOf("dev")->publishDpWithCommands({{"switch_led", true}}, outcome.success(), outcome.failure());
  EXPECT_EQ(outcome.failures, 0);  // not within the call
  drain();
  EXPECT_EQ(outcome.result(), kVXDeviceCoreErrorDpDataIllegal);
  auto failures = flushedEvents(kVXPipelineFailedEventType);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].at("pipelineType").asInt(), static_cast<std::int64_t>(VXPipelineTypeRefused));
  EXPECT_TRUE(mqtt->models().empty());
  EXPECT_TRUE(lan->requests.empty());
}

// ---------------------------------------------------------------------------
// Removal and factory reset

TEST_F(DeviceOperationTest, RemovalByDeviceType) {
  struct Case {
    const char* what;
    std::uint64_t type;
    bool isVirtual;
    std::vector<std::string> family;  // what the family was asked
    std::size_t cloudRemovals;
  };
  const Case cases[] = {
      {"Bluetooth LE", kBle, false, {"family1:remove:dev"}, 1},
      {"beacon", kBeacon, false, {"family1:remove:dev"}, 1},
      {"virtual beacon", kBeacon, true, {}, 1},
      {"SIG mesh", kSigMesh, false, {"family1:remove:dev"}, 0},
      {"virtual SIG mesh", kSigMesh, true, {}, 1},
      {"maker mesh", kMesh, false, {"family1:remove:dev"}, 1},
      {"virtual maker mesh", kMesh, true, {}, 1},
      {"Wi-Fi", kWifi, false, {}, 1},
  };
  FamilyConfig<1>::types() = {kBle, kBeacon, kSigMesh, kMesh};
  vxRegisterDeviceFamilyClass(FamilyOne::staticClass());
  for (const auto& c : cases) {
    addDevice("dev", [&](VXDeviceModel& d) {
      d.deviceType = c.type;
      d.isVirtualDevice = c.isVirtual;
    });
    freshTransport();
    transport->answer(kRemoveApi, vx::Value(true));
    familyLog().clear();
    Outcome outcome;
    deviceOf("dev")->remove(outcome.success(), outcome.failure());
    drain();
    flush();
    EXPECT_EQ(familyLog().all(), c.family) << c.what;
    const auto removals = transport->callsOf(kRemoveApi);
    ASSERT_EQ(removals.size(), c.cloudRemovals) << c.what;
    if (!removals.empty()) {
      EXPECT_EQ(removals[0].postData, (vx::Dictionary{{"devId", "dev"}, {"resetFactory", false}})) << c.what;
    }
    // The family that answers test doubles' blocks still leaves the caller
    // one outcome, except the maker's mesh whose real family calls none.
    if (c.type == kMesh && !c.isVirtual) {
      EXPECT_EQ(outcome.successes, 2) << c.what;
    } else {
      EXPECT_EQ(outcome.result(), 0) << c.what;
    }
  }
}

TEST_F(DeviceOperationTest, ARadioFailureDoesNotHideTheCloudRemoval) {
  FamilyConfig<1>::types() = {kBle, kBeacon};
  FamilyConfig<1>::failWith() = vx::Error("radio", 5, "out of range");
  vxRegisterDeviceFamilyClass(FamilyOne::staticClass());
  for (auto type : {kBle, kBeacon}) {
    addDevice("dev", [&](VXDeviceModel& d) { d.deviceType = type; });
    freshTransport();
    transport->answer(kRemoveApi, vx::Value(true));
    Outcome removal;
    deviceOf("dev")->remove(removal.success(), removal.failure());
    drain();
    EXPECT_EQ(removal.result(), 0) << type;

    addDevice("dev", [&](VXDeviceModel& d) { d.deviceType = type; });
    transport->fail(kResetApi, vx::Error("cloud", 1506, "refused"));
    Outcome reset;
    deviceOf("dev")->resetFactory(reset.success(), reset.failure());
    drain();
    EXPECT_EQ(reset.result(), 1506) << type;
  }
}

TEST_F(DeviceOperationTest, FactoryResetAsksTheRadioFamiliesFirst) {
  struct Case {
    std::uint64_t type;
    bool isVirtual;
    std::vector<std::string> family;
  };
  const Case cases[] = {
      {kBle, false, {"family1:reset:dev"}}, {kBeacon, false, {"family1:reset:dev"}}, {kBeacon, true, {}},
      {kMesh, false, {}},                   {kWifi, false, {}},
  };
  FamilyConfig<1>::types() = {kBle, kBeacon, kMesh};
  vxRegisterDeviceFamilyClass(FamilyOne::staticClass());
  for (const auto& c : cases) {
    addDevice("dev", [&](VXDeviceModel& d) {
      d.deviceType = c.type;
      d.isVirtualDevice = c.isVirtual;
    });
    freshTransport();
    transport->answer(kResetApi, vx::Value(true));
    familyLog().clear();
    Outcome outcome;
    deviceOf("dev")->resetFactory(outcome.success(), outcome.failure());
    drain();
    EXPECT_EQ(familyLog().all(), c.family) << c.type;
    ASSERT_EQ(transport->callsOf(kResetApi).size(), 1u) << c.type;
    EXPECT_EQ(transport->callsOf(kResetApi)[0].postData, (vx::Dictionary{{"gwId", "dev"}}));
    EXPECT_EQ(outcome.result(), 0) << c.type;
  }
}

// ---------------------------------------------------------------------------
// Firmware

TEST_F(DeviceOperationTest, FirmwareCallsChooseTheOlderApiForPlainWifiDevices) {
  struct Case {
    const char* what;
    std::uint64_t type;
    std::string cadv;
    const char* infoApi;
    const char* confirmApi;
  };
  const Case cases[] = {
      {"Wi-Fi without CAD version", kWifi, "", "s.m.upgrade.info", "s.m.upgrade.confirm"},
      {"Wi-Fi with CAD version", kWifi, "1.0.1", "kavo.m.device.upgrade.info", "kavo.m.device.upgrade.confirm"},
      {"Bluetooth LE", kBle, "", "kavo.m.device.upgrade.info", "kavo.m.device.upgrade.confirm"},
  };
  for (const auto& c : cases) {
    addDevice("dev", [&](VXDeviceModel& d) {
      d.deviceType = c.type;
      VXDeviceModuleMap modules;
      modules.wifi = VXWifiModuleModel{};
      modules.wifi->cadv = c.cadv;
      d.moduleMap = modules;
    });
    freshTransport();
    transport->hold(c.infoApi);
    transport->hold(c.confirmApi);
    auto device = deviceOf("dev");
    device->getFirmwareUpgradeInfo([](const std::vector<VXFirmwareUpgradeModel>&) {}, {});
    device->upgradeFirmware(0, {}, {});
    drain();
    EXPECT_EQ(transport->callsOf(c.infoApi).size(), 1u) << c.what;
    EXPECT_EQ(transport->callsOf(c.confirmApi).size(), 1u) << c.what;
    transport->finishPending(c.infoApi, vx::Error("t", 1, "end"));
    transport->finishPending(c.confirmApi, vx::Error("t", 1, "end"));
    drain();
  }
}

TEST_F(DeviceOperationTest, OlderFirmwareInfoListsTheModulesPresent) {
  // Wi-Fi, no module map: the older calls; a newer firmware record asks
  // for the device's and the gateway's module at once.
  addDevice("dev", [](VXDeviceModel& d) { d.isNewFirmware = true; });
  transport->answer("s.m.upgrade.info",
                    vx::Value(vx::Dictionary{{"dev", vx::Value(vx::Dictionary{{"type", 0}, {"version", "2.0"}})},
                                             {"gw", vx::Value(vx::Dictionary{{"type", 1}, {"version", "1.5"}})}}));
  std::vector<VXFirmwareUpgradeModel> received;
  int calls = 0;
  deviceOf("dev")->getFirmwareUpgradeInfo(
      [&](const std::vector<VXFirmwareUpgradeModel>& list) {
        ++calls;
        received = list;
      },
      [](const vx::Error& e) { ADD_FAILURE() << e.description(); });
  drain();
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].version, "2.0");
  EXPECT_EQ(received[1].version, "1.5");

  // A module the cloud left out is left out of the list.
  freshTransport().answer("s.m.upgrade.info",
                          vx::Value(vx::Dictionary{{"gw", vx::Value(vx::Dictionary{{"type", 1}, {"version", "1.6"}})}}));
  deviceOf("dev")->getFirmwareUpgradeInfo([&](const std::vector<VXFirmwareUpgradeModel>& list) { received = list; },
                                          {});
  drain();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].version, "1.6");
}

TEST_F(DeviceOperationTest, CancellingTheFirmwareRequestStartsAFreshService) {
  addDevice("dev");
  auto device = deviceOf("dev");
  auto first = device->firmwareService();
  EXPECT_EQ(device->firmwareService(), first);
  device->cancelFirmwareRequest();
  auto second = device->firmwareService();
  EXPECT_NE(second, first);
  device->cancelFirmwareRequest();
  device->cancelFirmwareRequest();  // nothing held: nothing to cancel

  transport->answer("kavo.m.device.upgrade.cancel", vx::Value(true));
  Outcome outcome;
  device->cancelUpgradeFirmware(9, outcome.success(), outcome.failure());
  drain();
  EXPECT_EQ(outcome.result(), 0);
  ASSERT_EQ(transport->callsOf("kavo.m.device.upgrade.cancel").size(), 1u);
}

TEST_F(DeviceOperationTest, SyncWithTheCloudReplacesTheCachedRecord) {
  const VXDeviceCoreCache::DeviceRef old = addDevice("dev", [](VXDeviceModel& d) { d.category = "lamp"; });
  transport->answer("kavo.m.device.get", vx::Value(vx::Dictionary{
                                             {"devId", "dev"}, {"productId", "pid-dev"}, {"name", "fresh"}}));
  auto device = deviceOf("dev");
  Outcome outcome;
  device->syncWithCloud(outcome.success(), outcome.failure());
  drain();
  flush();
  ASSERT_EQ(outcome.result(), 0) << outcome.error.description();
  auto record = device->deviceModel();
  ASSERT_TRUE(record);
  EXPECT_NE(record, old);
  EXPECT_EQ(record->name, "fresh");

  transport->fail("kavo.m.device.get", vx::Error("cloud", 1502, "gone"));
  Outcome failed;
  device->syncWithCloud(failed.success(), failed.failure());
  drain();
  EXPECT_EQ(failed.result(), 1502);
  EXPECT_EQ(device->deviceModel(), record);
}
}  // namespace device_test
