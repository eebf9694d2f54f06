// The orderly end of the background threads before a process exits. Each
// case runs in a child process (a death test), since the shutdown is once
// per process; the child reports what it saw through its exit code.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

namespace vx::dispatch_shutdown_tests {

using namespace std::chrono_literals;

enum Code : int {
  kOk = 0,
  kUsedAfterDestruction = 3,
  kShutdownFailed = 4,
  kWrongOutcome = 5,
};

// Trivially destructible, so it outlives every static object with a
// destructor: the record of whether the witness below has been destroyed.
std::atomic<bool> gWitnessDestroyed{false};
std::atomic<bool> gTaskRunning{false};

// A static object of the program made after the pool started, like the
// singletons a launch creates: destroyed at exit before anything older.
// Destroyed while a task still runs, it gives the task time to notice, so
// the race is seen every time rather than now and then.
struct Witness {
  ~Witness() {
    gWitnessDestroyed.store(true);
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (gTaskRunning.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  }
};

Witness& witness() {
  static Witness instance;
  return instance;
}

void spinUntil(const std::atomic<bool>& flag) {
  while (!flag.load()) std::this_thread::yield();
}

// A pool task still uses a static object while main() returns. Without the
// shutdown the object is destroyed under the task's feet.
[[noreturn]] void exitWhileAPoolTaskUsesAStatic(bool shutdownFirst) {
  static std::atomic<bool> poolStarted{false};
  static std::atomic<bool> taskStarted{false};
  DispatchQueue::global()->async([] { poolStarted.store(true); });
  spinUntil(poolStarted);
  witness();
  gTaskRunning.store(true);
  DispatchQueue::global()->async([] {
    taskStarted.store(true);
    const auto until = std::chrono::steady_clock::now() + 200ms;
    while (std::chrono::steady_clock::now() < until) {
      (void)witness();
      if (gWitnessDestroyed.load()) std::_Exit(kUsedAfterDestruction);
      std::this_thread::yield();
    }
    gTaskRunning.store(false);
  });
  spinUntil(taskStarted);
  if (shutdownFirst && !DispatchQueue::shutdownBackgroundThreads(10s)) std::_Exit(kShutdownFailed);
  std::exit(kOk);
}

TEST(DispatchShutdownDeathTest, StaticObjectsAreDestroyedOnlyAfterThePoolTasksEnded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exitWhileAPoolTaskUsesAStatic(true), ::testing::ExitedWithCode(kOk), "");
  // The hazard the shutdown exists for, shown by the same program without it.
  EXPECT_EXIT(exitWhileAPoolTaskUsesAStatic(false), ::testing::ExitedWithCode(kUsedAfterDestruction), "");
}

// Work queued before the shutdown runs (serial order kept); work queued
// after it is dropped unrun, its captured state released at once; delayed
// tasks pending at the shutdown are dropped with the timer thread, before
// it returns.
[[noreturn]] void queuedWorkRunsLaterWorkIsDropped() {
  static std::atomic<int> serialSeen{0};
  static std::atomic<bool> outOfOrder{false};
  static std::atomic<int> globalRan{0};
  auto serial = DispatchQueue::serial("shutdown.serial");
  for (int i = 0; i < 50; ++i) {
    serial->async([i] {
      if (serialSeen.load() != i) outOfOrder.store(true);
      std::this_thread::sleep_for(100us);
      serialSeen.fetch_add(1);
    });
    DispatchQueue::global()->async([] { globalRan.fetch_add(1); });
  }
  auto delayedState = std::make_shared<int>(1);
  std::weak_ptr<int> delayedWatch = delayedState;
  static std::atomic<bool> delayedRan{false};
  (void)DispatchQueue::global()->after(1h, [delayedState] { delayedRan.store(true); });
  delayedState.reset();

  if (!DispatchQueue::shutdownBackgroundThreads(10s)) std::_Exit(kShutdownFailed);
  if (serialSeen.load() != 50 || outOfOrder.load() || globalRan.load() != 50) std::_Exit(kWrongOutcome);
  if (delayedRan.load() || !delayedWatch.expired()) std::_Exit(kWrongOutcome);

  auto lateState = std::make_shared<int>(2);
  std::weak_ptr<int> lateWatch = lateState;
  static std::atomic<bool> lateRan{false};
  DispatchQueue::global()->async([lateState] { lateRan.store(true); });
  serial->async([lateState] { lateRan.store(true); });
  (void)DispatchQueue::global()->after(1ms, [lateState] { lateRan.store(true); });
  lateState.reset();
  serial.reset();  // the serial queue held the task it could not start
  std::this_thread::sleep_for(20ms);
  if (lateRan.load() || !lateWatch.expired()) std::_Exit(kWrongOutcome);
  // A second call finds nothing left to stop.
  if (!DispatchQueue::shutdownBackgroundThreads(1s)) std::_Exit(kShutdownFailed);
  std::exit(kOk);
}

TEST(DispatchShutdownDeathTest, QueuedWorkRunsAndLaterWorkIsDroppedUnrun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(queuedWorkRunsLaterWorkIsDropped(), ::testing::ExitedWithCode(kOk), "");
}

// A pool task that waits for the main queue while the main thread shuts the
// pool down: the main loop keeps turning, so neither waits on the other.
[[noreturn]] void poolTaskWaitingForMainFinishes() {
  static std::atomic<bool> started{false};
  static std::atomic<bool> mainPartRan{false};
  static std::atomic<bool> finished{false};
  DispatchQueue::global()->async([] {
    started.store(true);
    std::this_thread::sleep_for(20ms);  // the main thread is in the shutdown by now
    DispatchQueue::main()->sync([] { mainPartRan.store(true); });
    finished.store(true);
  });
  spinUntil(started);
  if (!DispatchQueue::shutdownBackgroundThreads(10s)) std::_Exit(kShutdownFailed);
  std::exit(mainPartRan.load() && finished.load() ? kOk : kWrongOutcome);
}

TEST(DispatchShutdownDeathTest, APoolTaskWaitingForTheMainQueueDoesNotDeadlockTheShutdown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(poolTaskWaitingForMainFinishes(), ::testing::ExitedWithCode(kOk), "");
}

// A task that does not end by the deadline: the shutdown says so instead of
// waiting for ever, and the caller ends the process without static
// destruction.
[[noreturn]] void taskOutlivingTheDeadline() {
  static std::atomic<bool> started{false};
  static std::atomic<bool> release{false};
  DispatchQueue::global()->async([] {
    started.store(true);
    spinUntil(release);
  });
  spinUntil(started);
  const auto before = std::chrono::steady_clock::now();
  const bool ended = DispatchQueue::shutdownBackgroundThreads(50ms);
  const auto took = std::chrono::steady_clock::now() - before;
  std::_Exit(!ended && took < 5s ? kOk : kWrongOutcome);
}

TEST(DispatchShutdownDeathTest, ATaskRunningPastTheDeadlineIsReportedNotAwaited) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(taskOutlivingTheDeadline(), ::testing::ExitedWithCode(kOk), "");
}

}  // namespace vx::dispatch_shutdown_tests
