#pragma once
// Set-up of the tab bar tests: a manual clock, an empty main loop and the
// default screen; a temporary sandbox with a main bundle of its own holding
// the module list under test; every module framework singleton reset; and
// tab modules whose tabs and answers each test plans.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleConfig.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXModuleManager/VXTabService.h"
#include "VXTabBarController/VXTabBarController.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/TransitionCoordinator.h"
#include "vx/ui/Window.h"

namespace tabtest {

struct TabPlan {
  TabPlan(std::string title, std::optional<std::string> tag = std::nullopt, bool withController = true,
          bool defaultSelected = false)
      : title(std::move(title)), tag(std::move(tag)), withController(withController), defaultSelected(defaultSelected) {}
  std::string title;
  std::optional<std::string> tag;
  bool withController = true;
  bool defaultSelected = false;
};

struct ModuleState {
  std::vector<TabPlan> tabs;
  std::optional<bool> canSelect, shouldShow, shouldSetBadge;
  std::vector<std::string> told;
  // The attributes of the last load, so a test can dress them.
  VXTabItemAttributeList made;
  std::function<void(VXTabItemAttribute&)> dress;
};

inline std::map<std::string, ModuleState>& modules() {
  static std::map<std::string, ModuleState> table;
  return table;
}

class TabModule : public vx::Object, public VXModuleTabProtocol {
  VX_DECLARE_CLASS(TabModule, vx::Object)
 public:
  std::optional<VXTabItemAttributeList> registModuleTabItems() override {
    auto& state = mine();
    state.made.clear();
    for (const auto& plan : state.tabs) {
      auto attribute = std::make_shared<VXTabItemAttribute>();
      attribute->setItemTitle(plan.title);
      attribute->setTag(plan.tag);
      attribute->setDefaultSelected(plan.defaultSelected);
      if (plan.withController) {
        auto controller = std::make_shared<vx::ViewController>();
        controller->setTitle(plan.title);
        attribute->setViewController(controller);
      }
      if (state.dress) state.dress(*attribute);
      state.made.push_back(attribute);
    }
    return state.made;
  }
  std::optional<bool> tabBarCanSelect(const std::shared_ptr<vx::ViewController>&,
                                      const VXTabItemAttributeRef&) override {
    return mine().canSelect;
  }
  std::optional<bool> tabBarShouldShow(const std::shared_ptr<vx::ViewController>&,
                                       const VXTabItemAttributeRef&) override {
    return mine().shouldShow;
  }
  std::optional<bool> tabBarShouldSetBadge(const std::optional<std::string>&, const VXTabItemAttributeRef&) override {
    return mine().shouldSetBadge;
  }
  void tabBarDidSelect(const std::shared_ptr<vx::ViewController>&, const VXTabItemAttributeRef& attribute) override {
    mine().told.push_back("didSelect " + attribute->itemTitle());
  }

 private:
  ModuleState& mine() { return modules()[std::string(className())]; }
};

class HomeTab : public TabModule {
  VX_DECLARE_CLASS(HomeTab, TabModule)
};
class SceneTab : public TabModule {
  VX_DECLARE_CLASS(SceneTab, TabModule)
};
class MineTab : public TabModule {
  VX_DECLARE_CLASS(MineTab, TabModule)
};

class TabBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    resetAll();
    ASSERT_TRUE(VXTabBarControllerRegisterClasses().ok());
    for (const auto* cls : {&HomeTab::staticClass(), &SceneTab::staticClass(), &MineTab::staticClass()}) {
      ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
    }
    modules().clear();
    static std::atomic<int> counter{0};
    bundleDir_ = sandbox_.root() / ("bundle" + std::to_string(counter++));
    std::filesystem::create_directories(bundleDir_);
    vx::Bundle::setMainBundlePath(bundleDir_.string());
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    modules().clear();
    resetAll();
    vx::Bundle::setMainBundlePath("");
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
    vx::Clock::setShared(nullptr);
  }
  static void resetAll() {
    VXModuleLoader::resetForTesting();
    VXModuleLoader::setKeyWindowHandler(nullptr);
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXModuleMixBridge::shareInstance().resetForTesting();
    VXRouteService::oneInstance()->resetForTesting();
    VXModuleConfigProviderRegistry::shareManager().resetForTesting();
    VXTabBarItemAppearance::resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Bundle::resetForTesting();
    vx::TransitionContext::resetForTesting();
    vx::Application::resetForTesting();
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    vx::RunLoop::main().resetForTesting();
  }

  void writeModuleList(const std::string& text) {
    std::ofstream(bundleDir_ / "config_modules.json", std::ios::binary) << text;
  }
  // The three tab modules on the bar, in this order.
  void useThreeTabModules(const std::string& tabSelect = "HomeTab") {
    writeModuleList(R"({"modules": ["HomeTab", "SceneTab", "MineTab"], "tabs": ["HomeTab", "SceneTab", "MineTab"],
                        "tabSelect": ")" + tabSelect + "\"}");
  }
  static std::shared_ptr<VXTabService> service() {
    return std::dynamic_pointer_cast<VXTabService>(VXModuleCenter::tabService());
  }
  // A shown key window whose root is the tab service's controller, after a
  // load of the tabs (as the application service does at launch).
  std::shared_ptr<VXTabBarController> showTabs() {
    window_ = std::make_shared<vx::Window>();
    window_->makeKeyAndVisible();
    service()->reloadTabItemAttributesIfNil();
    auto controller = std::dynamic_pointer_cast<VXTabBarController>(service()->tabBarController());
    window_->setRootViewController(controller);
    driver_.runUntilIdle();
    return controller;
  }
  static std::vector<std::string> titles(const vx::TabBarController& controller) {
    std::vector<std::string> out;
    for (const auto& child : controller.viewControllers()) out.push_back(child->tabBarItem().title());
    return out;
  }

  std::shared_ptr<vx::ManualClock> clock_;
  vx::TemporarySandbox sandbox_;
  std::filesystem::path bundleDir_;
  std::shared_ptr<vx::Window> window_;
  vx::TestDriver driver_;
};

}  // namespace tabtest
