// The device object: creation from the cache, the live record, the family
// registry, and notifications turned into delegate calls.

#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"

namespace device_test {

namespace {

// A class that is no device at all, yet answers the family messages.
class NotADevice : public vx::Object {
  VX_DECLARE_CLASS(NotADevice, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<NotADevice>& builder) {
    builder.classMethod(kVXDeviceFamilyCanHandleSelector,
                        [](const vx::ClassInfo&, const vx::Array&) { return vx::Value(true); });
    builder.classMethod(kVXDeviceFamilyFactorySelector, [](const vx::ClassInfo&, const vx::Array&) {
      return vx::Value(vx::ObjectRef(std::make_shared<NotADevice>()));
    });
  }
};

// A device subclass that never declared itself a family.
class PlainSubclass : public KavoSmartDevice {
  VX_DECLARE_CLASS(PlainSubclass, KavoSmartDevice)
};

}  // namespace

class DeviceObjectTest : public DeviceFixture {};

TEST_F(DeviceObjectTest, ExistsOnlyForACachedDevice) {
  addDevice("dev");
  EXPECT_FALSE(KavoSmartDevice::deviceWithDeviceId(""));
  EXPECT_FALSE(KavoSmartDevice::deviceWithDeviceId("unknown"));
  auto device = KavoSmartDevice::deviceWithDeviceId("dev");
  ASSERT_TRUE(device);
  EXPECT_EQ(device->devId(), "dev");
  EXPECT_NE(device, KavoSmartDevice::deviceWithDeviceId("dev"));  // a new object at each call
}

TEST_F(DeviceObjectTest, ReadsTheCachedRecordAtEveryUse) {
  const VXDeviceCoreCache::DeviceRef first = addDevice("dev");
  auto device = deviceOf("dev");
  auto other = deviceOf("dev");
  EXPECT_EQ(device->deviceModel(), first);
  EXPECT_EQ(other->deviceModel(), first);

  const VXDeviceCoreCache::DeviceRef replacement = addDevice("dev", [](VXDeviceModel& d) { d.name = "renamed"; });
  EXPECT_EQ(device->deviceModel(), replacement);

  cache().removeDeviceWithDevId("dev");
  flush();
  EXPECT_FALSE(device->deviceModel());
  EXPECT_EQ(device->devId(), "dev");
}

TEST_F(DeviceObjectTest, OnlineModeFollowsTheLanLinkThenTheRecord) {
  addDevice("gw");
  addDevice("sub", [](VXDeviceModel& d) { d.parentId = "gw"; });
  addDevice("solo", [](VXDeviceModel& d) { d.setIsOnline(true); });
  addDevice("off");
  linkUp("gw");
  EXPECT_EQ(deviceOf("sub")->onlineMode(), 0);  // through the gateway's link
  EXPECT_EQ(deviceOf("gw")->onlineMode(), 0);
  EXPECT_EQ(deviceOf("solo")->onlineMode(), 1);
  EXPECT_EQ(deviceOf("off")->onlineMode(), 2);
}

// ---------------------------------------------------------------------------
// Family registry

class DeviceFamilyTest : public DeviceFixture {};

TEST_F(DeviceFamilyTest, NoFamilyWithAnEmptyRegistryOrForAnUnservedType) {
  addDevice("ble", [](VXDeviceModel& d) { d.deviceType = static_cast<std::uint64_t>(VXDeviceType::Ble); });
  auto device = deviceOf("ble");
  EXPECT_FALSE(device->batchedDevice());

  FamilyConfig<1>::types() = {static_cast<std::uint64_t>(VXDeviceType::MeshNode)};
  vxRegisterDeviceFamilyClass(FamilyOne::staticClass());
  EXPECT_FALSE(device->batchedDevice());

  // Family operations of a device without a family do nothing: the removal
  // of a Bluetooth device still reaches the cloud.
  transport->answer("kavo.m.device.reset", vx::Value(true));
  Outcome outcome;
  device->remove(outcome.success(), outcome.failure());
  drain();
  EXPECT_TRUE(familyLog().all().empty());
}

TEST_F(DeviceFamilyTest, TheFirstRegisteredFamilyServesATypeAndIsKept) {
  addDevice("mesh", [](VXDeviceModel& d) { d.deviceType = static_cast<std::uint64_t>(VXDeviceType::MeshNode); });
  const auto mesh = static_cast<std::uint64_t>(VXDeviceType::MeshNode);
  FamilyConfig<1>::types() = {mesh};
  FamilyConfig<2>::types() = {mesh};
  vxRegisterDeviceFamilyClass(FamilyTwo::staticClass());
  vxRegisterDeviceFamilyClass(FamilyOne::staticClass());
  vxRegisterDeviceFamilyClass(FamilyTwo::staticClass());  // kept once, in its first place

  auto device = deviceOf("mesh");
  auto family = device->batchedDevice();
  ASSERT_TRUE(family);
  EXPECT_TRUE(std::dynamic_pointer_cast<FamilyTwo>(family));
  EXPECT_EQ(family->devId(), "mesh");
  EXPECT_EQ(device->batchedDevice(), family);
  EXPECT_EQ(vxDeviceFamilyClasses().size(), 2u);
}

TEST_F(DeviceFamilyTest, SkipsClassesThatAreNoDeviceFamily) {
  addDevice("ble", [](VXDeviceModel& d) { d.deviceType = static_cast<std::uint64_t>(VXDeviceType::Ble); });
  FamilyConfig<1>::types() = {static_cast<std::uint64_t>(VXDeviceType::Ble)};
  vxRegisterDeviceFamilyClass(NotADevice::staticClass());
  vxRegisterDeviceFamilyClass(PlainSubclass::staticClass());
  vxRegisterDeviceFamilyClass(FamilyOne::staticClass());
  EXPECT_TRUE(std::dynamic_pointer_cast<FamilyOne>(deviceOf("ble")->batchedDevice()));
}

TEST_F(DeviceFamilyTest, AFamilyMakesObjectsOfItsOwnClassOnlyForCachedDevices) {
  addDevice("dev");
  auto family = FamilyOne::deviceWithDeviceId("dev");
  ASSERT_TRUE(family);
  EXPECT_EQ(family->classInfo().name(), "FamilyOne");
  EXPECT_FALSE(FamilyOne::deviceWithDeviceId("unknown"));
}

TEST_F(DeviceFamilyTest, ARecordGoneAfterCreationActsAsAWifiDevice) {
  addDevice("ble", [](VXDeviceModel& d) { d.deviceType = static_cast<std::uint64_t>(VXDeviceType::Ble); });
  FamilyConfig<1>::types() = {static_cast<std::uint64_t>(VXDeviceType::Ble)};
  vxRegisterDeviceFamilyClass(FamilyOne::staticClass());
  auto device = deviceOf("ble");
  cache().removeDeviceWithDevId("ble");
  flush();
  EXPECT_FALSE(device->batchedDevice());
  transport->answer("kavo.m.device.reset", vx::Value(true));
  Outcome outcome;
  device->remove(outcome.success(), outcome.failure());
  drain();
  EXPECT_TRUE(familyLog().all().empty());
  EXPECT_EQ(transport->callsOf("kavo.m.device.reset").size(), 1u);
}

// ---------------------------------------------------------------------------
// Delegate routing

namespace {

vx::Value dict(std::initializer_list<std::pair<const std::string, vx::Value>> entries) {
  return vx::Value(vx::Dictionary(entries));
}

std::shared_ptr<VXLanMessageModel> lanMessage(const std::string& devId, std::int64_t protocol) {
  auto message = std::make_shared<VXLanMessageModel>();
  message->setDevId(devId);
  message->setProtocol(protocol);
  return message;
}

std::shared_ptr<VXMQTTResponseModel> mqttMessage(const std::string& devId, std::int64_t protocol) {
  auto message = std::make_shared<VXMQTTResponseModel>();
  message->setDevId(devId);
  message->setProtocol(protocol);
  message->setType("reply");
  message->setMessage(dict({{"k", vx::Value("v")}}));
  return message;
}

}  // namespace

class DeviceDelegateTest : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    addDevice("dev");
    addDevice("other");
    addDevice("sub", [](VXDeviceModel& d) { d.parentId = "gw"; });
    delegate = std::make_shared<RecordingDeviceDelegate>();
  }
  std::shared_ptr<RecordingDeviceDelegate> delegate;
};

