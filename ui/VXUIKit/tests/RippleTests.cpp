#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "UIKitFixture.h"
#include "VXUIKit/VXHapticFeedback.h"
#include "VXUIKit/VXRippleView.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Haptics.h"
#include "vx/ui/Layer.h"

namespace ripple_test {

// A ripple layer whose life is one animation of the given life time.
class LivingLayer : public vx::Layer, public VXRippleLayerProtocol {
 public:
  std::shared_ptr<vx::LayerAnimation> lifeAnimationForLayer(double lifeTime, VXRippleView&) override {
    auto animation = std::make_shared<vx::LayerAnimation>("transform.scale");
    animation->setDuration(lifeTime);
    return animation;
  }
};

// Records when each launch happened (seconds since the test began) and
// which layer it used.
class LaunchLog : public VXRippleViewDelegate {
 public:
  explicit LaunchLog(std::shared_ptr<vx::ManualClock> clock) : clock_(std::move(clock)), start_(clock_->now()) {}
  void rippleView(VXRippleView&, vx::Layer& layer) override {
    times.push_back(std::round(vx::toSeconds(clock_->now() - start_) * 1000) / 1000);
    layers.insert(&layer);
  }
  std::vector<double> times;
  std::set<const vx::Layer*> layers;

 private:
  std::shared_ptr<vx::ManualClock> clock_;
  vx::Clock::TimePoint start_;
};

class RippleTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    // Life animations run on the clock, so a ripple lives its life time.
    vx::Animation::setImmediate(false);
    log_ = std::make_shared<LaunchLog>(clock_);
    view_ = std::make_shared<VXRippleView>(vx::Rect{0, 0, 200, 100});
    view_->setDelegate(log_);
    view_->setRippleLayerClass([this] {
      ++made_;
      return std::make_shared<LivingLayer>();
    });
  }
  static void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }

  std::shared_ptr<LaunchLog> log_;
  std::shared_ptr<VXRippleView> view_;
  int made_ = 0;
};

TEST_F(RippleTest, WithoutALayerClassNothingStarts) {
  view_->setRippleLayerClass(nullptr);
  view_->start();
  EXPECT_FALSE(view_->isWorking());
  EXPECT_FALSE(view_->launchTimer().isActive());
}

TEST_F(RippleTest, SingleRipplesAtTheBirthRateFromTheEmitterPoint) {
  view_->setBirthRate(2);
  view_->setLifeTime(5);
  view_->setEmitterLocation({0.25, 0.5});
  view_->start();
  EXPECT_TRUE(view_->isWorking());
  advance(6.5);
  EXPECT_EQ(log_->times, (std::vector<double>{0, 2, 4, 6}));
  ASSERT_FALSE(view_->layer().sublayers().empty());
  EXPECT_EQ(view_->layer().sublayers().front()->position(), (vx::Point{50, 50}));
}

TEST_F(RippleTest, StartTwiceKeepsOneTimerAndRestartTakesTheNewInterval) {
  view_->setBirthRate(2);
  view_->start();
  const auto timer = view_->launchTimer();
  view_->start();
  EXPECT_TRUE(view_->launchTimer() == timer) << "one timer";
  advance(4.5);
  EXPECT_EQ(log_->times, (std::vector<double>{0, 2, 4})) << "the second start launched nothing extra";

  view_->setBirthRate(1);  // stored; the running timer keeps its interval
  advance(2);
  EXPECT_EQ(log_->times.back(), 6);
  view_->stop();
  EXPECT_FALSE(view_->isWorking());
  EXPECT_FALSE(timer.isActive());
  log_->times.clear();
  view_->start();
  advance(2.5);
  EXPECT_EQ(log_->times, (std::vector<double>{6.5, 7.5, 8.5})) << "a new timer at the current interval";
}

TEST_F(RippleTest, GroupsLaunchAtTheBirthRateWithinEachGroup) {
  view_->setBirthRate(0.8);
  view_->setLifeTime(3);
  view_->setGroupCount(3);
  view_->setGroupDuration(3.6);
  view_->start();
  advance(4);
  EXPECT_EQ(log_->times, (std::vector<double>{0, 0.8, 1.6, 3.6}));

  view_->setGroupCount(1);  // ignored while working
  view_->setGroupDuration(10);
  EXPECT_EQ(view_->groupCount(), 3);
  EXPECT_EQ(view_->groupDuration(), 3.6);
  view_->stop();
  advance(2);  // the scheduled members of the last group still come
  view_->setGroupCount(0);
  EXPECT_EQ(view_->groupCount(), 0) << "after stop it takes effect";
  view_->setGroupCount(-1);
  log_->times.clear();
  view_->start();
  advance(10);
  EXPECT_TRUE(log_->times.empty()) << "a negative group count launches nothing";
}

