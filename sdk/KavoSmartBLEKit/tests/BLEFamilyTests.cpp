// The Bluetooth LE and beacon families: registration, their radio work
// through the transports, publish events, and the device object's removal
// and reset that reach them.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBLEKit/KavoSmartBLEKit.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "vx/runtime/Json.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace {

constexpr auto kBle = static_cast<std::uint64_t>(VXDeviceType::Ble);
constexpr auto kBeacon = static_cast<std::uint64_t>(VXDeviceType::Beacon);

// Records every radio call as a line and answers with `failWith` or success.
class RecordingRadio : public VXBLEDeviceTransport, public VXBeaconDeviceTransport {
 public:
  std::optional<vx::Error> failWith;
  std::vector<std::string> calls;
  std::vector<vx::Dictionary> dps;

  void publishDps(const std::string& devId, const vx::Dictionary& values, std::int64_t mode, VXDeviceSuccess success,
                  VXDeviceFailure failure) override {
    dps.push_back(values);
    answer("ble-publish:" + devId + ":" + std::to_string(mode), success, failure);
  }
  void remove(const std::string& devId, VXDeviceSuccess success, VXDeviceFailure failure) override {
    answer("ble-remove:" + devId, success, failure);
  }
  void resetFactory(const std::string& devId, VXDeviceSuccess success, VXDeviceFailure failure) override {
    answer("ble-reset:" + devId, success, failure);
  }
  void publishDps(const std::string& devId, const vx::Dictionary& values, VXDeviceSuccess success,
                  VXDeviceFailure failure) override {
    dps.push_back(values);
    answer("beacon-publish:" + devId, success, failure);
  }
  void resetDevice(const std::string& devId, VXDeviceSuccess success, VXDeviceFailure failure) override {
    answer("beacon-reset:" + devId, success, failure);
  }

 private:
  void answer(std::string line, const VXDeviceSuccess& success, const VXDeviceFailure& failure) {
    calls.push_back(std::move(line));
    if (failWith) {
      if (failure) failure(*failWith);
    } else if (success) {
      success();
    }
  }
};

struct Outcome {
  int successes = 0;
  int failures = 0;
  vx::Error error;
  VXDeviceSuccess success() {
    return [this] { ++successes; };
  }
  VXDeviceFailure failure() {
    return [this](const vx::Error& e) {
      ++failures;
      error = e;
    };
  }
};

class BLEFamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::UserDefaults::resetForTesting();
    VXDeviceCoreCache::resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    queue = vx::DispatchQueue::serial("test.ble.cache");
    VXDeviceCoreCache::sharedInstance()->setCacheHandlerQueue(queue);
    vxResetDeviceFamilyRegistryForTesting();
    KavoSmartBLEKit_registerFamilies();
    radio = std::make_shared<RecordingRadio>();
    VXBLEDeviceTransport::setShared(radio);
    VXBeaconDeviceTransport::setShared(radio);
    VXSDKLogUtils::resetForTesting();
    VXSDKLogUtils::setEventSink([this](const VXSDKEvent& e) { events.push_back(e); });
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    cloud.reset();
    VXBLEDeviceTransport::setShared(nullptr);
    VXBeaconDeviceTransport::setShared(nullptr);
    vxResetDeviceFamilyRegistryForTesting();
    VXSDKLogUtils::resetForTesting();
    queue->sync([] {});
    VXDeviceCoreCache::resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    vx::RunLoop::main().runUntilIdle();
    vx::UserDefaults::resetForTesting();
  }

  void addDevice(const std::string& devId, std::uint64_t type, bool isVirtual = false) {
    auto device = std::make_shared<VXDeviceModel>();
    device->devId = devId;
    device->deviceType = type;
    device->isVirtualDevice = isVirtual;
    device->productId = "pid-" + devId;
    device->pv = 2.2;
    VXDeviceCoreCache::sharedInstance()->addDeviceModel(device);
    queue->sync([] {});
  }

  // The pipelineType of each publish event of one kind so far (held ones
  // flushed first).
  std::vector<std::int64_t> eventTypes(const char* kind) {
    VXSDKLogUtils::flushAggregatedEvents();
    std::vector<std::int64_t> types;
    for (const auto& e : events) {
      if (e.type != kind) continue;
      const vx::Value attribute(e.attribute);
      for (const auto& item : attribute["data"].asArray()) types.push_back(item["pipelineType"].asInt());
    }
    return types;
  }

  static void drain() { vx::RunLoop::main().runUntilIdle(); }

  vx::TemporarySandbox sandbox;
  vx::DispatchQueuePtr queue;
  std::shared_ptr<RecordingRadio> radio;
  std::vector<VXSDKEvent> events;
  std::unique_ptr<VXApiTestTransport> cloud = std::make_unique<VXApiTestTransport>();
};


