#pragma once
// A shown key window over a manual clock, with a fresh theme, no alerts,
// an empty modal alert queue and the internet route up, around every test
// of the base screens, the progress helper and the alert queue.

#include <gtest/gtest.h>

#include <memory>

#include "VXAlertView/VXAlertView.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/VXModalAlertQueue.h"
#include "vx/device/Reachability.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TouchDispatcher.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace base_test {

class BusinessUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    reset();
    // Touches reach gesture recognizers (a person's drags of lists).
    vx::TouchDispatcher::install();
    window_ = std::make_shared<vx::Window>();
    window_->makeKeyAndVisible();
    drain();
  }
  void TearDown() override {
    VXAlertView::dismissAllForTesting();
    drain();
    window_.reset();
    reset();
    vx::Clock::setShared(nullptr);
  }
  static void reset() {
    VXModalAlertQueue::resetForTesting();
    vx::Reachability::resetForTesting();
    vx::TouchDispatcher::resetForTesting();
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    VXTheme::resetForTesting();
    vx::RunLoop::main().resetForTesting();
  }
  // Shows `root` in the key window and lets its appearance finish.
  void showRoot(const std::shared_ptr<vx::ViewController>& root) {
    window_->setRootViewController(root);
    drain();
    window_->layoutIfNeeded();
  }

  void drain() { driver_.runUntilIdle(); }
  void wait(double seconds) { driver_.wait(seconds); }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::Window> window_;
  vx::TestDriver driver_;
};

}  // namespace base_test
