#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviDelegateProxy.h"
#include "vx/ui/NavigationItem.h"
#include "vx/ui/PanGestureRecognizer.h"

namespace proxy_transition_test {

using navi_render_support::HookScreen;

// The owner's delegate: records what reaches it and may give an animator.
class OwnerDelegate : public vx::NavigationControllerDelegate {
 public:
  void willShowViewController(vx::NavigationController&, vx::ViewController& controller, bool) override {
    willShow.push_back(controller.title());
  }
  void didShowViewController(vx::NavigationController&, vx::ViewController& controller, bool) override {
    didShow.push_back(controller.title());
  }
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animationControllerForOperation(
      vx::NavigationController&, vx::NavigationOperation, vx::ViewController&, vx::ViewController&) override {
    ++animatorQuestions;
    return animator;
  }
  std::vector<std::string> willShow, didShow;
  int animatorQuestions = 0;
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animator;
};

// An animator that jumps to the end and counts its runs.
class JumpAnimator : public vx::ViewControllerAnimatedTransitioning {
 public:
  double transitionDuration(const vx::TransitionContext*) const override { return 0.2; }
  void animateTransition(vx::TransitionContext& context) override {
    ++runs;
    auto to = context.viewController(vx::TransitionKey::to);
    if (auto view = context.view(vx::TransitionKey::to)) view->setFrame(context.finalFrame(to.get()));
    context.completeTransition(true);
  }
  int runs = 0;
};

class ProxyTransition : public navi_render_support::RenderFixture {
 protected:
  // A (blue bar, its own right item) with B (red bar, its own right item)
  // pushed on top.
  std::shared_ptr<VXAppNavigationController> twoScreens() {
    a_ = std::make_shared<HookScreen>("A");
    b_ = std::make_shared<HookScreen>("B");
    setVx_topBarBackgroundColor(*a_, vx::Color::blue());
    setVx_topBarRightItem(*a_, VXNaviBarItem::itemWithTitle("A-share"));
    setVx_topBarBackgroundColor(*b_, vx::Color::red());
    setVx_topBarSeparatorColor(*b_, vx::Color::green());
    setVx_topBarRightItem(*b_, VXNaviBarItem::itemWithTitle("B-edit"));
    auto nav = show(a_);
    EXPECT_TRUE(nav->pushViewController(b_, true));
    idle();
    return nav;
  }
  // The colour the bar shows.
  vx::Color barColor(VXAppNavigationController& nav) { return nav.naviBar().backgroundColorView()->backgroundColor(); }

  std::shared_ptr<HookScreen> a_, b_;
};

TEST_F(ProxyTransition, PushAndPopBringEachScreensOwnBar) {
  auto nav = twoScreens();
  EXPECT_EQ(barColor(*nav), vx::Color::red());
  EXPECT_TRUE(driver_.isShowing("B-edit"));
  EXPECT_FALSE(driver_.isShowing("A-share"));
  ASSERT_NE(nav->popViewController(true), nullptr);
  idle();
  EXPECT_EQ(barColor(*nav), vx::Color::blue());
  EXPECT_TRUE(driver_.isShowing("A-share"));
  EXPECT_FALSE(driver_.isShowing("B-edit"));
}

TEST_F(ProxyTransition, AnimatedPushReportsTheTransitionToTheIncomingScreen) {
  auto a = std::make_shared<HookScreen>("A");
  auto b = std::make_shared<HookScreen>("B");
  b->hooks = {VXNaviScreenHook::transitionPrepare, VXNaviScreenHook::transitioning,
              VXNaviScreenHook::transitionFinish};
  auto nav = show(a);
  nav->pushViewController(b, true);
  idle();
  EXPECT_EQ(b->events, (std::vector<std::string>{"prepare", "transitioning", "finish"}));
}

TEST_F(ProxyTransition, CancelledSwipeBackPutsTheTopScreensBarBack) {
  auto nav = twoScreens();
  a_->hooks = {VXNaviScreenHook::transitionFinish};
  // A short, slow drag from the left edge: the pop starts and is cancelled.
  ASSERT_TRUE(driver_.pan({2, 300}, {60, 300}, 1.0, 10).ok());
  idle();
  EXPECT_EQ(a_->events, std::vector<std::string>{"finish(cancelled)"}) << "the pop began and was called off";
  EXPECT_EQ(nav->topViewController(), b_);
  EXPECT_EQ(barColor(*nav), vx::Color::red());
  EXPECT_TRUE(driver_.isShowing("B-edit"));
  EXPECT_EQ(nav->naviBar().separatorView()->backgroundColor(), vx::Color::green()) << "separator back too";

  // A full swipe goes back.
  ASSERT_TRUE(driver_.swipeBack().ok());
  idle();
  EXPECT_EQ(nav->topViewController(), a_);
  EXPECT_EQ(barColor(*nav), vx::Color::blue());
  EXPECT_TRUE(driver_.isShowing("A-share"));
}

TEST_F(ProxyTransition, FullScreenSwipeBackForScreensThatAskForIt) {
  auto nav = twoScreens();
  setVx_topBarPopGestureType(*b_, 2);
  EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled()) << "edge swipe off";
  EXPECT_TRUE(nav->fullScreenPopGestureRecognizer()->isEnabled());

