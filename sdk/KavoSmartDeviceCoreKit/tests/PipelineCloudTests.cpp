// The DP publish against the cloud stand-in on 127.0.0.1, through the real
// cloud client: the NB-IoT API send and the cloud send with its
// gateway-offline rule.

#include <chrono>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "PipelineTestSupport.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Clock.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/SdkStandIn.h"

using pipeline_test::Outcome;
using vx::testing::CloudAnswer;

namespace {

class PipelineCloudTest : public pipeline_test::PipelineFixture {
 protected:
  void SetUp() override {
    PipelineFixture::SetUp();
    // The real channels: the device cloud API and the LAN service.
    VXDpPublishPipelineChannels::setSharedForTesting(nullptr);
    vx::Clock::setShared(clock_);
    KavoSmartSDK::sharedInstance()->resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    ASSERT_TRUE(standIn_.start().ok());
  }
  void TearDown() override {
    standIn_.stop();
    KavoSmartUser::sharedInstance()->resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    PipelineFixture::TearDown();
    vx::Clock::setShared(nullptr);
  }

  // Drives the main loop while the network threads work; false after a
  // wall-clock guard (virtual time does not move).
  static bool waitFor(const std::function<bool()>& condition) {
    return vx::testing::SdkStandIn::waitFor(condition);
  }

  // Publishes and waits for the caller to hear.
  Outcome publishAndWait(const std::string& devId, std::int64_t mode, vx::Dictionary dps) {
    Outcome outcome;
    auto device = KavoSmartDevice::deviceWithDeviceId(devId);
    EXPECT_TRUE(device);
    if (!device) return outcome;
    device->publishDps(dps, mode, outcome.success(), outcome.failure());
    EXPECT_TRUE(waitFor([&] { return outcome.successes + outcome.failures > 0; }));
    waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    vx::RunLoop::main().runUntilIdle();
    return outcome;
  }

  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
  vx::testing::SdkStandIn standIn_;
  vx::testing::CloudStandIn& cloud_ = standIn_.cloud();
};


TEST_F(PipelineCloudTest, NbDeviceSendsItsCommandToTheNbApi) {
  addDevice("nb", [](VXDeviceModel& d) { d.deviceType = static_cast<std::uint64_t>(VXDeviceType::NbIot); });
  cloud_.enqueueAnswer(pipeline_test::kNbApi, CloudAnswer::success(vx::Value(true)));
  cloud_.enqueueAnswer(pipeline_test::kNbApi, CloudAnswer::error("1503", "device busy"));

  const Outcome sent = publishAndWait("nb", VXDevicePublishModeLocal, {{"1", true}, {"2", 42}});
  EXPECT_EQ(sent.result(), 0);
  EXPECT_TRUE(sent.onMainThread);
  auto calls = cloud_.callsTo(pipeline_test::kNbApi);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].version, "1.0");
  EXPECT_EQ(calls[0].postData,
            vx::Value(vx::Dictionary{{"devId", "nb"}, {"dps", vx::Dictionary{{"1", true}, {"2", 42}}}}));

  const Outcome refused = publishAndWait("nb", VXDevicePublishModeAuto, {{"1", false}});
  EXPECT_EQ(refused.result(), 1503);
  EXPECT_EQ(refused.error.localizedDescription(), "device busy");
  EXPECT_EQ(flushedEvents(kVXPipelineFailedEventType).size(), 1u);
}

// A device with a cloud id always goes over HTTP; a 1505 answer marks its
// gateway offline before the caller hears.
TEST_F(PipelineCloudTest, CloudSendOverHttpAndGatewayOfflineAnswer) {
  auto record = addDevice("wifi", [](VXDeviceModel& d) {
    d.cloudId = "cloud-wifi";
    d.setIsOnline(true);
  });
  const char* kDpPublish = "kavo.m.device.dp.publish";
  cloud_.enqueueAnswer(kDpPublish, CloudAnswer::success(vx::Value(true)));
  cloud_.enqueueAnswer(kDpPublish, CloudAnswer::error("1505", "gateway offline"));

  EXPECT_EQ(publishAndWait("wifi", VXDevicePublishModeInternet, {{"1", true}}).result(), 0);
  ASSERT_EQ(cloud_.callsTo(kDpPublish).size(), 1u);
  // The cloud API carries the DPs as JSON text.
  const auto sentDps = vx::parseJson(cloud_.callsTo(kDpPublish)[0].postData["dps"].asString());
  ASSERT_TRUE(sentDps.ok());
  EXPECT_EQ(sentDps.value(), vx::Value(vx::Dictionary{{"1", true}}));
  EXPECT_TRUE(record->storedIsOnline());

  const Outcome offline = publishAndWait("wifi", VXDevicePublishModeAuto, {{"1", false}});
  EXPECT_EQ(offline.result(), 1505);
  EXPECT_FALSE(record->storedIsOnline());
}

}  // namespace
