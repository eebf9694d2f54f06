// Device object calls through the real cloud client against the cloud
// stand-in on 127.0.0.1, and the icon upload's PUT to a loopback server.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "DeviceTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXStorageUploadService.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "vx/sys/Clock.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/SdkStandIn.h"
#include "vx/testing/LoopbackHttpServer.h"

namespace device_test {
using vx::testing::CloudAnswer;

namespace {

// What the storage host received.
struct StoredUpload {
  std::mutex mutex;
  int count = 0;
  std::string body;
  std::string signature;
};


class DeviceCloudTest : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    transport.reset();  // the real cloud client
    vx::Clock::setShared(clock);
    KavoSmartSDK::sharedInstance()->resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    ASSERT_TRUE(standIn.start().ok());

    storage.route("PUT", "/icons/a.png", [this](const vx::testing::HttpServerRequest& request) {
      std::lock_guard lock(stored.mutex);
      ++stored.count;
      stored.body = request.body;
      stored.signature = request.header("x-sig");
      return vx::testing::HttpServerResponse::text("", storageStatus.load());
    });
    ASSERT_TRUE(storage.start().ok());
  }

  void TearDown() override {
    waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    VXStorageUploadService::resetUploadSessionForTesting();
    storage.stop();
    standIn.stop();
    KavoSmartUser::sharedInstance()->resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    DeviceFixture::TearDown();
    vx::Clock::setShared(nullptr);
  }

  // Drives the main loop while the network threads work; false after a
  // wall-clock guard.
  static bool waitFor(const std::function<bool()>& condition,
                      std::chrono::seconds guard = std::chrono::seconds(15)) {
    return vx::testing::SdkStandIn::waitFor(condition, guard);
  }
  static bool waitForEnd(const Outcome& outcome) {
    return waitFor([&] { return outcome.successes + outcome.failures > 0; });
  }

  void answerSign() {
    cloud.setAnswer("kavo.m.storage.upload.sign",
                    CloudAnswer::success(vx::Value(vx::Dictionary{
                        {"url", vx::Value(storage.url("/icons/a.png") + "?Signature=s3cr3t")},
                        {"headers", vx::Value(vx::Dictionary{{"x-sig", vx::Value("abc")}})}})));
  }

  std::shared_ptr<vx::ManualClock> clock = std::make_shared<vx::ManualClock>();
  vx::testing::SdkStandIn standIn;
  vx::testing::CloudStandIn& cloud = standIn.cloud();
  vx::testing::LoopbackHttpServer storage{vx::testing::LoopbackHttpServer::Scheme::Http};
  StoredUpload stored;
  std::atomic<int> storageStatus{200};
};

TEST_F(DeviceCloudTest, OfflineReminderStatusFromTheCloud) {
  addDevice("dev");
  cloud.setAnswer("kavo.m.linkage.quick.function.list",
                  CloudAnswer::success(vx::Value(vx::Array{vx::Value(vx::Dictionary{{"enabled", true}})})));
  Outcome outcome;
  deviceOf("dev")->getOfflineReminderStatusWithSuccess(outcome.successBool(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.result(), 0);
  EXPECT_EQ(outcome.value, vx::Value(true));
  auto call = cloud.lastCall("kavo.m.linkage.quick.function.list");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->version, "1.0");
  EXPECT_EQ(call->postData, vx::Value(vx::Dictionary{{"devId", "dev"}, {"functionType", 2}}));
}

TEST_F(DeviceCloudTest, ACloudRefusalReachesTheCaller) {
  addDevice("dev");
  cloud.setAnswer("s.m.dev.property.save", CloudAnswer::error("1506", "not allowed"));
  Outcome outcome;
  deviceOf("dev")->setDevPropertyWithCode("volume", vx::Value(3), outcome.successBool(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error.code(), 1506);
  EXPECT_EQ(outcome.error.localizedDescription(), "not allowed");
}

TEST_F(DeviceCloudTest, IconUploadSignsPutsAndSetsTheIcon) {
  addDevice("dev", [](VXDeviceModel& d) { d.name = "Lamp"; });
  answerSign();
  cloud.setAnswer("kavo.m.device.update", CloudAnswer::success(vx::Value("https://images.example/icons/a.png")));
  const vx::Bytes png{0x89, 'P', 'N', 'G', 1, 2, 3};
  auto device = deviceOf("dev");
  Outcome outcome;
  device->updateIcon(png, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.result(), 0) << outcome.error.description();
  {
    std::lock_guard lock(stored.mutex);
    EXPECT_EQ(stored.count, 1);
    EXPECT_EQ(stored.body, std::string(png.begin(), png.end()));
    EXPECT_EQ(stored.signature, "abc");
  }
  auto sign = cloud.lastCall("kavo.m.storage.upload.sign");
  ASSERT_TRUE(sign);
  EXPECT_EQ(sign->postData["biz"].asString(), "DEVICE_ICON");
  EXPECT_EQ(sign->postData["type"].asString(), "image");
  const auto& fileName = sign->postData["uploadFileName"].asString();
  EXPECT_EQ(fileName.substr(fileName.size() - 4), ".png");
  auto update = cloud.lastCall("kavo.m.device.update");
  ASSERT_TRUE(update);
  EXPECT_EQ(update->postData["devId"].asString(), "dev");
  EXPECT_EQ(update->postData["name"].asString(), "Lamp");
  EXPECT_EQ(update->postData["icon"].asString(), "a.png");
  EXPECT_EQ(device->deviceModel()->iconUrl, "https://images.example/icons/a.png");
}

TEST_F(DeviceCloudTest, AStorageRefusalStopsTheIconUpdate) {
  addDevice("dev");
  answerSign();
  storageStatus = 403;
  Outcome outcome;
  auto device = deviceOf("dev");
  device->updateIcon(vx::Bytes{1, 2}, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(cloud.callCount("kavo.m.device.update"), 0u);
}

TEST_F(DeviceCloudTest, ALetGoDeviceEndsItsIconUploadSilently) {
  addDevice("dev");
  answerSign();
  Outcome outcome;
  auto device = deviceOf("dev");
  device->updateIcon(vx::Bytes{1, 2}, outcome.success(), outcome.failure());
  device.reset();
  waitFor([&] { return cloud.callCount("kavo.m.storage.upload.sign") == 1; });
  waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
  drain();
  EXPECT_EQ(outcome.successes + outcome.failures, 0);
  std::lock_guard lock(stored.mutex);
  EXPECT_EQ(stored.count, 0);
}
}  // namespace
}  // namespace device_test
