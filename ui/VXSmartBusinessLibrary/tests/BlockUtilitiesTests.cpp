#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "VXSmartBusinessLibrary/VXBlockGroup.h"
#include "VXSmartBusinessLibrary/VXBlockSerialQueue.h"
#include "VXSmartBusinessLibrary/VXThrottle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

namespace block_utilities_test {

class BlockUtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    start_ = vx::toSeconds(clock_->now().time_since_epoch());
    vx::RunLoop::main().resetForTesting();
    VXThrottle::resetForTesting();
  }
  void TearDown() override {
    VXThrottle::resetForTesting();
    vx::RunLoop::main().runUntilIdle();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }
  double now() const { return vx::toSeconds(clock_->now().time_since_epoch()) - start_; }
  // Moves virtual time to `seconds` after the test's start, firing what is due.
  void advanceTo(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds - now())); }

  std::shared_ptr<vx::ManualClock> clock_;
  double start_ = 0;
  std::vector<std::pair<std::string, double>> runs_;  // block name, time it ran
};

// One call site each: the throttle's state belongs to the line it is called
// from, not to the function around it.
void throttleFromOneSite(std::function<void()> block) { VXThrottle::throttle(0.5, std::move(block)); }

TEST_F(BlockUtilitiesTest, TrailingRunsOnlyTheLastBlockOfABurstOneIntervalAfterIt) {
  auto call = [this](std::string name) {
    VXThrottle::throttle(0.5, [this, name] { runs_.emplace_back(name, now()); });
  };
  call("a");
  advanceTo(0.2);
  call("b");
  advanceTo(0.4);
  call("c");
  advanceTo(0.89);
  EXPECT_TRUE(runs_.empty());
  advanceTo(0.9);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].first, "c");
  EXPECT_NEAR(runs_[0].second, 0.9, 1e-9);
  EXPECT_EQ(VXThrottle::pendingTrailingCount(), 0u) << "the fired timer leaves the table";

  advanceTo(5);
  call("d");
  advanceTo(5.5);
  ASSERT_EQ(runs_.size(), 2u) << "a later burst starts afresh";
  EXPECT_EQ(runs_[1].first, "d");
}

TEST_F(BlockUtilitiesTest, LeadingRunsAtOnceThenTheLatestBlockEachIntervalAndStopsWhenIdle) {
  auto call = [this](std::string name) {
    VXThrottle::throttle(1.2, VXThrottleTypeLeading, [this, name] { runs_.emplace_back(name, now()); });
  };
  call("a");
  vx::RunLoop::main().runUntilIdle();
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].first, "a");
  EXPECT_NEAR(runs_[0].second, 0, 1e-9);

  advanceTo(0.3);
  call("b");
  advanceTo(0.6);
  call("c");
  advanceTo(1.19);
  EXPECT_EQ(runs_.size(), 1u);
  advanceTo(1.2);
  ASSERT_EQ(runs_.size(), 2u);
  EXPECT_EQ(runs_[1].first, "c") << "b was replaced by the later c";
  EXPECT_NEAR(runs_[1].second, 1.2, 1e-9);

  EXPECT_EQ(VXThrottle::runningLeadingCount(), 1u);
  advanceTo(2.4);
  EXPECT_EQ(VXThrottle::runningLeadingCount(), 0u) << "one idle period after the last run the timer stops";
  EXPECT_EQ(runs_.size(), 2u);

  advanceTo(2.5);
  call("d");
  vx::RunLoop::main().runUntilIdle();
  ASSERT_EQ(runs_.size(), 3u);
  EXPECT_EQ(runs_[2].first, "d");
  EXPECT_NEAR(runs_[2].second, 2.5, 1e-9) << "after the stop the next call runs at once again";
}

