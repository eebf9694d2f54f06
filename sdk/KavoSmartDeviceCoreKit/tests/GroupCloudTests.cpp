// Group calls through the real cloud client against the cloud stand-in on
// 127.0.0.1: signed, sent, answered and checked end to end.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "JsonTestSupport.h"
#include "GroupTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Clock.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/SdkStandIn.h"

namespace group_test {
using cache_test::NotificationLog;
using vx::testing::CloudAnswer;

namespace {

using devicecore_test::json;

class GroupCloudTest : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    VXApiRequest::setTransport(nullptr);  // the fixture's in-process answers are not used here
    vx::Clock::setShared(clock_);
    resetSdk();
    ASSERT_TRUE(standIn_.start().ok());
    auto user = KavoUser::sharedInstanceForEditing();
    user->setSid("sid-group");
    user->setEcode("ecode-group");
    cloud_.addSession("sid-group", "ecode-group");
    drain();
    cloud_.clearCalls();
  }

  void TearDown() override {
    standIn_.stop();
    resetSdk();
    vx::Clock::setShared(nullptr);
    GroupFixture::TearDown();
  }

  static void resetSdk() {
    KavoUser::resetForTesting();
    VXAppKeyStore::sharedInstance()->resetForTesting();
    VXAppEnvConfig::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    vx::UserDefaults::resetForTesting();
  }

  // Drives the main loop while the network threads work (real time, with a
  // guard), then lets every running call end.
  static bool waitFor(const std::function<bool()>& condition) {
    return vx::testing::SdkStandIn::waitFor(condition);
  }
  static void settle() {
    vx::testing::SdkStandIn::waitForNoRunningCalls();
    drain();
  }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
  vx::testing::SdkStandIn standIn_;
  vx::testing::CloudStandIn& cloud_ = standIn_.cloud();
};

TEST_F(GroupCloudTest, DpPublishOverHttpThenTheGroupIsReadBack) {
  cacheProduct();
  cacheDevice("a", vx::Dictionary{{"1", false}, {"2", false}});
  auto record = cacheGroup("5", 0, {"a"});
  mqttEngine->setConnected(false);
  cloud_.setAnswer("s.m.dev.group.dp.publish", CloudAnswer::success(true));
  cloud_.setAnswer("kavo.m.device.group.get",
                   CloudAnswer::success(json(R"({"id":5,"name":"Hall","iconUrl":"hall.png","dps":{"1":true}})")));
  cloud_.setAnswer("kavo.m.device.batch.get", CloudAnswer::success(json(R"([{"devId":"a","dps":{"1":true}}])")));
  NotificationLog groupDps(kNotificationGroupDpsUpdate);

  Outcome outcome;
  auto group = KavoSmartGroup::groupWithGroupId("5");
  group->publishDps(vx::Dictionary{{"1", true}}, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitFor([&] { return groupDps.count() > 0; }));
  settle();

  EXPECT_EQ(outcome.successes, 1);
  EXPECT_TRUE(outcome.onMainThread);
  auto publish = cloud_.lastCall("s.m.dev.group.dp.publish");
  ASSERT_TRUE(publish.has_value());
  EXPECT_TRUE(publish->refusal.empty());
  EXPECT_EQ(publish->version, "1.0");
  EXPECT_EQ(publish->sid, "sid-group");
  EXPECT_EQ(publish->postData, json(R"({"groupId":"5","dps":"{\"1\":true}"})"));
  auto read = cloud_.lastCall("kavo.m.device.batch.get");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->postData, json(R"({"devIds":["a"]})"));

  EXPECT_EQ(record->name, "Hall");
  EXPECT_EQ(vx::Value(record->dps), json(R"({"1":true})"));
  EXPECT_EQ(vx::Value(cache().getDeviceInfoWithDevId("a")->dps), json(R"({"1":true,"2":false})"));
}

TEST_F(GroupCloudTest, DpPublishRefusedByTheCloudFailsAndReadsNothingBack) {
  cacheProduct();
  auto record = cacheGroup("5", 0);
  mqttEngine->setConnected(false);
  cloud_.setAnswer("s.m.dev.group.dp.publish", CloudAnswer::error("GROUP_NOT_EXIST", "group gone"));
  Outcome outcome;
  KavoSmartGroup::groupWithGroupId("5")->publishDps(vx::Dictionary{{"1", true}}, outcome.success(),
                                                    outcome.failure());
  ASSERT_TRUE(waitFor([&] { return outcome.successes + outcome.failures > 0; }));
  settle();
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error->localizedDescription(), "group gone");
  EXPECT_EQ(cloud_.callCount("kavo.m.device.group.get"), 0u);
  EXPECT_EQ(vx::Value(record->dps), json(R"({"1":false,"2":false,"3":10})"));
}

TEST_F(GroupCloudTest, RenameThroughTheCloudChangesTheCacheOnlyWhenAccepted) {
  auto record = cacheGroup("5", 0);
  auto group = KavoSmartGroup::groupWithGroupId("5");
  NotificationLog updates(kNotificationGroupUpdate);

  cloud_.enqueueAnswer("s.m.dev.group.update", CloudAnswer::error("NAME_ILLEGAL", "bad name"));
  Outcome refused;
  group->updateGroupName("??", refused.success(), refused.failure());
  ASSERT_TRUE(waitFor([&] { return refused.successes + refused.failures > 0; }));
  settle();
  EXPECT_EQ(refused.failures, 1);
  EXPECT_EQ(record->name, "Lights");
  EXPECT_EQ(updates.count(), 0u);

  cloud_.setAnswer("s.m.dev.group.update", CloudAnswer::success(true));
  Outcome accepted;
  group->updateGroupName("Desk", accepted.success(), accepted.failure());
  ASSERT_TRUE(waitFor([&] { return accepted.successes + accepted.failures > 0; }));
  settle();
  EXPECT_EQ(accepted.successes, 1);
  EXPECT_EQ(record->name, "Desk");
  ASSERT_EQ(updates.count(), 1u);
  auto call = cloud_.lastCall("s.m.dev.group.update");
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->postData, json(R"({"groupId":"5","name":"Desk"})"));
}

}  // namespace
}  // namespace group_test
