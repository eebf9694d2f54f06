#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviDelegateProxy.h"
#include "vx/ui/NavigationItem.h"

namespace hook_refresh_test {

using navi_render_support::HookScreen;

class HookRefresh : public navi_render_support::RenderFixture {};

bool hasRightItems(vx::ViewController& screen) { return !screen.navigationItem().rightBarButtonItems().empty(); }

TEST_F(HookRefresh, ItemRequestsOfOneTurnAreAppliedOnceAfterIt) {
  auto a = std::make_shared<HookScreen>("A");
  auto nav = show(a);
  setVx_topBarRightItem(*a, VXNaviBarItem::itemWithTitle("Share"));
  setVx_topBarItemsNormalTintColor(*a, vx::Color::red());
  EXPECT_FALSE(hasRightItems(*a)) << "not before the turn ends";
  idle();
  EXPECT_TRUE(hasRightItems(*a));
  EXPECT_TRUE(driver_.isShowing("Share"));
  auto shown = a->navigationItem().rightBarButtonItems();
  idle();
  EXPECT_EQ(a->navigationItem().rightBarButtonItems(), shown) << "nothing rebuilt on a later turn";
}

TEST_F(HookRefresh, TwoControllersAskingInOneTurnBothGetTheirItems) {
  auto a = std::make_shared<HookScreen>("A");
  show(a);
  auto other = std::make_shared<HookScreen>("Other");
  auto otherNav = VXAppNavigationController::initWithRootViewController(other);
  auto otherWindow = std::make_shared<vx::Window>();
  otherWindow->setRootViewController(otherNav);
  otherWindow->makeKeyAndVisible();
  idle();
  setVx_topBarRightItem(*a, VXNaviBarItem::itemWithTitle("One"));
  setVx_topBarRightItem(*other, VXNaviBarItem::itemWithTitle("Two"));
  idle();
  EXPECT_TRUE(hasRightItems(*a));
  EXPECT_TRUE(hasRightItems(*other)) << "a request of another controller in the same turn is not lost";
}

TEST_F(HookRefresh, RequestsDuringAnAnimatedPushWaitForItsEnd) {
  auto a = std::make_shared<HookScreen>("A");
  auto b = std::make_shared<HookScreen>("B");
  auto nav = show(a);
  ASSERT_TRUE(nav->pushViewController(b, true));
  EXPECT_TRUE(vx_inPushAnimation(*nav));
  setVx_topBarRightItem(*b, VXNaviBarItem::itemWithTitle("Later"));
  setVx_topBarRightItem(*b, VXNaviBarItem::itemWithTitle("Latest"));
  EXPECT_EQ(vx_pushFinishRefresh(*nav), std::vector<std::string>{"vx_refreshRightItem"}) << "recorded once";
  EXPECT_FALSE(hasRightItems(*b));
  idle();
  EXPECT_FALSE(vx_inPushAnimation(*nav));
  EXPECT_TRUE(vx_pushFinishRefresh(*nav).empty());
  idle();
  EXPECT_TRUE(driver_.isShowing("Latest"));
}

TEST_F(HookRefresh, GateOfPlainAndApplicationControllers) {
  auto plainRoot = std::make_shared<vx::ViewController>();
  auto plain = std::make_shared<vx::NavigationController>(plainRoot);
  EXPECT_TRUE(vx_refreshEnable(*plain)) << "one screen: open whatever it renders";
  setVx_refreshEnable(*plain, false);
  EXPECT_TRUE(vx_refreshEnable(*plain));
  auto plainTop = std::make_shared<vx::ViewController>();
  plain->setViewControllers({plainRoot, plainTop});
  EXPECT_FALSE(vx_refreshEnable(*plain)) << "two screens, top does not render";
  setVx_enableVXNaviRender(*plainTop, true);
  EXPECT_FALSE(vx_refreshEnable(*plain)) << "then the stored flag";
  setVx_refreshEnable(*plain, true);
  EXPECT_TRUE(vx_refreshEnable(*plain));

  auto a = std::make_shared<HookScreen>("A");
  auto nav = show(a);
  EXPECT_TRUE(vx_refreshEnable(*nav));
  EXPECT_EQ(nav->popViewController(true), nullptr) << "nothing to pop";
  EXPECT_TRUE(vx_refreshEnable(*nav)) << "a refused pop leaves the gate open";
  setVx_topBarRightItem(*a, VXNaviBarItem::itemWithTitle("Still"));
  idle();
  EXPECT_TRUE(driver_.isShowing("Still"));
}

TEST_F(HookRefresh, AlphaVetoKeepsTheScreensAlpha) {
  auto a = std::make_shared<HookScreen>("A");
  auto nav = show(a);
  setVx_topBarHidden(*a, true);
  EXPECT_NEAR(nav->navigationBar().alpha(), 0.001, 1e-9) << "hidden by alpha";
  struct Case {
    const char* what;
    bool useAlpha;
    double alpha;
    bool taken;
  };
  const Case cases[] = {
      {"an alpha the screen does not want", true, 1, false},
      {"the expected alpha", true, 0.005, true},
      {"a screen that hides without alpha takes any", false, 0.7, true},
  };
  for (const auto& test : cases) {
    setVx_topBarUseAlphaInsteadHidden(*a, test.useAlpha);
    EXPECT_EQ(vx_naviBarShouldSetAlpha(*nav, test.alpha), test.taken) << test.what;
  }
  setVx_topBarUseAlphaInsteadHidden(*a, true);
  setVx_topBarHidden(*a, true);
  EXPECT_FALSE(vx_naviSetBarAlpha(*nav, 1));
  EXPECT_NEAR(nav->navigationBar().alpha(), 0.001, 1e-9);
  setVx_enableVXNaviRender(*a, false);
  EXPECT_TRUE(vx_naviSetBarAlpha(*nav, 1)) << "a screen that does not render vetoes nothing";
}

TEST_F(HookRefresh, PushTellsTheScreenBelowAndTheIncomingScreenAtOnce) {
  auto a = std::make_shared<HookScreen>("A");
  a->hooks = {VXNaviScreenHook::willPushViewController};
  auto b = std::make_shared<HookScreen>("B");
  b->hooks = {VXNaviScreenHook::transitionPrepare, VXNaviScreenHook::transitioning,
              VXNaviScreenHook::transitionFinish};
  setVx_topBarBackgroundColor(*b, vx::Color::red());
  auto nav = show(a);
  ASSERT_TRUE(nav->pushViewController(b, false));
  ASSERT_EQ(a->willPush.size(), 1u);
  EXPECT_EQ(a->willPush[0], b.get());
  EXPECT_EQ(b->events, (std::vector<std::string>{"prepare(nil)", "transitioning(nil)", "finish(nil)"}));
  EXPECT_EQ(nav->naviBar().backgroundColorView()->backgroundColor(), vx::Color::red()) << "bar-level values at once";
  EXPECT_TRUE(a->navigationItem().hidesBackButton()) << "the platform's back button is kept out of the way";
  EXPECT_TRUE(b->hidesBottomBarWhenPushed());
}

TEST_F(HookRefresh, DelegateIsAlwaysTheProxy) {
  auto a = std::make_shared<HookScreen>("A");
  auto nav = show(a);
  auto installed = std::dynamic_pointer_cast<VXNaviDelegateProxy>(nav->delegate());
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed->target().get(), static_cast<vx::NavigationControllerDelegate*>(nav.get()))
      << "the controller stands behind its own proxy";
  auto outsider = std::make_shared<vx::NavigationControllerDelegate>();
  nav->setDelegate(outsider);
  EXPECT_EQ(nav->delegate(), installed) << "an owner's delegate is kept aside";
  EXPECT_EQ(nav->externalDelegte(), outsider);
  EXPECT_EQ(vx_navi_swiz_delegate(*nav), installed);

