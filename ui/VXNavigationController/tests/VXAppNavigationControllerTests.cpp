#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "RenderTestSupport.h"
#include "VXNavigationController/VXAppNavigationController.h"
#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviBarView.h"
#include "VXUIKit/VXSearchViewController.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Clock.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/ScreenDump.h"
#include "vx/ui/Window.h"

namespace app_navigation_test {

class AppNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(std::make_shared<vx::ManualClock>());
    vx::Window::resetForTesting();
    VXNaviBarAppearance::shareAppearance().resetForTesting();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    vx::Window::resetForTesting();
    VXNaviBarAppearance::shareAppearance().resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }
  // A navigation controller shown as the root of a key window.
  std::shared_ptr<VXAppNavigationController> showNavigation(const std::shared_ptr<vx::ViewController>& root) {
    auto nav = VXAppNavigationController::initWithRootViewController(root);
    window_ = std::make_shared<vx::Window>();
    window_->setRootViewController(nav);
    window_->makeKeyAndVisible();
    vx::RunLoop::main().runUntilIdle();
    return nav;
  }
  std::shared_ptr<vx::Window> window_;
};

TEST_F(AppNavigationTest, BarsShownLaterTakeTheSharedAppearance) {
  auto& appearance = VXNaviBarAppearance::shareAppearance();
  appearance.setNaviBarBackgroundColor(vx::Color::fromRGB255(0x12, 0x34, 0x56));
  appearance.setNaviBarSeparatorAlpha(0);
  appearance.naviBarBackItem()->setNormalTintColor(vx::Color::red());

  auto root = std::make_shared<vx::ViewController>();
  setVx_enableVXNaviRender(*root, true);
  auto nav = showNavigation(root);
  auto& bar = nav->naviBar();
  EXPECT_EQ(bar.backgroundColorView()->backgroundColor(), vx::Color::fromRGB255(0x12, 0x34, 0x56));
  EXPECT_EQ(bar.separatorView()->alpha(), 0) << "separator alpha 0 hides the separator";
  EXPECT_EQ(appearance.naviBarBackItem()->normalTintColor(), vx::Color::red()) << "slot appearances are kept";
}

TEST_F(AppNavigationTest, TopBarFollowsTheScreenOnTop) {
  auto root = std::make_shared<vx::ViewController>();
  setVx_enableVXNaviRender(*root, true);
  auto plain = std::make_shared<vx::ViewController>();
  setVx_enableVXNaviRender(*plain, true);
  auto bare = std::make_shared<vx::ViewController>();
  setVx_topBarHidden(*bare, true);
  EXPECT_TRUE(vx_topBarHidden(*bare));
  EXPECT_FALSE(vx_topBarHidden(*plain));

  // A hidden bar is made transparent (the default of the appearance).
  auto nav = showNavigation(root);
  auto& bar = nav->navigationBar();
  EXPECT_EQ(bar.alpha(), 1);
  ASSERT_TRUE(nav->pushViewController(bare, false));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_LT(bar.alpha(), 0.01);
  ASSERT_TRUE(nav->popViewController(false));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(bar.alpha(), 1);

  // A wish changed while on top takes effect at once; without alpha the
  // bar is hidden outright.
  ASSERT_TRUE(nav->pushViewController(plain, false));
  vx::RunLoop::main().runUntilIdle();
  setVx_topBarUseAlphaInsteadHidden(*plain, false);
  setVx_topBarHidden(*plain, true);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  nav->popToRootViewController(false);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_EQ(bar.alpha(), 1);
}

TEST_F(AppNavigationTest, RootThatHidesTheBarStartsWithoutIt) {
  auto root = std::make_shared<vx::ViewController>();
  setVx_topBarUseAlphaInsteadHidden(*root, false);
  setVx_topBarHidden(*root, true);
  auto nav = showNavigation(root);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_EQ(nav->topViewController(), root);
}

}  // namespace app_navigation_test

namespace app_navigation_render_test {

using navi_render_support::HookScreen;

// A screen with orientation answers of its own.
class TurningScreen : public HookScreen {
 public:
  explicit TurningScreen(unsigned mask) : HookScreen("Turning"), mask_(mask) {}
  unsigned supportedInterfaceOrientations() const override { return mask_; }
  void viewWillAppear(bool) override {
    if (auto* nav = navigationController()) seenWhileAppearing = nav->supportedInterfaceOrientations();
  }
  unsigned seenWhileAppearing = 0;

