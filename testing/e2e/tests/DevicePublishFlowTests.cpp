// A device object over the loaded list: DP commands checked against the
// schema, sent over the cloud's HTTP API while MQTT is down (and over MQTT
// once it is up), the end of the channel chain, and DP reports taken in
// from MQTT up to the device's delegate.
#include <atomic>
#include <mutex>
#include <thread>

#include "FlowTestSupport.h"
#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "vx/runtime/Json.h"

namespace flow {
namespace {

using namespace std::chrono_literals;
using vx::testing::CloudAnswer;
namespace api = VXDeviceServiceApi;

constexpr const char* kPlug = "flowplug0001";  // Wi-Fi, no communication modes
constexpr const char* kLamp = "flowlamp0001";  // modes LAN, cloud; cloud-online
constexpr const char* kLanOnly = "flowlan00001";  // mode LAN only

class DevicePublishFlowTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    VXSDKLogUtils::resetForTesting();
    VXSDKLogUtils::setEventSink([this](const VXSDKEvent& e) {
      std::lock_guard lock(eventsMutex_);
      events_.push_back(e);
    });
    startSdk();
    Outcome login;
    ASSERT_TRUE(signIn(login));
    Outcome list;
    auto service = std::make_shared<VXDeviceService>();
    service->getSharedDeviceList(list.success(), list.failure());
    ASSERT_TRUE(flow_.waitFor([&] { return list.ended(); }));
    ASSERT_EQ(list.successes, 1) << list.error->description();
    flow_.settle();
    ASSERT_EQ(cachedDeviceIds().size(), 3u);
    flow_.cloud().clearCalls();
    takeEvents(kVXPipelineFailedEventType);
    takeEvents(kVXPipelineSuccessEventType);
  }
  void TearDown() override {
    VXSDKLogUtils::resetForTesting();
    FlowTest::TearDown();
  }

  // Publishes through a device object the caller keeps (its services run
  // the follow-ups of a command).
  Outcome publish(const std::shared_ptr<KavoSmartDevice>& device, const vx::Dictionary& dps,
                  std::int64_t mode = VXDevicePublishModeAuto) {
    Outcome outcome;
    device->publishDps(dps, mode, outcome.success(), outcome.failure());
    EXPECT_TRUE(flow_.waitFor([&] { return outcome.ended(); }));
    flow_.settle();
    return outcome;
  }

  // The publish events of one kind recorded so far (their attributes),
  // flushed out of the batching store.
  vx::Array takeEvents(const char* type) {
    {
      std::lock_guard lock(eventsMutex_);
      events_.clear();
    }
    VXSDKLogUtils::flushAggregatedEvents();
    std::lock_guard lock(eventsMutex_);
    vx::Array out;
    for (const auto& e : events_) {
      if (e.type != type) continue;
      const vx::Value attribute(e.attribute);
      for (const auto& item : attribute["data"].asArray()) out.push_back(item);
    }
    return out;
  }

  static vx::Value dpsSentOverHttp(const vx::testing::CloudCall& call) {
    auto parsed = vx::parseJson(call.postData["dps"].asString());
    return parsed.ok() ? parsed.value() : vx::Value();
  }

  std::mutex eventsMutex_;
  std::vector<VXSDKEvent> events_;
};

TEST_F(DevicePublishFlowTest, DeviceObjectsExistForCachedDevicesOnly) {
  auto plug = KavoSmartDevice::deviceWithDeviceId(kPlug);
  ASSERT_TRUE(plug);
  EXPECT_EQ(plug->devId(), kPlug);
  EXPECT_EQ(plug->deviceModel(), cache().getDeviceInfoWithDevId(kPlug)) << "the cached record itself";
  EXPECT_EQ(plug->onlineMode(), 1) << "online, without a LAN link";
  EXPECT_FALSE(KavoSmartDevice::deviceWithDeviceId("flownone0001"));
  EXPECT_FALSE(KavoSmartDevice::deviceWithDeviceId(""));
}