  b_->hooks = {VXNaviScreenHook::popGestureShouldBegin};
  b_->allowPop = false;
  (void)driver_.pan({150, 300}, {360, 300}, 0.3, 10);
  idle();
  EXPECT_EQ(nav->topViewController(), b_) << "the screen refuses";

  b_->allowPop = true;
  // A short, slow pan from the middle starts the pop and calls it off.
  ASSERT_TRUE(driver_.pan({150, 300}, {200, 300}, 1.0, 10).ok());
  idle();
  EXPECT_EQ(nav->topViewController(), b_);
  EXPECT_EQ(barColor(*nav), vx::Color::red()) << "the bar comes back";
  EXPECT_TRUE(driver_.isShowing("B-edit"));
  ASSERT_TRUE(driver_.pan({150, 300}, {360, 300}, 0.3, 10).ok());
  idle();
  EXPECT_EQ(nav->topViewController(), a_) << "a pan from the middle pops";
  EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled()) << "nothing to go back to on the root";
  EXPECT_FALSE(nav->fullScreenPopGestureRecognizer()->isEnabled());
}

TEST_F(ProxyTransition, OwnersDelegateChoosesTheAnimatorAndHearsTheShows) {
  auto owner = std::make_shared<OwnerDelegate>();
  auto animator = std::make_shared<JumpAnimator>();
  owner->animator = animator;
  auto a = std::make_shared<HookScreen>("A");
  auto b = std::make_shared<HookScreen>("B");
  setVx_topBarBackgroundColor(*b, vx::Color::red());
  auto nav = show(a);
  nav->setDelegate(owner);
  EXPECT_TRUE(std::dynamic_pointer_cast<VXNaviDelegateProxy>(nav->delegate()));
  nav->pushViewController(b, true);
  idle();
  EXPECT_EQ(animator->runs, 1) << "the owner's animator moves the screens";
  EXPECT_EQ(owner->willShow, std::vector<std::string>{"B"});
  EXPECT_EQ(owner->didShow, std::vector<std::string>{"B"});
  EXPECT_EQ(barColor(*nav), vx::Color::red()) << "and the bar follows";

  // A screen that does not render: did-show only.
  auto bare = std::make_shared<vx::ViewController>();
  bare->setTitle("Bare");
  setVx_enableVXNaviRender(*bare, false);
  nav->pushViewController(bare, true);
  idle();
  EXPECT_EQ(owner->willShow, std::vector<std::string>{"B"});
  EXPECT_EQ(owner->didShow, (std::vector<std::string>{"B", "Bare"}));
  EXPECT_EQ(barColor(*nav), vx::Color::red()) << "the bar keeps the last rendered look";

  owner->animator = nullptr;
  nav->popViewController(true);
  idle();
  EXPECT_EQ(nav->topViewController(), b) << "the platform's own slide without an animator";
  EXPECT_EQ(barColor(*nav), vx::Color::red());
}

TEST_F(ProxyTransition, EdgeSwipeAsksTheScreenFirst) {
  auto nav = twoScreens();
  b_->hooks = {VXNaviScreenHook::popGestureShouldBegin};
  b_->allowPop = false;
  (void)driver_.swipeBack();
  idle();
  EXPECT_EQ(nav->topViewController(), b_) << "the screen refuses";
  b_->allowPop = true;
  ASSERT_TRUE(driver_.swipeBack().ok());
  idle();
  EXPECT_EQ(nav->topViewController(), a_);
}

TEST_F(ProxyTransition, SharedAppearanceDrivesEveryBarDrawnLater) {
  auto& appearance = VXNaviBarAppearance::shareAppearance();
  appearance.setNaviBarBackgroundColor(vx::Color::yellow());
  auto a = std::make_shared<HookScreen>("A");
  auto nav = show(a);
  EXPECT_EQ(barColor(*nav), vx::Color::yellow());
  appearance.setNaviBarBackgroundColor(vx::Color::purple());
  appearance.setNaviBarSeparatorColor(vx::Color::orange());
  auto b = std::make_shared<HookScreen>("B");
  nav->pushViewController(b, true);
  idle();
  EXPECT_EQ(barColor(*nav), vx::Color::purple()) << "the next bar drawn takes the changed appearance";
  EXPECT_EQ(nav->naviBar().separatorView()->backgroundColor(), vx::Color::orange());
  auto own = std::make_shared<VXNaviBarAppearance>();
  own->setNaviBarBackgroundColor(vx::Color::cyan());
  nav->setNaviApperance(own);
  auto c = std::make_shared<HookScreen>("C");
  nav->pushViewController(c, false);
  idle();
  EXPECT_EQ(barColor(*nav), vx::Color::cyan()) << "a controller's own appearance wins over the shared one";
}

