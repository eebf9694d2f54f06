#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VirtualTime.h"
#include "vx/sys/DispatchGroup.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Once.h"
#include "vx/sys/RunLoop.h"

namespace vx {
namespace {

using namespace std::chrono_literals;
using testing::Latch;
using testing::VirtualTime;

// ---- real threads ----

TEST(DispatchQueueThreadTest, SerialQueueRunsTasksOneAtATimeInOrder) {
  auto queue = DispatchQueue::serial("test.order");
  EXPECT_EQ(queue->label(), "test.order");
  EXPECT_EQ(queue->kind(), DispatchQueue::Kind::Serial);
  std::vector<int> order;  // touched only by the queue's tasks
  std::atomic<int> inFlight{0};
  std::atomic<bool> overlapped{false};
  // Posted from several threads at once; each thread's own tasks stay in order.
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < 250; ++i) {
        queue->async([&, value = t * 1000 + i] {
          if (inFlight.fetch_add(1) != 0) overlapped = true;
          order.push_back(value);
          inFlight.fetch_sub(1);
        });
      }
    });
  }
  for (auto& p : posters) p.join();
  std::vector<int> seen;
  queue->sync([&] { seen = order; });
  EXPECT_FALSE(overlapped.load());
  ASSERT_EQ(seen.size(), 1000u);
  int last[4] = {-1, -1, -1, -1};
  for (int v : seen) {
    EXPECT_GT(v % 1000, last[v / 1000]);
    last[v / 1000] = v % 1000;
  }
}

TEST(DispatchQueueThreadTest, IsCurrentTellsWhichQueueRunsTheCaller) {
  auto a = DispatchQueue::serial("test.a");
  auto b = DispatchQueue::serial("test.b");
  EXPECT_FALSE(a->isCurrent());
  EXPECT_TRUE(DispatchQueue::main()->isCurrent());  // the test runs on the main thread
  struct Seen {
    bool aOnA = false, bOnA = true, mainOnA = true, aInsideB = false, bInsideB = false, globalOnGlobal = false;
  } seen;
  a->sync([&] {
    seen.aOnA = a->isCurrent();
    seen.bOnA = b->isCurrent();
    seen.mainOnA = DispatchQueue::main()->isCurrent();
  });
  Latch done;
  a->async([&] {
    b->sync([&] {
      seen.aInsideB = a->isCurrent();  // A's task is still running further up
      seen.bInsideB = b->isCurrent();
    });
    done.open();
  });
  ASSERT_TRUE(done.wait());
  Latch globalDone;
  DispatchQueue::global()->async([&] {
    seen.globalOnGlobal = DispatchQueue::global()->isCurrent();
    globalDone.open();
  });
  ASSERT_TRUE(globalDone.wait());
  EXPECT_TRUE(seen.aOnA);
  EXPECT_FALSE(seen.bOnA);
  EXPECT_TRUE(seen.mainOnA);  // an idle queue's sync runs on the caller, here the main thread
  EXPECT_TRUE(seen.aInsideB);
  EXPECT_TRUE(seen.bInsideB);
  EXPECT_TRUE(seen.globalOnGlobal);
}

TEST(DispatchQueueThreadTest, SyncOntoTheRunningQueueRunsInlineInsteadOfDeadlocking) {
  auto a = DispatchQueue::serial("test.reentrant.a");
  auto b = DispatchQueue::serial("test.reentrant.b");
  std::vector<std::string> steps;
  Latch done;
  a->async([&] {
    steps.push_back("a");
    a->sync([&] { steps.push_back("a-sync-on-a"); });
    b->sync([&] {
      steps.push_back("b");
      a->sync([&] { steps.push_back("a-again"); });
    });
    done.open();
  });
  ASSERT_TRUE(done.wait());
  EXPECT_EQ(steps, (std::vector<std::string>{"a", "a-sync-on-a", "b", "a-again"}));
}

TEST(DispatchQueueThreadTest, SyncOnABusyQueueWaitsForTheTasksAhead) {
  auto queue = DispatchQueue::serial("test.busy");
  Latch gate, started;
  std::vector<std::string> steps;
  queue->async([&] {
    started.open();
    gate.wait();
    steps.push_back("first");
  });
  ASSERT_TRUE(started.wait());
  std::thread opener([&] { gate.open(); });
  queue->sync([&] { steps.push_back("sync"); });
  opener.join();
  EXPECT_EQ(steps, (std::vector<std::string>{"first", "sync"}));
}

// Many pool tasks block on something only a later task can release. With a
// fixed pool the releasing task would never get a thread.
TEST(DispatchQueueThreadTest, BlockedPoolTasksDoNotStarveTheWorkTheyWaitFor) {
  constexpr int kBlocked = 24;
  DispatchGroup gate;
  gate.enter();
  DispatchGroup blocked;
  std::atomic<int> released{0};
  for (int i = 0; i < kBlocked; ++i) {
    blocked.async(DispatchQueue::global(), [&] {
      gate.wait();
      ++released;
    });
  }
  auto opener = DispatchQueue::serial("test.opener");
  opener->async([&] { gate.leave(); });
  EXPECT_TRUE(blocked.wait(30s));
  EXPECT_EQ(released.load(), kBlocked);
}

