#pragma once
// A window with an application navigation controller, driven as a person
// would, and screens that answer the bar hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "VXNavigationController/VXAppNavigationController.h"
#include "VXNavigationController/VXNaviBarView.h"
#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXNavigationController/VXNaviRefreshing.h"
#include "VXNavigationController/VXNaviRender.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TransitionCoordinator.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/Window.h"

namespace navi_render_support {

// A screen that renders unless told not to and answers the hooks it is
// given.
class HookScreen : public vx::ViewController, public VXNaviRenderScreen {
 public:
  explicit HookScreen(std::string name = {}) {
    if (!name.empty()) setTitle(name);
  }
  bool vx_enableVXNaviRender() override { return vx_storedEnableVXNaviRender(*this).value_or(true); }
  bool vx_naviRespondsTo(VXNaviScreenHook hook) const override { return hooks.count(hook) != 0; }
  void vx_naviLeftItemAction(const std::shared_ptr<VXNaviBarItem>&) override { ++leftTaps; }
  void vx_naviCenterItemAction(const std::shared_ptr<VXNaviBarItem>&) override { ++centerTaps; }
  void vx_naviRightItemAction(const std::shared_ptr<VXNaviBarItem>&) override { ++rightTaps; }
  bool vx_naviPopGestureShouldBegin() override { return allowPop; }
  void vx_naviWillPushViewController(vx::ViewController& pushed) override { willPush.push_back(&pushed); }
  void vx_naviTransitionPrepare(vx::TransitionCoordinator* coordinator) override {
    events.push_back(coordinator ? "prepare" : "prepare(nil)");
  }
  void vx_naviTransitioning(const vx::TransitionCoordinator* context) override {
    events.push_back(context ? "transitioning" : "transitioning(nil)");
  }
  void vx_navitransitionFinish(const vx::TransitionCoordinator* context) override {
    events.push_back(context ? (context->isCancelled() ? "finish(cancelled)" : "finish") : "finish(nil)");
  }

  std::set<VXNaviScreenHook> hooks;
  int leftTaps = 0, centerTaps = 0, rightTaps = 0;
  bool allowPop = true;
  std::vector<vx::ViewController*> willPush;
  std::vector<std::string> events;
};

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    (void)vx::registerUIClasses();
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::Application::resetForTesting();
    VXNaviBarAppearance::shareAppearance().resetForTesting();
    vx_naviRefreshResetForTesting();
    bundleDir_ = std::filesystem::temp_directory_path() /
                 ("navi_render_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(bundleDir_);
    useInfo("");
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    window_.reset();
    vx::TransitionContext::resetForTesting();
    vx::Window::resetForTesting();
    VXNaviBarAppearance::shareAppearance().resetForTesting();
    vx_naviRefreshResetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Application::resetForTesting();
    vx::Clock::setShared(nullptr);
    vx::Bundle::setMainBundlePath("");
    vx::Bundle::resetForTesting();
    std::filesystem::remove_all(bundleDir_);
  }
  // An Info.plist whose dictionary holds `entries` (XML plist body).
  void useInfo(const std::string& entries) {
    std::ofstream(bundleDir_ / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << entries
        << "</dict></plist>\n";
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(bundleDir_.string());
  }
  // The navigation controller shown as the root of a key window.
  std::shared_ptr<VXAppNavigationController> show(const std::shared_ptr<vx::ViewController>& root) {
    auto nav = VXAppNavigationController::initWithRootViewController(root);
    window_ = std::make_shared<vx::Window>();
    window_->setRootViewController(nav);
    window_->makeKeyAndVisible();
    driver_ = vx::TestDriver(window_);
    driver_.runUntilIdle();
    return nav;
  }
  void idle() { driver_.runUntilIdle(); }

  std::shared_ptr<vx::ManualClock> clock_;
  std::filesystem::path bundleDir_;
  std::shared_ptr<vx::Window> window_;
  vx::TestDriver driver_;
};

}  // namespace navi_render_support