TEST_F(BLEFamilyTest, EachFamilyServesItsOwnType) {
  for (std::uint64_t type = 0; type <= 14; ++type) {
    EXPECT_EQ(VXBLEDevice::canHandleMessage(type), type == kBle) << type;
    EXPECT_EQ(VXBeaconDevice::canHandleMessage(type), type == kBeacon) << type;
  }
  KavoSmartBLEKit_registerFamilies();  // again: no second entries
  EXPECT_EQ(vxDeviceFamilyClasses().size(), 2u);

  addDevice("ble", kBle);
  addDevice("beacon", kBeacon);
  addDevice("wifi", 0);
  EXPECT_TRUE(std::dynamic_pointer_cast<VXBLEDevice>(KavoSmartDevice::deviceWithDeviceId("ble")->batchedDevice()));
  EXPECT_TRUE(
      std::dynamic_pointer_cast<VXBeaconDevice>(KavoSmartDevice::deviceWithDeviceId("beacon")->batchedDevice()));
  EXPECT_FALSE(KavoSmartDevice::deviceWithDeviceId("wifi")->batchedDevice());
}

TEST_F(BLEFamilyTest, BluetoothPublishesKeepTheModeAndAreCounted) {
  addDevice("ble", kBle);
  auto family = KavoSmartDevice::deviceWithDeviceId("ble")->batchedDevice();
  ASSERT_TRUE(family);
  Outcome sent;
  family->publishDps({{"1", true}}, 1, sent.success(), sent.failure());
  radio->failWith = vx::Error("radio", 3, "lost");
  Outcome lost;
  family->publishDps({{"1", false}}, 2, lost.success(), lost.failure());
  EXPECT_EQ(radio->calls, (std::vector<std::string>{"ble-publish:ble:1", "ble-publish:ble:2"}));
  EXPECT_EQ(sent.successes, 1);
  EXPECT_EQ(lost.failures, 1);
  EXPECT_EQ(lost.error.code(), 3);
  EXPECT_EQ(eventTypes(kVXPipelineSuccessEventType), (std::vector<std::int64_t>{VXPipelineTypeBle}));
  EXPECT_EQ(eventTypes(kVXPipelineFailedEventType), (std::vector<std::int64_t>{VXPipelineTypeBle}));
}

TEST_F(BLEFamilyTest, BeaconsTakeEveryModeThroughTheBeaconManager) {
  addDevice("beacon", kBeacon);
  auto family = KavoSmartDevice::deviceWithDeviceId("beacon")->batchedDevice();
  ASSERT_TRUE(family);
  for (std::int64_t mode : {0, 1, 2}) {
    Outcome outcome;
    family->publishDps({{"1", true}}, mode, outcome.success(), outcome.failure());
    EXPECT_EQ(outcome.successes, 1);
  }
  EXPECT_EQ(radio->calls, (std::vector<std::string>(3, "beacon-publish:beacon")));
}

TEST_F(BLEFamilyTest, WithoutARadioEveryCallFailsAsNotSupported) {
  VXBLEDeviceTransport::setShared(nullptr);
  VXBeaconDeviceTransport::setShared(nullptr);
  addDevice("ble", kBle);
  addDevice("beacon", kBeacon);
  for (const char* id : {"ble", "beacon"}) {
    auto family = KavoSmartDevice::deviceWithDeviceId(id)->batchedDevice();
    ASSERT_TRUE(family) << id;
    Outcome publish, remove, reset;
    family->publishDps({{"1", true}}, 2, publish.success(), publish.failure());
    family->remove(remove.success(), remove.failure());
    family->resetFactory(reset.success(), reset.failure());
    for (const Outcome* o : {&publish, &remove, &reset}) {
      EXPECT_EQ(o->failures, 1) << id;
      EXPECT_EQ(o->error.domain(), kVXDeviceCoreKitErrorDomain) << id;
      EXPECT_EQ(o->error.code(), kVXDeviceCoreErrorNotSupported) << id;
    }
  }
}

TEST_F(BLEFamilyTest, RemovalAndResetReachTheRadioAndTheCloudAndAnswerOnce) {
  struct Case {
    std::uint64_t type;
    bool isVirtual;
    std::vector<std::string> removeRadio;
    std::vector<std::string> resetRadio;
  };
  const Case cases[] = {
      {kBle, false, {"ble-remove:dev"}, {"ble-reset:dev"}},
      {kBeacon, false, {"beacon-reset:dev"}, {"beacon-reset:dev"}},
      {kBeacon, true, {}, {}},
  };
  for (const auto& c : cases) {
    cloud.reset();
    cloud = std::make_unique<VXApiTestTransport>();
    cloud->answer("kavo.m.device.reset", vx::Value(true));
    cloud->answer("s.m.gw.factory.reset", vx::Value(true));

    addDevice("dev", c.type, c.isVirtual);
    radio->calls.clear();
    Outcome removal;
    KavoSmartDevice::deviceWithDeviceId("dev")->remove(removal.success(), removal.failure());
    drain();
    EXPECT_EQ(radio->calls, c.removeRadio) << c.type;
    EXPECT_EQ(removal.successes, 1) << c.type;
    EXPECT_EQ(removal.failures, 0) << c.type;
    EXPECT_EQ(cloud->callsOf("kavo.m.device.reset").size(), 1u) << c.type;

    addDevice("dev", c.type, c.isVirtual);
    radio->calls.clear();
    Outcome reset;
    KavoSmartDevice::deviceWithDeviceId("dev")->resetFactory(reset.success(), reset.failure());
    drain();
    EXPECT_EQ(radio->calls, c.resetRadio) << c.type;
    EXPECT_EQ(reset.successes, 1) << c.type;
    EXPECT_EQ(cloud->callsOf("s.m.gw.factory.reset").size(), 1u) << c.type;
  }
}

}  // namespace
