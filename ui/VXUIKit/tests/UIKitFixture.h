#pragma once
// A clean UI for each test: manual clock, empty main loop, default screen,
// no windows, animations at once, no focus, a fresh application object.
#include <gtest/gtest.h>

#include <memory>

#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/Window.h"

namespace uikit_test {

class UIKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    resetAll();
  }
  void TearDown() override {
    resetAll();
    vx::Clock::setShared(nullptr);
  }
  static void drain() { vx::RunLoop::main().runUntilIdle(); }
  static std::shared_ptr<vx::Window> makeWindow() {
    auto window = std::make_shared<vx::Window>();
    window->makeKeyAndVisible();
    return window;
  }

  std::shared_ptr<vx::ManualClock> clock_;

 private:
  static void resetAll() {
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    vx::RunLoop::main().resetForTesting();
  }
};

}  // namespace uikit_test
