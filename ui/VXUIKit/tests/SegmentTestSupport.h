#pragma once
// Test support for the segment control family: the kit's clean UI (manual
// clock that drives the main run loop, display-link frames included, no
// windows, animations at once) plus frame-by-frame clock steps.

#include <algorithm>
#include <chrono>

#include "UIKitFixture.h"

namespace segment_support {

class SegmentUITest : public uikit_test::UIKitTest {
 protected:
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
};

}  // namespace segment_support