  // A plain controller given no delegate gets a proxy too.
  auto plain = std::make_shared<vx::NavigationController>(std::make_shared<vx::ViewController>());
  vx_navi_swiz_setDelegate(*plain, outsider);
  auto plainProxy = std::dynamic_pointer_cast<VXNaviDelegateProxy>(plain->delegate());
  ASSERT_TRUE(plainProxy);
  EXPECT_EQ(plainProxy->target(), outsider);
  outsider.reset();
  EXPECT_EQ(plainProxy->target(), nullptr) << "the proxy does not keep the delegate alive";
}

}  // namespace hook_refresh_test

namespace hook_refresh_plain_test {

using navi_render_support::HookScreen;

class PlainBarRefresh : public navi_render_support::RenderFixture {};

// The platform bar of a plain navigation controller takes the top screen's
// values as images, alpha, hidden state and transform.
TEST_F(PlainBarRefresh, BarLevelValuesReachThePlatformBar) {
  auto root = std::make_shared<HookScreen>("Root");
  auto nav = std::make_shared<vx::NavigationController>(root);
  auto& bar = nav->navigationBar();

  setVx_topBarBackgroundColor(*root, vx::Color::red());
  ASSERT_TRUE(bar.backgroundImage());
  EXPECT_EQ(bar.backgroundImage()->colorAt(0, 0), vx::Color::red()) << "an image of the background colour";
  setVx_topBarBackgroundAlpha(*root, 0.5);
  EXPECT_NEAR(bar.backgroundImage()->colorAt(0, 0).components().alpha, 0.5, 0.01) << "with the background alpha";

  setVx_topBarSeparatorColor(*root, vx::Color::blue());
  ASSERT_TRUE(bar.shadowImage());
  EXPECT_EQ(bar.shadowImage()->colorAt(0, 0), vx::Color::blue());
  setVx_topBarSeparatorColor(*root, vx::Color::clear());
  ASSERT_TRUE(bar.shadowImage());
  EXPECT_EQ(bar.shadowImage()->colorAt(0, 0).components().alpha, 0) << "a clear separator draws nothing";

  setVx_topBarTransform(*root, vx::AffineTransform::makeTranslation(0, -20));
  EXPECT_EQ(bar.transform(), vx::AffineTransform::makeTranslation(0, -20));

  setVx_topBarAlpha(*root, 0.4);
  EXPECT_NEAR(bar.alpha(), 0.4, 1e-6);
  setVx_topBarUseAlphaInsteadHidden(*root, false);
  setVx_topBarHidden(*root, true);
  EXPECT_TRUE(nav->isNavigationBarHidden()) << "hidden outright";
  setVx_topBarHidden(*root, false);
  EXPECT_FALSE(nav->isNavigationBarHidden()) << "and shown again";

  setVx_topBarPopGestureType(*root, 0);
  EXPECT_FALSE(nav->isInteractivePopEnabled()) << "one screen: no swipe-back whatever the type";
}

TEST_F(PlainBarRefresh, PlainControllerWithANonRenderingTopScreenIsLeftAlone) {
  auto root = std::make_shared<HookScreen>("Root");
  auto nav = std::make_shared<vx::NavigationController>(root);
  auto bare = std::make_shared<vx::ViewController>();
  setVx_enableVXNaviRender(*bare, false);
  nav->setViewControllers({root, bare});
  setVx_topBarBackgroundColor(*root, vx::Color::green());
  EXPECT_FALSE(nav->navigationBar().backgroundImage()) << "the gate is closed for a platform screen on top";
}

}  // namespace hook_refresh_plain_test
