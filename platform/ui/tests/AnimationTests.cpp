#include <gtest/gtest.h>

#include "CoreTestFixture.h"
#include "vx/ui/Animation.h"
#include "vx/ui/View.h"

namespace vx {
namespace {

using testing::UICoreTest;

class AnimationTest : public UICoreTest {};

TEST_F(AnimationTest, ImmediateAppliesAtOnceAndCompletesOnTheNextTurn) {
  auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
  std::vector<bool> done;
  View::animate(0.3, [&] { view->setAlpha(0.5); }, [&done](bool finished) { done.push_back(finished); });
  EXPECT_EQ(view->alpha(), 0.5);
  EXPECT_TRUE(done.empty());  // never inside the call
  drain();
  EXPECT_EQ(done, (std::vector<bool>{true}));
  EXPECT_EQ(Animation::runningCount(), 0u);
}

TEST_F(AnimationTest, SteppingCompletesAfterDelayPlusDuration) {
  Animation::setImmediate(false);
  auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
  std::vector<bool> done;
  View::animate(0.25, 0.1, AnimationOptions::curveEaseOut, [&] { view->setFrame({0, 0, 20, 20}); },
                [&done](bool finished) { done.push_back(finished); });
  EXPECT_EQ(view->frame(), (Rect{0, 0, 20, 20}));  // the model value at once
  EXPECT_TRUE(Animation::isAnimating(view.get(), "frame"));
  auto running = Animation::running();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].delay, 0.1);
  EXPECT_EQ(running[0].duration, 0.25);
  EXPECT_TRUE(hasOption(running[0].options, AnimationOptions::curveEaseOut));
  advance(0.34);
  EXPECT_TRUE(done.empty());
  advance(0.02);
  EXPECT_EQ(done, (std::vector<bool>{true}));
  EXPECT_FALSE(Animation::isAnimating(view.get()));
}

TEST_F(AnimationTest, SpringsAndTheirParametersAreRecorded) {
  Animation::setImmediate(false);
  auto view = std::make_shared<View>();
  View::animateWithSpring(0.5, 0, 0.7, 0.2, AnimationOptions::none, [&] { view->setCenter({5, 5}); });
  auto running = Animation::running();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].kind, AnimationKind::spring);
  EXPECT_EQ(running[0].springDamping, 0.7);
  EXPECT_EQ(running[0].springVelocity, 0.2);
  ASSERT_EQ(running[0].changes.size(), 1u);
  EXPECT_EQ(running[0].changes[0].key, "center");
}

TEST_F(AnimationTest, FinishAllCompletesEverythingNowInStartOrder) {
  Animation::setImmediate(false);
  auto view = std::make_shared<View>();
  std::vector<int> order;
  View::animate(5, [&] { view->setAlpha(0); }, [&order](bool) { order.push_back(1); });
  View::animate(1, [&] { view->setCenter({1, 1}); }, [&order](bool) { order.push_back(2); });
  EXPECT_EQ(Animation::finishAll(), 2u);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  advance(10);
  EXPECT_EQ(order.size(), 2u);  // no second completion
}

