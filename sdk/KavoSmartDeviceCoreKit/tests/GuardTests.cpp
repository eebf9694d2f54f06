#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXDuplicateReportChecker.h"
#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Both guards on a manual clock, their 5 s timers armed at time 0.
class GuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::RunLoop::main().resetForTesting();
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    replay()->resetForTesting();
    replay()->setProtocolVersionLookup([](const std::string& devId) {
      if (devId == "old") return 2.1;
      if (devId == "none") return 0.0;
      return 2.2;
    });
    duplicate()->resetForTesting();
    vx::RunLoop::main().runUntilIdle();  // the timers are created on the main loop
  }
  void TearDown() override {
    replay()->resetForTesting();
    duplicate()->resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }
  static const std::shared_ptr<VXReplayChecker>& replay() { return VXReplayChecker::sharedInstance(); }
  static const std::shared_ptr<VXDuplicateReportChecker>& duplicate() {
    return VXDuplicateReportChecker::sharedInstance();
  }
  // Moves to `t` seconds after the timers were armed.
  void at(double t) {
    const auto target = vx::Clock::TimePoint{} + vx::durationFromSeconds(t);
    vx::RunLoop::main().advance(target - clock_->now());
  }
  std::shared_ptr<vx::ManualClock> clock_;
};

TEST_F(GuardTest, ReplayWindowOfAFirstReportLastsUntilASecondIsAccepted) {
  at(0.5);
  EXPECT_TRUE(replay()->isNormalReplayReport(7, 1, "dev"));
  EXPECT_FALSE(replay()->isNormalReplayReport(7, 2, "dev")) << "r takes no part";
  at(60);
  EXPECT_FALSE(replay()->isNormalReplayReport(7, 1, "dev")) << "the first window has no time, so it stays";
  EXPECT_TRUE(replay()->isNormalReplayReport(8, 1, "dev"));  // accepted at 60
  EXPECT_FALSE(replay()->isNormalReplayReport(7, 1, "dev"));
  EXPECT_FALSE(replay()->isNormalReplayReport(8, 1, "dev"));
  at(70);  // the check at 70 sees exactly 10 s: not more
  EXPECT_FALSE(replay()->isNormalReplayReport(7, 1, "dev"));
  at(75);  // more than 10 s at the check at 75
  EXPECT_TRUE(replay()->isNormalReplayReport(7, 1, "dev"));
  EXPECT_TRUE(replay()->isNormalReplayReport(8, 1, "dev"));
}

TEST_F(GuardTest, ReplayCheckSkipsOldAndUnknownDevices) {
  for (const char* id : {"old", "none", ""}) {
    SCOPED_TRACE(id);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(replay()->isNormalReplayReport(5, 0, id));
    EXPECT_EQ(replay()->windowSize(id), 0u);
  }
}

TEST_F(GuardTest, ReplayWindowsOfDevicesAreIndependent) {
  EXPECT_TRUE(replay()->isNormalReplayReport(3, 0, "a"));
  EXPECT_TRUE(replay()->isNormalReplayReport(3, 0, "b"));
  EXPECT_FALSE(replay()->isNormalReplayReport(3, 0, "a"));
  EXPECT_FALSE(replay()->isNormalReplayReport(3, 0, "b"));
}

TEST_F(GuardTest, DuplicatesWithinTheWindow) {
  at(1);
  EXPECT_FALSE(duplicate()->isDuplicate(5, "dev"));
  EXPECT_FALSE(duplicate()->isDuplicate(6, "dev"));
  EXPECT_TRUE(duplicate()->isDuplicate(5, "dev"));
  EXPECT_FALSE(duplicate()->isDuplicate(5, "other")) << "devices do not share windows";
  EXPECT_FALSE(duplicate()->isDuplicate(5, ""));
  EXPECT_FALSE(duplicate()->isDuplicate(5, ""));
}

TEST_F(GuardTest, ADuplicateDoesNotExtendTheWindow) {
  struct Step {
    double t;
    bool duplicate;
  };
  // s 5 every 4 s: new at 0, repeated until the check at 15 (more than 10 s
  // after 0) forgets the window; at 16 it is new again.
  for (const Step& step : {Step{0, false}, Step{4, true}, Step{8, true}, Step{12, true}, Step{16, false},
                           Step{20, true}}) {
    at(step.t);
    EXPECT_EQ(duplicate()->isDuplicate(5, "dev"), step.duplicate) << "at " << step.t;
  }
}

TEST_F(GuardTest, WindowsHoldABoundedNumberOfSequenceNumbers) {
  // A device reporting many times a second keeps its windows open forever;
  // they must not grow with it.
  ASSERT_TRUE(replay()->isNormalReplayReport(0, 0, "fast"));
  for (std::int64_t s = 1; s < 2000; ++s) {
    ASSERT_TRUE(replay()->isNormalReplayReport(s, 0, "fast"));
    ASSERT_FALSE(duplicate()->isDuplicate(s, "fast"));
  }
  EXPECT_EQ(replay()->windowSize("fast"), kVXReportWindowLimit);
  EXPECT_EQ(duplicate()->windowSize("fast"), kVXReportWindowLimit);
  EXPECT_FALSE(replay()->isNormalReplayReport(1999, 0, "fast"));
  EXPECT_TRUE(duplicate()->isDuplicate(1999, "fast"));
  EXPECT_TRUE(replay()->isNormalReplayReport(1, 0, "fast")) << "the oldest numbers were forgotten";
}

TEST_F(GuardTest, PublishCountersPerDevice) {
  auto model = replay()->getReplayPublishModel("dev");
  EXPECT_EQ(model->publishS(), 0);
  EXPECT_EQ(model->reportS(), 0);
  EXPECT_GE(model->publishR(), 1000);
  EXPECT_LE(model->publishR(), 100000000);
  EXPECT_EQ(replay()->getReplayPublishModel("dev"), model);
  EXPECT_EQ(model->increasePublishS(), 1);

  // A first report creates the record with its s and r.
  ASSERT_TRUE(replay()->isNormalReplayReport(40, 41, "fresh"));
  auto fresh = replay()->getReplayPublishModel("fresh");
  EXPECT_EQ(fresh->reportS(), 40);
  EXPECT_EQ(fresh->reportR(), 41);
  EXPECT_EQ(fresh->publishS(), 0);
  const auto r = fresh->publishR();
  at(100);
  EXPECT_EQ(replay()->getReplayPublishModel("fresh")->publishR(), r) << "publishR never changes";
}

TEST_F(GuardTest, PublishersOnSeveralThreadsNeverShareASequenceNumber) {
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::vector<std::int64_t>> taken(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (int n = 0; n < kEach; ++n) {
        taken[i].push_back(replay()->getReplayPublishModel("shared")->increasePublishS());
        replay()->isNormalReplayReport(i * kEach + n, 0, "dev" + std::to_string(n % 7));
      }
    });
  }
  for (int n = 0; n < 50; ++n) replay()->checkHeartbeat();
  for (auto& t : threads) t.join();
  std::set<std::int64_t> all;
  for (const auto& list : taken) all.insert(list.begin(), list.end());
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
  EXPECT_EQ(*all.rbegin(), kThreads * kEach);
}

}  // namespace
