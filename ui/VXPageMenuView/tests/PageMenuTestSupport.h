#pragma once
// Fixture of the page menu tests: a manual clock, immediate animations, an
// empty main loop and no windows before and after each test.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Color.h"
#include "vx/ui/Screen.h"
#include "vx/ui/Window.h"

namespace page_menu_test {

class PageMenuTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(clock_);
    reset();
  }
  void TearDown() override {
    reset();
    vx::Clock::setShared(nullptr);
  }
  static void drain() { vx::RunLoop::main().runUntilIdle(); }

  std::shared_ptr<vx::Window> makeWindow() {
    auto window = std::make_shared<vx::Window>();
    window->makeKeyAndVisible();
    return window;
  }

  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();

 private:
  static void reset() {
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::RunLoop::main().resetForTesting();
  }
};

inline void expectColorNear(const vx::Color& actual, const vx::Color& expected, double tolerance = 1e-6) {
  const auto a = actual.components();
  const auto e = expected.components();
  EXPECT_NEAR(a.red, e.red, tolerance);
  EXPECT_NEAR(a.green, e.green, tolerance);
  EXPECT_NEAR(a.blue, e.blue, tolerance);
  EXPECT_NEAR(a.alpha, e.alpha, tolerance);
}

}  // namespace page_menu_test