TEST_F(DeviceDelegateTest, EachNotificationReachesTheDelegateOfItsDevice) {
  struct Case {
    const char* what;
    std::string devId;  // the device object observing
    std::string name;
    vx::Value object;
    vx::Dictionary userInfo;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"dp report", "dev", kNotificationDeviceDpsUpdate, dict({{"devId", "dev"}, {"dps", dict({{"1", true}})}}), {},
       {"dps:dev:{\"1\":true}", "codes:dev:{}"}},
      {"mesh dp report", "dev", kNotificationMeshDeviceDpsChange,
       dict({{"devId", "dev"}, {"dps", dict({{"2", 5}})}}), {}, {"dps:dev:{\"2\":5}", "codes:dev:{}"}},
      {"dp report of another device", "dev", kNotificationDeviceDpsUpdate,
       dict({{"devId", "other"}, {"dps", dict({{"1", true}})}}), {}, {}},
      {"removal", "dev", kNotificationGatewayRemoved, dict({{"gwId", "dev"}}), {}, {"removed:dev"}},
      {"removal of another device", "dev", kNotificationGatewayRemoved, dict({{"gwId", "other"}}), {}, {}},
      {"gateway information", "dev", kNotificationGatewayInfoUpdate, dict({{"gwId", "dev"}}), {}, {"info:dev"}},
      {"device information", "dev", kNotificationDeviceInfoUpdate, dict({{"gwId", "dev"}}), {}, {"info:dev"}},
      {"warning", "dev", kNotificationProductWarning, dict({{"devId", "dev"}, {"level", 2}}), {},
       {"warning:dev:{\"devId\":\"dev\",\"level\":2}"}},
      {"LAN message", "dev", kNotificationLanMessage, vx::Value(lanMessage("dev", 12)), {}, {"lan:dev:12"}},
      {"LAN message of another device", "dev", kNotificationLanMessage, vx::Value(lanMessage("other", 12)), {}, {}},
      {"signal", "dev", kNotificationCustomMessage,
       dict({{"reqType", "sigQry"}, {"data", dict({{"signal", -57}})}}), {{"devId", "dev"}}, {"signal:dev:-57"}},
      {"signal as text", "dev", kNotificationCustomMessage,
       dict({{"reqType", "sigQry"}, {"data", dict({{"signal", "-60"}})}}), {{"devId", "dev"}}, {"signal:dev:-60"}},
      {"another custom request", "dev", kNotificationCustomMessage,
       dict({{"reqType", "other"}, {"data", dict({{"signal", -57}})}}), {{"devId", "dev"}}, {}},
      {"signal of another device", "dev", kNotificationCustomMessage,
       dict({{"reqType", "sigQry"}, {"data", dict({{"signal", -57}})}}), {{"devId", "other"}}, {}},
  };
  for (const auto& c : cases) {
    auto device = deviceOf(c.devId);
    auto recorder = std::make_shared<RecordingDeviceDelegate>();
    device->setDelegate(recorder);
    post(c.name, c.object, c.userInfo);
    EXPECT_EQ(recorder->calls.all(), c.calls) << c.what;
  }
}

