#pragma once
// Test support for the UI core: a manual clock, an empty main loop, the
// default screen, no windows, immediate animations and no focus, before and
// after each test.

#include <gtest/gtest.h>

#include <memory>

#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx::testing {

class UICoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<ManualClock>();
    Clock::setShared(clock_);
    resetAll();
  }
  void TearDown() override {
    resetAll();
    Clock::setShared(nullptr);
  }

  // Runs what the main loop has to do now (posted tasks, the layout pass).
  void drain() { RunLoop::main().runUntilIdle(); }
  void advance(double seconds) { RunLoop::main().advance(durationFromSeconds(seconds)); }

  // A shown full-screen window.
  std::shared_ptr<Window> makeWindow(double level = WindowLevel::normal) {
    auto window = std::make_shared<Window>();
    window->setWindowLevel(level);
    window->makeKeyAndVisible();
    return window;
  }

  std::shared_ptr<ManualClock> clock_;

 private:
  static void resetAll() {
    Window::resetForTesting();
    Animation::resetForTesting();
    Responder::resetFirstResponderForTesting();
    Screen::main()->resetToDefaults();
    TraitCollection::setCurrent(TraitCollection::phoneDefault());
    RunLoop::main().resetForTesting();
  }
};

}  // namespace vx::testing