TEST(DispatchQueueThreadTest, MainQueueTasksRunWhenTheMainLoopRuns) {
  RunLoop::main().resetForTesting();
  std::atomic<bool> ran{false};
  bool onMain = false;
  std::thread([&] {
    DispatchQueue::main()->async([&] {
      onMain = RunLoop::isMainThread();
      ran = true;
    });
  }).join();
  EXPECT_FALSE(ran.load());
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran.load(); }, 30s));
  EXPECT_TRUE(onMain);

  // A background thread waiting on the main queue is served by the loop.
  // It reports back through the main queue, which also wakes the loop.
  std::atomic<bool> syncDone{false};
  int value = 0;
  std::thread waiter([&] {
    DispatchQueue::main()->sync([&] { value = 42; });
    DispatchQueue::main()->async([&] { syncDone = true; });
  });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return syncDone.load(); }, 30s));
  waiter.join();
  EXPECT_EQ(value, 42);

  // On the main thread, sync onto the main queue runs at once.
  DispatchQueue::main()->sync([&] { value = 7; });
  EXPECT_EQ(value, 7);
}

TEST(DispatchQueueThreadTest, QueuedTasksOutliveTheQueueHandle) {
  Latch gate;
  std::vector<int> order;
  Latch done;
  std::weak_ptr<DispatchQueue> watcher;
  {
    auto queue = DispatchQueue::serial("test.shortlived");
    watcher = queue;
    queue->async([&] { gate.wait(); });
    for (int i = 0; i < 3; ++i) queue->async([&order, i] { order.push_back(i); });
    queue->async([&] { done.open(); });
  }
  gate.open();
  ASSERT_TRUE(done.wait());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  // The queue goes once its last task has let go of it.
  const auto limit = std::chrono::steady_clock::now() + 30s;
  while (!watcher.expired() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  EXPECT_TRUE(watcher.expired());
}

TEST(DispatchQueueThreadTest, AfterOnAPoolQueueFollowsTheManualClock) {
  VirtualTime time{VirtualTime::Queues::Threads};
  auto queue = DispatchQueue::serial("test.after");
  std::mutex mutex;
  std::vector<std::string> fired;
  auto note = [&](std::string what) {
    return [&, what] {
      std::lock_guard lock(mutex);
      fired.push_back(what);
    };
  };
  Latch at4, at5;
  queue->after(5s, [&, note] {
    note("five")();
    at5.open();
  });
  TimerHandle cancelled = queue->after(3s, note("cancelled"));
  queue->after(4s, [&, note] {
    note("four")();
    at4.open();
  });
  cancelled.cancel();
  time.clock().advance(4s);
  ASSERT_TRUE(at4.wait());
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(fired, std::vector<std::string>{"four"});  // five is still a second away
  }
  time.clock().advance(1s);
  ASSERT_TRUE(at5.wait());
  std::lock_guard lock(mutex);
  EXPECT_EQ(fired, (std::vector<std::string>{"four", "five"}));
}

TEST(DispatchGroupThreadTest, NotifyRunsOnceAfterEveryTaskLeft) {
  DispatchGroup group;
  std::atomic<int> done{0};
  std::atomic<int> seenByNotify{-1};
  Latch notified;
  for (int i = 0; i < 50; ++i) {
    group.async(i % 2 ? DispatchQueue::global() : DispatchQueue::serial("test.group"), [&] { ++done; });
  }
  group.notify(DispatchQueue::global(), [&] {
    seenByNotify = done.load();
    notified.open();
  });
  ASSERT_TRUE(notified.wait());
  EXPECT_EQ(seenByNotify.load(), 50);
  EXPECT_TRUE(group.wait(0s));
  EXPECT_TRUE(group.isEmpty());
}

TEST(DispatchGroupThreadTest, EmptyGroupNotifiesAtOnceAndUnmatchedLeaveIsIgnored) {
  DispatchGroup group;
  group.leave();  // ignored: the count does not go below zero
  group.enter();
  EXPECT_FALSE(group.isEmpty());
  group.leave();
  EXPECT_TRUE(group.isEmpty());
  Latch notified;
  group.notify(DispatchQueue::global(), [&] { notified.open(); });
  EXPECT_TRUE(notified.wait());
}

TEST(DispatchGroupThreadTest, WaitTimesOutOnTheSharedClock) {
  DispatchGroup group;
  group.enter();
  EXPECT_FALSE(group.wait(0s));

  // On virtual time the wait ends when the clock passes its deadline.
  VirtualTime time{VirtualTime::Queues::Threads};
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = group.wait(5s) ? 1 : 0; });
  while (result.load() < 0) {
    time.clock().advance(1s);
    std::this_thread::yield();
  }
  waiter.join();
  EXPECT_EQ(result.load(), 0);
  group.leave();
  EXPECT_TRUE(group.wait(5s));
}

