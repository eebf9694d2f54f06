#pragma once
// A clean UI for the segment-control and animator tests: a manual clock
// that drives the main run loop (display-link frames included), no windows,
// animations at once, default screen.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/Window.h"

namespace segment_support {

class SegmentUITest : public ::testing::Test {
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
  // Moves the clock in frame-sized steps, running the loop after each, so
  // every display-link frame on the way is delivered.
  void advance(double seconds, double step = 1.0 / 120) {
    double done = 0;
    while (done + 1e-12 < seconds) {
      double d = std::min(step, seconds - done);
      clock_->advance(std::chrono::duration_cast<vx::Clock::Duration>(std::chrono::duration<double>(d)));
      done += d;
      drain();
    }
  }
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

}  // namespace segment_support
