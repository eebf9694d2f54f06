#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ExtrasTestFixture.h"
#include "vx/ui/DisplayLink.h"

namespace vx::testing {
namespace {

using DisplayLinkTest = ExtrasTest;

// Frame by frame progress of a 0.25 s animation, the way a display-link
// animator computes it.
TEST_F(DisplayLinkTest, FramesComeSixtyTimesASecondOnTheClock) {
  std::vector<double> progress;
  int completions = 0;
  double first = 0;
  auto link = DisplayLink::create([&](DisplayLink& l) {
    if (first == 0) first = l.timestamp();
    double p = (l.timestamp() - first) / 0.25;
    progress.push_back(p);
    if (p >= 1) {
      l.invalidate();
      ++completions;
    }
  });
  EXPECT_FALSE(link->isScheduled());
  advanceLoop(0.1);
  EXPECT_TRUE(progress.empty());  // not scheduled yet

  double start = now();
  link->addToMainRunLoop();
  advanceLoop(1.0);
  ASSERT_EQ(progress.size(), 16u);
  EXPECT_EQ(progress[0], 0);
  EXPECT_NEAR(progress[1], 1.0 / 15, 1e-6);
  EXPECT_NEAR(progress[2], 2.0 / 15, 1e-6);
  EXPECT_GE(progress.back(), 1.0);
  EXPECT_LT(progress.back(), 1.0 + 1e-6);
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(first - start, 1.0 / 60, 1e-6);
  EXPECT_FALSE(link->isValid());
  EXPECT_EQ(RunLoop::main().timerCount(), 0u);
}

TEST_F(DisplayLinkTest, PausedLinkSkipsFramesAndResumes) {
  int frames = 0;
  auto link = DisplayLink::create([&](DisplayLink& l) {
    ++frames;
    EXPECT_NEAR(l.targetTimestamp() - l.timestamp(), 1.0 / 60, 1e-12);
  });
  link->addToMainRunLoop();
  advanceLoop(0.1);
  EXPECT_EQ(frames, 5);  // the sixth frame time is a few nanoseconds past 0.1 s
  link->setPaused(true);
  advanceLoop(0.5);
  EXPECT_EQ(frames, 5);
  link->setPaused(false);
  advanceLoop(0.1);
  EXPECT_EQ(frames, 11);
  link->invalidate();
  advanceLoop(0.1);
  EXPECT_EQ(frames, 11);
}

TEST_F(DisplayLinkTest, PreferredRateSetsTheFrameInterval) {
  int frames = 0;
  auto link = DisplayLink::create([&](DisplayLink&) { ++frames; });
  link->setPreferredFramesPerSecond(30);
  EXPECT_NEAR(link->duration(), 1.0 / 30, 1e-12);
  link->addToMainRunLoop();
  advanceLoop(0.5);
  EXPECT_EQ(frames, 14);  // 15 frame times of 1/30 s round up past 0.5 s
  link->setPreferredFramesPerSecond(120);  // above the screen's rate: 60
  frames = 0;
  advanceLoop(0.5);
  EXPECT_EQ(frames, 29);
  link->invalidate();
}

TEST_F(DisplayLinkTest, RunLoopKeepsAScheduledLinkAliveUntilInvalidated) {
  struct Animator {
    int frames = 0;
  };
  auto animator = std::make_shared<Animator>();
  std::weak_ptr<Animator> weakAnimator = animator;
  std::weak_ptr<DisplayLink> weakLink;
  {
    auto link = DisplayLink::create([animator](DisplayLink& l) {
      if (++animator->frames == 3) l.invalidate();
    });
    weakLink = link;
    link->addToMainRunLoop();
  }
  animator.reset();
  EXPECT_FALSE(weakLink.expired());
  advanceLoop(1.0);
  EXPECT_TRUE(weakLink.expired());
  EXPECT_TRUE(weakAnimator.expired());  // the callback was released with it
}

TEST_F(DisplayLinkTest, InvalidatedLinkCannotBeScheduledAgain) {
  int frames = 0;
  auto link = DisplayLink::create([&](DisplayLink&) { ++frames; });
  link->invalidate();
  link->addToMainRunLoop();
  advanceLoop(0.5);
  EXPECT_EQ(frames, 0);
  EXPECT_FALSE(link->isScheduled());
}

}  // namespace
}  // namespace vx::testing
