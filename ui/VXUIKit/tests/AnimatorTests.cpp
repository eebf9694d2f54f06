#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "SegmentTestSupport.h"
#include "VXUIKit/VXDisplayLinkAnimator.h"
#include "vx/ui/Color.h"
#include "vx/ui/DisplayLink.h"

namespace animator_test {

class AnimatorTest : public segment_support::SegmentUITest {};

struct Recorder {
  std::vector<double> progress;
  int completions = 0;
  // How many progress reports had come when the completion ran.
  std::size_t progressAtCompletion = 0;

  void attach(VXDisplayLinkAnimator& animator) {
    animator.setProgressCallback([this](double p) { progress.push_back(p); });
    animator.setCompleteCallback([this] {
      ++completions;
      progressAtCompletion = progress.size();
    });
  }
};

TEST_F(AnimatorTest, ReportsTheElapsedShareEveryFrameAndCompletesOnceAfterTheLast) {
  auto animator = std::make_shared<VXDisplayLinkAnimator>();
  EXPECT_EQ(animator->duration(), 0.25);
  EXPECT_FALSE(animator->displayLink()->isScheduled());
  Recorder rec;
  rec.attach(*animator);
  animator->start();
  std::weak_ptr<VXDisplayLinkAnimator> weak = animator;
  animator.reset();  // the running link keeps it
  advance(0.5);

  ASSERT_GE(rec.progress.size(), 15u);
  EXPECT_EQ(rec.progress.front(), 0);
  for (std::size_t i = 0; i + 1 < rec.progress.size(); ++i) {
    EXPECT_NEAR(rec.progress[i], i / 60.0 / 0.25, 1e-6) << i;
    EXPECT_LT(rec.progress[i], 1);
  }
  EXPECT_GE(rec.progress.back(), 1);
  EXPECT_LT(rec.progress.back(), 1.1);
  EXPECT_EQ(rec.completions, 1);
  EXPECT_EQ(rec.progressAtCompletion, rec.progress.size());
  EXPECT_TRUE(weak.expired()) << "the finished link lets the animator go";
}

TEST_F(AnimatorTest, StopCompletesWithoutAFinalProgressAndNoFrameFollows) {
  auto animator = std::make_shared<VXDisplayLinkAnimator>();
  Recorder rec;
  rec.attach(*animator);
  animator->start();
  advance(0.1);
  std::size_t before = rec.progress.size();
  ASSERT_GT(before, 0u);
  EXPECT_LT(rec.progress.back(), 1);
  animator->stop();
  EXPECT_EQ(rec.completions, 1);
  EXPECT_FALSE(animator->displayLink()->isValid());
  advance(0.5);
  EXPECT_EQ(rec.progress.size(), before);
  EXPECT_EQ(rec.completions, 1);
  // A new start of a finished animator does nothing: an animation takes a
  // new animator.
  animator->start();
  advance(0.1);
  EXPECT_EQ(rec.progress.size(), before);
}

TEST_F(AnimatorTest, StopBeforeStartCompletesAndAnUnstartedAnimatorIsReleased) {
  Recorder rec;
  std::weak_ptr<VXDisplayLinkAnimator> weak;
  {
    auto animator = std::make_shared<VXDisplayLinkAnimator>();
    weak = animator;
    rec.attach(*animator);
    animator->stop();
  }
  EXPECT_EQ(rec.completions, 1);
  EXPECT_TRUE(weak.expired());
  {
    auto animator = std::make_shared<VXDisplayLinkAnimator>();
    weak = animator;
    rec.attach(*animator);
  }
  EXPECT_TRUE(weak.expired()) << "a link that never ran must not keep its animator";
  EXPECT_EQ(rec.completions, 1) << "releasing clears the blocks without calling them";
}

TEST_F(AnimatorTest, AZeroDurationEndsAtTheFirstFrameWithoutANonNumber) {
  auto animator = std::make_shared<VXDisplayLinkAnimator>();
  animator->setDuration(0);
  Recorder rec;
  rec.attach(*animator);
  animator->start();
  advance(0.1);
  ASSERT_EQ(rec.progress.size(), 1u);
  EXPECT_FALSE(std::isnan(rec.progress[0]));
  EXPECT_GE(rec.progress[0], 1);
  EXPECT_EQ(rec.completions, 1);
}

TEST_F(AnimatorTest, ACompletionMayDropTheLastReferenceToItsAnimator) {
  auto holder = std::make_shared<std::shared_ptr<VXDisplayLinkAnimator>>(std::make_shared<VXDisplayLinkAnimator>());
  int completions = 0;
  (*holder)->setCompleteCallback([holder, &completions] {
    ++completions;
    holder->reset();
  });
  (*holder)->start();
  advance(0.4);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(*holder, nullptr);
}

TEST_F(AnimatorTest, StoppingFromInsideAFrameEndsAtOnceAndOnce) {
  auto animator = std::make_shared<VXDisplayLinkAnimator>();
  std::weak_ptr<VXDisplayLinkAnimator> weak = animator;
  int frames = 0, completions = 0;
  animator->setProgressCallback([weak, &frames](double) {
    if (++frames == 3) {
      if (auto a = weak.lock()) a->stop();
    }
  });
  animator->setCompleteCallback([&completions] { ++completions; });
  animator->start();
  animator.reset();
  advance(0.5);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(weak.expired());
}

struct NumberCase {
  double from, to, percent, expected;
};

TEST(AnimatorInterpolation, NumbersUseThePercentClampedIntoZeroToOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const NumberCase cases[] = {
      {10, 20, 1.5, 20}, {10, 20, -1, 10}, {20, 10, 0.25, 17.5}, {0, 1, 0.5, 0.5},
      {10, 20, nan, 10}, {5, 5, 0.7, 5},   {-4, 4, 1, 4},        {-4, 4, 0, -4},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(VXDisplayLinkAnimator::interpolationFrom(c.from, c.to, c.percent), c.expected)
        << c.from << " -> " << c.to << " at " << c.percent;
  }
}

struct ColorCase {
  const char* name;
  std::optional<vx::Color> from, to;
  double percent;
  vx::Color::Components expected;
};

TEST(AnimatorInterpolation, ColoursBlendEachComponent) {
  const ColorCase cases[] = {
      {"red to blue", vx::Color::red(), vx::Color::blue(), 0.5, {0.5, 0, 0.5, 1}},
      {"clear white to black", vx::Color::rgba(1, 1, 1, 0), vx::Color::black(), 0.5, {0.5, 0.5, 0.5, 0.5}},
      {"clamped above", vx::Color::red(), vx::Color::green(), 3, {0, 1, 0, 1}},
      {"clamped below", vx::Color::red(), vx::Color::green(), -3, {1, 0, 0, 1}},
      {"absent counts as opaque black", std::nullopt, vx::Color::white(), 0.25, {0.25, 0.25, 0.25, 1}},
      {"to absent", vx::Color::rgba(1, 1, 1, 0), std::nullopt, 1, {0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    auto got = VXDisplayLinkAnimator::interpolationColorFrom(c.from, c.to, c.percent).components();
    EXPECT_NEAR(got.red, c.expected.red, 1e-9) << c.name;
    EXPECT_NEAR(got.green, c.expected.green, 1e-9) << c.name;
    EXPECT_NEAR(got.blue, c.expected.blue, 1e-9) << c.name;
    EXPECT_NEAR(got.alpha, c.expected.alpha, 1e-9) << c.name;
  }
}

}  // namespace animator_test