TEST_F(DevicePublishFlowTest, CommandsTheSchemaRefusesFailAndAreRecorded) {
  struct Case {
    const char* what;
    vx::Dictionary dps;
  };
  const std::vector<Case> cases = {
      {"text for a switch", {{"1", "on"}}},
      {"value above the maximum", {{"2", 90000}}},
      {"read-only DP", {{"3", 10}}},
      {"DP the schema lacks", {{"9", true}}},
      {"one good and one bad DP", {{"1", true}, {"2", -1}}},
      {"empty command", {}},
  };
  auto plug = KavoSmartDevice::deviceWithDeviceId(kPlug);
  ASSERT_TRUE(plug);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome outcome = publish(plug, c.dps);
    EXPECT_EQ(outcome.successes, 0);
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_TRUE(outcome.onMain);
    EXPECT_EQ(outcome.error->domain(), kVXDeviceCoreKitErrorDomain);
    EXPECT_EQ(outcome.error->code(), kVXDeviceCoreErrorDpDataIllegal);

    const vx::Array failed = takeEvents(kVXPipelineFailedEventType);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["pipelineType"], vx::Value(VXPipelineTypeRefused));
    EXPECT_EQ(failed[0]["errCode"], vx::Value("3005"));
    EXPECT_EQ(failed[0]["pv"], vx::Value("2.2"));
    EXPECT_EQ(failed[0]["extend"]["pid"], vx::Value("flowplugp01"));
  }
  EXPECT_EQ(flow_.cloud().callCount(api::kDpPublish), 0u) << "nothing refused is sent";
  EXPECT_TRUE(mqtt_->publishes().empty());
  EXPECT_EQ(cache().getDeviceInfoWithDevId(kPlug)->dps, (vx::Dictionary{{"1", false}, {"2", 0}, {"3", 12}}));
}

TEST_F(DevicePublishFlowTest, CloudStageSendsOverHttpWhileMqttIsDownThenOverMqtt) {
  auto plug = KavoSmartDevice::deviceWithDeviceId(kPlug);
  ASSERT_TRUE(plug);
  auto delegate = std::make_shared<DeviceReports>();
  plug->setDelegate(delegate);
  Heard dpsUpdates(kNotificationDeviceDpsUpdate);

  // No communication modes, no LAN link, MQTT down: the cloud's HTTP API.
  Outcome http = publish(plug, {{"1", true}});
  ASSERT_EQ(http.successes, 1) << http.error->description();
  EXPECT_TRUE(http.onMain);
  auto sent = flow_.cloud().lastCall(api::kDpPublish);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->version, api::kDpPublishVersion);
  EXPECT_EQ(sent->sid, kSid);
  EXPECT_EQ(sent->postData["devId"], vx::Value(kPlug));
  EXPECT_EQ(sent->postData["gwId"], vx::Value(kPlug));
  EXPECT_EQ(dpsSentOverHttp(*sent), vx::Value::dict({{"1", true}}));
  EXPECT_TRUE(mqtt_->publishes().empty());
  const vx::Array succeeded = takeEvents(kVXPipelineSuccessEventType);
  ASSERT_EQ(succeeded.size(), 1u);
  EXPECT_EQ(succeeded[0]["pipelineType"], vx::Value(VXPipelineTypeHttp));

  // A second later the device's DPs are fetched again and announced.
  EXPECT_EQ(flow_.cloud().callCount(api::kDeviceGet), 0u);
  vx::RunLoop::main().advance(1s);
  ASSERT_TRUE(flow_.waitFor([&] { return dpsUpdates.count() > 0; }));
  flow_.settle();
  EXPECT_EQ(flow_.cloud().lastCall(api::kDeviceGet)->postData["devId"], vx::Value(kPlug));
  EXPECT_EQ(plug->deviceModel()->dps.at("1"), vx::Value(true)) << "the cloud's current values";
  ASSERT_EQ(delegate->reports().size(), 1u);
  EXPECT_EQ(delegate->reports()[0].second["1"], vx::Value(true));

  // Communication modes LAN then cloud: the LAN stage has no link and passes
  // on; the cloud stage sends.
  auto lamp = KavoSmartDevice::deviceWithDeviceId(kLamp);
  ASSERT_TRUE(lamp);
  Outcome chained = publish(lamp, {{"22", 800}});
  ASSERT_EQ(chained.successes, 1) << chained.error->description();
  EXPECT_EQ(flow_.cloud().lastCall(api::kDpPublish)->postData["devId"], vx::Value(kLamp));
  EXPECT_EQ(dpsSentOverHttp(*flow_.cloud().lastCall(api::kDpPublish)), vx::Value::dict({{"22", 800}}));

  // With MQTT up the same command goes to the device's topic instead.
  flow_.cloud().clearCalls();
  mqtt_->setConnected(true);
  Outcome mqtt = publish(plug, {{"1", false}});
  ASSERT_EQ(mqtt.successes, 1) << mqtt.error->description();
  EXPECT_EQ(flow_.cloud().callCount(api::kDpPublish), 0u);
  const auto encoded = mqtt_->encodedMessages();
  ASSERT_EQ(encoded.size(), 1u);
  EXPECT_EQ(encoded[0].devId(), kPlug);
  EXPECT_EQ(encoded[0].protocol(), api::kDpPublishProtocol);
  EXPECT_EQ(encoded[0].localKey(), "0123456789abcdef");
  EXPECT_EQ(vx::Value(encoded[0].body())["dps"], vx::Value::dict({{"1", false}}));
  ASSERT_EQ(mqtt_->publishes().size(), 1u);
  EXPECT_EQ(mqtt_->publishes()[0].topic, std::string("smart/mb/out/") + kPlug);
}

