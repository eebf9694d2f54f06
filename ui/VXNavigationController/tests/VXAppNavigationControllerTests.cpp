#include <gtest/gtest.h>

#include "VXNavigationController/VXAppNavigationController.h"
#include "VXNavigationController/VXNaviBarAppearance.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Window.h"

namespace {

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
  auto back = appearance.naviBarBackItem();
  back.normalTintColor = vx::Color::red();
  appearance.setNaviBarBackItem(back);
  auto center = appearance.naviBarCenterItem();
  center.normalTintColor = vx::Color::blue();
  appearance.setNaviBarCenterItem(center);

  auto nav = showNavigation(std::make_shared<vx::ViewController>());
  auto& bar = nav->navigationBar();
  EXPECT_EQ(bar.barTintColor(), vx::Color::fromRGB255(0x12, 0x34, 0x56));
  ASSERT_TRUE(bar.shadowView());
  EXPECT_EQ(bar.shadowView()->alpha(), 0) << "separator alpha 0 hides the separator";
  EXPECT_EQ(bar.tintColor(), vx::Color::red());
  EXPECT_EQ(bar.titleTextAttributes().foregroundColor, vx::Color::blue());
  EXPECT_EQ(appearance.naviBarBackItem(), back) << "item appearances are written back whole";
}

TEST_F(AppNavigationTest, TopBarFollowsTheScreenOnTop) {
  auto root = std::make_shared<vx::ViewController>();
  auto plain = std::make_shared<vx::ViewController>();
  auto bare = std::make_shared<vx::ViewController>();
  setVx_topBarHidden(*bare, true);
  EXPECT_TRUE(vx_topBarHidden(*bare));
  EXPECT_FALSE(vx_topBarHidden(*plain));

  auto nav = showNavigation(root);
  EXPECT_FALSE(nav->isNavigationBarHidden());
  ASSERT_TRUE(nav->pushViewController(bare, false));
  EXPECT_TRUE(nav->isNavigationBarHidden());
  ASSERT_TRUE(nav->popViewController(false));
  EXPECT_FALSE(nav->isNavigationBarHidden());

  // A wish changed while on top takes effect at once.
  ASSERT_TRUE(nav->pushViewController(plain, false));
  setVx_topBarHidden(*plain, true);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  nav->popToRootViewController(false);
  EXPECT_FALSE(nav->isNavigationBarHidden());
}

TEST_F(AppNavigationTest, RootThatHidesTheBarStartsWithoutIt) {
  auto root = std::make_shared<vx::ViewController>();
  setVx_topBarHidden(*root, true);
  auto nav = showNavigation(root);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_EQ(nav->topViewController(), root);
}

}  // namespace
