// The DP publish over the real LAN service and socket channel (a scripted
// engine stands in for the wire): the command goes over the device's link,
// and an older device's failed command is tried again over the cloud, both
// when the channel never sent it and when its answer was lost.

#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "LanTestSupport.h"

namespace {

constexpr const char* kCloudDpPublish = "kavo.m.device.dp.publish";

class PipelineLanTest : public lan_test::LanFixture {
 protected:
  void SetUp() override {
    LanFixture::SetUp();
    signIn();
  }

  // Publishes {"1": true} in automatic mode; answers how the caller heard.
  std::optional<vx::Error> publish(const std::string& devId, bool& succeeded) {
    std::optional<vx::Error> failure;
    auto device = KavoSmartDevice::deviceWithDeviceId(devId);
    EXPECT_TRUE(device);
    if (!device) return failure;
    device->publishDps(
        {{"1", true}}, VXDevicePublishModeAuto, [&] { succeeded = true; },
        [&](const vx::Error& e) { failure = e; });
    vx::RunLoop::main().runUntilIdle();
    return failure;
  }
};


TEST_F(PipelineLanTest, CommandGoesOverTheDevicesLink) {
  link("d");
  bool succeeded = false;
  auto device = KavoSmartDevice::deviceWithDeviceId("d");
  device->publishDps({{"1", true}}, VXDevicePublishModeAuto, [&] { succeeded = true; }, nullptr);
  const auto request = engine->last();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->type(), kVXLanTypeDpCommand);
  EXPECT_EQ(request->gwId(), "d");
  lan_test::ScriptedSocketEngine::answer(*request, {});
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(succeeded);
}

TEST_F(PipelineLanTest, OlderDeviceRetriesOverTheCloudWhetherOrNotTheFrameWentOut) {
  VXApiTestTransport transport;
  transport.answer(kCloudDpPublish, vx::Value(true));

  // Seen but not yet connected: the channel holds a client, so the LAN is
  // chosen, and refuses the command without sending it.
  cacheDevice("fresh", 2.1);
  // The cloud send then goes over HTTP.
  cache().updateDevice("fresh", [](VXDeviceModel& d) { d.cloudId = "cloud-fresh"; });
  broadcast(broadcastBody("fresh"));
  ASSERT_TRUE(service().hasTcp("fresh"));
  bool succeeded = false;
  EXPECT_FALSE(publish("fresh", succeeded));
  EXPECT_TRUE(succeeded);
  auto calls = transport.callsOf(kCloudDpPublish);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].postData.at("devId"), vx::Value("fresh"));

  // Connected: the frame goes out and its answer is lost. An older device
  // may simply not answer on the LAN, so the command goes once over the
  // cloud and the caller hears the cloud's outcome.
  struct Case {
    const char* devId;
    double pv;
    bool retried;
  };
  for (const Case c : {Case{"old", 2.1, true}, Case{"new", 2.2, false}}) {
    SCOPED_TRACE(c.devId);
    link(c.devId, "3.3", c.pv);
    cache().updateDevice(c.devId, [&c](VXDeviceModel& d) { d.cloudId = std::string("cloud-") + c.devId; });
    const std::size_t callsBefore = transport.callsOf(kCloudDpPublish).size();
    int successes = 0;
    std::vector<vx::Error> failures;
    auto device = KavoSmartDevice::deviceWithDeviceId(c.devId);
    device->publishDps({{"1", true}}, VXDevicePublishModeAuto, [&] { ++successes; },
                       [&](const vx::Error& e) { failures.push_back(e); });
    const auto request = engine->last();
    ASSERT_TRUE(request);
    lan_test::ScriptedSocketEngine::fail(*request, vx::Error("com.example.lan", 60, "no answer"));
    vx::RunLoop::main().runUntilIdle();
    calls = transport.callsOf(kCloudDpPublish);
    ASSERT_EQ(calls.size(), callsBefore + (c.retried ? 1 : 0));
    if (c.retried) {
      EXPECT_EQ(calls.back().postData.at("devId"), vx::Value(c.devId));
      EXPECT_EQ(successes, 1);
      EXPECT_TRUE(failures.empty());
    } else {
      EXPECT_EQ(successes, 0);
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_EQ(failures[0].code(), 60);
    }
  }
}

}  // namespace
