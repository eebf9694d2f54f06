#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "VXTaskLibrary/VXRemoteOperationProxy.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"

namespace remote_operation_test {

using namespace std::chrono_literals;

// Finishes only when something finishes it: on cancel (with or without an
// error of its own), or through the run loop of the thread it started on.
class WaitingOperation : public VXAsyncOperation {
 public:
  enum class Mode { untilCancelled, throughRunLoop, afterDelay };
  explicit WaitingOperation(Mode mode) : mode_(mode) {}

  std::optional<vx::Error> errorOnCancel;
  std::atomic<bool> startedOnMain{true};
  std::atomic<bool> sawQuality{false};

 protected:
  void didStart() override {
    startedOnMain = VXThread::isMainThread();
    sawQuality = VXThread::currentThread()->qualityOfService() == VXQualityOfService::utility;
    std::weak_ptr<WaitingOperation> weak = std::static_pointer_cast<WaitingOperation>(shared_from_this());
    if (mode_ == Mode::throughRunLoop) {
      // Work that completes on a later turn of this thread's run loop.
      vx::RunLoop::current().post([weak] {
        if (auto self = weak.lock()) self->finish(VXOperationResult("from the loop"));
      });
    } else if (mode_ == Mode::afterDelay) {
      VXThread::currentThread()->performBlock(
          [weak] {
            if (auto self = weak.lock()) self->finish(VXOperationResult("later"));
          },
          0.01);
    }
  }
  void didCancel() override {
    if (mode_ == Mode::untilCancelled) finish(VXOperationResult(), errorOnCancel);
  }

 private:
  Mode mode_;
};

struct Outcome {
  bool done = false;
  bool onMain = false;
  VXOperationResult result;
  VXOperationError error;
};

class RemoteOperationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Real time: the remote threads wait on their own run loops.
    vx::Clock::setShared(nullptr);
    vx::RunLoop::main().resetForTesting();
  }
  void TearDown() override { vx::RunLoop::main().resetForTesting(); }

  void startRecorded(const std::shared_ptr<VXRemoteOperationProxy>& proxy) {
    proxy->setFinishCallback([this](const VXOperationResult& result, const VXOperationError& error) {
      outcome.done = true;
      outcome.onMain = VXThread::isMainThread();
      outcome.result = result;
      outcome.error = error;
    });
    proxy->start();
  }
  // Turns the main run loop (the local thread) until the condition holds.
  bool runMainUntil(const std::function<bool()>& condition) {
    return vx::RunLoop::main().runUntil(condition, std::chrono::duration_cast<vx::Clock::Duration>(10s));
  }
  static bool drained(const VXOperationQueue& queue) {
    for (int i = 0; i < 500 && queue.threadCount() > 0; ++i) std::this_thread::sleep_for(2ms);
    return queue.threadCount() == 0;
  }

  Outcome outcome;
};

TEST_F(RemoteOperationTest, BlockRunsOnTheRemoteThreadAndReportsBackOnTheLocalOne) {
  auto queue = std::make_shared<VXOperationQueue>("remote", 1);
  std::atomic<bool> ranOnMain{true};
  auto proxy = VXRemoteOperationProxy::proxy(
      VXBlockOperation::blockOperationWithBlock([&] { ranOnMain = VXThread::isMainThread(); }), queue);
  startRecorded(proxy);
  EXPECT_TRUE(proxy->isExecuting());
  ASSERT_TRUE(runMainUntil([&] { return outcome.done; }));
  EXPECT_FALSE(ranOnMain);
  EXPECT_TRUE(outcome.onMain);
  EXPECT_FALSE(outcome.error);
  EXPECT_TRUE(proxy->isFinished());
  EXPECT_EQ(proxy->localThread(), VXThread::mainThread());
  // The report may reach the local thread before the remote side has set
  // its flag (the callback runs inside the finish announcement).
  queue->waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(proxy->remoteOperation()->isFinished());
  EXPECT_TRUE(drained(*queue)) << "no thread is left behind";
}

