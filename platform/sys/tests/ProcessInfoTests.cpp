#include "vx/sys/ProcessInfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vx/sys/ApplicationState.h"
#include "vx/sys/NotificationCenter.h"

namespace vx {
namespace {

TEST(ProcessInfo, LaunchArguments) {
  const char* argv[] = {"/opt/app/bin/smart-home", "ui_auto_test", "--verbose"};
  ProcessInfo::setArguments(3, argv);
  EXPECT_EQ(ProcessInfo::arguments(), (std::vector<std::string>{"/opt/app/bin/smart-home", "ui_auto_test", "--verbose"}));
  EXPECT_TRUE(ProcessInfo::hasArgument("ui_auto_test"));
  EXPECT_FALSE(ProcessInfo::hasArgument("disable_animation"));
  EXPECT_FALSE(ProcessInfo::hasArgument("/opt/app/bin/smart-home"));  // the program path is no argument
  EXPECT_EQ(ProcessInfo::processName(), "smart-home");

  ProcessInfo::setArguments({});
  EXPECT_FALSE(ProcessInfo::hasArgument("ui_auto_test"));
  EXPECT_FALSE(ProcessInfo::processName().empty());  // falls back to the executable's name
}

TEST(ProcessInfo, EnvironmentLookup) {
  ::setenv("VX_PROCESS_INFO_TEST", "value", 1);
  EXPECT_EQ(ProcessInfo::environmentValue("VX_PROCESS_INFO_TEST"), "value");
  ::unsetenv("VX_PROCESS_INFO_TEST");
  EXPECT_FALSE(ProcessInfo::environmentValue("VX_PROCESS_INFO_TEST"));
}

TEST(ProcessInfo, StartTimeIsFixedAndInThePast) {
  using namespace std::chrono;
  double now = duration<double>(system_clock::now().time_since_epoch()).count();
  Date start = ProcessInfo::processStartTime();
  EXPECT_LE(start.secondsSince1970, now);
  EXPECT_GT(start.secondsSince1970, now - 3600);
  EXPECT_EQ(ProcessInfo::processStartTime(), start);
}

TEST(ProcessInfo, ResidentMemoryFollowsTouchedPages) {
  auto before = ProcessInfo::residentMemoryBytes();
  ASSERT_TRUE(before.ok());
  EXPECT_GT(before.value(), 0u);

  constexpr std::size_t kSize = 64 << 20;
  std::unique_ptr<char[]> block(new char[kSize]);
  std::memset(block.get(), 1, kSize);  // make every page resident
  auto after = ProcessInfo::residentMemoryBytes();
  ASSERT_TRUE(after.ok());
  EXPECT_GE(after.value(), before.value() + kSize / 2);
  EXPECT_GE(ProcessInfo::physicalMemoryBytes(), after.value());
  EXPECT_EQ(block[kSize - 1], 1);
}

class ApplicationStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ApplicationLifecycle::resetForTesting(); }
  void TearDown() override { ApplicationLifecycle::resetForTesting(); }

  // Records each life-cycle notification with the state current while it
  // is delivered.
  std::vector<std::string> observe(ApplicationState from, ApplicationState to) {
    std::vector<std::string> seen;
    std::vector<ObserverToken> tokens;
    const std::pair<const char*, const char*> names[] = {
        {kApplicationWillResignActiveNotification, "willResign"},
        {kApplicationDidEnterBackgroundNotification, "didEnterBackground"},
        {kApplicationWillEnterForegroundNotification, "willEnterForeground"},
        {kApplicationDidBecomeActiveNotification, "didBecomeActive"},
    };
    ApplicationLifecycle::setState(from);
    for (const auto& [name, label] : names) {
      tokens.push_back(NotificationCenter::defaultCenter().addObserver(name, [&seen, label = label](const Notification&) {
        static const char* stateNames[] = {"Active", "Inactive", "Background"};
        seen.push_back(std::string(label) + "@" + stateNames[static_cast<int>(ApplicationLifecycle::state())]);
      }));
    }
    ApplicationLifecycle::setState(to);
    EXPECT_EQ(ApplicationLifecycle::state(), to);
    return seen;
  }
};

TEST_F(ApplicationStateTest, EachStepPostsOnTheRightSideOfTheChange) {
  using S = ApplicationState;
  const struct {
    S from, to;
    std::vector<std::string> expected;
  } cases[] = {
      {S::Inactive, S::Active, {"didBecomeActive@Active"}},
      {S::Active, S::Inactive, {"willResign@Active"}},
      {S::Inactive, S::Background, {"didEnterBackground@Background"}},
      {S::Background, S::Inactive, {"willEnterForeground@Background"}},
      {S::Active, S::Background, {"willResign@Active", "didEnterBackground@Background"}},
      {S::Background, S::Active, {"willEnterForeground@Background", "didBecomeActive@Active"}},
      {S::Active, S::Active, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(observe(c.from, c.to), c.expected) << static_cast<int>(c.from) << "->" << static_cast<int>(c.to);
  }
}

TEST_F(ApplicationStateTest, TerminationAndMemoryWarningArePosted) {
  std::vector<std::string> seen;
  auto a = NotificationCenter::defaultCenter().addObserver(kApplicationWillTerminateNotification,
                                                           [&](const Notification& n) { seen.push_back(n.name); });
  auto b = NotificationCenter::defaultCenter().addObserver(kApplicationDidReceiveMemoryWarningNotification,
                                                           [&](const Notification& n) { seen.push_back(n.name); });
  ApplicationLifecycle::didReceiveMemoryWarning();
  ApplicationLifecycle::willTerminate();
  EXPECT_EQ(seen, (std::vector<std::string>{kApplicationDidReceiveMemoryWarningNotification,
                                            kApplicationWillTerminateNotification}));
}

}  // namespace
}  // namespace vx
