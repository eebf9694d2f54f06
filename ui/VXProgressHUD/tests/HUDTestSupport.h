#pragma once
// A shown key window over a manual clock, immediate animations and a fresh
// theme, so HUDs can be shown, timed and read back through the test driver.

#include <gtest/gtest.h>

#include <memory>

#include "VXOEMConfig_iOS/VXTheme.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/Window.h"

namespace hud_test {

class HUDTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    reset();
    window_ = std::make_shared<vx::Window>();
    window_->makeKeyAndVisible();
    drain();
  }
  void TearDown() override {
    window_.reset();
    reset();
    vx::Clock::setShared(nullptr);
  }
  static void reset() {
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    VXTheme::resetForTesting();
    vx::RunLoop::main().resetForTesting();
  }

  void drain() { driver_.runUntilIdle(); }
  void wait(double seconds) { driver_.wait(seconds); }
  // Whether the test driver could reach a touch at the view's centre.
  bool reachable(const vx::View& view) const { return driver_.isTappable(view); }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::Window> window_;
  vx::TestDriver driver_;
};

}  // namespace hud_test