// Operations that complete through the remote thread's run loop finish
// there, with their result carried back.
TEST_F(RemoteOperationTest, RemoteRunLoopTurnsUntilTheOperationCompletes) {
  struct Case {
    WaitingOperation::Mode mode;
    const char* result;
  };
  auto queue = std::make_shared<VXOperationQueue>("remote", 1);
  for (const auto& c : {Case{WaitingOperation::Mode::throughRunLoop, "from the loop"},
                        Case{WaitingOperation::Mode::afterDelay, "later"}}) {
    SCOPED_TRACE(c.result);
    outcome = {};
    auto work = std::make_shared<WaitingOperation>(c.mode);
    work->setQualityOfService(VXQualityOfService::utility);
    auto proxy = VXRemoteOperationProxy::proxy(work, queue);
    startRecorded(proxy);
    ASSERT_TRUE(runMainUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.result.asString(), c.result);
    EXPECT_FALSE(outcome.error);
    EXPECT_FALSE(work->startedOnMain);
    // The remote thread ran at the operation's quality of service.
    EXPECT_TRUE(work->sawQuality);
    EXPECT_FALSE(proxy->remoteOperation()->innerOperationExecuting());
  }
}

// A cancel made before the remote side has reported its start waits for
// that report, then goes to the remote thread.
TEST_F(RemoteOperationTest, CancelIsForwardedBeforeOrAfterTheStartReport) {
  struct Case {
    const char* name;
    bool cancelBeforeReport;
    std::optional<vx::Error> ownError;
    std::int64_t expectedCode;
  };
  auto queue = std::make_shared<VXOperationQueue>("remote", 1);
  const Case cases[] = {
      {"before the report", true, std::nullopt, 2},
      {"after the report", false, std::nullopt, 2},
      {"with an error of its own", false, vx::Error("device", 9), 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    outcome = {};
    auto work = std::make_shared<WaitingOperation>(WaitingOperation::Mode::untilCancelled);
    work->errorOnCancel = c.ownError;
    auto proxy = VXRemoteOperationProxy::proxy(work, queue);
    startRecorded(proxy);
    if (c.cancelBeforeReport) {
      proxy->cancel();
      EXPECT_TRUE(proxy->needCancel());
    } else {
      ASSERT_TRUE(runMainUntil([&] { return proxy->remoteThread() != nullptr; }));
      EXPECT_FALSE(proxy->remoteThread()->isMain());
      proxy->cancel();
      EXPECT_EQ(proxy->remoteThread(), nullptr);
    }
    ASSERT_TRUE(runMainUntil([&] { return outcome.done; }));
    EXPECT_FALSE(proxy->needCancel());
    EXPECT_TRUE(work->isCancelled());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), c.expectedCode);
  }
  EXPECT_TRUE(drained(*queue));
}

TEST_F(RemoteOperationTest, ProxyCancelledBeforeStartingFinishesWithCodeOne) {
  auto queue = std::make_shared<VXOperationQueue>("remote", 1);
  bool ran = false;
  auto proxy = VXRemoteOperationProxy::proxy(VXBlockOperation::blockOperationWithBlock([&] { ran = true; }), queue);
  proxy->cancel();
  startRecorded(proxy);
  EXPECT_TRUE(outcome.done);
  EXPECT_EQ(outcome.error->code(), 1);
  EXPECT_EQ(proxy->remoteOperation(), nullptr);
  EXPECT_FALSE(ran);
}

TEST_F(RemoteOperationTest, ProxyWhoseQueueIsGoneFinishesWithCodeThree) {
  auto queue = std::make_shared<VXOperationQueue>("remote", 1);
  auto proxy = VXRemoteOperationProxy::proxy(VXBlockOperation::blockOperationWithBlock([] {}), queue);
  queue.reset();
  startRecorded(proxy);
  EXPECT_TRUE(outcome.done);
  EXPECT_EQ(outcome.error->domain(), kVXTaskOperationErrorDomain);
  EXPECT_EQ(outcome.error->code(), 3);
}

// Runs one after the other on the same remote thread each keep its loop
// turning until their own operation completes (an early stop left by one
// run does not end the next).
TEST_F(RemoteOperationTest, ConsecutiveRemoteRunsOnOneThreadAllComplete) {
  auto queue = std::make_shared<VXOperationQueue>("remote", 1);
  std::vector<std::shared_ptr<VXRemoteOperationProxy>> proxies;
  int finished = 0;
  for (int i = 0; i < 6; ++i) {
    auto mode = i % 2 ? WaitingOperation::Mode::throughRunLoop : WaitingOperation::Mode::afterDelay;
    if (i == 3) {
      proxies.push_back(VXRemoteOperationProxy::proxy(VXBlockOperation::blockOperationWithBlock([] {}), queue));
    } else {
      proxies.push_back(VXRemoteOperationProxy::proxy(std::make_shared<WaitingOperation>(mode), queue));
    }
    proxies.back()->setFinishCallback([&](const VXOperationResult&, const VXOperationError& error) {
      EXPECT_FALSE(error);
      ++finished;
    });
    proxies.back()->start();
  }
  ASSERT_TRUE(runMainUntil([&] { return finished == 6; }));
  EXPECT_TRUE(drained(*queue));
}

