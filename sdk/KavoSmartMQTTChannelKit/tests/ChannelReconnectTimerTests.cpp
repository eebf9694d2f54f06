#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "KavoSmartMQTTChannelKit/VXMQTTReconnectTimer.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class ReconnectTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { vx::Clock::setShared(clock); }
  void TearDown() override {
    timer.reset();
    vx::RunLoop::main().runUntilIdle();
    vx::Clock::setShared(nullptr);
  }
  // Seconds of virtual time since the start.
  double now() const { return std::chrono::duration<double>(clock->now() - start).count(); }

  std::shared_ptr<vx::ManualClock> clock = std::make_shared<vx::ManualClock>();
  const vx::Clock::TimePoint start = clock->now();
  std::vector<double> firings;
  std::shared_ptr<VXMQTTReconnectTimer> timer = VXMQTTReconnectTimer::initWithRetryInterval(
      3, 48, vx::DispatchQueue::main(), [this] { firings.push_back(now()); });
};

TEST_F(ReconnectTimerTest, EachFiringDoublesTheNextDelayUpToTheMaximum) {
  // Every firing schedules the next one, as a failing reconnect does.
  std::vector<double> delays;
  for (int i = 0; i < 7; ++i) {
    delays.push_back(timer->currentRetryInterval());
    timer->schedule();
    vx::RunLoop::main().advance(seconds(60));
  }
  EXPECT_EQ(delays, (std::vector<double>{3, 6, 12, 24, 48, 48, 48}));
  ASSERT_EQ(firings.size(), 7u);
  EXPECT_DOUBLE_EQ(firings[0], 3);
  EXPECT_DOUBLE_EQ(firings[1], 60 + 6);
  EXPECT_DOUBLE_EQ(firings[5], 300 + 48);

  timer->resetRetryInterval();
  EXPECT_EQ(timer->currentRetryInterval(), 3);
}

TEST_F(ReconnectTimerTest, ANewScheduleReplacesThePendingFiring) {
  timer->schedule();
  vx::RunLoop::main().advance(seconds(2));
  timer->schedule();  // due at 5 s, the one due at 3 s is cancelled
  vx::RunLoop::main().advance(milliseconds(2900));
  EXPECT_TRUE(firings.empty());
  vx::RunLoop::main().advance(milliseconds(100));
  EXPECT_EQ(firings, std::vector<double>{5});
  vx::RunLoop::main().advance(seconds(60));
  EXPECT_EQ(firings.size(), 1u) << "two schedules, one reconnect";
}

TEST_F(ReconnectTimerTest, StopAndDestructionCancelThePendingFiring) {
  timer->schedule();
  EXPECT_TRUE(timer->isScheduled());
  timer->stop();
  EXPECT_FALSE(timer->isScheduled());
  vx::RunLoop::main().advance(seconds(10));
  EXPECT_TRUE(firings.empty());
  EXPECT_EQ(timer->currentRetryInterval(), 3) << "a stop is no firing";

  timer->schedule();
  timer.reset();
  vx::RunLoop::main().advance(seconds(10));
  EXPECT_TRUE(firings.empty());
}

// A queue whose delayed tasks cannot be stopped once handed over, as a
// firing that is just beginning on the main thread cannot be stopped from the
// channel's queue: the test runs the tasks when it likes.
class UnstoppableQueue final : public vx::DispatchQueue {
 public:
  UnstoppableQueue() : DispatchQueue("test.unstoppable", Kind::Serial) {}
  bool isCurrent() const override { return false; }
  void async(Task task) override { tasks.push_back(std::move(task)); }
  void sync(const Task& task) override { task(); }
  vx::TimerHandle after(vx::Clock::Duration, Task task) override {
    tasks.push_back(std::move(task));
    return {};
  }
  std::vector<Task> tasks;
};

TEST(ReconnectTimerStaleFiringTest, AFiringOfAReplacedOrStoppedScheduleDoesNothing) {
  struct Case {
    const char* what;
    std::function<void(VXMQTTReconnectTimer&)> before;  // what happens once the firings are due
    std::vector<std::size_t> run;                        // which handed-over tasks then run, in order
    int reconnects;
  };
  const Case cases[] = {
      {"scheduled twice, both firings begin", [](VXMQTTReconnectTimer& t) { t.schedule(); t.schedule(); }, {0, 1},
       1},
      {"the older firing comes last", [](VXMQTTReconnectTimer& t) { t.schedule(); t.schedule(); }, {1, 0}, 1},
      {"stopped after the firing began", [](VXMQTTReconnectTimer& t) { t.schedule(); t.stop(); }, {0}, 0},
      {"one firing run twice", [](VXMQTTReconnectTimer& t) { t.schedule(); }, {0, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto queue = std::make_shared<UnstoppableQueue>();
    int reconnects = 0;
    auto timer = VXMQTTReconnectTimer::initWithRetryInterval(3, 48, queue, [&] { ++reconnects; });
    c.before(*timer);
    for (std::size_t i : c.run) queue->tasks.at(i)();
    EXPECT_EQ(reconnects, c.reconnects);
    EXPECT_EQ(timer->currentRetryInterval(), c.reconnects ? 6 : 3) << "the back-off moves once per reconnect";
  }
  // After a firing went ahead, the next schedule fires on its own.
  auto queue = std::make_shared<UnstoppableQueue>();
  int reconnects = 0;
  auto timer = VXMQTTReconnectTimer::initWithRetryInterval(3, 48, queue, [&] { ++reconnects; });
  timer->schedule();
  queue->tasks.at(0)();
  timer->schedule();
  queue->tasks.at(1)();
  EXPECT_EQ(reconnects, 2);
  EXPECT_EQ(timer->currentRetryInterval(), 12);
}

}  // namespace
