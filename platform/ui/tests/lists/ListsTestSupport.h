#pragma once
// Test support for the list views: a manual clock, an empty main loop, the
// default screen and immediate animations around each test, and a recorder
// of scroll-view delegate calls.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/Window.h"

namespace vx::testing {

class ListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<ManualClock>();
    Clock::setShared(clock_);
    reset();
  }
  void TearDown() override {
    reset();
    Clock::setShared(nullptr);
  }

  void drain() { RunLoop::main().runUntilIdle(); }
  void advance(double seconds) { RunLoop::main().advance(durationFromSeconds(seconds)); }

  std::shared_ptr<ManualClock> clock_;

 private:
  static void reset() {
    Window::resetForTesting();
    Animation::resetForTesting();
    Responder::resetFirstResponderForTesting();
    Screen::main()->resetToDefaults();
    RunLoop::main().resetForTesting();
  }
};

// Writes every delegate call as a short word, with the offset where it
// matters.
class ScrollRecorder : public ScrollViewDelegate {
 public:
  std::vector<std::string> log;
  bool recordScrolls = true;
  std::optional<Point> redirectTarget;

  void scrollViewDidScroll(ScrollView&) override {
    if (recordScrolls) log.push_back("scroll");
  }
  void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("willBeginDragging"); }
  void scrollViewWillEndDragging(ScrollView&, Point, Point& target) override {
    log.push_back("willEndDragging " + toString(target));
    if (redirectTarget) target = *redirectTarget;
  }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    log.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { log.push_back("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(ScrollView& sv) override {
    log.push_back("didEndDecelerating " + toString(sv.contentOffset()));
  }
  void scrollViewDidEndScrollingAnimation(ScrollView& sv) override {
    log.push_back("didEndScrollingAnimation " + toString(sv.contentOffset()));
  }
};

}  // namespace vx::testing
