#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "VirtualTime.h"
#include "vx/sys/RunLoop.h"

namespace vx {
namespace {

using namespace std::chrono_literals;
using testing::Latch;
using testing::VirtualTime;

// A loop of the test's own, on virtual time.
class RunLoopTest : public ::testing::Test {
 protected:
  VirtualTime time{VirtualTime::Queues::Threads};
  RunLoop loop;
  std::vector<std::string> log;

  auto record(std::string entry) {
    return [this, entry = std::move(entry)] { log.push_back(entry); };
  }
  // The virtual time of each firing, in whole milliseconds since the start.
  auto stamp(std::string entry) {
    return [this, entry = std::move(entry)] {
      log.push_back(entry + "@" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(time.elapsed()).count()));
    };
  }
};

TEST_F(RunLoopTest, PostsRunInOrderAndPostsFromTasksQueueBehindEarlierOnes) {
  loop.post(record("a"));
  loop.post([this] {
    log.push_back("b");
    loop.post(record("d"));
  });
  loop.post(record("c"));
  loop.post({});  // ignored
  EXPECT_EQ(loop.pendingTaskCount(), 3u);
  EXPECT_EQ(loop.runUntilIdle(), 4u);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(loop.runUntilIdle(), 0u);
}

TEST_F(RunLoopTest, TimersFireByDueTimeAndInScheduleOrderAmongEqualTimes) {
  loop.schedule(3s, stamp("c"));
  loop.schedule(1s, stamp("a1"));
  loop.schedule(2s, stamp("b"));
  loop.schedule(1s, stamp("a2"));
  loop.schedule(0s, stamp("now"));
  loop.post(record("post"));

  loop.advance(999ms);
  // A zero delay fires on the next pass, after what was already posted.
  EXPECT_EQ(log, (std::vector<std::string>{"post", "now@0"}));
  loop.advance(5s);
  EXPECT_EQ(log, (std::vector<std::string>{"post", "now@0", "a1@1000", "a2@1000", "b@2000", "c@3000"}));
  EXPECT_EQ(time.elapsed(), 5999ms);
  EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(RunLoopTest, AdvanceFiresTimersScheduledByTimersWithinTheWindow) {
  loop.schedule(1s, [this] {
    log.push_back("first");
    loop.post(record("posted"));
    loop.schedule(2s, stamp("second"));
    loop.schedule(10s, stamp("late"));
  });
  loop.advance(4s);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "posted", "second@3000"}));
  EXPECT_EQ(time.elapsed(), 4s);
  ASSERT_TRUE(loop.nextTimerDue());
  EXPECT_EQ(*loop.nextTimerDue() - time.clock().now(), 7s);
}

TEST_F(RunLoopTest, RepeatingTimerFiresEachPeriodUntilCancelledFromItsCallback) {
  int firings = 0;
  TimerHandle handle = loop.scheduleRepeating(1s, [&](const TimerHandle& self) {
    log.push_back("tick@" + std::to_string(time.elapsed() / 1ms));
    if (++firings == 3) self.cancel();
  });
  EXPECT_TRUE(handle.isActive());
  loop.advance(10s);
  EXPECT_EQ(log, (std::vector<std::string>{"tick@1000", "tick@2000", "tick@3000"}));
  EXPECT_FALSE(handle.isActive());
  EXPECT_TRUE(handle.isCancelled());
  EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(RunLoopTest, RepeatingTimerSkipsPeriodsMissedWhileTheLoopWasNotRunning) {
  loop.scheduleRepeating(1s, stamp("tick"));
  // Time passes without the loop: one late firing, then back on the grid.
  time.clock().advance(5500ms);
  loop.runUntilIdle();
  loop.advance(1s);
  EXPECT_EQ(log, (std::vector<std::string>{"tick@5500", "tick@6000"}));
}

TEST_F(RunLoopTest, CancelledTimerNeverFiresAndReleasesItsCallbackAtOnce) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watcher = captured;
  TimerHandle handle = loop.schedule(2s, [this, captured] { log.push_back("fired"); });
  captured.reset();
  EXPECT_FALSE(watcher.expired());
  handle.cancel();
  handle.cancel();  // idempotent
  EXPECT_TRUE(watcher.expired());
  loop.advance(5s);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(handle.isActive());
  TimerHandle{}.cancel();  // an empty handle is harmless
}

