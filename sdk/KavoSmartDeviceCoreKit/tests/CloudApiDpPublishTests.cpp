// DP commands to the cloud: the choice between MQTT and HTTP, the body and
// target of each kind of device, the publish events, failures, and the DP
// refresh after an HTTP command sent while MQTT was down.
#include <gtest/gtest.h>

#include "CloudApiTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"
#include "vx/sys/NotificationCenter.h"

namespace cloudapi_test {
namespace {

using vx::testing::CloudAnswer;
using VoidOutcome = Outcome<>;

constexpr const char* kDpPublish = "kavo.m.device.dp.publish";
const vx::Dictionary kDps{{"1", vx::Value(true)}, {"2", vx::Value(30)}};

class CloudApiDpRouteTest : public CloudApiFixture {
 protected:
  std::shared_ptr<VXDeviceService> service = std::make_shared<VXDeviceService>();
  VXApiTestTransport transport;
  EventLog events;
};

TEST_F(CloudApiDpRouteTest, ChannelTargetAndBodyPerDevice) {
  struct Case {
    const char* what;
    std::function<void(VXDeviceModel&)> device;  // the commanded device "d"
    std::function<void(VXDeviceModel&)> gateway;  // its gateway "gw", cached when set
    bool connected;
    // MQTT: target and body; HTTP: the "gwId" posted.
    bool mqtt;
    std::string target;
    vx::Dictionary body;
  };
  auto sub = [](std::uint64_t type, std::uint64_t biz) {
    return [type, biz](VXDeviceModel& d) {
      d.nodeId = "n7";
      d.parentId = "gw";
      d.deviceType = type;
      d.bizAttribute = biz;
      d.pv = 1.0;  // a sub-device's own pv does not decide
    };
  };
  auto gatewayPv = [](double pv, std::string cloudId = {}) {
    return [pv, cloudId](VXDeviceModel& g) {
      g.pv = pv;
      g.cloudId = cloudId;
    };
  };
  auto wifi = [](double pv, std::string cadv) {
    return [pv, cadv](VXDeviceModel& d) {
      d.deviceType = 0;
      d.pv = pv;
      d.cadv = cadv;
    };
  };
  const vx::Value dps(kDps);
  const Case cases[] = {
      {"zigbee sub-device over its gateway", sub(5, 0), gatewayPv(2.2), true, true, "gw",
       {{"cid", vx::Value("n7")}, {"ctype", vx::Value(0)}, {"dps", dps}}},
      {"infrared sub-device", sub(8, 0), gatewayPv(2.2), true, true, "gw",
       {{"devId", vx::Value("gw")}, {"dps", dps}}},
      {"sub-device with business bit 0", sub(5, 1), gatewayPv(2.2), true, true, "gw",
       {{"devId", vx::Value("gw")}, {"dps", dps}}},
      {"sub-device with MQTT down", sub(5, 0), gatewayPv(2.2), false, false, "gw", {}},
      {"sub-device whose gateway is not cached", sub(5, 0), nullptr, true, false, "gw", {}},
      {"sub-device whose gateway speaks pv 1.0", sub(5, 0), gatewayPv(1.0), true, false, "gw", {}},
      {"Wi-Fi module 1.0.0 or newer: short body", wifi(2.2, "1.0.0"), nullptr, true, true, "d",
       {{"dps", dps}}},
      {"Wi-Fi pv 2.0, older module", wifi(2.0, "0.9.9"), nullptr, true, true, "d",
       {{"gwId", vx::Value("d")}, {"devId", vx::Value("d")}, {"dps", dps}}},
      {"Wi-Fi pv 2.1, no module version", wifi(2.1, ""), nullptr, true, true, "d",
       {{"devId", vx::Value("d")}, {"dps", dps}}},
      {"cloud id: always HTTP", [](VXDeviceModel& d) { d.cloudId = "c1"; }, nullptr, true, false, "d", {}},
      {"pv 1.0: always HTTP", [](VXDeviceModel& d) { d.pv = 1.0; }, nullptr, true, false, "d", {}},
      {"pv exactly 2.0 connected: MQTT", [](VXDeviceModel& d) { d.pv = 2.0; d.deviceType = 4; }, nullptr, true,
       true, "d", {{"gwId", vx::Value("d")}, {"devId", vx::Value("d")}, {"dps", dps}}},
  };
  transport.answer(kDpPublish, vx::Value(true));
  transport.answer("kavo.m.device.get", vx::Value(vx::Dictionary{}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VXDeviceCoreCache::resetForTesting();
    cache().setCacheHandlerQueue(queue);
    if (c.gateway) cacheDevice("gw", c.gateway);
    cacheDevice("d", c.device);
    engine->state = c.connected ? KavoSmartMQTTConnectStateConnected : KavoSmartMQTTConnectStateDisconnected;
    const auto modelsBefore = engine->models().size();
    const auto httpBefore = transport.callsOf(kDpPublish).size();

    VoidOutcome out;
    service->updateDeviceDpsToCloudWithDevId("d", kDps, out.success(), out.failure());
    ASSERT_TRUE(waitForEnd(out));
    EXPECT_EQ(out.successes, 1) << out.error.description();

    const auto models = engine->models();
    const auto http = transport.callsOf(kDpPublish);
    if (c.mqtt) {
      ASSERT_EQ(models.size(), modelsBefore + 1);
      EXPECT_EQ(http.size(), httpBefore);
      EXPECT_EQ(models.back().devId(), c.target);
      EXPECT_EQ(models.back().protocol(), 5);
      EXPECT_EQ(models.back().body(), c.body);
      EXPECT_EQ(engine->topics().back(), "smart/mb/out/" + c.target);
    } else {
      EXPECT_EQ(models.size(), modelsBefore);
      ASSERT_EQ(http.size(), httpBefore + 1);
      EXPECT_EQ(http.back().version, "1.0");
      EXPECT_EQ(http.back().postData,
                vx::Dictionary({{"gwId", vx::Value(c.target)},
                                {"devId", vx::Value("d")},
                                {"dps", vx::Value(R"({"1":true,"2":30})")}}));
    }
    auto successes = events.ofType(kVXPipelineSuccessEventType);
    ASSERT_FALSE(successes.empty());
    EXPECT_EQ(successes.back().attribute.at("pipelineType"),
              vx::Value(std::int64_t(c.mqtt ? VXPipelineTypeMqtt : VXPipelineTypeHttp)));
  }
}

TEST_F(CloudApiDpRouteTest, UncachedDeviceGoesOverHttpAsItsOwnGateway) {
  transport.answer(kDpPublish, vx::Value(true));
  VoidOutcome out;
  service->updateDeviceDpsToCloudWithDevId("ghost", kDps, out.success(), out.failure());
  ASSERT_TRUE(waitForEnd(out));
  EXPECT_EQ(out.successes, 1);
  ASSERT_EQ(transport.callsOf(kDpPublish).size(), 1u);
  EXPECT_EQ(transport.callsOf(kDpPublish)[0].postData["gwId"], vx::Value("ghost"));
  EXPECT_TRUE(engine->models().empty());
}

TEST_F(CloudApiDpRouteTest, MqttFailureReachesTheCallerAndIsNotRetriedOverHttp) {
  cacheDevice("d", [](VXDeviceModel& d) {
    d.productId = "p1";
    d.pv = 2.2;
  });
  engine->failWith = vx::Error("broker", 1505, "gateway offline");
  transport.answer(kDpPublish, vx::Value(true));
  VoidOutcome out;
  service->updateDeviceDpsToCloudWithDevId("d", kDps, out.success(), out.failure());
  ASSERT_TRUE(waitForEnd(out));
  ASSERT_EQ(out.failures, 1);
  EXPECT_EQ(out.error.code(), 1505);
  EXPECT_TRUE(transport.callsOf(kDpPublish).empty());
  auto failed = events.ofType(kVXPipelineFailedEventType);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].attribute.at("pipelineType"), vx::Value(std::int64_t(VXPipelineTypeMqtt)));
  EXPECT_EQ(failed[0].attribute.at("pv"), vx::Value("2.2"));
  EXPECT_EQ(failed[0].attribute.at("extend"), vx::Value::dict({{"dps", vx::Value(kDps)}, {"pid", "p1"}}));
  EXPECT_TRUE(events.ofType(kVXPipelineSuccessEventType).empty());
}

TEST_F(CloudApiDpRouteTest, HttpFailureRecordsTheDecidingRecordAndPassesTheCloudError) {
  struct Case {
    const char* what;
    bool cached;
    const char* pv;
    vx::Dictionary extend;
  };
  const Case cases[] = {
      {"cached", true, "1",
       {{"dps", vx::Value(kDps)}, {"deviceID", vx::Value("d")}, {"productID", vx::Value("p1")}}},
      {"not cached", false, "0", {{"dps", vx::Value(kDps)}, {"deviceID", vx::Value("d")}}},
  };
  transport.fail(kDpPublish, vx::Error(kKavoSmartSDKErrorDomain, 2003, "dp illegal"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VXSDKLogUtils::flushAggregatedEvents();
    const auto before = events.ofType(kVXPipelineFailedEventType).size();
    VXDeviceCoreCache::resetForTesting();
    cache().setCacheHandlerQueue(queue);
    if (c.cached) {
      cacheDevice("d", [](VXDeviceModel& d) {
        d.productId = "p1";
        d.pv = 1.0;
      });
    }
    VoidOutcome out;
    service->updateDeviceDpsToCloudWithDevId("d", kDps, out.success(), out.failure());
    ASSERT_TRUE(waitForEnd(out));
    ASSERT_EQ(out.failures, 1);
    EXPECT_EQ(out.error.code(), 2003);
    EXPECT_EQ(out.error.localizedDescription(), "dp illegal");
    auto failed = events.ofType(kVXPipelineFailedEventType);
    ASSERT_EQ(failed.size(), before + 1);
    EXPECT_EQ(failed.back().attribute.at("pipelineType"), vx::Value(std::int64_t(VXPipelineTypeHttp)));
    EXPECT_EQ(failed.back().attribute.at("pv"), vx::Value(c.pv));
    EXPECT_EQ(failed.back().attribute.at("extend"), vx::Value(c.extend));
  }
}

// The HTTP road against the cloud stand-in, with the refresh that follows
// when MQTT is down.
class CloudApiDpCloudTest : public CloudStandInFixture {
 protected:
  std::shared_ptr<VXDeviceService> service = std::make_shared<VXDeviceService>();
};

TEST_F(CloudApiDpCloudTest, HttpCommandWithMqttDownIsFollowedByARefreshOneSecondLater) {
  auto gateway = cacheDevice("gw", [](VXDeviceModel& d) {
    d.pv = 2.2;
    d.productId = "pg";
  });
  auto subDevice = cacheDevice("s1", [](VXDeviceModel& d) {
    d.nodeId = "n1";
    d.parentId = "gw";
    d.productId = "ps";
    d.originJson = {{"category", vx::Value("plug")}};
    d.dps = {{"1", vx::Value(false)}};
  });
  engine->state = KavoSmartMQTTConnectStateDisconnected;
  cloud.setAnswer(kDpPublish, CloudAnswer::success(vx::Value(true)));
  cloud.setAnswer("kavo.m.device.get",
                  CloudAnswer::success(vx::Value(deviceJson("s1", "ps", {{"dpsTime", vx::Value::dict({{"1", 9}})}}))));
  NotificationLog updates(kNotificationDeviceDpsUpdate);

  VoidOutcome out;
  service->updateDeviceDpsToCloudWithDevId("s1", {{"1", vx::Value(true)}}, out.success(), out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();
  auto call = cloud.lastCall(kDpPublish);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->postData, vx::Value::dict({{"gwId", "gw"}, {"devId", "s1"}, {"dps", R"({"1":true})"}}));
  EXPECT_EQ(cloud.callCount("kavo.m.device.get"), 0u) << "not before the second has passed";

  vx::RunLoop::main().advance(std::chrono::milliseconds(999));
  drain();
  EXPECT_EQ(cloud.callCount("kavo.m.device.get"), 0u);
  vx::RunLoop::main().advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(waitFor([&] { return updates.count() == 1; }));
  EXPECT_EQ(cloud.lastCall("kavo.m.device.get")->postData, vx::Value::dict({{"devId", "s1"}}));
  EXPECT_EQ(updates.objects()[0], vx::Value::dict({{"gwId", "s1"},
                                                  {"devId", "s1"},
                                                  {"dps", vx::Value::dict({{"1", true}})},
                                                  {"dpsTime", vx::Value::dict({{"1", 9}})}}));
  // The cached record took the fresh DP values; the fetched record did not
  // take its place.
  EXPECT_EQ(subDevice->originJson, (vx::Dictionary{{"category", vx::Value("plug")}}));
  EXPECT_EQ(subDevice->dps, (vx::Dictionary{{"1", true}}));
  (void)gateway;
}

TEST_F(CloudApiDpCloudTest, NoRefreshWhileMqttIsUp) {
  cacheDevice("d", [](VXDeviceModel& d) { d.cloudId = "c1"; });
  cloud.setAnswer(kDpPublish, CloudAnswer::success(vx::Value(true)));
  VoidOutcome out;
  service->updateDeviceDpsToCloudWithDevId("d", kDps, out.success(), out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();
  vx::RunLoop::main().advance(std::chrono::seconds(2));
  waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
  drain();
  EXPECT_EQ(cloud.callCount("kavo.m.device.get"), 0u);
}

TEST_F(CloudApiDpCloudTest, CloudRefusalOfACommandReachesTheCaller) {
  cloud.setAnswer(kDpPublish, CloudAnswer::error("1106", "permission denied"));
  VoidOutcome out;
  service->updateDeviceDpsToCloudWithDevId("d", kDps, out.success(), out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.failures, 1);
  EXPECT_EQ(out.error.code(), 1106);
  EXPECT_EQ(out.error.localizedDescription(), "permission denied");
}

}  // namespace
}  // namespace cloudapi_test
