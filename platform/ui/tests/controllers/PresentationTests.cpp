#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "vx/ui/PresentationController.h"
#include "vx/ui/Window.h"

namespace vx::testing {
namespace {

using PresentationTest = ControllerTest;

struct StyleCase {
  ModalPresentationStyle style;
  bool presenterLeaves;  // the presenter disappears and its view leaves the window
};

class PresentationStyleTest : public ControllerTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(PresentationStyleTest, PresentAndDismissLifeCycle) {
  const StyleCase& c = GetParam();
  auto a = make("A");
  auto window = show(a);
  auto b = make("B");
  b->setModalPresentationStyle(c.style);
  bool presented = false;
  a->present(b, false, [&] { presented = true; });
  EXPECT_TRUE(presented);
  if (c.presenterLeaves) {
    EXPECT_EQ(takeLog(), (Log{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(a->view()->window(), nullptr);
  } else {
    EXPECT_EQ(takeLog(), (Log{"B.load", "B.willAppear", "B.didAppear"}));
    EXPECT_EQ(a->view()->window(), window.get());
  }
  EXPECT_EQ(b->view()->window(), window.get());
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(b->presentingViewController(), a);
  EXPECT_TRUE(b->beingPresentedSeen);
  EXPECT_FALSE(b->isBeingPresented());

  bool dismissed = false;
  b->dismiss(false, [&] { dismissed = true; });
  EXPECT_TRUE(dismissed);
  if (c.presenterLeaves) {
    EXPECT_EQ(takeLog(), (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
  } else {
    EXPECT_EQ(takeLog(), (Log{"B.willDisappear", "B.didDisappear"}));
  }
  EXPECT_TRUE(b->beingDismissedSeen);
  EXPECT_EQ(a->view()->window(), window.get());
  EXPECT_EQ(b->view()->window(), nullptr);
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(b->presentingViewController(), nullptr);
  // Only the presenter's view is left in the window.
  EXPECT_EQ(window->subviews().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Styles, PresentationStyleTest,
                         ::testing::Values(StyleCase{ModalPresentationStyle::fullScreen, true},
                                           StyleCase{ModalPresentationStyle::pageSheet, false},
                                           StyleCase{ModalPresentationStyle::automatic, false},
                                           StyleCase{ModalPresentationStyle::overFullScreen, false},
                                           StyleCase{ModalPresentationStyle::custom, false}));

TEST_F(PresentationTest, AnimatedPresentationEndsOnTheNextTurn) {
  auto a = make("A");
  auto window = show(a);
  auto b = make("B");
  b->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
  bool done = false;
  a->present(b, true, [&] { done = true; });
  EXPECT_EQ(takeLog(), (Log{"B.load", "A.willDisappear", "B.willAppear"}));
  EXPECT_FALSE(done);
  EXPECT_TRUE(b->isBeingPresented());
  ASSERT_NE(b->transitionCoordinator(), nullptr);
  EXPECT_TRUE(b->transitionCoordinator()->isAnimated());
  drain();
  EXPECT_EQ(takeLog(), (Log{"A.didDisappear", "B.didAppear"}));
  EXPECT_TRUE(done);
  EXPECT_EQ(b->transitionCoordinator(), nullptr);

  a->dismiss(true);
  EXPECT_EQ(takeLog(), (Log{"B.willDisappear", "A.willAppear"}));
  drain();
  EXPECT_EQ(takeLog(), (Log{"B.didDisappear", "A.didAppear"}));
}

TEST_F(PresentationTest, SheetSitsBelowTheTopSafeArea) {
  auto a = make("A");
  auto window = show(a);
  auto b = make("B");
  a->present(b, false);
  EXPECT_EQ(b->presentationController()->presentationStyle(), ModalPresentationStyle::pageSheet);
  EXPECT_EQ(b->view()->frame().origin.y, 54);
  EXPECT_EQ(b->view()->frame().maxY(), window->bounds().maxY());
}

TEST_F(PresentationTest, RefusedPresentationsDoNothing) {
  auto a = make("A");
  auto window = show(a);
  auto b = make("B");
  auto c = make("C");
  a->present(b, false);
  takeLog();
  bool ran = false;
  // A presenter that already presents.
  a->present(c, false, [&] { ran = true; });
  // A controller already presented.
  b->present(b, false, [&] { ran = true; });
  // From a controller not on screen.
  auto offscreen = make("D");
  offscreen->present(make("E"), false, [&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_EQ(c->presentingViewController(), nullptr);
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(PresentationTest, DismissingFromTheBottomTakesTheWholeChain) {
  auto a = make("A");
  auto window = show(a);
  auto b = make("B");
  auto c = make("C");
  b->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
  c->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
  a->present(b, false);
  b->present(c, false);
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(b->presentedViewController(), c);
  EXPECT_EQ(c->presentingViewController(), b);
  takeLog();
  bool done = false;
  a->dismiss(false, [&] { done = true; });
  EXPECT_TRUE(done);
  // C goes at once; B was already off screen under C, so it makes no calls.
  EXPECT_EQ(takeLog(), (Log{"C.willDisappear", "C.didDisappear", "A.willAppear", "A.didAppear"}));
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(b->presentedViewController(), nullptr);
  EXPECT_EQ(window->subviews().size(), 1u);
  EXPECT_EQ(a->view()->window(), window.get());
}

TEST_F(PresentationTest, ChildPresentsThroughItsRootAndDismissesItself) {
  auto root = make("R");
  auto child = make("C");
  root->addChild(child);
  root->view()->addSubview(child->view());
  auto window = show(root);
  auto b = make("B");
  child->present(b, false);
  // The root of the child's tree presents.
  EXPECT_EQ(root->presentedViewController(), b);
  EXPECT_EQ(child->presentedViewController(), b);
  EXPECT_EQ(b->presentingViewController(), root);
  // A child of the presented controller dismisses its presented ancestor.
  auto inner = make("I");
  b->addChild(inner);
  inner->dismiss(false);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, CurrentContextPresentsOverTheDefiningController) {
  auto root = make("R");
  auto context = make("X");
  root->addChild(context);
  root->view()->addSubview(context->view());
  context->view()->setFrame({0, 100, 375, 300});
  context->setDefinesPresentationContext(true);
  auto window = show(root);
  auto b = make("B");
  b->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
  context->present(b, false);
  EXPECT_EQ(b->presentingViewController(), context);
  EXPECT_EQ(b->view()->convertRectTo(b->view()->bounds(), nullptr), (Rect{0, 100, 375, 300}));
  // Over the context: the root stays on screen and makes no calls.
  EXPECT_EQ(takeLog(), (Log{"B.load", "B.willAppear", "B.didAppear"}));
}

TEST_F(PresentationTest, DismissWithNothingPresentedRunsCompletion) {
  auto a = make("A");
  bool done = false;
  a->dismiss(true, [&] { done = true; });
  EXPECT_TRUE(done);
}

class RecordingAnimator : public ViewControllerAnimatedTransitioning {
 public:
  double transitionDuration(const TransitionContext*) const override { return 0.5; }
  void animateTransition(TransitionContext& context) override {
    ++runs;
    last = std::static_pointer_cast<TransitionContext>(context.shared_from_this());
  }
  void animationEnded(bool completed) override { ended.push_back(completed); }
  int runs = 0;
  std::shared_ptr<TransitionContext> last;
  std::vector<bool> ended;
};

class CustomTransitions : public ViewControllerTransitioningDelegate {
 public:
  std::shared_ptr<RecordingAnimator> animator = std::make_shared<RecordingAnimator>();
  std::shared_ptr<PresentationController> presentation;
  std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForPresented(ViewController&, ViewController&,
                                                                                       ViewController&) override {
    return animator;
  }
  std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForDismissed(ViewController&) override {
    return animator;
  }
  std::shared_ptr<PresentationController> presentationController(const std::shared_ptr<ViewController>& presented,
                                                                 const std::shared_ptr<ViewController>& presenting,
                                                                 ViewController*) override {
    presentation = std::make_shared<HalfHeight>(presented, presenting);
    return presentation;
  }
  class HalfHeight : public PresentationController {
   public:
    using PresentationController::PresentationController;
    Rect frameOfPresentedViewInContainerView() const override {
      Rect b = containerView()->bounds();
      return {0, b.height() / 2, b.width(), b.height() / 2};
    }
  };
};

TEST_F(PresentationTest, CustomAnimatorAndPresentationControllerDriveTheTransition) {
  auto a = make("A");
  auto window = show(a);
  auto delegate = std::make_shared<CustomTransitions>();
  auto b = make("B");
  b->setModalPresentationStyle(ModalPresentationStyle::custom);
  b->setTransitioningDelegate(delegate);
  bool done = false;
  a->present(b, true, [&] { done = true; });
  ASSERT_EQ(delegate->animator->runs, 1);
  auto context = delegate->animator->last;
  EXPECT_EQ(context->viewController(TransitionKey::to), b);
  EXPECT_EQ(context->viewController(TransitionKey::from), a);
  EXPECT_EQ(context->finalFrame(b.get()), (Rect{0, 406, 375, 406}));
  EXPECT_EQ(context->duration(), 0.5);
  drain();
  EXPECT_FALSE(done);  // the animator has not finished
  context->completeTransition(true);
  EXPECT_TRUE(done);
  EXPECT_EQ(delegate->animator->ended, (std::vector<bool>{true}));
  EXPECT_EQ(b->presentationController(), delegate->presentation);

  // A dismissal the animator calls off leaves the presented screen up.
  takeLog();
  b->dismiss(true);
  delegate->animator->last->completeTransition(false);
  EXPECT_EQ(takeLog(), (Log{"B.willDisappear", "B.willAppear", "B.didAppear"}));
  EXPECT_EQ(a->presentedViewController(), b);
}

TEST_F(PresentationTest, CoordinatorRunsAlongsideWorkAndCompletions) {
  auto a = make("A");
  auto window = show(a);
  auto b = make("B");
  Log events;
  b->onWillAppear = [&](RecordingController& vc) {
    auto coordinator = vc.transitionCoordinator();
    ASSERT_NE(coordinator, nullptr);
    coordinator->animateAlongsideTransition([&](const TransitionCoordinator&) { events.push_back("alongside"); },
                                            [&](const TransitionCoordinator& c) {
                                              events.push_back(c.isCancelled() ? "cancelled" : "completed");
                                            });
  };
  a->present(b, true, [&] { events.push_back("presented"); });
  EXPECT_EQ(events, (Log{"alongside"}));
  drain();
  EXPECT_EQ(events, (Log{"alongside", "completed", "presented"}));
}

}  // namespace
}  // namespace vx::testing