TEST_F(RemoteOperationTest, DroppingTheProxyAfterStartLeavesNothingRunning) {
  auto queue = std::make_shared<VXOperationQueue>("remote", 1);
  // Holds the queue's one thread, so the remote run starts only once the
  // proxy is gone.
  auto gate = std::make_shared<WaitingOperation>(WaitingOperation::Mode::untilCancelled);
  queue->addOperation(gate);
  std::atomic<bool> ran{false};
  {
    auto proxy =
        VXRemoteOperationProxy::proxy(VXBlockOperation::blockOperationWithBlock([&] { ran = true; }), queue);
    proxy->start();
  }
  gate->cancel();
  queue->waitUntilAllOperationsAreFinished();
  // Nobody was left to report to: the remote run ended without starting
  // the work.
  EXPECT_FALSE(ran);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(drained(*queue));
}

TEST_F(RemoteOperationTest, SharedTaskQueuesWrapIntoTheirOwnQueue) {
  auto serial = VXSerialTaskQueue::wrapTaskOperation(VXBlockOperation::blockOperationWithBlock([] {}));
  EXPECT_EQ(serial->remoteQueue(), VXSerialTaskQueue::sharedInstance().queue());
  EXPECT_EQ(VXSerialTaskQueue::sharedInstance().queue()->maxConcurrentOperationCount(), 1);
  auto concurrent = VXConcurrentTaskQueue::sharedInstance().wrapOperation(
      VXBlockOperation::blockOperationWithBlock([] {}));
  EXPECT_EQ(concurrent->remoteQueue(), VXConcurrentTaskQueue::sharedInstance().queue());
  EXPECT_EQ(VXConcurrentTaskQueue::sharedInstance().queue()->maxConcurrentOperationCount(), -1);
  int finished = 0;
  for (const auto& proxy : {serial, concurrent}) {
    proxy->setFinishCallback([&](const VXOperationResult&, const VXOperationError&) { ++finished; });
    proxy->start();
  }
  ASSERT_TRUE(runMainUntil([&] { return finished == 2; }));
  EXPECT_TRUE(drained(*VXSerialTaskQueue::sharedInstance().queue()));
  EXPECT_TRUE(drained(*VXConcurrentTaskQueue::sharedInstance().queue()));
}

// Many remote runs at once on a concurrent queue, some cancelled at random
// moments: every proxy reports exactly once, on the local thread, with no
// error (ran to the end), code 1 (cancelled before it started) or code 2
// (cancelled while running); and the queue ends with no thread left.
TEST_F(RemoteOperationTest, ManyRunsWithRandomCancelsEachReportOnce) {
  auto queue = std::make_shared<VXOperationQueue>("remote");
  std::mt19937 random(5);
  struct Run {
    std::shared_ptr<VXRemoteOperationProxy> proxy;
    int reports = 0;
    bool onMain = true;
    std::int64_t code = 0;
  };
  std::vector<Run> runs(40);
  int reported = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::shared_ptr<VXOperation> work;
    switch (random() % 3) {
      case 0: work = VXBlockOperation::blockOperationWithBlock([] {}); break;
      case 1: work = std::make_shared<WaitingOperation>(WaitingOperation::Mode::throughRunLoop); break;
      default: work = std::make_shared<WaitingOperation>(WaitingOperation::Mode::untilCancelled); break;
    }
    Run& run = runs[i];
    run.proxy = VXRemoteOperationProxy::proxy(work, queue);
    run.proxy->setFinishCallback([&run, &reported](const VXOperationResult&, const VXOperationError& error) {
      ++run.reports;
      ++reported;
      run.onMain = run.onMain && VXThread::isMainThread();
      run.code = error ? error->code() : 0;
    });
    const int when = static_cast<int>(random() % 3);
    if (when == 0) run.proxy->cancel();
    run.proxy->start();
    if (when == 1) run.proxy->cancel();
  }
  // Turn the loop a little, then cancel whatever still runs (the runs that
  // wait for a cancel end only so).
  vx::RunLoop::main().runUntil([] { return false; }, std::chrono::duration_cast<vx::Clock::Duration>(20ms));
  for (auto& run : runs) run.proxy->cancel();
  ASSERT_TRUE(runMainUntil([&] { return reported == static_cast<int>(runs.size()); }));
  for (const auto& run : runs) {
    EXPECT_EQ(run.reports, 1);
    EXPECT_TRUE(run.onMain);
    EXPECT_TRUE(run.code == 0 || run.code == 1 || run.code == 2) << run.code;
    EXPECT_TRUE(run.proxy->isFinished());
  }
  queue->waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(drained(*queue));
}