TEST(OnceTest, RunsExactlyOnceAcrossThreads) {
  Once once;
  std::atomic<int> runs{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { once([&] { ++runs; }); });
  for (auto& t : threads) t.join();
  once([&] { ++runs; });
  EXPECT_EQ(runs.load(), 1);
}

// ---- test mode: everything on the main loop ----

class DispatchTestModeTest : public ::testing::Test {
 protected:
  VirtualTime time{VirtualTime::Queues::OnMainLoop};
  std::vector<std::string> log;
  auto record(std::string entry) {
    return [this, entry = std::move(entry)] {
      EXPECT_TRUE(RunLoop::isMainThread());
      log.push_back(entry);
    };
  }
};

TEST_F(DispatchTestModeTest, QueuesRunOnlyWhenTheMainLoopIsDriven) {
  auto serial = DispatchQueue::serial("test.strand");
  serial->async(record("s1"));
  DispatchQueue::global()->async(record("g1"));
  serial->async(record("s2"));
  DispatchQueue::main()->async(record("m1"));
  EXPECT_TRUE(log.empty());
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(log.size(), 4u);
  // Within a queue the order holds; across queues any order is legal.
  const auto pos = [&](const std::string& e) { return std::find(log.begin(), log.end(), e) - log.begin(); };
  EXPECT_LT(pos("s1"), pos("s2"));
}

TEST_F(DispatchTestModeTest, StrandTasksStillSeeTheirQueueAsCurrent) {
  auto serial = DispatchQueue::serial("test.strand.current");
  bool current = false, mainCurrent = false;
  serial->async([&] {
    current = serial->isCurrent();
    mainCurrent = DispatchQueue::main()->isCurrent();
  });
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(current);
  EXPECT_TRUE(mainCurrent);  // main-thread checks answer for the thread
}

TEST_F(DispatchTestModeTest, DelayedTasksFireOnAdvanceAndCancelWorksUpToTheLastMoment) {
  auto serial = DispatchQueue::serial("test.strand.after");
  serial->after(3s, record("serial@3"));
  DispatchQueue::global()->after(1s, record("global@1"));
  DispatchQueue::main()->after(2s, record("main@2"));
  // Cancelled by a main-loop timer due at the same moment, scheduled later:
  // the delayed task's timer has fired and its task waits in the strand.
  TimerHandle late = serial->after(4s, record("never"));
  RunLoop::main().schedule(4s, [late] { late.cancel(); });

  RunLoop::main().advance(2999ms);
  EXPECT_EQ(log, (std::vector<std::string>{"global@1", "main@2"}));
  RunLoop::main().advance(10s);
  EXPECT_EQ(log, (std::vector<std::string>{"global@1", "main@2", "serial@3"}));
}

TEST_F(DispatchTestModeTest, SyncFromTheMainThreadRunsTheTasksAheadThenItself) {
  auto serial = DispatchQueue::serial("test.strand.sync");
  serial->async([this, serial] {
    log.push_back("ahead");
    serial->async(record("queued-meanwhile"));
  });
  serial->sync(record("sync"));
  EXPECT_EQ(log, (std::vector<std::string>{"ahead", "sync"}));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"ahead", "sync", "queued-meanwhile"}));
}

TEST_F(DispatchTestModeTest, GroupWaitOnTheMainThreadDrivesTheLoop) {
  DispatchGroup group;
  group.async(DispatchQueue::serial("test.strand.group"), record("task"));
  group.async(DispatchQueue::global(), record("global"));
  group.notify(DispatchQueue::main(), record("notified"));
  EXPECT_TRUE(group.wait(1s));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(log.back(), "notified");

  // A group that never empties times out in virtual time, without sleeping.
  DispatchGroup stuck;
  stuck.enter();
  const auto before = time.elapsed();
  EXPECT_FALSE(stuck.wait(30s));
  EXPECT_EQ(time.elapsed() - before, 30s);
}

// The MQTT reconnect pattern end to end: a serial link queue, a main-queue
// back-off timer doubling from 3 s to 48 s, every attempt failing.
TEST_F(DispatchTestModeTest, ReconnectBackOffRunsInMicroseconds) {
  auto link = DispatchQueue::serial("test.link");
  Clock::Duration retry = 3s;
  std::vector<long> attempts;
  std::function<void()> connect;
  std::function<void()> failed = [&] {
    DispatchQueue::main()->after(retry, [&] {
      if (retry < 48s) retry *= 2;
      connect();
    });
  };
  connect = [&] {
    attempts.push_back(static_cast<long>(time.elapsed() / 1s));
    link->async([&] { DispatchQueue::main()->async(failed); });
  };
  connect();
  RunLoop::main().advance(200s);
  EXPECT_EQ(attempts, (std::vector<long>{0, 3, 9, 21, 45, 93, 141, 189}));
}

}  // namespace
}  // namespace vx