TEST_F(DeviceDelegateTest, FirmwareStatusNamesTheModuleAndTracksUpgrading) {
  struct Case {
    const char* what;
    std::string devId;
    vx::Dictionary info;
    std::vector<std::string> calls;
    bool upgrading;
  };
  const Case cases[] = {
      {"type 2 is the sub-device module", "dev",
       {{"devId", "dev"}, {"type", 2}, {"status", 2}, {"statusText", "t"}, {"statusTitle", "T"}},
       {"statusModel:dev:2:9:t:T", "typeStatus:dev:9:2", "upgrading:dev:9"}, true},
      {"type 1 is the main module", "dev", {{"gwId", "dev"}, {"type", 1}, {"firmwareType", 7}, {"status", 3}},
       {"statusModel:dev:3:0::", "typeStatus:dev:0:3", "upgradeSuccess:dev:0"}, false},
      {"firmwareType without type", "dev", {{"gwId", "dev"}, {"firmwareType", 4}, {"status", 4}},
       {"statusModel:dev:4:4::", "typeStatus:dev:4:4", "upgradeFailure:dev:4"}, false},
      {"another type stays", "dev", {{"devId", "dev"}, {"type", 5}, {"status", 1}},
       {"statusModel:dev:1:5::", "typeStatus:dev:5:1"}, false},
      {"devId wins over gwId", "dev", {{"devId", "other"}, {"gwId", "dev"}, {"status", 2}}, {}, false},
      {"sub-device by its own id", "sub", {{"devId", "sub"}, {"gwId", "gw"}, {"status", 2}},
       {"statusModel:sub:2:0::", "typeStatus:sub:0:2", "upgrading:sub:0"}, true},
      {"sub-device, not its id", "sub", {{"devId", "x"}, {"gwId", "sub"}, {"status", 2}}, {}, false},
      {"sub-device, by gwId without devId", "sub", {{"gwId", "sub"}, {"status", 2}},
       {"statusModel:sub:2:0::", "typeStatus:sub:0:2", "upgrading:sub:0"}, true},
  };
  for (const auto& c : cases) {
    auto device = deviceOf(c.devId);
    VXDeviceCoreCache::sharedInstance()->updateDevice(c.devId, [](VXDeviceModel& d) { d.upgrading = false; });
    auto recorder = std::make_shared<RecordingDeviceDelegate>();
    device->setDelegate(recorder);
    post(kNotificationFirmwareUpgrade, vx::Value(), c.info);
    EXPECT_EQ(recorder->calls.all(), c.calls) << c.what;
    EXPECT_EQ(device->deviceModel()->upgrading, c.upgrading) << c.what;
  }
}