TEST_F(RippleTest, FinishedLayersAreReusedInsteadOfMade) {
  view_->setBirthRate(2);
  view_->setLifeTime(1.5);
  view_->start();
  advance(0.1);
  EXPECT_EQ(view_->layer().sublayers().size(), 1u);
  advance(1.5);
  EXPECT_TRUE(view_->layer().sublayers().empty()) << "an ended ripple leaves the view";
  EXPECT_EQ(view_->idleLayerArray().size(), 1u);
  advance(4.5);
  EXPECT_EQ(log_->times.size(), 4u);
  EXPECT_EQ(made_, 1) << "each ripple ended before the next began";
  EXPECT_EQ(log_->layers.size(), 1u);
  EXPECT_TRUE(view_->layer().sublayers().front()->animationForKey(VXRippleView::kLifeAnimationKey));
}

TEST_F(RippleTest, NeitherTheTimerNorTheAnimationsKeepTheViewAlive) {
  view_->setBirthRate(1);
  view_->setLifeTime(5);
  view_->start();
  advance(1.5);
  std::weak_ptr<VXRippleView> weak = view_;
  view_.reset();
  EXPECT_TRUE(weak.expired());
  advance(10);  // ticks and ending animations find no view
  EXPECT_EQ(log_->times.size(), 2u);
}

TEST_F(RippleTest, EmitterViewStaysCentredOnTheEmitterPoint) {
  auto icon = std::make_shared<vx::View>(vx::Rect{0, 0, 20, 20});
  view_->setEmitterView(icon);
  view_->layoutIfNeeded();
  EXPECT_EQ(icon->center(), (vx::Point{100, 50}));
  view_->setEmitterLocation({0.1, 0.9});
  view_->layoutIfNeeded();
  EXPECT_EQ(icon->center(), (vx::Point{20, 90}));
  auto other = std::make_shared<vx::View>(vx::Rect{0, 0, 10, 10});
  view_->setEmitterView(other);
  EXPECT_EQ(icon->superview(), nullptr);
  EXPECT_EQ(other->superview(), view_.get());
}

class HapticGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VXHapticFeedback::resetForTesting();
    vx::HapticRecorder::shared().clear();
  }
  void TearDown() override { VXHapticFeedback::resetForTesting(); }
};

TEST_F(HapticGeneratorTest, GeneratorIsKeptPerKind) {
  auto& shared = VXHapticFeedback::shareInstance();
  VXHapticFeedback::impactWithStyle(0);
  auto light = shared.currentGenerator();
  EXPECT_EQ(shared.currentGeneratorType(), 1);
  VXHapticFeedback::impactWithStyle(0);
  EXPECT_EQ(shared.currentGenerator(), light) << "same style: reused";
  VXHapticFeedback::impactWithStyle(1);
  EXPECT_NE(shared.currentGenerator(), light) << "another impact style: a new generator";
  EXPECT_EQ(shared.currentGeneratorType(), 2);
  VXHapticFeedback::impactWithStyle(3);
  EXPECT_EQ(shared.currentGeneratorType(), 4);
  EXPECT_NE(dynamic_cast<vx::SelectionFeedbackGenerator*>(shared.currentGenerator().get()), nullptr);
  VXHapticFeedback::impactWithStyle(4);
  auto notification = shared.currentGenerator();
  VXHapticFeedback::impactWithStyle(5);
  EXPECT_EQ(shared.currentGenerator(), notification) << "the notification styles share one";
  for (std::int64_t none : {7, -1, 100}) VXHapticFeedback::impactWithStyle(none);
  EXPECT_EQ(shared.currentGenerator(), notification) << "styles that play nothing leave the generator";
  EXPECT_EQ(vx::HapticRecorder::shared().descriptions(),
            (std::vector<std::string>{"impact(light)", "impact(light)", "impact(medium)", "selection",
                                      "notification(success)", "notification(warning)"}));
}

}  // namespace ripple_test