TEST_F(DevicePublishFlowTest, NoStageThatCanSendEndsWith1501) {
  auto device = KavoSmartDevice::deviceWithDeviceId(kLanOnly);
  ASSERT_TRUE(device);
  Outcome outcome = publish(device, {{"1", false}});
  EXPECT_EQ(outcome.successes, 0);
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error->code(), kVXDeviceCoreErrorEndOfChain) << outcome.error->description();
  EXPECT_EQ(flow_.cloud().callCount(api::kDpPublish), 0u);
  EXPECT_TRUE(mqtt_->publishes().empty());
}

TEST_F(DevicePublishFlowTest, CloudRefusalOfACommandReachesTheCaller) {
  flow_.cloud().enqueueAnswer(api::kDpPublish, CloudAnswer::error("DEVICE_NOT_EXIST", "Device removed"));
  auto plug = KavoSmartDevice::deviceWithDeviceId(kPlug);
  ASSERT_TRUE(plug);
  Outcome outcome = publish(plug, {{"1", true}});
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error->userInfo().at(kVXSDKErrorCodeTextKey).asString(), "DEVICE_NOT_EXIST");
  EXPECT_EQ(outcome.error->localizedDescription(), "Device removed");
  const vx::Array failed = takeEvents(kVXPipelineFailedEventType);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0]["pipelineType"], vx::Value(VXPipelineTypeHttp));
  EXPECT_EQ(failed[0]["extend"]["deviceID"], vx::Value(kPlug));
  EXPECT_EQ(cache().getDeviceInfoWithDevId(kPlug)->dps.at("1"), vx::Value(false)) << "the record keeps its values";
}

