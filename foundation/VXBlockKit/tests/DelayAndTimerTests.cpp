#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BlockKitTestSupport.h"
#include "VXBlockKit/VXBlockTimer.h"
#include "VXBlockKit/VXDelayedBlocks.h"

namespace blocktest {
namespace {

using Strings = std::vector<std::string>;

class DelayedBlocksTest : public BlockKitTest {};

// Every form, driven the same way: scheduled for 1 s, run on the main loop
// (all queues are on it in tests).
struct DelayForm {
  const char* name;
  std::function<BKCancellationToken(const vx::ObjectRef& receiver, Strings& log)> schedule;
};

std::vector<DelayForm> delayForms() {
  return {
      {"main with receiver",
       [](const vx::ObjectRef& r, Strings& log) {
         return bk_performBlock(r, [&log](const vx::ObjectRef& got) { log.push_back(got ? "obj" : "nil"); }, 1.0);
       }},
      {"main", [](const vx::ObjectRef&, Strings& log) { return bk_performBlock([&log] { log.push_back("ran"); }, 1.0); }},
      {"background with receiver",
       [](const vx::ObjectRef& r, Strings& log) {
         return bk_performBlockInBackground(
             r, [&log](const vx::ObjectRef& got) { log.push_back(got ? "obj" : "nil"); }, 1.0);
       }},
      {"background",
       [](const vx::ObjectRef&, Strings& log) {
         return bk_performBlockInBackground([&log] { log.push_back("ran"); }, 1.0);
       }},
      {"queue with receiver",
       [](const vx::ObjectRef& r, Strings& log) {
         return bk_performBlock(
             r, [&log](const vx::ObjectRef& got) { log.push_back(got ? "obj" : "nil"); },
             vx::DispatchQueue::serial("block.test"), 1.0);
       }},
      {"queue",
       [](const vx::ObjectRef&, Strings& log) {
         return bk_performBlock([&log] { log.push_back("ran"); }, vx::DispatchQueue::serial("block.test"), 1.0);
       }},
  };
}

TEST_F(DelayedBlocksTest, RunsOnceAtTheDueTimeWithTheReceiver) {
  for (const auto& form : delayForms()) {
    SCOPED_TRACE(form.name);
    Strings log;
    auto receiver = std::make_shared<vx::Object>();
    auto handle = form.schedule(receiver, log);
    advance(0.9);
    EXPECT_TRUE(log.empty());
    advance(0.2);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0], "nil");
    bk_cancelBlock(handle);  // afterwards: no effect
    advance(5);
    EXPECT_EQ(log.size(), 1u);
  }
}

TEST_F(DelayedBlocksTest, CancelledBeforeTheDelayEndsNeverRuns) {
  for (const auto& form : delayForms()) {
    SCOPED_TRACE(form.name);
    Strings log;
    auto handle = form.schedule(std::make_shared<vx::Object>(), log);
    advance(0.5);
    bk_cancelBlock(handle);
    advance(5);
    EXPECT_TRUE(log.empty());
    handle(false);  // a cancelled handle stays cancelled when called
    EXPECT_TRUE(log.empty());
  }
  bk_cancelBlock(nullptr);  // an empty handle does nothing
}

TEST_F(DelayedBlocksTest, ReceiverLivesUntilTheWorkHasRunOrBeenSkipped) {
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "skipped" : "run");
    auto receiver = std::make_shared<vx::Object>();
    std::weak_ptr<vx::Object> weak = receiver;
    {
      auto handle = bk_performBlock(receiver, [](const vx::ObjectRef&) {}, 1.0);
      if (cancel) bk_cancelBlock(handle);
    }
    receiver.reset();
    EXPECT_FALSE(weak.expired());
    advance(1.5);
    EXPECT_TRUE(weak.expired());
  }
}

TEST_F(DelayedBlocksTest, NegativeDelayRunsOnTheNextTurn) {
  int runs = 0;
  bk_performBlock([&] { ++runs; }, -3.0);
  EXPECT_EQ(runs, 0);
  drain();
  EXPECT_EQ(runs, 1);
}

class BlockTimerTest : public BlockKitTest {};

TEST_F(BlockTimerTest, ScheduledTimerFiresPerIntervalWithItselfUntilInvalidated) {
  struct Case {
    bool repeats;
    std::vector<double> expectedFirings;
  };
  for (const auto& c : {Case{false, {2.0}}, Case{true, {2.0, 4.0, 6.0}}}) {
    SCOPED_TRACE(c.repeats ? "repeating" : "one-shot");
    std::vector<double> firings;
    double start = vx::toSeconds(clock->now().time_since_epoch());
    std::weak_ptr<VXBlockTimer> weak;
    {
      auto timer = bk_scheduledTimerWithTimeInterval(
          2.0,
          [&](VXBlockTimer& t) {
            firings.push_back(std::round((vx::toSeconds(clock->now().time_since_epoch()) - start) * 1000) / 1000);
            if (firings.size() == 3) t.invalidate();
          },
          c.repeats);
      weak = timer;
      EXPECT_TRUE(timer->isScheduled());
      EXPECT_TRUE(timer->isValid());
    }
    // Kept by its run loop while it may still fire.
    EXPECT_FALSE(weak.expired());
    advance(1.9);
    EXPECT_TRUE(firings.empty());
    advance(10);
    EXPECT_EQ(firings, c.expectedFirings);
    EXPECT_TRUE(weak.expired());
  }
}

TEST_F(BlockTimerTest, UnscheduledTimerWaitsForItsLoopAndFireRunsTheBlock) {
  int runs = 0;
  auto timer = bk_timerWithTimeInterval(1.0, [&](VXBlockTimer&) { ++runs; }, true);
  EXPECT_FALSE(timer->isScheduled());
  advance(5);
  EXPECT_EQ(runs, 0);
  timer->addToRunLoop(vx::RunLoop::main());
  advance(2.5);
  EXPECT_EQ(runs, 2);
  timer->fire();  // a repeating timer stays valid
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(timer->isValid());
  timer->invalidate();
  advance(5);
  timer->fire();
  EXPECT_EQ(runs, 3);

  auto empty = bk_timerWithTimeInterval(1.0, nullptr, false);
  bk_executeBlockFromTimer(*empty);  // no block: nothing
}

}  // namespace
}  // namespace blocktest