TEST_F(RunLoopTest, DroppedHandleLeavesOneShotScheduledAndFiringReleasesIt) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watcher = captured;
  { (void)loop.schedule(1s, [this, captured] { log.push_back("fired"); }); }
  captured.reset();
  loop.advance(1s);
  EXPECT_EQ(log, std::vector<std::string>{"fired"});
  EXPECT_TRUE(watcher.expired());
}

TEST_F(RunLoopTest, ScopedTimerCancelsWhenItGoesAwayOrIsReplaced) {
  {
    ScopedTimer owner = loop.scheduleRepeating(1s, record("dropped"));
  }
  ScopedTimer owner = loop.schedule(1s, record("replaced"));
  owner = loop.schedule(1s, record("kept"));
  ScopedTimer moved = std::move(owner);
  EXPECT_FALSE(owner.isActive());
  EXPECT_TRUE(moved.isActive());
  TimerHandle released = ScopedTimer(loop.schedule(2s, record("released"))).release();
  loop.advance(3s);
  EXPECT_EQ(log, (std::vector<std::string>{"kept", "released"}));
}

// The reconnect back-off of the MQTT link: 3 s, doubling to at most 48 s,
// each firing scheduling the next.
TEST_F(RunLoopTest, DoublingBackOffFiresAtTheRightVirtualTimes) {
  Clock::Duration delay = 3s;
  std::vector<long> firedAt;
  std::function<void()> attempt;
  attempt = [&] {
    firedAt.push_back(static_cast<long>(time.elapsed() / 1s));
    if (delay < 48s) delay *= 2;
    if (firedAt.size() < 6) loop.schedule(delay, attempt);
  };
  loop.schedule(delay, attempt);
  loop.advance(2s);
  EXPECT_TRUE(firedAt.empty());
  loop.advance(10min);
  // Delays 3, 6, 12, 24, 48, 48.
  EXPECT_EQ(firedAt, (std::vector<long>{3, 9, 21, 45, 93, 141}));
}

TEST_F(RunLoopTest, RunUntilStepsVirtualTimeAndNeverBlocks) {
  bool done = false;
  loop.schedule(2s, [&] { done = true; });
  loop.schedule(20s, record("later"));
  EXPECT_TRUE(loop.runUntil([&] { return done; }, 10s));
  EXPECT_EQ(time.elapsed(), 2s);

  // Nothing will make it true: the clock runs to the time-out, no further.
  EXPECT_FALSE(loop.runUntil([] { return false; }, 5s));
  EXPECT_EQ(time.elapsed(), 7s);
  EXPECT_TRUE(log.empty());

  // runFor on virtual time is advance().
  loop.runFor(13s);
  EXPECT_EQ(log, std::vector<std::string>{"later"});
}

TEST_F(RunLoopTest, StopEndsRunAfterTheCurrentTask) {
  loop.post(record("a"));
  loop.post([this] {
    log.push_back("b");
    loop.stop();
  });
  loop.post(record("c"));
  loop.run();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  loop.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RunLoopTest, NestedRunsFromATaskKeepOrder) {
  loop.post([this] {
    log.push_back("outer");
    loop.post(record("inner-post"));
    loop.runUntilIdle();
    log.push_back("outer-end");
  });
  loop.post(record("second"));
  loop.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "second", "inner-post", "outer-end"}));
}

TEST_F(RunLoopTest, ResetAndDestructionDropPendingWork) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watcher = captured;
  loop.post([captured] {});
  loop.schedule(1s, [captured] {});
  loop.resetForTesting();
  EXPECT_EQ(loop.pendingTaskCount(), 0u);
  EXPECT_EQ(loop.timerCount(), 0u);

  TimerHandle handle;
  RunLoopRef ref;
  {
    RunLoop doomed;
    ref = doomed.ref();
    doomed.post([captured] {});
    handle = doomed.schedule(1s, [captured] {});
    EXPECT_TRUE(handle.isActive());
  }
  captured.reset();
  EXPECT_TRUE(watcher.expired());
  EXPECT_FALSE(handle.isActive());
  handle.cancel();  // the loop is gone: nothing to do, nothing to crash

  // Posting through a reference to a dead loop drops the task on the spot.
  auto late = std::make_shared<int>(0);
  std::weak_ptr<int> lateWatcher = late;
  EXPECT_FALSE(ref.isAlive());
  EXPECT_FALSE(ref.post([late] {}));
  EXPECT_FALSE(ref.schedule(1s, [late] {}).isValid());
  late.reset();
  EXPECT_TRUE(lateWatcher.expired());
}

