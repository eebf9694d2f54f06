#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "vx/sys/Clock.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace {

// Everything the notifier posts, by name.
class PostedNotifications {
 public:
  PostedNotifications() {
    token_ = vx::NotificationCenter::defaultCenter().addObserver("", [this](const vx::Notification& n) {
      if (n.name.rfind("kNotification", 0) == 0 || n.name.rfind("KNotification", 0) == 0) posted.push_back(n);
    });
  }
  std::vector<vx::Notification> posted;

 private:
  vx::ObserverToken token_;
};

TEST(NotifierTest, PostsTheDictionaryAsObjectOnlyWhenIdsArePresent) {
  const vx::Dictionary dps{{"1", true}};
  const vx::Dictionary dpsTime{{"1", 1600000000}};
  struct Case {
    const char* name;
    std::function<void()> post;
    std::optional<vx::Notification> expected;
  };
  const std::vector<Case> cases = {
      {"gateway added", [] { VXDeviceCoreNotifier::gatewayAdded("gw"); },
       vx::Notification{"kNotificationGatewayListAdded", vx::Value::dict({{"gwId", "gw"}}), {}}},
      {"gateway added, empty id", [] { VXDeviceCoreNotifier::gatewayAdded(""); }, std::nullopt},
      {"gateway info", [] { VXDeviceCoreNotifier::gatewayInfoUpdate("gw"); },
       vx::Notification{"kNotificationGatewayInfoUpdate", vx::Value::dict({{"gwId", "gw"}}), {}}},
      {"gateway info, empty id", [] { VXDeviceCoreNotifier::gatewayInfoUpdate(""); }, std::nullopt},
      {"dps with times", [&] { VXDeviceCoreNotifier::deviceDpsUpdate("gw", "dev", dps, dpsTime); },
       vx::Notification{"kNotificationDeviceDpsUpdate",
                        vx::Value::dict({{"gwId", "gw"}, {"devId", "dev"}, {"dps", dps}, {"dpsTime", dpsTime}}),
                        {}}},
      {"dps without dps or times", [] { VXDeviceCoreNotifier::deviceDpsUpdate("gw", "dev", {}, {}); },
       vx::Notification{"kNotificationDeviceDpsUpdate", vx::Value::dict({{"gwId", "gw"}, {"devId", "dev"}}), {}}},
      {"dps, empty gateway", [&] { VXDeviceCoreNotifier::deviceDpsUpdate("", "dev", dps, {}); }, std::nullopt},
      {"dps, empty device", [&] { VXDeviceCoreNotifier::deviceDpsUpdate("gw", "", dps, {}); }, std::nullopt},
      {"group added", [] { VXDeviceCoreNotifier::groupAdded("7"); },
       vx::Notification{"KNotificationCreateGroup", vx::Value::dict({{"groupId", "7"}}), {}}},
      {"group update", [] { VXDeviceCoreNotifier::groupUpdate("7"); },
       vx::Notification{"kNotificationGroupUpdate", vx::Value::dict({{"groupId", "7"}}), {}}},
      {"group update, panel", [] { VXDeviceCoreNotifier::groupUpdate("7", true); },
       vx::Notification{"kNotificationGroupUpdate", vx::Value::dict({{"groupId", "7"}, {"panelChanged", true}}),
                        {}}},
      {"group update, empty", [] { VXDeviceCoreNotifier::groupUpdate("", false); }, std::nullopt},
      {"group dps", [&] { VXDeviceCoreNotifier::groupDpsUpdate("7", dps); },
       vx::Notification{"kNotificationGroupDpsUpdate", vx::Value::dict({{"groupId", "7"}, {"dps", dps}}), {}}},
      {"group dps without dictionary", [] { VXDeviceCoreNotifier::groupDpsUpdate("7", std::nullopt); },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PostedNotifications seen;
    c.post();
    if (!c.expected) {
      EXPECT_TRUE(seen.posted.empty());
      continue;
    }
    ASSERT_EQ(seen.posted.size(), 1u);
    EXPECT_EQ(seen.posted[0].name, c.expected->name);
    EXPECT_EQ(seen.posted[0].object, c.expected->object);
    EXPECT_TRUE(seen.posted[0].userInfo.empty());
  }
}

class PipelineEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_.emplace();
    vx::UserDefaults::resetForTesting();
    clock_ = std::make_shared<vx::ManualClock>(vx::Clock::TimePoint{}, vx::Date{1'700'000'000.4});
    vx::Clock::setShared(clock_);
    VXSDKLogUtils::resetForTesting();
    VXSDKLogUtils::setEventSink([this](const VXSDKEvent& e) { events.push_back(e); });
  }
  void TearDown() override {
    VXSDKLogUtils::resetForTesting();
    vx::Clock::setShared(nullptr);
    vx::UserDefaults::resetForTesting();
  }
  // The one batch event the store sends on flush: {"data": [attributes...]}.
  vx::Array flushedBatch(const char* type) {
    events.clear();
    VXSDKLogUtils::flushAggregatedEvents();
    for (const auto& e : events) {
      if (e.type == type) return vx::Value(e.attribute)["data"].asArray();
    }
    return {};
  }
  std::optional<vx::TemporarySandbox> sandbox_;
  std::shared_ptr<vx::ManualClock> clock_;
  std::vector<VXSDKEvent> events;
};

TEST_F(PipelineEventTest, SuccessEventsAreBatchedUnderTheirIdentity) {
  for (int i = 0; i < 29; ++i) VXPipelineEventTracker::successEventWithPipelineType(VXPipelineTypeMqtt);
  EXPECT_TRUE(events.empty()) << "held until 30 are collected";
  VXPipelineEventTracker::successEventWithPipelineType(VXPipelineTypeLan);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "4c60cefc47a93a315dc67c7e484b3029");
  const vx::Value batch = vx::Value(events[0].attribute)["data"];
  ASSERT_EQ(batch.size(), 30u);
  EXPECT_EQ(batch[0], vx::Value::dict({{"pipelineType", 2}}));
  EXPECT_EQ(batch[29], vx::Value::dict({{"pipelineType", 1}}));
}

TEST_F(PipelineEventTest, FailedEventCarriesTextsAndServerTime) {
  vx::UserDefaults::standard()->setDouble(100.0, kVXTimeOffsetKey);
  struct Case {
    double pv;
    const char* pvText;
  };
  for (const Case& c : {Case{2.2, "2.2"}, Case{3.0, "3"}, Case{3.5, "3.5"}}) {
    SCOPED_TRACE(c.pvText);
    VXPipelineEventTracker::failedEventWithPipelineType(VXPipelineTypeRefused, c.pv,
                                                        vx::Error("d", 1501, "system_error"),
                                                        {{"dps", vx::Value::dict({{"1", true}})}, {"pid", "p1"}});
    const vx::Array batch = flushedBatch(kVXPipelineFailedEventType);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_STREQ(kVXPipelineFailedEventType, "98bd46b17e9a04829851a8a9d9decccd");
    EXPECT_EQ(batch[0],
              vx::Value::dict({{"pipelineType", 9},
                               {"pv", c.pvText},
                               {"t", 1'700'000'100},
                               {"errDes", "system_error"},
                               {"errCode", "1501"},
                               {"extend", vx::Value::dict({{"dps", vx::Value::dict({{"1", true}})}, {"pid", "p1"}})}}));
  }
}

}  // namespace
