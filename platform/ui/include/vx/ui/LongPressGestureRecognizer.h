#pragma once
// Long presses: `numberOfTouchesRequired` fingers held for
// `minimumPressDuration` seconds on the clock without moving further than
// `allowableMovement`. Continuous: began when the time is up, changed as the
// fingers move (any distance from then on), ended when they lift.

#include "vx/sys/Timer.h"
#include "vx/ui/GestureRecognizer.h"

namespace vx {

class LongPressGestureRecognizer : public GestureRecognizer {
  VX_DECLARE_CLASS(LongPressGestureRecognizer, GestureRecognizer)

 public:
  LongPressGestureRecognizer() = default;
  explicit LongPressGestureRecognizer(Action action) : GestureRecognizer(std::move(action)) {}

  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds < 0 ? 0 : seconds; }
  double allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(double points) { allowableMovement_ = points; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

 protected:
  void touchesBegan(const TouchList& touches, const Event& event) override;
  void touchesMoved(const TouchList& touches, const Event& event) override;
  void touchesEnded(const TouchList& touches, const Event& event) override;
  void touchesCancelled(const TouchList& touches, const Event& event) override;
  void reset() override;

 private:
  void pressTimeReached();

  double minimumPressDuration_ = 0.5;
  double allowableMovement_ = 10;
  int touchesRequired_ = 1;
  Point startLocation_;
  ScopedTimer pressTimer_;
};

}  // namespace vx
