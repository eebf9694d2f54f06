#pragma once
// A screen below the alerts, the manual clock, and a clean slate of alerts,
// windows, animations and keyboard after each test.
#include <gtest/gtest.h>

#include <memory>

#include "VXAlertView/VXAlertView.h"
#include "VXAlertView/VXAlertWindow.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace alert_fixture {

class AlertFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    vx::Window::resetForTesting();
    below_ = std::make_shared<vx::Window>();
    below_->setRootViewController(std::make_shared<vx::ViewController>());
    below_->makeKeyAndVisible();
    vx::RunLoop::main().runUntilIdle();
  }
  void TearDown() override {
    vx::Animation::finishAll();
    vx::Animation::setImmediate(true);
    vx::Keyboard::shared().dismiss();
    VXAlertView::dismissAllForTesting();
    vx::RunLoop::main().runUntilIdle();
    vx::Animation::resetForTesting();
    vx::Window::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }
  // Lets the show animation end, so the alert takes touches.
  void settle() { driver_.runUntilIdle(); }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::Window> below_;
  vx::TestDriver driver_;
};

}  // namespace alert_fixture
