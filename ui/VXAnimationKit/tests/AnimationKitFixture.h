#pragma once
// A shown key window over a manual clock, with a clean main loop, screen,
// animation records and touch state before and after every test.
#include <gtest/gtest.h>

#include <memory>

#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TouchDispatcher.h"
#include "vx/ui/TransitionCoordinator.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/Window.h"

namespace animkit_test {

class AnimationKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    reset();
    vx::installSnapshotRenderer();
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
    vx::TransitionContext::resetForTesting();
    vx::TouchDispatcher::resetForTesting();
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    vx::RunLoop::main().resetForTesting();
  }

  void drain() { driver_.runUntilIdle(); }
  void wait(double seconds) { driver_.wait(seconds); }
  // Animations run on the clock instead of finishing at once.
  static void stepAnimations() { vx::Animation::setImmediate(false); }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::Window> window_;
  vx::TestDriver driver_;
};

}  // namespace animkit_test
