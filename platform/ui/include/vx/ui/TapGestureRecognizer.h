#pragma once
// Taps: `numberOfTapsRequired` quick taps with `numberOfTouchesRequired`
// fingers, each finger lifting near where it came down. Discrete: it
// recognizes when the last finger of the last tap lifts. Between taps it
// waits at most kMaximumTapInterval seconds on the clock for the next one,
// then fails; a double-tap recognizer therefore decides 0.35 s after a
// single tap, and a single-tap recognizer that requires it to fail
// recognizes then.

#include <utility>
#include <vector>

#include "vx/sys/Timer.h"
#include "vx/ui/GestureRecognizer.h"

namespace vx {

class TapGestureRecognizer : public GestureRecognizer {
  VX_DECLARE_CLASS(TapGestureRecognizer, GestureRecognizer)

 public:
  // A finger that moves further than this from where it came down is not
  // tapping.
  static constexpr double kAllowableMovement = 10;
  // The next tap of a multi-tap must begin this soon after the last finger
  // lifted, and this close to the first tap.
  static constexpr double kMaximumTapInterval = 0.35;
  static constexpr double kMaximumTapDistance = 45;

  TapGestureRecognizer() = default;
  explicit TapGestureRecognizer(Action action) : GestureRecognizer(std::move(action)) {}

  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

 protected:
  void touchesBegan(const TouchList& touches, const Event& event) override;
  void touchesMoved(const TouchList& touches, const Event& event) override;
  void touchesEnded(const TouchList& touches, const Event& event) override;
  void touchesCancelled(const TouchList& touches, const Event& event) override;
  void reset() override;

 private:
  void fail();

  int tapsRequired_ = 1;
  int touchesRequired_ = 1;
  int tapsDone_ = 0;
  // Fingers of the tap in progress: down now, and most at once.
  int fingersDown_ = 0;
  int mostFingers_ = 0;
  Point firstTapLocation_;
  // Where each finger of the tap in progress came down.
  std::vector<std::pair<const Touch*, Point>> starts_;
  ScopedTimer nextTapTimer_;
};

}  // namespace vx