TEST_F(BlockUtilitiesTest, CallSitesKeepTheirOwnState) {
  // The same throttle written twice: two call sites.
  VXThrottle::throttle(0.5, [this] { runs_.emplace_back("first site", now()); });
  VXThrottle::throttle(0.5, [this] { runs_.emplace_back("second site", now()); });
  EXPECT_EQ(VXThrottle::pendingTrailingCount(), 2u);
  advanceTo(0.5);
  ASSERT_EQ(runs_.size(), 2u);
  EXPECT_EQ(runs_[0].first, "first site");
  EXPECT_EQ(runs_[1].first, "second site");

  // One call site reached from a helper: calls collapse however the helper
  // is reached.
  runs_.clear();
  for (std::string name : {"x", "y"}) throttleFromOneSite([this, name] { runs_.emplace_back(name, now()); });
  advanceTo(1.5);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].first, "y");

}

TEST_F(BlockUtilitiesTest, FunctionFormQueuesAndUnknownTypes) {
  struct Case {
    const char* name;
    int type;
    std::size_t runsAfterIdle;
    std::size_t runsAfterInterval;
  } cases[] = {
      {"trailing", VXThrottleTypeTrailing, 0, 1},
      {"leading", VXThrottleTypeLeading, 1, 1},
      {"unknown type", 7, 0, 0},
      {"negative type", -1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXThrottle::resetForTesting();
    runs_.clear();
    auto queue = vx::DispatchQueue::main();
    vxThrottle(c.type, queue, [this] { runs_.emplace_back("run", now()); }, 1.0);
    vx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(runs_.size(), c.runsAfterIdle);
    advanceTo(now() + 1.0);
    EXPECT_EQ(runs_.size(), c.runsAfterInterval);
  }
}

TEST_F(BlockUtilitiesTest, BlocksRunOnTheQueueTheCallerNames) {
  vx::DispatchQueue::setRunAllOnMainForTesting(true);
  auto queue = vx::DispatchQueue::serial("throttle.test");
  bool onQueue = false;
  int runs = 0;
  VXThrottle::throttle(0.3, queue, [&] {
    onQueue = queue->isCurrent();
    ++runs;
  });
  advanceTo(0.3);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(onQueue);

  onQueue = false;
  VXThrottle::throttle(0.3, VXThrottleTypeLeading, queue, [&] {
    onQueue = queue->isCurrent();
    ++runs;
  });
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(onQueue);
  advanceTo(1);
  vx::DispatchQueue::setRunAllOnMainForTesting(false);
}

TEST_F(BlockUtilitiesTest, ABlockMayThrottleAgainFromItsOwnSite) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    if (runs < 3) VXThrottle::_throttle(0.1, VXThrottleTypeTrailing, nullptr, "self", again);
  };
  VXThrottle::_throttle(0.1, VXThrottleTypeTrailing, nullptr, "self", again);
  advanceTo(1);
  EXPECT_EQ(runs, 3) << "no deadlock, and a null queue means the main queue";
}

