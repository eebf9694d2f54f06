#pragma once
// A fresh theme (from a temporary main bundle whose configuration allows
// the dark pattern), a manual clock, the default screen and no windows
// around each test of the themed widgets; makeWindow() shows a key window
// with a plain root screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace widgets_test {

class ThemedWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<vx::TemporarySandbox>();
    const auto bundle = sandbox_->root() / "bundle";
    std::filesystem::create_directories(bundle);
    std::ofstream(bundle / "custom.json") << R"({"is_darkMode_support":true})";
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(bundle.string());
    vx::UserDefaults::resetForTesting();
    resetShared();
  }
  void TearDown() override {
    window_.reset();
    resetShared();
    vx::RunLoop::main().resetForTesting();
    vx::Bundle::setMainBundlePath({});
    vx::Bundle::resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Clock::setShared(nullptr);
    sandbox_.reset();
  }

  // A shown key window whose root screen's view is returned.
  std::shared_ptr<vx::View> makeWindow() {
    window_ = std::make_shared<vx::Window>();
    window_->setRootViewController(std::make_shared<vx::ViewController>());
    window_->makeKeyAndVisible();
    driver_.runUntilIdle();
    return window_->rootViewController()->view();
  }
  // The theme's dark pattern (1) or light pattern (0).
  static void changeThemePattern(std::uint64_t pattern) { VXThemeManager::shareInstance()->changeThemePattern(pattern); }
  void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }

  std::unique_ptr<vx::TemporarySandbox> sandbox_;
  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::Window> window_;
  vx::TestDriver driver_;

 private:
  static void resetShared() {
    VXTheme::resetForTesting();
    VXCustomConfig::resetForTesting();
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
  }
};

inline void expectSameColor(const vx::Color& actual, const vx::Color& expected) {
  const auto a = actual.resolvedColor().components();
  const auto e = expected.resolvedColor().components();
  EXPECT_NEAR(a.red, e.red, 1e-3);
  EXPECT_NEAR(a.green, e.green, 1e-3);
  EXPECT_NEAR(a.blue, e.blue, 1e-3);
  EXPECT_NEAR(a.alpha, e.alpha, 1e-3);
}

}  // namespace widgets_test