TEST_F(AnimationTest, AnimatingAPropertyAgainEndsTheEarlierAnimationUnfinished) {
  Animation::setImmediate(false);
  auto view = std::make_shared<View>();
  std::vector<std::string> log;
  View::animate(1, [&] { view->setAlpha(0); }, [&log](bool f) { log.push_back(f ? "first done" : "first cut"); });
  View::animate(1, [&] { view->setAlpha(1); }, [&log](bool f) { log.push_back(f ? "second done" : "second cut"); });
  drain();
  EXPECT_EQ(log, (std::vector<std::string>{"first cut"}));
  advance(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first cut", "second done"}));
}

TEST_F(AnimationTest, AnAnimationWithOtherPropertiesLeftKeepsRunning) {
  Animation::setImmediate(false);
  auto view = std::make_shared<View>();
  int firstCalls = 0;
  View::animate(1, [&] {
    view->setAlpha(0);
    view->setCenter({3, 3});
  }, [&firstCalls](bool finished) { firstCalls += finished ? 1 : 100; });
  View::animate(1, [&] { view->setAlpha(1); });
  drain();
  EXPECT_EQ(firstCalls, 0);
  advance(1);
  EXPECT_EQ(firstCalls, 1);
}

TEST_F(AnimationTest, RemovingLayerAnimationsCancelsViewAnimations) {
  Animation::setImmediate(false);
  auto view = std::make_shared<View>();
  std::vector<bool> done;
  View::animate(1, [&] { view->setAlpha(0); }, [&done](bool f) { done.push_back(f); });
  view->layer().removeAllAnimations();
  EXPECT_EQ(done, (std::vector<bool>{false}));
}

TEST_F(AnimationTest, WithoutAnimationNothingIsRecordedButCompletionsStillCome) {
  Animation::setImmediate(false);
  auto view = std::make_shared<View>();
  View::performWithoutAnimation([&] { View::animate(1, [&] { view->setAlpha(0.2); }); });
  EXPECT_EQ(view->alpha(), 0.2);
  EXPECT_FALSE(Animation::isAnimating(view.get()));
  int calls = 0;
  View::setAnimationsEnabled(false);
  View::animate(1, [&] { view->setAlpha(0.3); }, [&calls](bool) { ++calls; });
  View::setAnimationsEnabled(true);
  EXPECT_EQ(calls, 0);
  drain();  // disabled animations end on the next turn whatever the mode
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimationTest, ChangesOutsideBlocksAreNotAnimations) {
  auto view = std::make_shared<View>();
  view->setAlpha(0.4);
  EXPECT_EQ(Animation::runningCount(), 0u);
  EXPECT_FALSE(Animation::isInsideAnimationBlock());
}

TEST_F(AnimationTest, EndlessRepeatsRunUntilFinished) {
  Animation::setImmediate(false);
  auto view = std::make_shared<View>();
  int calls = 0;
  View::animate(0.5, 0, AnimationOptions::repeat | AnimationOptions::autoreverse, [&] { view->setAlpha(0); },
                [&calls](bool) { ++calls; });
  advance(60);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Animation::finishAll(), 1u);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimationTest, TransitionReplacesTheViewAtOnce) {
  auto parent = std::make_shared<View>();
  auto before = std::make_shared<View>(), after = std::make_shared<View>(), top = std::make_shared<View>();
  parent->addSubview(before);
  parent->addSubview(top);
  bool done = false;
  View::transition(before, after, 0.3, AnimationOptions::transitionCrossDissolve, [&done](bool) { done = true; });
  EXPECT_EQ(before->superview(), nullptr);
  EXPECT_EQ(parent->subviews()[0], after);  // in the place of the old one
  drain();
  EXPECT_TRUE(done);

  View::transition(after, before, 0.3, AnimationOptions::showHideTransitionViews);
  EXPECT_TRUE(after->isHidden());
}

TEST_F(AnimationTest, KeyframesAreOneAnimation) {
  Animation::setImmediate(false);
  auto view = std::make_shared<View>();
  View::animateKeyframes(1, 0, AnimationOptions::none, [&] {
    View::addKeyframe(0, 0.5, [&] { view->setAlpha(0.5); });
    View::addKeyframe(0.5, 0.5, [&] { view->setAlpha(1); });
  });
  auto running = Animation::running();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].kind, AnimationKind::keyframes);
  EXPECT_EQ(view->alpha(), 1.0);
}

TEST_F(AnimationTest, ACompletionMayStartTheNextAnimation) {
  auto view = std::make_shared<View>();
  std::vector<int> steps;
  View::animate(0.2, [&] { view->setAlpha(0); }, [&](bool) {
    steps.push_back(1);
    View::animate(0.2, [&] { view->setAlpha(1); }, [&](bool) { steps.push_back(2); });
  });
  drain();
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace vx