TEST_F(DeviceDelegateTest, FirmwareProgressInfersTheModuleWhenUnnamed) {
  struct Case {
    const char* what;
    std::string devId;
    vx::Value payload;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"named module", "dev", dict({{"gwId", "dev"}, {"progress", 40}, {"firmwareType", 3}}), {"progress:dev:3:40"}},
      {"device and gateway ids: sub-device module", "dev",
       dict({{"gwId", "dev"}, {"devId", "node"}, {"progress", 12.5}}), {"progress:dev:9:12.5"}},
      {"gateway id only: main module", "dev", dict({{"gwId", "dev"}, {"progress", "70"}}), {"progress:dev:0:70"}},
      {"other gateway", "dev", dict({{"gwId", "other"}, {"progress", 1}}), {}},
      {"sub-device by its id", "sub", dict({{"gwId", "gw"}, {"devId", "sub"}, {"progress", 5}}),
       {"progress:sub:9:5"}},
      {"sub-device, another id", "sub", dict({{"gwId", "sub"}, {"devId", "x"}, {"progress", 5}}), {}},
  };
  for (const auto& c : cases) {
    auto device = deviceOf(c.devId);
    auto recorder = std::make_shared<RecordingDeviceDelegate>();
    device->setDelegate(recorder);
    post(kNotificationFirmwareUpgradeProgress, c.payload);
    EXPECT_EQ(recorder->calls.all(), c.calls) << c.what;
  }
}

TEST_F(DeviceDelegateTest, SettingTheDelegateAgainSubscribesOnce) {
  auto device = deviceOf("dev");
  device->setDelegate(delegate);
  device->setDelegate(delegate);
  post(kNotificationDeviceInfoUpdate, dict({{"gwId", "dev"}}));
  EXPECT_EQ(delegate->calls.all(), (std::vector<std::string>{"info:dev"}));

  auto listener = std::make_shared<RecordingDeviceDelegate>();
  device->addDelegate(listener, 22);
  device->setDelegate(nullptr);
  EXPECT_FALSE(device->delegate());
  post(kNotificationMQTTMessage, vx::Value(mqttMessage("dev", 22)));
  post(kNotificationMQTTMessage, vx::Value(mqttMessage("dev", 22)));
  EXPECT_EQ(listener->calls.all().size(), 2u);  // still subscribed, once
}

TEST_F(DeviceDelegateTest, TheDelegateIsHeldWeakly) {
  auto device = deviceOf("dev");
  device->setDelegate(delegate);
  delegate.reset();
  EXPECT_FALSE(device->delegate());
  post(kNotificationDeviceInfoUpdate, dict({{"gwId", "dev"}}));  // nobody to call, nothing breaks
}

TEST_F(DeviceDelegateTest, AReleasedDeviceHearsNothing) {
  auto device = deviceOf("dev");
  device->setDelegate(delegate);
  device.reset();
  post(kNotificationDeviceInfoUpdate, dict({{"gwId", "dev"}}));
  EXPECT_TRUE(delegate->calls.all().empty());
}

TEST_F(DeviceDelegateTest, CustomMessagesReachTheListenersOfTheirProtocol) {
  auto dev = deviceOf("dev");
  auto other = deviceOf("other");
  auto first = std::make_shared<RecordingDeviceDelegate>();
  auto second = std::make_shared<RecordingDeviceDelegate>();
  dev->addDelegate(first, 22);
  dev->addDelegate(first, 22);  // twice: once
  other->addDelegate(second, 22);
  other->addDelegate(second, 40);

  // Not filtered by device: both objects pass a protocol 22 message on.
  post(kNotificationMQTTMessage, vx::Value(mqttMessage("dev", 22)));
  EXPECT_EQ(first->calls.all(), (std::vector<std::string>{"custom:dev:dev:22:reply:{\"k\":\"v\"}"}));
  EXPECT_EQ(second->calls.all(), (std::vector<std::string>{"custom:other:dev:22:reply:{\"k\":\"v\"}"}));

  // A protocol nobody listens for reaches nobody.
  post(kNotificationMQTTMessage, vx::Value(mqttMessage("dev", 23)));
  EXPECT_EQ(first->calls.all().size(), 1u);
  EXPECT_EQ(second->calls.all().size(), 1u);

  dev->removeDelegate(first, 99);  // never added: nothing changes
  dev->removeDelegate(first, 22);
  post(kNotificationMQTTMessage, vx::Value(mqttMessage("x", 22)));
  EXPECT_EQ(first->calls.all().size(), 1u);
  EXPECT_EQ(second->calls.all().size(), 2u);

  // Members are held weakly.
  second.reset();
  post(kNotificationMQTTMessage, vx::Value(mqttMessage("x", 40)));
}
}  // namespace device_test
