#pragma once
// Fixture shared by the cache and loader tests: a fresh sandbox, every queue
// run on the main loop, and a manual clock.
#include <gtest/gtest.h>

#include <memory>

#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/Color.h"
#include "vx/ui/Image.h"

class ImageTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    previousClock_ = vx::Clock::shared();
    vx::Clock::setShared(clock_);
  }
  void TearDown() override {
    drain();
    vx::Clock::setShared(previousClock_);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }
  static void drain() { vx::RunLoop::main().runUntilIdle(); }

  // A small opaque picture and its PNG bytes.
  static vx::ImageRef picture(int side = 4, double scale = 1) {
    return vx::Image::withColor(vx::Color::rgba(0.1, 0.5, 0.9, 1), {static_cast<double>(side), static_cast<double>(side)},
                                scale);
  }
  static vx::Bytes png(int side = 4) { return picture(side)->pngData().value(); }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
  std::shared_ptr<vx::Clock> previousClock_;
};