// ---- Queues and thread functions

TEST_F(RemoteOperationTest, SerialQueueRunsInOrderConcurrentQueueInParallel) {
  {
    VXOperationQueue serial("serial", 1);
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    for (int i = 0; i < 20; ++i) {
      serial.addOperationWithBlock([&, i] {
        most = std::max(most.load(), ++inside);
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(i);
        --inside;
      });
    }
    serial.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(most.load(), 1);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
  }
  {
    // Two blocks that each wait for the other can only finish side by side.
    VXOperationQueue concurrent("concurrent");
    std::mutex mutex;
    std::condition_variable both;
    int arrived = 0;
    bool timedOut = false;
    for (int i = 0; i < 2; ++i) {
      concurrent.addOperationWithBlock([&] {
        std::unique_lock<std::mutex> lock(mutex);
        ++arrived;
        both.notify_all();
        if (!both.wait_for(lock, 5s, [&] { return arrived == 2; })) timedOut = true;
      });
    }
    concurrent.waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(concurrent.operationCount(), 0u);
  }
}

TEST_F(RemoteOperationTest, QueueWaitsForAnAsynchronousOperationToSayItFinished) {
  VXOperationQueue queue("async", 1);
  auto work = std::make_shared<WaitingOperation>(WaitingOperation::Mode::untilCancelled);
  queue.addOperation(work);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(queue.operationCount(), 1u) << "started, not finished";
  work->cancel();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(work->isFinished());
  // Null and finished operations are not queued.
  queue.addOperation(nullptr);
  queue.addOperation(work);
  EXPECT_EQ(queue.operationCount(), 0u);
}

TEST_F(RemoteOperationTest, ThreadFunctionsDeliverWhereAndWhenAsked) {
  // On the main thread: performBlock waits for the next turn of the loop;
  // performBlockOnMainThread runs at once.
  std::vector<std::string> log;
  VXThread::mainThread()->performBlock([&] { log.push_back("queued"); });
  VXThread::performBlockOnMainThread([&] { log.push_back("at once"); });
  EXPECT_EQ(log, std::vector<std::string>{"at once"});
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"at once", "queued"}));

  // From another thread, performBlockOnMainThread waits until the main
  // thread has run it.
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> callerReturned{false};
  std::thread other([&] {
    VXThread::performBlockOnMainThread([&] { ranOnMain = VXThread::isMainThread(); });
    callerReturned = true;
    // Wakes the main loop to look at the flag.
    vx::RunLoop::main().post([] {});
  });
  ASSERT_TRUE(runMainUntil([&] { return callerReturned.load(); }));
  other.join();
  EXPECT_TRUE(ranOnMain);

  // A thread that has ended takes no more blocks.
  std::shared_ptr<VXThread> ended;
  std::thread([&] { ended = VXThread::currentThread(); }).join();
  ASSERT_TRUE(ended);
  EXPECT_FALSE(ended->isAlive());
  EXPECT_FALSE(ended->performBlock([] {}));
  EXPECT_FALSE(ended->isMain());
}

TEST_F(RemoteOperationTest, PerformAfterDelayRunsOnTheReceiverAfterTheDelay) {
  auto clock = std::make_shared<vx::ManualClock>();
  vx::Clock::setShared(clock);
  bool ran = false;
  EXPECT_TRUE(VXThread::mainThread()->performBlock([&] { ran = true; }, 2.0));
  vx::RunLoop::main().runUntilIdle();
  vx::RunLoop::main().advance(vx::durationFromSeconds(1.9));
  EXPECT_FALSE(ran);
  vx::RunLoop::main().advance(vx::durationFromSeconds(0.2));
  EXPECT_TRUE(ran);
  vx::Clock::setShared(nullptr);
}

}  // namespace remote_operation_test
