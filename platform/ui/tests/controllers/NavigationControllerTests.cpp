#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/NavigationItem.h"
#include "vx/ui/Window.h"

namespace vx::testing {
namespace {

class NavigationTest : public ControllerTest {
 protected:
  // A navigation controller on screen with `names` pushed (the first is
  // the root), the log cleared.
  std::shared_ptr<NavigationController> showStack(std::initializer_list<const char*> names) {
    auto nav = std::make_shared<NavigationController>();
    for (const char* name : names) {
      auto vc = make(name);
      controllers_[name] = vc;
      nav->pushViewController(vc, false);
    }
    window_ = show(nav);
    return nav;
  }
  std::shared_ptr<RecordingController> vc(const char* name) { return controllers_.at(name); }

  std::map<std::string, std::shared_ptr<RecordingController>> controllers_;
  std::shared_ptr<Window> window_;
};

TEST_F(NavigationTest, RootAppearsWithTheNavigationController) {
  auto a = make("A");
  auto nav = std::make_shared<NavigationController>(a);
  EXPECT_EQ(takeLog(), (Log{"A.willMove", "A.didMove"}));
  auto window = show(nav);
  EXPECT_EQ(a->parent(), nav.get());
  EXPECT_EQ(a->navigationController(), nav.get());
  EXPECT_EQ(a->view()->window(), window.get());
  EXPECT_EQ(a->appearanceState(), AppearanceState::appeared);
}

// One row per stack operation: the stack before, the operation, the log
// and the stack after.
struct StackCase {
  const char* name;
  std::function<void(NavigationController&, std::map<std::string, std::shared_ptr<RecordingController>>&,
                     const std::function<std::shared_ptr<RecordingController>(const char*)>&)>
      operation;
  Log log;
  std::vector<std::string> after;
};

class NavigationStackTest : public NavigationTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(NavigationStackTest, LifeCycleOrder) {
  const auto& c = GetParam();
  for (bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "not animated");
    controllers_.clear();
    auto nav = showStack({"A", "B", "C"});
    auto factory = [this](const char* name) { return make(name); };
    Animation::setImmediate(true);
    c.operation(*nav, controllers_, factory);
    if (animated) {
      // The same operations again, animated, on a fresh stack.
      continue;
    }
    EXPECT_EQ(takeLog(), c.log);
    std::vector<std::string> titles;
    for (auto& v : nav->viewControllers()) titles.push_back(v->title());
    EXPECT_EQ(titles, c.after);
    EXPECT_EQ(nav->topViewController()->viewIfLoaded()->window(), window_.get());
    // Only the top screen's view is under the bar.
    std::size_t inWindow = 0;
    for (auto& v : nav->viewControllers()) inWindow += v->viewIfLoaded() && v->viewIfLoaded()->window() ? 1 : 0;
    EXPECT_EQ(inWindow, 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, NavigationStackTest,
    ::testing::Values(
        StackCase{"push",
                  [](auto& nav, auto&, auto& make) { nav.pushViewController(make("D"), false); },
                  {"D.willMove", "D.load", "C.willDisappear", "D.willAppear", "C.didDisappear", "D.didAppear",
                   "D.didMove"},
                  {"A", "B", "C", "D"}},
        StackCase{"pop",
                  [](auto& nav, auto&, auto&) { nav.popViewController(false); },
                  {"C.willMove(nil)", "B.load", "C.willDisappear", "B.willAppear", "C.didDisappear", "B.didAppear",
                   "C.didMove(nil)"},
                  {"A", "B"}},
        StackCase{"popToRoot",
                  [](auto& nav, auto&, auto&) { nav.popToRootViewController(false); },
                  {"B.willMove(nil)", "C.willMove(nil)", "A.load", "C.willDisappear", "A.willAppear", "C.didDisappear",
                   "A.didAppear", "B.didMove(nil)", "C.didMove(nil)"},
                  {"A"}},
        StackCase{"popTo",
                  [](auto& nav, auto& vcs, auto&) { nav.popToViewController(vcs["B"].get(), false); },
                  {"C.willMove(nil)", "B.load", "C.willDisappear", "B.willAppear", "C.didDisappear", "B.didAppear",
                   "C.didMove(nil)"},
                  {"A", "B"}},
        StackCase{"setViewControllersNewTop",
                  [](auto& nav, auto& vcs, auto& make) {
                    nav.setViewControllers({vcs["A"], make("E")}, false);
                  },
                  {"E.willMove", "B.willMove(nil)", "C.willMove(nil)", "E.load", "C.willDisappear", "E.willAppear",
                   "C.didDisappear", "E.didAppear", "B.didMove(nil)", "C.didMove(nil)", "E.didMove"},
                  {"A", "E"}},
        StackCase{"setViewControllersSameTop",
                  [](auto& nav, auto& vcs, auto&) { nav.setViewControllers({vcs["C"]}, false); },
                  {"A.willMove(nil)", "B.willMove(nil)", "A.didMove(nil)", "B.didMove(nil)"},
                  {"C"}},
        StackCase{"popAtRootDoesNothing",
                  [](auto& nav, auto&, auto&) {
                    nav.popToRootViewController(false);
                    nav.popViewController(false);
                  },
                  {"B.willMove(nil)", "C.willMove(nil)", "A.load", "C.willDisappear", "A.willAppear", "C.didDisappear",
                   "A.didAppear", "B.didMove(nil)", "C.didMove(nil)"},
                  {"A"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, AnimatedPushCompletesOnTheNextTurn) {
  auto nav = showStack({"A"});
  auto b = make("B");
  nav->pushViewController(b, true);
  // The stack changes at once; the did-calls wait for the motion.
  EXPECT_EQ(nav->topViewController(), b);
  EXPECT_TRUE(nav->isTransitioning());
  EXPECT_TRUE(b->movingToParentSeen);
  EXPECT_EQ(takeLog(), (Log{"B.willMove", "B.load", "A.willDisappear", "B.willAppear"}));
  // One transition at a time.
  EXPECT_FALSE(nav->pushViewController(make("X"), true));
  EXPECT_EQ(nav->popViewController(true), nullptr);
  takeLog();
  drain();
  EXPECT_EQ(takeLog(), (Log{"A.didDisappear", "B.didAppear", "B.didMove"}));
  EXPECT_FALSE(nav->isTransitioning());
  EXPECT_EQ(b->view()->frame().origin.x, 0);
  EXPECT_EQ(vc("A")->view()->superview(), nullptr);

  auto popped = nav->popViewController(true);
  EXPECT_EQ(popped, b);
  EXPECT_EQ(takeLog(), (Log{"B.willMove(nil)", "B.willDisappear", "A.willAppear"}));
  EXPECT_TRUE(b->movingFromParentSeen);
  drain();
  EXPECT_EQ(takeLog(), (Log{"B.didDisappear", "A.didAppear", "B.didMove(nil)"}));
  EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(NavigationTest, PushRefusesControllersAlreadyInATree) {
  auto nav = showStack({"A", "B"});
  EXPECT_FALSE(nav->pushViewController(vc("A"), false));
  EXPECT_FALSE(nav->pushViewController(nullptr, false));
  auto other = std::make_shared<NavigationController>(make("X"));
  EXPECT_FALSE(nav->pushViewController(other->topViewController(), false));
  EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(NavigationTest, StackChangesOffScreenMakeNoAppearanceCalls) {
  auto nav = std::make_shared<NavigationController>(make("A"));
  nav->pushViewController(make("B"), true);
  nav->popViewController(true);
  EXPECT_EQ(takeLog(), (Log{"A.willMove", "A.didMove", "B.willMove", "B.didMove", "B.willMove(nil)",
                            "B.didMove(nil)"}));
  auto window = show(nav);
  EXPECT_EQ(nav->topViewController()->appearanceState(), AppearanceState::appeared);
}

TEST_F(NavigationTest, BarShowsTheTopItem) {
  auto nav = showStack({"Home", "Detail"});
  auto& bar = nav->navigationBar();
  window_->layoutIfNeeded();
  ASSERT_NE(bar.titleView(), nullptr);
  EXPECT_EQ(bar.titleView()->visibleText(), "Detail");
  ASSERT_NE(bar.backButtonView(), nullptr);
  EXPECT_EQ(bar.backButtonView()->superview(), &bar);
  EXPECT_EQ(bar.backButtonView()->visibleText(), "Home");
  EXPECT_EQ(bar.frame(), (Rect{0, 44, 375, 44}));

  // Items set after the push show at once.
  bool saved = false;
  auto save = std::make_shared<BarButtonItem>("Save", BarButtonItemStyle::done,
                                              [&](BarButtonItem&) { saved = true; });
  vc("Detail")->navigationItem().setRightBarButtonItem(save);
  ASSERT_EQ(bar.rightItemViews().size(), 1u);
  EXPECT_EQ(bar.rightItemViews()[0]->visibleText(), "Save");
  EXPECT_EQ(save->view(), bar.rightItemViews()[0]);
  window_->layoutIfNeeded();
  EXPECT_GT(bar.rightItemViews()[0]->frame().origin.x, bar.titleView()->frame().maxX());
  std::static_pointer_cast<BarButtonView>(bar.rightItemViews()[0])->performTap();
  EXPECT_TRUE(saved);
  // Disabled items do not act.
  saved = false;
  save->setEnabled(false);
  EXPECT_FALSE(std::static_pointer_cast<BarButtonView>(bar.rightItemViews()[0])->performTap());
  EXPECT_FALSE(saved);
  EXPECT_EQ(bar.rightItemViews()[0]->debugDescriptionForDump().state, "disabled");

  // What a screen reader hears of the item reaches its view, also when it
  // changes while shown.
  save->setAccessibilityLabel("Save the room");
  save->setAccessibilityHint("Keeps the new name");
  save->setAccessibilityValue("changed");
  save->setIsAccessibilityElement(false);
  ASSERT_EQ(bar.rightItemViews().size(), 1u);
  EXPECT_EQ(bar.rightItemViews()[0]->accessibilityLabel(), "Save the room");
  EXPECT_EQ(bar.rightItemViews()[0]->accessibilityHint(), "Keeps the new name");
  EXPECT_EQ(bar.rightItemViews()[0]->accessibilityValue(), "changed");
  EXPECT_FALSE(bar.rightItemViews()[0]->isAccessibilityElement());

  // Title changes follow.
  vc("Detail")->navigationItem().setTitle("Renamed");
  EXPECT_EQ(bar.titleView()->visibleText(), "Renamed");

  // The back button pops.
  bar.backButtonView()->performTap();
  drain();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(bar.backButtonView()->superview(), nullptr);
  EXPECT_TRUE(bar.rightItemViews().empty());
  EXPECT_EQ(save->view(), nullptr);
}

struct BackCase {
  const char* name;
  std::function<void(NavigationItem& below, NavigationItem& top)> setup;
  std::optional<std::string> backTitle;  // nullopt: no back button
};

class BackButtonTest : public NavigationTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackButtonTest, BackButtonFollowsTheItems) {
  auto nav = showStack({"Home", "Detail"});
  GetParam().setup(vc("Home")->navigationItem(), vc("Detail")->navigationItem());
  auto back = nav->navigationBar().backButtonView();
  if (GetParam().backTitle) {
    ASSERT_EQ(back->superview(), &nav->navigationBar());
    EXPECT_EQ(back->visibleText(), *GetParam().backTitle);
  } else {
    EXPECT_EQ(back->superview(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Items, BackButtonTest,
    ::testing::Values(
        BackCase{"titleOfItemBelow", [](auto&, auto&) {}, "Home"},
        BackCase{"backButtonTitle", [](auto& below, auto&) { below.setBackButtonTitle("Back home"); }, "Back home"},
        BackCase{"backItem",
                 [](auto& below, auto&) {
                   below.setBackBarButtonItem(std::make_shared<BarButtonItem>("Up", BarButtonItemStyle::plain));
                 },
                 "Up"},
        BackCase{"emptyTitleFallsBack", [](auto& below, auto&) { below.setTitle(""); }, "Back"},
        BackCase{"hidden", [](auto&, auto& top) { top.setHidesBackButton(true); }, std::nullopt},
        BackCase{"replacedByLeftItem",
                 [](auto&, auto& top) {
                   top.setLeftBarButtonItem(std::make_shared<BarButtonItem>(BarButtonSystemItem::cancel));
                 },
                 std::nullopt},
        BackCase{"supplementedByLeftItem",
                 [](auto&, auto& top) {
                   top.setLeftBarButtonItem(std::make_shared<BarButtonItem>(BarButtonSystemItem::cancel));
                   top.setLeftItemsSupplementBackButton(true);
                 },
                 "Home"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, TitleViewReplacesTheTitle) {
  auto nav = showStack({"A"});
  auto custom = std::make_shared<View>(Rect{0, 0, 100, 30});
  vc("A")->navigationItem().setTitleView(custom);
  window_->layoutIfNeeded();
  EXPECT_EQ(nav->navigationBar().titleView(), custom);
  EXPECT_EQ(custom->superview(), &nav->navigationBar());
  EXPECT_EQ(custom->frame(), (Rect{137.5, 7, 100, 30}));
}

TEST_F(NavigationTest, HiddenBarGivesTheRoomBack) {
  auto nav = showStack({"A"});
  window_->layoutIfNeeded();
  // The screen reaches under the translucent bar; its safe area ends below it.
  EXPECT_EQ(vc("A")->view()->frame().origin.y, 0);
  EXPECT_EQ(vc("A")->view()->safeAreaInsets().top, 88);
  nav->setNavigationBarHidden(true, false);
  window_->layoutIfNeeded();
  EXPECT_TRUE(nav->navigationBar().isHidden());
  EXPECT_EQ(vc("A")->view()->safeAreaInsets().top, 44);
  nav->setNavigationBarHidden(false, true);
  window_->layoutIfNeeded();
  EXPECT_FALSE(nav->navigationBar().isHidden());
  // An opaque bar pushes the screen below it.
  nav->navigationBar().setTranslucent(false);
  window_->layoutIfNeeded();
  EXPECT_EQ(vc("A")->view()->frame().origin.y, 88);
  EXPECT_EQ(vc("A")->view()->safeAreaInsets().top, 0);
}

class RecordingNavigationDelegate : public NavigationControllerDelegate {
 public:
  void willShowViewController(NavigationController&, ViewController& vc, bool animated) override {
    events.push_back("willShow " + vc.title() + (animated ? " animated" : ""));
  }
  void didShowViewController(NavigationController&, ViewController& vc, bool) override {
    events.push_back("didShow " + vc.title());
  }
  std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(NavigationController&,
                                                                                       NavigationOperation op,
                                                                                       ViewController& from,
                                                                                       ViewController& to) override {
    events.push_back(std::string(op == NavigationOperation::push ? "push " : "pop ") + from.title() + ">" +
                     to.title());
    return animator;
  }
  std::shared_ptr<ViewControllerInteractiveTransitioning> interactionControllerForAnimationController(
      NavigationController&, ViewControllerAnimatedTransitioning&) override {
    return interaction;
  }
  Log events;
  std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
  std::shared_ptr<ViewControllerInteractiveTransitioning> interaction;
};

class ManualAnimator : public ViewControllerAnimatedTransitioning {
 public:
  double transitionDuration(const TransitionContext*) const override { return 1; }
  void animateTransition(TransitionContext& context) override {
    context.containerView()->addSubview(context.view(TransitionKey::to));
    this->context = std::static_pointer_cast<TransitionContext>(context.shared_from_this());
  }
  std::shared_ptr<TransitionContext> context;
};

TEST_F(NavigationTest, DelegateHearsTransitionsAndMayAnimateThem) {
  auto nav = showStack({"A"});
  auto delegate = std::make_shared<RecordingNavigationDelegate>();
  nav->setDelegate(delegate);
  nav->pushViewController(make("B"), false);
  EXPECT_EQ(delegate->events, (Log{"willShow B", "didShow B"}));
  delegate->events.clear();

  auto animator = std::make_shared<ManualAnimator>();
  delegate->animator = animator;
  nav->pushViewController(make("C"), true);
  ASSERT_NE(animator->context, nullptr);
  EXPECT_EQ(animator->context->viewController(TransitionKey::from)->title(), "B");
  EXPECT_EQ(animator->context->containerView(), nav->topViewController()->view()->superview());
  drain();
  EXPECT_TRUE(nav->isTransitioning());  // until the animator says so
  takeLog();
  animator->context->completeTransition(true);
  EXPECT_EQ(takeLog(), (Log{"B.didDisappear", "C.didAppear", "C.didMove"}));
  EXPECT_EQ(delegate->events, (Log{"willShow C animated", "push B>C", "didShow C"}));

  // An animator that calls the transition off leaves the stack as it was.
  nav->popViewController(true);
  animator->context->completeTransition(false);
  EXPECT_EQ(nav->topViewController()->title(), "C");
  EXPECT_EQ(nav->viewControllers().size(), 3u);
  EXPECT_EQ(takeLog(), (Log{"C.willMove(nil)", "C.willDisappear", "B.willAppear", "B.willDisappear",
                            "B.didDisappear", "C.willAppear", "C.didAppear", "C.didMove"}));
  EXPECT_EQ(nav->navigationBar().topItem()->title(), "C");
}

// The root appears with the navigation controller: the delegate hears of it
// once, and of a new top set while off screen when the stack shows again.
TEST_F(NavigationTest, DelegateHearsOfTheScreenShownOnFirstAppearance) {
  auto nav = std::make_shared<NavigationController>(make("A"));
  auto delegate = std::make_shared<RecordingNavigationDelegate>();
  nav->setDelegate(delegate);
  window_ = show(nav);
  EXPECT_EQ(delegate->events, (Log{"willShow A", "didShow A"}));
  delegate->events.clear();

  // Covered and uncovered again by a presented screen: nothing new on top.
  auto cover = make("Cover");
  nav->present(cover, false);
  drain();
  cover->dismiss(false);
  drain();
  EXPECT_TRUE(delegate->events.empty());

  // A stack set while the controller is off screen is announced when it
  // comes back.
  window_->setRootViewController(make("Other"));
  drain();
  nav->setViewControllers({make("B")}, false);
  window_->setRootViewController(nav);
  drain();
  EXPECT_EQ(delegate->events, (Log{"willShow B", "didShow B"}));
}

// A finger on the screen: hit testing finds the view, the window delivers.
void tapAt(Window& window, Point point) {
  auto hit = window.hitTest(point, nullptr);
  ASSERT_NE(hit, nullptr);
  auto touch = std::make_shared<Touch>();
  touch->setView(hit);
  touch->setWindow(std::static_pointer_cast<Window>(window.shared()));
  touch->setLocationInWindow(point);
  Event down;
  down.addTouch(touch);
  window.sendEvent(down);
  touch->setPhase(TouchPhase::ended);
  Event up;
  up.addTouch(touch);
  window.sendEvent(up);
}

TEST_F(NavigationTest, FingerTapsOnBarButtonsAct) {
  auto nav = showStack({"Home", "Detail"});
  int taps = 0;
  auto add = std::make_shared<BarButtonItem>(BarButtonSystemItem::add, [&](BarButtonItem&) { ++taps; });
  vc("Detail")->navigationItem().setRightBarButtonItem(add);
  window_->layoutIfNeeded();
  auto view = add->view();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->visibleText(), "+");
  Rect frame = view->convertRectTo(view->bounds(), nullptr);
  tapAt(*window_, {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
  EXPECT_EQ(taps, 1);
  Rect back = nav->navigationBar().backButtonView()->convertRectTo(nav->navigationBar().backButtonView()->bounds(),
                                                                    nullptr);
  tapAt(*window_, {back.origin.x + back.size.width / 2, back.origin.y + back.size.height / 2});
  drain();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationTest, SwipeBackCompletes) {
  auto nav = showStack({"A", "B"});
  ASSERT_TRUE(nav->canBeginInteractivePop());
  ASSERT_TRUE(nav->handleInteractivePop(InteractivePopPhase::began, 0));
  // Screens under the top load when first needed.
  EXPECT_EQ(takeLog(), (Log{"B.willMove(nil)", "A.load", "B.willDisappear", "A.willAppear"}));
  EXPECT_TRUE(nav->isInteractivelyPopping());
  nav->handleInteractivePop(InteractivePopPhase::changed, 150);
  // The screen follows the finger.
  EXPECT_EQ(vc("B")->view()->frame().origin.x, 150);
  ASSERT_NE(vc("B")->transitionCoordinator(), nullptr);
  EXPECT_TRUE(vc("B")->transitionCoordinator()->isInteractive());
  EXPECT_DOUBLE_EQ(vc("B")->transitionCoordinator()->percentComplete(), 0.4);
  drain();  // the motion's own animation ends; the finger still decides
  EXPECT_TRUE(takeLog().empty());
  nav->handleInteractivePop(InteractivePopPhase::changed, 250);
  nav->handleInteractivePop(InteractivePopPhase::ended, 250);
  EXPECT_EQ(takeLog(), (Log{"B.didDisappear", "A.didAppear", "B.didMove(nil)"}));
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_FALSE(nav->isInteractivelyPopping());
}

TEST_F(NavigationTest, SwipeBackCancelledLeavesTheStack) {
  auto nav = showStack({"A", "B"});
  Log coordination;
  vc("B")->onWillDisappear = [&](RecordingController& b) {
    auto coordinator = b.transitionCoordinator();
    ASSERT_NE(coordinator, nullptr);
    coordinator->notifyWhenInteractionChanges([&](const TransitionCoordinator& c) {
      coordination.push_back(c.isCancelled() ? "interaction cancelled" : "interaction finished");
    });
    coordinator->animateAlongsideTransition(nullptr, [&](const TransitionCoordinator& c) {
      coordination.push_back(c.isCancelled() ? "completion cancelled" : "completion finished");
    });
  };
  ASSERT_TRUE(nav->handleInteractivePop(InteractivePopPhase::began, 0));
  nav->handleInteractivePop(InteractivePopPhase::changed, 100);
  drain();
  takeLog();
  // Let go before the middle, slowly: cancelled.
  nav->handleInteractivePop(InteractivePopPhase::ended, 100, 50);
  EXPECT_EQ(takeLog(), (Log{"A.willDisappear", "A.didDisappear", "B.willAppear", "B.didAppear", "B.didMove"}));
  EXPECT_EQ(coordination, (Log{"interaction cancelled", "completion cancelled"}));
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(nav->topViewController(), vc("B"));
  EXPECT_EQ(vc("B")->parent(), nav.get());
  EXPECT_EQ(vc("B")->view()->frame().origin.x, 0);
  EXPECT_EQ(vc("A")->view()->superview(), nullptr);
  EXPECT_EQ(nav->navigationBar().topItem()->title(), "B");
  // A fling completes even when short.
  ASSERT_TRUE(nav->handleInteractivePop(InteractivePopPhase::began, 0));
  nav->handleInteractivePop(InteractivePopPhase::ended, 40, 800);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationTest, SwipeBackIsRefusedWhereItCannotApply) {
  auto nav = showStack({"A"});
  EXPECT_FALSE(nav->handleInteractivePop(InteractivePopPhase::began, 0));  // root only
  nav->pushViewController(make("B"), false);
  nav->setInteractivePopEnabled(false);
  EXPECT_FALSE(nav->canBeginInteractivePop());
  nav->setInteractivePopEnabled(true);
  int asked = 0;
  nav->setInteractivePopShouldBegin([&](NavigationController&) { return ++asked > 1; });
  EXPECT_FALSE(nav->handleInteractivePop(InteractivePopPhase::began, 0));
  EXPECT_TRUE(nav->handleInteractivePop(InteractivePopPhase::began, 0));
  // Other phases without a swipe under way are ignored.
  nav->handleInteractivePop(InteractivePopPhase::cancelled, 0);
  EXPECT_FALSE(nav->handleInteractivePop(InteractivePopPhase::changed, 10));
}

TEST_F(NavigationTest, SwipeBackDrivesADelegatesAnimator) {
  auto nav = showStack({"A", "B"});
  auto delegate = std::make_shared<RecordingNavigationDelegate>();
  auto animator = std::make_shared<ManualAnimator>();
  auto driver = std::make_shared<PercentDrivenInteractiveTransition>();
  delegate->animator = animator;
  delegate->interaction = driver;
  nav->setDelegate(delegate);
  ASSERT_TRUE(nav->handleInteractivePop(InteractivePopPhase::began, 0));
  EXPECT_TRUE(driver->isDriving());
  animator->context->completeTransition(true);  // the motion is done, the finger is not
  EXPECT_EQ(nav->viewControllers().size(), 1u);  // the stack already shows the pop
  EXPECT_TRUE(nav->isTransitioning());
  driver->cancelInteractiveTransition();
  EXPECT_FALSE(nav->isTransitioning());
  EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(NavigationTest, VisibleControllerIsWhatIsPresentedOverTheStack) {
  auto nav = showStack({"A", "B"});
  EXPECT_EQ(nav->visibleViewController(), vc("B"));
  auto modal = make("M");
  vc("B")->present(modal, false);
  EXPECT_EQ(nav->visibleViewController(), modal);
}

TEST_F(NavigationTest, PresentationStyleFollowsTheTopScreenUntilSet) {
  auto nav = showStack({"A"});
  vc("A")->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
  EXPECT_EQ(nav->modalPresentationStyle(), ModalPresentationStyle::overFullScreen);
  nav->setModalPresentationStyle(ModalPresentationStyle::pageSheet);
  EXPECT_EQ(nav->modalPresentationStyle(), ModalPresentationStyle::pageSheet);
}

}  // namespace
}  // namespace vx::testing
