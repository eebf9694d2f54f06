#include <gtest/gtest.h>

#include "VXNavigationController/VXAppNavigationController.h"
#include "VXSettingsModule/VXCheckNetworkViewController.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/NavigationBar.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace check_network_test {

class CheckNetworkPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(std::make_shared<vx::ManualClock>());
    vx::Window::resetForTesting();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    vx::Window::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }
};

TEST_F(CheckNetworkPageTest, PushedPageShowsTitleAndDiagnosisItem) {
  auto root = std::make_shared<vx::ViewController>();
  auto nav = VXAppNavigationController::initWithRootViewController(root);
  auto window = std::make_shared<vx::Window>();
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  auto page = std::make_shared<VXCheckNetworkViewController>();
  nav->pushViewController(page, false);
  vx::TestDriver driver(window);
  driver.runUntilIdle();
  // Texts go through the localized lookup; without tables the keys show.
  EXPECT_TRUE(driver.isShowing("network_disconnect_guide_page_title"));
  EXPECT_TRUE(driver.isShowing("network_diagnosis"));
  EXPECT_TRUE(vx_enableVXNaviRender(*page)) << "a base screen takes part unless told not to";
  setVx_enableVXNaviRender(*page, false);
  EXPECT_FALSE(vx_enableVXNaviRender(*page));

  int diagnoses = 0;
  page->setDiagnosisHandler([&](VXCheckNetworkViewController&) { ++diagnoses; });
  ASSERT_TRUE(driver.tap("network_diagnosis").ok());
  driver.runUntilIdle();
  EXPECT_EQ(diagnoses, 1);

  // The bar's back action leaves the page.
  vx_naviBackItemAction(*page, nullptr);
  driver.runUntilIdle();
  EXPECT_EQ(nav->topViewController(), root);
}

}  // namespace check_network_test