 private:
  unsigned mask_;
};

class AppNavigationRender : public navi_render_support::RenderFixture {};

TEST_F(AppNavigationRender, BarSitsBelowTheStatusArea) {
  struct Case {
    const char* what;
    vx::EdgeInsets screenSafeArea;
    bool pageSheet;
    double translation;
    double expectedMinY;
  };
  const Case cases[] = {
      {"notched screen: the top safe-area inset", {44, 0, 34, 0}, false, 0, 44},
      {"plain screen: 20", {20, 0, 0, 0}, false, 0, 20},
      {"page sheet: from the top", {44, 0, 34, 0}, true, 0, 0},
      {"the bar's own translation counts", {20, 0, 0, 0}, false, 10, 30},
  };
  for (const auto& test : cases) {
    vx::Screen::main()->setSafeAreaInsets(test.screenSafeArea);
    auto root = std::make_shared<HookScreen>("Root");
    if (test.translation != 0) setVx_topBarTransform(*root, vx::AffineTransform::makeTranslation(0, test.translation));
    auto nav = VXAppNavigationController::initWithRootViewController(root);
    if (test.pageSheet) nav->setModalPresentationStyle(vx::ModalPresentationStyle::pageSheet);
    window_ = std::make_shared<vx::Window>();
    window_->setRootViewController(nav);
    window_->makeKeyAndVisible();
    idle();
    EXPECT_GE(nav->navigationBar().frame().origin.y, test.expectedMinY) << test.what;
    if (!test.pageSheet) {
      EXPECT_LE(nav->navigationBar().frame().origin.y, test.expectedMinY + 0.5) << test.what;
    }
    window_.reset();
    vx::Window::resetForTesting();
  }
}

TEST_F(AppNavigationRender, TheScreenDumpNamesTheApplicationsBar) {
  show(std::make_shared<HookScreen>("Root"));
  const std::string dump = vx::dumpScreen();
  int named = 0, plain = 0;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    const auto start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::string kind = line.substr(start);
    named += kind.rfind("VXNavigationBar ", 0) == 0;
    plain += kind.rfind("NavigationBar ", 0) == 0;
  }
  EXPECT_EQ(named, 1) << dump;
  EXPECT_EQ(plain, 0) << dump;
}

TEST_F(AppNavigationRender, ComingBackToTheForegroundPutsTheBarBackBelowTheStatusArea) {
  auto root = std::make_shared<HookScreen>("Root");
  auto nav = show(root);
  auto frame = nav->navigationBar().frame();
  frame.origin.y = 0;
  nav->navigationBar().setFrame(frame);
  vx::NotificationCenter::defaultCenter().post(vx::kApplicationWillEnterForegroundNotification);
  EXPECT_EQ(nav->navigationBar().frame().origin.y, 0) << "laid out on the main queue, not inside the post";
  idle();
  EXPECT_GE(nav->navigationBar().frame().origin.y, 44);
}

TEST_F(AppNavigationRender, StatusBarFollowsTheTopScreenUnlessSomethingIsPresented) {
  auto root = std::make_shared<HookScreen>("Root");
  auto nav = show(root);
  EXPECT_EQ(nav->vx_childVCForStatusBar(), root.get());
  EXPECT_EQ(nav->childViewControllerForStatusBarStyle(), root.get());
  auto sheet = std::make_shared<HookScreen>("Sheet");
  root->present(sheet, false);
  idle();
  EXPECT_EQ(nav->vx_childVCForStatusBar(), sheet.get()) << "the presented screen decides";
  sheet->dismiss(true);
  EXPECT_EQ(nav->vx_childVCForStatusBar(), root.get()) << "while it is on its way out, the top screen again";
  idle();
  EXPECT_EQ(nav->childViewControllerForStatusBarHidden(), root.get());
}