TEST_F(DevicePublishFlowTest, DpReportsReachTheRecordAndTheDelegates) {
  auto plug = KavoSmartDevice::deviceWithDeviceId(kPlug);
  auto otherPlugObject = KavoSmartDevice::deviceWithDeviceId(kPlug);
  auto lamp = KavoSmartDevice::deviceWithDeviceId(kLamp);
  ASSERT_TRUE(plug && otherPlugObject && lamp);
  auto plugDelegate = std::make_shared<DeviceReports>();
  auto otherDelegate = std::make_shared<DeviceReports>();
  auto lampDelegate = std::make_shared<DeviceReports>();
  plug->setDelegate(plugDelegate);
  otherPlugObject->setDelegate(otherDelegate);
  lamp->setDelegate(lampDelegate);
  Heard messages(kNotificationMQTTMessage);

  const std::string topic = std::string("smart/mb/in/") + kPlug;
  const vx::Value report = vx::Value::dict({{"dps", vx::Value::dict({{"1", true}, {"3", 15}})}, {"t", 1600000100}});
  mqtt_->deliver(topic, kPlug, 4, report, /*s=*/7, /*r=*/1, /*timeMs=*/1600000100000);
  flow_.settle();

  auto record = cache().getDeviceInfoWithDevId(kPlug);
  EXPECT_EQ(record->dps, (vx::Dictionary{{"1", true}, {"2", 0}, {"3", 15}}));
  ASSERT_EQ(plugDelegate->reports().size(), 1u);
  EXPECT_EQ(plugDelegate->reports()[0].first, kPlug);
  EXPECT_EQ(plugDelegate->reports()[0].second, (vx::Dictionary{{"1", true}, {"3", 15}}));
  EXPECT_TRUE(plugDelegate->onMain());
  EXPECT_EQ(otherDelegate->reports().size(), 1u) << "every object of the device hears it";
  EXPECT_TRUE(lampDelegate->reports().empty()) << "another device's delegate hears nothing";
  EXPECT_EQ(messages.count(), 1u);

  // The same report again (its s already seen) is dropped, yet still
  // announced as a message.
  mqtt_->deliver(topic, kPlug, 4, vx::Value::dict({{"dps", vx::Value::dict({{"1", false}})}}), 7, 1);
  flow_.settle();
  EXPECT_EQ(record->dps.at("1"), vx::Value(true));
  EXPECT_EQ(plugDelegate->reports().size(), 1u);
  EXPECT_EQ(messages.count(), 2u);

  // A report of a DP the schema lacks changes nothing of it.
  mqtt_->deliver(topic, kPlug, 4, vx::Value::dict({{"dps", vx::Value::dict({{"1", false}, {"42", 1}})}}), 8, 1);
  flow_.settle();
  record = cache().getDeviceInfoWithDevId(kPlug);  // each change stores a new record
  EXPECT_EQ(record->dps.at("1"), vx::Value(false));
  EXPECT_FALSE(record->dps.contains("42"));
  ASSERT_EQ(plugDelegate->reports().size(), 2u);

  // The lamp's report reaches the lamp only.
  mqtt_->deliver(std::string("smart/mb/in/") + kLamp, kLamp, 4,
                 vx::Value::dict({{"dps", vx::Value::dict({{"22", 640}})}}), 3, 1);
  flow_.settle();
  EXPECT_EQ(cache().getDeviceInfoWithDevId(kLamp)->dps.at("22"), vx::Value(640));
  ASSERT_EQ(lampDelegate->reports().size(), 1u);
  EXPECT_EQ(plugDelegate->reports().size(), 2u);
}

// The channel hands messages over on its own delivery thread while the
// main loop runs on: the report still reaches the record and the delegate
// once, with the cache reads crossing to the cache's queue and back.
TEST_F(DevicePublishFlowTest, ReportFromTheDeliveryThreadReachesTheDelegate) {
  auto plug = KavoSmartDevice::deviceWithDeviceId(kPlug);
  ASSERT_TRUE(plug);
  auto delegate = std::make_shared<DeviceReports>();
  plug->setDelegate(delegate);
  Heard messages(kNotificationMQTTMessage);
  std::atomic<bool> delivered{false};
  std::thread delivery([&] {
    mqtt_->deliver(std::string("smart/mb/in/") + kPlug, kPlug, 4,
                   vx::Value::dict({{"dps", vx::Value::dict({{"2", 300}})}}), 11, 1);
    delivered = true;
  });
  const bool done = flow_.waitFor([&] { return delivered.load(); });
  delivery.join();
  ASSERT_TRUE(done);
  flow_.settle();
  EXPECT_EQ(cache().getDeviceInfoWithDevId(kPlug)->dps.at("2"), vx::Value(300));
  ASSERT_EQ(delegate->reports().size(), 1u);
  EXPECT_EQ(delegate->reports()[0].second, (vx::Dictionary{{"2", 300}}));
  EXPECT_EQ(messages.count(), 1u);
}

}  // namespace
}  // namespace flow