TEST_F(BlockUtilitiesTest, CallersOnManyThreadsShareTheTablesSafely) {
  std::atomic<int> runs{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &runs] {
      for (int i = 0; i < 200; ++i) {
        const auto key = "key" + std::to_string((t + i) % 5);
        VXThrottle::_throttle(0.5, i % 2 ? VXThrottleTypeLeading : VXThrottleTypeTrailing, nullptr,
                              key + (i % 2 ? "-leading" : "-trailing"), [&runs] { ++runs; });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  vx::RunLoop::main().runUntilIdle();
  advanceTo(5);
  EXPECT_GE(runs.load(), 10) << "every key ran";
  EXPECT_LE(runs.load(), 20) << "each leading key at most twice, each trailing key once";
  EXPECT_EQ(VXThrottle::pendingTrailingCount(), 0u);
  EXPECT_EQ(VXThrottle::runningLeadingCount(), 0u);
  EXPECT_EQ(VXThrottle::waitingBlockCount(), 0u);
}

// ---- Group

TEST_F(BlockUtilitiesTest, GroupWithoutBlocksRunsNoCompletion) {
  auto group = std::make_shared<VXBlockGroup>();
  int completions = 0;
  group->setGroupCompleteCallback([&] { ++completions; })->run();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(completions, 0);
  group->addGroupBlock(nullptr);
  group->run();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(completions, 0) << "an empty block is not added";
}

TEST_F(BlockUtilitiesTest, GroupCompletesOnMainOnceEveryDoneWasCalledFromAnyThread) {
  std::vector<std::string> order;
  VXBlockGroup::DoneBlock doneA, doneB;
  int completions = 0;
  bool completionOnMain = false;
  auto group = VXBlockGroup::withGroupBlock([&](VXBlockGroup::DoneBlock done) {
                 order.push_back("a");
                 doneA = std::move(done);
               })
                   ->addGroupBlock([&](VXBlockGroup::DoneBlock done) {
                     order.push_back("b");
                     doneB = std::move(done);
                   })
                   ->setGroupCompleteCallback([&] {
                     ++completions;
                     completionOnMain = vx::RunLoop::isMainThread();
                   });
  group->run();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"})) << "blocks run at once, in order";
  EXPECT_EQ(group->groupBlockCount(), 0u);

  std::thread([&] { doneA(); }).join();
  doneA();  // a second call is ignored
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(completions, 0) << "b has not reported";

  std::thread([&] { doneB(); }).join();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(completionOnMain);

  // The completion stays set for a later run.
  group->addGroupBlock([](VXBlockGroup::DoneBlock done) { done(); });
  group->run();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(completions, 2);
}

TEST_F(BlockUtilitiesTest, GroupBlocksThatAddBlocksLeaveThemForTheNextRun) {
  int inner = 0, completions = 0;
  auto group = std::make_shared<VXBlockGroup>();
  group->addGroupBlock([&](VXBlockGroup::DoneBlock done) {
    group->addGroupBlock([&](VXBlockGroup::DoneBlock d) {
      ++inner;
      d();
    });
    done();
  });
  group->setGroupCompleteCallback([&] { ++completions; });
  group->run();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(group->groupBlockCount(), 1u);
  group->run();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(completions, 2);
}

// ---- Serial queue

TEST_F(BlockUtilitiesTest, SerialBlocksRunOneAfterAnotherThenTheCompletion) {
  std::vector<std::string> log;
  VXBlockSerialQueue::NextBlock nextA, nextB;
  auto queue = VXBlockSerialQueue::withSerialBlock([&](VXBlockSerialQueue::NextBlock next) {
    log.push_back("a");
    nextA = std::move(next);
  });
  queue->addSerialBlock([&](VXBlockSerialQueue::NextBlock next) {
         log.push_back("b");
         nextB = std::move(next);
       })
      ->setSerialCompleteCallback([&] { log.push_back("done"); });

  queue->run();
  EXPECT_EQ(log, (std::vector<std::string>{"a"})) << "the first block runs at once on the caller's thread";
  EXPECT_TRUE(queue->isDoing());
  queue->run();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"a"})) << "run while a runs does nothing";

  std::thread([&] { nextA(); }).join();
  EXPECT_EQ(log.size(), 1u) << "next continues on the main queue";
  nextA();  // again: ignored
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

  nextB();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "done"}));
  EXPECT_FALSE(queue->isDoing());

  queue->run();
  EXPECT_EQ(log.back(), "done");
  EXPECT_EQ(log.size(), 4u) << "the completion stays set and runs again at once";
}

TEST_F(BlockUtilitiesTest, SerialQueueOutlivesItsOwnersWhileABlockRuns) {
  std::vector<std::string> log;
  VXBlockSerialQueue::NextBlock next;
  {
    auto queue = VXBlockSerialQueue::withSerialBlock([&](VXBlockSerialQueue::NextBlock n) { next = std::move(n); });
    queue->addSerialBlock([&](VXBlockSerialQueue::NextBlock n) {
      log.push_back("second");
      n();
    });
    queue->setSerialCompleteCallback([&] { log.push_back("done"); });
    queue->run();
  }
  next();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"second", "done"}));
  next = nullptr;
}

TEST_F(BlockUtilitiesTest, EmptySerialQueueRunsItsCompletionAtOnce) {
  auto queue = std::make_shared<VXBlockSerialQueue>();
  int completions = 0;
  queue->run();  // no completion: nothing
  queue->setSerialCompleteCallback([&] { ++completions; })->run();
  EXPECT_EQ(completions, 1);
  queue->addSerialBlock(nullptr)->run();
  EXPECT_EQ(completions, 2) << "an empty block is not queued";
}

}  // namespace block_utilities_test