TEST_F(ProxyTransition, ProxyOfAGoneDelegateForwardsNothing) {
  auto nav = std::make_shared<vx::NavigationController>(std::make_shared<HookScreen>("Root"));
  auto owner = std::make_shared<OwnerDelegate>();
  vx_navi_swiz_setDelegate(*nav, owner);
  auto proxy = vx_navi_swiz_delegate(*nav);
  ASSERT_TRUE(proxy);
  owner.reset();
  auto screen = std::make_shared<HookScreen>("X");
  proxy->didShowViewController(*nav, *screen, false);
  auto& controller = *screen;
  EXPECT_EQ(proxy->animationControllerForOperation(*nav, vx::NavigationOperation::push, controller, controller),
            nullptr);
  EXPECT_EQ(vx_navi_swiz_delegate(*nav), proxy) << "stays installed";
}

}  // namespace proxy_transition_test

namespace proxy_transition_gesture_test {

using navi_render_support::HookScreen;

class PopGestureTypes : public navi_render_support::RenderFixture {};

TEST_F(PopGestureTypes, EachTypeTurnsOnItsOwnGesture) {
  struct Case {
    std::uint64_t type;
    bool edge;
    bool fullScreen;
  };
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
  auto root = std::make_shared<HookScreen>("Root");
  auto nav = show(root);
  auto top = std::make_shared<HookScreen>("Top");
  nav->pushViewController(top, false);
  idle();
  for (const auto& test : cases) {
    setVx_topBarPopGestureType(*top, test.type);
    EXPECT_EQ(nav->interactivePopGestureRecognizer()->isEnabled(), test.edge) << "type " << test.type;
    EXPECT_EQ(nav->fullScreenPopGestureRecognizer()->isEnabled(), test.fullScreen) << "type " << test.type;
  }
  // An inherited type reaches the screens above.
  setVx_naviBarPopGestureType(*root, 2);
  auto third = std::make_shared<HookScreen>("Third");
  nav->pushViewController(third, false);
  idle();
  EXPECT_TRUE(nav->fullScreenPopGestureRecognizer()->isEnabled());
}

TEST_F(PopGestureTypes, PlainControllerOffersTheEdgeSwipeForAnyTypeButZeroWithoutAsking) {
  auto root = std::make_shared<HookScreen>("Root");
  auto top = std::make_shared<HookScreen>("Top");
  top->hooks = {VXNaviScreenHook::popGestureShouldBegin};
  top->allowPop = false;
  auto nav = std::make_shared<vx::NavigationController>(root);
  nav->setViewControllers({root, top});
  auto edge = nav->interactivePopGestureRecognizer();
  ASSERT_TRUE(edge);
  setVx_topBarPopGestureType(*top, 3);
  EXPECT_TRUE(edge->isEnabled());
  EXPECT_TRUE(vx_naviGestureShouldBegin(*nav, edge.get())) << "type 3: the screen is not asked";
  setVx_topBarPopGestureType(*top, 1);
  EXPECT_FALSE(vx_naviGestureShouldBegin(*nav, edge.get())) << "type 1: the screen refuses";
  ASSERT_TRUE(edge->delegate());
  EXPECT_FALSE(edge->delegate()->gestureRecognizerShouldBegin(*edge)) << "through the gesture's proxy delegate";
  setVx_topBarPopGestureType(*top, 0);
  EXPECT_FALSE(edge->isEnabled());
}

class BackItemTaps : public navi_render_support::RenderFixture {};

TEST_F(BackItemTaps, TappingTheRenderedBackItemGoesBackAndTheBarFollows) {
  auto a = std::make_shared<HookScreen>("A");
  auto b = std::make_shared<HookScreen>("B");
  setVx_topBarBackgroundColor(*a, vx::Color::blue());
  setVx_topBarBackgroundColor(*b, vx::Color::red());
  auto nav = show(a);
  nav->pushViewController(b, true);
  idle();
  ASSERT_TRUE(driver_.findById("vx_back")) << "a pushed screen shows its back item";
  ASSERT_TRUE(driver_.tap("vx_back").ok());
  idle();
  EXPECT_EQ(nav->topViewController(), a);
  EXPECT_EQ(nav->naviBar().backgroundColorView()->backgroundColor(), vx::Color::blue());
  EXPECT_FALSE(driver_.findById("vx_back")) << "the root shows no back item";
}

}  // namespace proxy_transition_gesture_test