// ---- file descriptors ----

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe2(fds_, O_NONBLOCK | O_CLOEXEC), 0); }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  int readEnd() const { return fds_[0]; }
  int writeEnd() const { return fds_[1]; }
  void write(const std::string& s) { ASSERT_EQ(::write(fds_[1], s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  std::string readAll() {
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds_[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
  void closeRead() {
    if (fds_[0] >= 0) ::close(std::exchange(fds_[0], -1));
  }
  void closeWrite() {
    if (fds_[1] >= 0) ::close(std::exchange(fds_[1], -1));
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST_F(RunLoopTest, ReadWatchReportsDataThenHangUp) {
  Pipe pipe;
  std::string received;
  std::vector<IoEvents> reports;
  auto watch = loop.watch(pipe.readEnd(), IoEvents::Read, [&](IoEvents ready) {
    reports.push_back(ready);
    received += pipe.readAll();
  });
  ASSERT_TRUE(watch.ok()) << watch.error().description();
  EXPECT_EQ(watch.value().fd(), pipe.readEnd());

  loop.runUntilIdle();
  EXPECT_TRUE(reports.empty());

  pipe.write("hello");
  loop.runUntilIdle();
  EXPECT_EQ(received, "hello");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], IoEvents::Read);

  // Drained: level-triggered readiness is gone.
  loop.runUntilIdle();
  EXPECT_EQ(reports.size(), 1u);

  pipe.closeWrite();
  loop.runUntilIdle();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_TRUE(hasAny(reports[1], IoEvents::Read));
  EXPECT_TRUE(hasAny(reports[1], IoEvents::HangUp));
}

TEST_F(RunLoopTest, WatchCanBePausedResumedAndRemoved) {
  Pipe pipe;
  int calls = 0;
  auto watch = loop.watch(pipe.writeEnd(), IoEvents::Write, [&](IoEvents ready) {
    EXPECT_EQ(ready, IoEvents::Write);
    ++calls;
  });
  ASSERT_TRUE(watch.ok());
  FdWatch w = std::move(watch).value();
  loop.runUntilIdle();
  EXPECT_EQ(calls, 1);  // an empty pipe is writable

  ASSERT_TRUE(w.setEvents(IoEvents::None).ok());
  EXPECT_EQ(w.events(), IoEvents::None);
  loop.runUntilIdle();
  EXPECT_EQ(calls, 1);

  ASSERT_TRUE(w.setEvents(IoEvents::Write).ok());
  loop.runUntilIdle();
  EXPECT_EQ(calls, 2);

  w.cancel();
  EXPECT_FALSE(w.isActive());
  EXPECT_FALSE(w.setEvents(IoEvents::Write).ok());
  loop.runUntilIdle();
  EXPECT_EQ(calls, 2);

  // Destroying a watch removes it too, so the descriptor can be watched anew.
  {
    auto again = loop.watch(pipe.writeEnd(), IoEvents::Write, [&](IoEvents) { ++calls; });
    ASSERT_TRUE(again.ok());
  }
  loop.runUntilIdle();
  EXPECT_EQ(calls, 2);
}

TEST_F(RunLoopTest, WatchRejectsBadDescriptorsAndASecondWatch) {
  Pipe pipe;
  EXPECT_FALSE(loop.watch(-1, IoEvents::Read, [](IoEvents) {}).ok());
  EXPECT_FALSE(loop.watch(pipe.readEnd(), IoEvents::Read, nullptr).ok());
  auto first = loop.watch(pipe.readEnd(), IoEvents::Read, [](IoEvents) {});
  ASSERT_TRUE(first.ok());
  auto second = loop.watch(pipe.readEnd(), IoEvents::Read, [](IoEvents) {});
  EXPECT_FALSE(second.ok());
}

TEST_F(RunLoopTest, CallbackMayCancelAnotherWatchReadyInTheSameRound) {
  // Both descriptors become ready in one wait; whichever callback runs first
  // cancels the other, which must then stay silent.
  Pipe a, b;
  int calls = 0;
  FdWatch watchA, watchB;
  watchA = loop.watch(a.readEnd(), IoEvents::Read, [&](IoEvents) {
                 ++calls;
                 watchB.cancel();
               }).value();
  watchB = loop.watch(b.readEnd(), IoEvents::Read, [&](IoEvents) {
                 ++calls;
                 watchA.cancel();
               }).value();
  a.write("x");
  b.write("y");
  loop.runUntilIdle();
  EXPECT_EQ(calls, 1);
}

// ---- threads ----

TEST(RunLoopThreadTest, MainLoopBelongsToTheMainThread) {
  EXPECT_TRUE(RunLoop::isMainThread());
  EXPECT_EQ(&RunLoop::current(), &RunLoop::main());
  EXPECT_TRUE(RunLoop::main().isCurrent());
  RunLoop* other = nullptr;
  bool otherIsMain = true, mainIsCurrentThere = true;
  std::thread([&] {
    other = &RunLoop::current();
    otherIsMain = RunLoop::isMainThread();
    mainIsCurrentThere = RunLoop::main().isCurrent();
  }).join();
  EXPECT_NE(other, &RunLoop::main());
  EXPECT_FALSE(otherIsMain);
  EXPECT_FALSE(mainIsCurrentThere);
}

TEST(RunLoopThreadDeathTest, DrivingAnotherThreadsLoopAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(std::thread([] { RunLoop::main().runUntilIdle(); }).join(), "does not own the loop");
}

TEST(RunLoopThreadTest, PostFromAnotherThreadWakesABlockedLoop) {
  RunLoop loop;  // real clock: run() blocks in epoll until woken
  std::vector<int> seen;
  std::thread poster([ref = loop.ref(), &seen, &loop] {
    for (int i = 0; i < 100; ++i) {
      ref.post([&seen, &loop, i] {
        seen.push_back(i);
        if (i == 99) loop.stop();
      });
    }
  });
  loop.run();
  poster.join();
  std::vector<int> expected(100);
  for (int i = 0; i < 100; ++i) expected[i] = i;
  EXPECT_EQ(seen, expected);
}

TEST(RunLoopThreadTest, RunUntilChecksThePredicateAfterEachPassInsteadOfWaitingOn) {
  RunLoop loop;  // real clock
  bool done = false;
  loop.post([&] { done = true; });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(loop.runUntil([&] { return done; }, 60s));
  // Had the pass gone on to wait, this would take the whole minute.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

TEST(RunLoopThreadTest, MovingTheManualClockWakesALoopWaitingOnAnotherThread) {
  VirtualTime time{VirtualTime::Queues::Threads};
  Latch scheduled, fired;
  RunLoopRef ref;
  std::thread looper([&] {
    RunLoop& loop = RunLoop::current();
    ref = loop.ref();
    loop.schedule(5s, [&] { fired.open(); });
    scheduled.open();
    loop.run();
  });
  ASSERT_TRUE(scheduled.wait());
  time.clock().advance(4s);
  time.clock().advance(1s);
  EXPECT_TRUE(fired.wait());
  ref.stop();
  looper.join();
}

TEST(RunLoopThreadTest, CancelFromAnotherThreadStopsARepeatingTimer) {
  VirtualTime time{VirtualTime::Queues::Threads};
  RunLoop loop;
  std::atomic<int> firings{0};
  TimerHandle handle = loop.scheduleRepeating(1s, [&] { ++firings; });
  loop.advance(2s);
  std::thread([handle] { handle.cancel(); }).join();
  loop.advance(5s);
  EXPECT_EQ(firings.load(), 2);
  EXPECT_EQ(loop.timerCount(), 0u);
}

}  // namespace
}  // namespace vx
