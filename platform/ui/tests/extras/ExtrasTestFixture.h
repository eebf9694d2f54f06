#pragma once
// Test support for gestures and the platform extras: the UI core fixture
// (manual clock, empty main loop, no windows) plus no fingers on the screen
// and an empty haptics record.

#include <memory>
#include <string>
#include <vector>

#include "CoreTestFixture.h"
#include "vx/ui/Haptics.h"
#include "vx/ui/TouchDispatcher.h"

namespace vx::testing {

// Moves the main loop's clock on, running what falls due.
inline void advanceLoop(double seconds) { RunLoop::main().advance(durationFromSeconds(seconds)); }

class ExtrasTest : public UICoreTest {
 protected:
  void SetUp() override {
    UICoreTest::SetUp();
    TouchDispatcher::install();
    TouchDispatcher::resetForTesting();
    HapticRecorder::shared().clear();
  }
  void TearDown() override {
    TouchDispatcher::resetForTesting();
    HapticRecorder::shared().clear();
    UICoreTest::TearDown();
  }

  double now() const { return toSeconds(clock_->now().time_since_epoch()); }
};

// A view that writes down the touches it gets, e.g. "began", "moved",
// "ended", "cancelled".
class TouchLogView : public View {
 public:
  using View::View;
  std::vector<std::string> log;

  void touchesBegan(const TouchList&, const Event*) override { log.push_back("began"); }
  void touchesMoved(const TouchList&, const Event*) override {
    if (log.empty() || log.back() != "moved") log.push_back("moved");
  }
  void touchesEnded(const TouchList&, const Event*) override { log.push_back("ended"); }
  void touchesCancelled(const TouchList&, const Event*) override { log.push_back("cancelled"); }
};

}  // namespace vx::testing