TEST_F(AppNavigationRender, OrientationQuestionsGoToTheDecidingScreen) {
  auto root = std::make_shared<HookScreen>("Root");
  auto nav = show(root);
  auto turning = std::make_shared<TurningScreen>(vx::kOrientationMaskLandscape);
  nav->pushViewController(turning, false);
  idle();
  EXPECT_EQ(turning->seenWhileAppearing, static_cast<unsigned>(vx::kOrientationMaskLandscape))
      << "while pushed, the incoming screen decides";
  EXPECT_EQ(nav->supportedInterfaceOrientations(), static_cast<unsigned>(vx::kOrientationMaskLandscape));
  auto alert = vx::AlertController::alertControllerWithTitle("Sure?", std::nullopt, vx::AlertControllerStyle::alert);
  turning->present(alert, false);
  idle();
  EXPECT_EQ(nav->supportedInterfaceOrientations(), static_cast<unsigned>(vx::kOrientationMaskLandscape))
      << "an alert over the stack leaves it to the top screen";
}

TEST_F(AppNavigationRender, PageSheetStyleIsAnsweredOverTheTopScreens) {
  auto root = std::make_shared<HookScreen>("Root");
  root->setModalPresentationStyle(vx::ModalPresentationStyle::fullScreen);
  auto nav = VXAppNavigationController::initWithRootViewController(root);
  nav->setModalPresentationStyle(vx::ModalPresentationStyle::pageSheet);
  EXPECT_EQ(nav->modalPresentationStyle(), vx::ModalPresentationStyle::pageSheet);
}

// Search screens live in the kit below the navigation library; the rendering
// still reaches their bar values and asks them about the swipe back.
TEST_F(AppNavigationRender, SearchScreensTakePartInTheBarRendering) {
  auto root = std::make_shared<HookScreen>("Root");
  auto nav = show(root);
  auto search = std::make_shared<VXSearchViewController>();
  nav->pushViewController(search, false);
  idle();
  EXPECT_TRUE(vx_enableVXNaviRender(*search));
  EXPECT_EQ(vx_topBarSeparatorAlpha(*search), 0) << "the separator shows only once the list scrolls under it";
  EXPECT_EQ(vx_topBarBlurAlpha(*search), 0);

  setVx_topBarBackgroundColor(*search, vx::Color::red());
  EXPECT_EQ(nav->naviBar().backgroundColorView()->backgroundColor(), vx::Color::red());
  EXPECT_EQ(search->searchBar()->backgroundColor(), vx::Color::red()) << "the search bar takes the bar colour";
  EXPECT_EQ(search->statusBarFillView()->backgroundColor(), vx::Color::red());

  auto field = search->searchBar()->searchTextField();
  ASSERT_TRUE(driver_.tap(field).ok());
  idle();
  // The finger moves, the screen refuses the swipe.
  (void)driver_.swipeBack();
  idle();
  EXPECT_EQ(nav->topViewController(), search) << "no way back while searching";
  ASSERT_TRUE(driver_.tap("search_cancel").ok());
  idle();
  ASSERT_TRUE(driver_.swipeBack().ok());
  idle();
  EXPECT_EQ(nav->topViewController(), root);
}

}  // namespace app_navigation_render_test

namespace app_navigation_offscreen_test {

using navi_render_support::HookScreen;

class AppNavigationOffScreen : public navi_render_support::RenderFixture {};

TEST_F(AppNavigationOffScreen, ScreensPushedAndPoppedBeforeShowingStillRender) {
  auto root = std::make_shared<HookScreen>("Root");
  auto second = std::make_shared<HookScreen>("Second");
  setVx_topBarBackgroundColor(*root, vx::Color::blue());
  setVx_topBarBackgroundColor(*second, vx::Color::red());
  auto nav = std::make_shared<VXAppNavigationController>();
  ASSERT_TRUE(nav->pushViewController(root, false));
  ASSERT_TRUE(nav->pushViewController(second, false));
  ASSERT_NE(nav->popViewController(false), nullptr);
  EXPECT_TRUE(vx_refreshEnable(*nav)) << "no transition ran: the gate is not left closed";
  window_ = std::make_shared<vx::Window>();
  window_->setRootViewController(nav);
  window_->makeKeyAndVisible();
  driver_ = vx::TestDriver(window_);
  idle();
  EXPECT_EQ(nav->naviBar().backgroundColorView()->backgroundColor(), vx::Color::blue());
  setVx_topBarRightItem(*root, VXNaviBarItem::itemWithTitle("Later"));
  idle();
  EXPECT_TRUE(driver_.isShowing("Later")) << "later refreshes are not dropped";
}

}  // namespace app_navigation_offscreen_test
