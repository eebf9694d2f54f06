#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AnimationKitFixture.h"
#include "VXAnimationKit/VXViewAnimations.h"
#include "vx/ui/Button.h"
#include "vx/ui/Layer.h"
#include "vx/ui/View.h"

namespace view_anim_test {

using animkit_test::AnimationKitTest;

class ViewAnimationTest : public AnimationKitTest {
 protected:
  std::shared_ptr<vx::View> addView(const vx::Rect& frame, vx::View* parent = nullptr) {
    auto view = std::make_shared<vx::View>(frame);
    (parent ? parent : window_.get())->addSubview(view);
    return view;
  }
  // The one running animation that changed `key` of the view.
  static std::vector<vx::AnimationInfo> animationsOf(const vx::View& view, const std::string& key) {
    std::vector<vx::AnimationInfo> found;
    for (const auto& info : vx::Animation::running()) {
      for (const auto& change : info.changes) {
        if (change.target.lock().get() == &view && change.key == key) found.push_back(info);
      }
    }
    return found;
  }
};

TEST_F(ViewAnimationTest, FadesStartFromTheOppositeAlphaAndReportTheirEnd) {
  struct Case {
    const char* name;
    double startAlpha;
    std::function<void(vx::View&, VXAnimationFinishBlock)> run;
    double duration;
    double endAlpha;
  };
  const std::vector<Case> cases = {
      {"fade in a visible view", 1, [](vx::View& v, VXAnimationFinishBlock c) { vx_fadeInWithCompletion(v, c); },
       static_cast<double>(0.3f), 1},
      {"fade out a hidden view", 0, [](vx::View& v, VXAnimationFinishBlock c) { vx_fadeOutWithCompletion(v, c); },
       static_cast<double>(0.3f), 0},
      {"fade in with a duration", 0.5,
       [](vx::View& v, VXAnimationFinishBlock c) { vx_fadeInWithDuration(v, 1.25f, c); }, 1.25, 1},
      {"fade out with a duration", 0.5,
       [](vx::View& v, VXAnimationFinishBlock c) { vx_fadeOutWithDuration(v, 0.75f, c); }, 0.75, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vx::Animation::resetForTesting();
    stepAnimations();
    auto view = addView({0, 0, 100, 100});
    view->setAlpha(c.startAlpha);
    std::vector<bool> finished;
    c.run(*view, [&finished](bool f) { finished.push_back(f); });
    auto running = animationsOf(*view, "alpha");
    ASSERT_EQ(running.size(), 1u);
    EXPECT_DOUBLE_EQ(running[0].duration, c.duration);
    EXPECT_DOUBLE_EQ(view->alpha(), c.endAlpha);
    wait(c.duration * 0.9);
    EXPECT_TRUE(finished.empty());
    wait(c.duration * 0.2);
    EXPECT_EQ(finished, std::vector<bool>{true});
  }
}

TEST_F(ViewAnimationTest, ShortFormsOfTheFadesRunWithoutACompletion) {
  auto view = addView({0, 0, 10, 10});
  vx_fadeOut(*view);
  EXPECT_DOUBLE_EQ(view->alpha(), 0);
  vx_fadeIn(*view);
  EXPECT_DOUBLE_EQ(view->alpha(), 1);
  drain();
  EXPECT_EQ(vx::Animation::runningCount(), 0u);
}

TEST_F(ViewAnimationTest, DimmingBackdropTurnsBlackAtSixtyPercent) {
  stepAnimations();
  auto view = addView({0, 0, 10, 10});
  view->setBackgroundColor(vx::Color::rgba(1, 0, 0));
  vx_fadeInWithAlpha(*view);
  auto running = animationsOf(*view, "backgroundColor");
  ASSERT_EQ(running.size(), 1u);
  EXPECT_DOUBLE_EQ(running[0].duration, 0.3);
  EXPECT_EQ(view->backgroundColor(), vx::Color::black().withAlphaComponent(0.6));
}

TEST_F(ViewAnimationTest, SlidesMoveBetweenTheScreenEdgesAndTheirPlace) {
  // A superview shorter than the screen: the sheet still uses the screen's
  // height, except for the superview variant.
  auto holder = addView({0, 100, 375, 400});
  struct Case {
    const char* name;
    std::function<void(vx::View&)> run;
    vx::Rect start;
    vx::Rect end;
  };
  const double screenH = vx::Screen::main()->bounds().height();
  const double screenW = vx::Screen::main()->bounds().width();
  const std::vector<Case> cases = {
      {"push", [](vx::View& v) { vx_push(v); }, {30, 40, 200, 100}, {0, 40, 200, 100}},
      {"present", [](vx::View& v) { vx_present(v); }, {0, 0, 375, 265}, {0, screenH - 265, 375, 265}},
      {"present from the superview", [](vx::View& v) { vx_presentFromSuperView(v); }, {0, 0, 375, 265},
       {0, 400 - 265, 375, 265}},
      {"dismiss from anywhere", [](vx::View& v) { vx_dismissModal(v); }, {0, 12, 375, 265}, {0, screenH, 375, 265}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vx::Animation::resetForTesting();
    stepAnimations();
    auto view = addView(c.start, holder.get());
    c.run(*view);
    auto running = animationsOf(*view, "frame");
    if (running.empty()) running = animationsOf(*view, "position");
    ASSERT_FALSE(running.empty());
    EXPECT_DOUBLE_EQ(running.back().duration, 0.3);
    EXPECT_EQ(view->frame(), c.end);
    wait(0.31);
    EXPECT_EQ(vx::Animation::runningCount(), 0u);
    view->removeFromSuperview();
  }
  EXPECT_GT(screenW, 0);
}

TEST_F(ViewAnimationTest, SheetWithoutASuperviewRisesFromZero) {
  auto loose = std::make_shared<vx::View>(vx::Rect{0, 300, 375, 100});
  vx_presentFromSuperView(*loose);
  EXPECT_EQ(loose->frame(), (vx::Rect{0, -100, 375, 100}));
  drain();
}

TEST_F(ViewAnimationTest, SlideCompletionsReceiveTheFinishedFlag) {
  stepAnimations();
  auto view = addView({0, 0, 100, 50});
  std::vector<std::string> calls;
  vx_pushWithCompletion(*view, [&](bool f) { calls.push_back(std::string("push ") + (f ? "done" : "cut")); });
  vx_presentWithCompletion(*view, [&](bool f) { calls.push_back(std::string("present ") + (f ? "done" : "cut")); });
  wait(0.31);
  // The rise took the frame from the slide, which ends unfinished.
  EXPECT_EQ(calls, (std::vector<std::string>{"push cut", "present done"}));
  calls.clear();
  vx_dismissModalWithCompletion(*view, [&](bool f) { calls.push_back(f ? "down" : "cut"); });
  wait(0.31);
  EXPECT_EQ(calls, std::vector<std::string>{"down"});
}

TEST_F(ViewAnimationTest, VerticalMoveGoesUpByTheDistanceWithItsTimingAndOptions) {
  struct Case {
    const char* name;
    float distance;
    std::optional<vx::AnimationOptions> options;
    double expectedY;
    vx::AnimationOptions expectedOptions;
  };
  const std::vector<Case> cases = {
      {"up, laying out subviews", 20, std::nullopt, 80, vx::AnimationOptions::layoutSubviews},
      {"negative distance goes down", -30, std::nullopt, 130, vx::AnimationOptions::layoutSubviews},
      {"given options", 10, vx::AnimationOptions::curveEaseOut, 90, vx::AnimationOptions::curveEaseOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vx::Animation::resetForTesting();
    stepAnimations();
    auto view = addView({5, 100, 50, 50});
    bool done = false;
    if (c.options) {
      vx_verticalMoveWithDuration(*view, 0.5f, c.distance, *c.options, 0.25f, [&](bool f) { done = f; });
    } else {
      vx_verticalMoveWithDuration(*view, 0.5f, c.distance, 0.25f, [&](bool f) { done = f; });
    }
    auto running = animationsOf(*view, "frame");
    if (running.empty()) running = animationsOf(*view, "position");
    ASSERT_EQ(running.size(), 1u);
    EXPECT_DOUBLE_EQ(running[0].duration, 0.5);
    EXPECT_DOUBLE_EQ(running[0].delay, 0.25);
    EXPECT_EQ(running[0].options, c.expectedOptions);
    EXPECT_EQ(view->frame(), (vx::Rect{5, c.expectedY, 50, 50}));
    wait(0.7);
    EXPECT_FALSE(done);
    wait(0.1);
    EXPECT_TRUE(done);
  }
}

TEST_F(ViewAnimationTest, ShakeAnimatesTheLayerWithoutMovingIt) {
  auto view = addView({0, 100, 40, 40});
  vx_shakeWithDistance(*view, 6.5f, 3, 0.1f);
  auto animation = view->layer().animationForKey(kVXShakeAnimationKey);
  ASSERT_TRUE(animation);
  EXPECT_EQ(animation->keyPath(), "position.y");
  EXPECT_DOUBLE_EQ(animation->fromValue().asDouble(), 120);
  EXPECT_DOUBLE_EQ(animation->toValue().asDouble(), 113.5);
  EXPECT_DOUBLE_EQ(animation->duration(), static_cast<double>(0.1f));
  EXPECT_DOUBLE_EQ(animation->repeatCount(), 3);
  EXPECT_TRUE(animation->autoreverses());
  EXPECT_EQ(view->center(), (vx::Point{20, 120}));
  wait(1);
  EXPECT_FALSE(view->layer().animationForKey(kVXShakeAnimationKey));
  EXPECT_EQ(view->center(), (vx::Point{20, 120}));
}

TEST_F(ViewAnimationTest, PhotoZoomOvershootsOnTheSideThePictureComesFrom) {
  struct Case {
    const char* name;
    vx::Rect start;
    vx::Rect end;
    vx::Rect overshoot;
  };
  const vx::Rect end{0, 200, 375, 300};
  const std::vector<Case> cases = {
      // Coming from the left and from above: x - 5, y stays.
      {"left and above", {-300, 50, 100, 200}, end, {-5, 200, 365, 290}},
      // From the right: x - 10; start just above the end (within 10): y - 5.
      {"right, just above", {10, 195, 30, 300}, end, {-10, 195, 365, 290}},
      // Start's y - h beyond the end's: y - 10.
      {"below", {100, 600, 50, 50}, end, {-10, 190, 365, 290}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vx::Animation::resetForTesting();
    stepAnimations();
    auto view = addView({});
    int completions = 0;
    vx_photoViewAppearAnimateWithStartFrame(*view, c.start, c.end, [&] { ++completions; });
    EXPECT_EQ(view->frame(), c.overshoot);
    wait(0.31);
    EXPECT_EQ(view->frame(), c.end);
    EXPECT_EQ(completions, 0);
    wait(0.1);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(ViewAnimationTest, PhotoDisappearRunsFromStartToEndThenCompletes) {
  stepAnimations();
  auto view = addView({1, 2, 3, 4});
  int completions = 0;
  vx_photoDisappearAnimateWithStartFrame(*view, {0, 0, 375, 300}, {20, 30, 40, 50}, 0.2f, [&] { ++completions; });
  EXPECT_EQ(view->frame(), (vx::Rect{20, 30, 40, 50}));
  wait(0.19);
  EXPECT_EQ(completions, 0);
  wait(0.02);
  EXPECT_EQ(completions, 1);
  // Nil completions are simply not called.
  vx_photoDisappearAnimateWithStartFrame(*view, {0, 0, 1, 1}, {0, 0, 2, 2}, 0.1f, nullptr);
  vx_photoViewAppearAnimateWithStartFrame(*view, {0, 0, 1, 1}, {0, 0, 20, 20}, nullptr);
  wait(1);
  EXPECT_EQ(vx::Animation::runningCount(), 0u);
  EXPECT_EQ(snapShotView(*view), nullptr);
}

TEST_F(ViewAnimationTest, CardPressBlocksTheKeyWindowUntilAfterTheFeedback) {
  stepAnimations();
  auto card = addView({20, 100, 150, 150});
  auto other = std::make_shared<vx::Button>(vx::Rect{200, 100, 150, 150});
  other->setTitle("Other", vx::ControlState::normal);
  int otherTaps = 0;
  other->addAction([&](vx::Control&) { ++otherTaps; }, vx::ControlEvent::touchUpInside);
  window_->addSubview(other);
  drain();

  std::vector<std::string> calls;
  vx_cardClickedAnimatedWithStart(
      *card, [&](vx::View& v) { calls.push_back(&v == card.get() ? "start" : "start?"); },
      [&](vx::View& v) { calls.push_back(&v == card.get() ? "end" : "end?"); });
  EXPECT_EQ(calls, std::vector<std::string>{"start"});
  EXPECT_FALSE(window_->isUserInteractionEnabled());

  // The return to identity takes the transform over from the press.
  auto running = animationsOf(*card, "transform");
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].kind, vx::AnimationKind::spring);
  EXPECT_DOUBLE_EQ(running[0].duration, 0.23);
  EXPECT_DOUBLE_EQ(running[0].delay, 0.15);
  EXPECT_DOUBLE_EQ(running[0].springDamping, 0.6);
  EXPECT_DOUBLE_EQ(running[0].springVelocity, 0.5);
  EXPECT_EQ(running[0].options, vx::AnimationOptions::curveEaseOut);
  EXPECT_TRUE(card->transform().isIdentity());

  // A second card pressed during the feedback never gets the touch.
  EXPECT_FALSE(driver_.tap(other).ok());
  wait(0.38);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "end"}));
  EXPECT_FALSE(window_->isUserInteractionEnabled());
  wait(0.25);
  EXPECT_FALSE(window_->isUserInteractionEnabled());
  wait(0.06);
  EXPECT_TRUE(window_->isUserInteractionEnabled());
  EXPECT_TRUE(driver_.tap(other).ok());
  EXPECT_EQ(otherTaps, 1);
}

TEST_F(ViewAnimationTest, CardPressGivesTouchesBackToTheWindowThatWasKey) {
  auto card = addView({20, 100, 150, 150});
  vx_cardClickedAnimatedWithStart(*card, nullptr, nullptr);
  auto second = std::make_shared<vx::Window>();
  second->makeKeyAndVisible();
  drain();
  wait(0.5);
  EXPECT_TRUE(window_->isUserInteractionEnabled());
  EXPECT_TRUE(second->isUserInteractionEnabled());
}

}  // namespace view_anim_test
