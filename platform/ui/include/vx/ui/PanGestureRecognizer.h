#pragma once
// Pans: one or more fingers dragged across the view. Continuous: it begins
// once the centroid of `minimumNumberOfTouches` to `maximumNumberOfTouches`
// fingers has moved kHysteresis points, changes with every move, and ends
// when the fingers lift (cancelled when the touches are). The translation is
// measured from where the fingers came down (or from the point fixed by
// setTranslation); the velocity from the moves of the last kVelocityWindow
// seconds on the clock.

#include <deque>
#include <limits>

#include "vx/ui/GestureRecognizer.h"

namespace vx {

class PanGestureRecognizer : public GestureRecognizer {
  VX_DECLARE_CLASS(PanGestureRecognizer, GestureRecognizer)

 public:
  static constexpr double kHysteresis = 10;
  static constexpr double kVelocityWindow = 0.1;

  PanGestureRecognizer() = default;
  explicit PanGestureRecognizer(Action action) : GestureRecognizer(std::move(action)) {}

  int minimumNumberOfTouches() const { return minimumTouches_; }
  void setMinimumNumberOfTouches(int touches) { minimumTouches_ = touches < 1 ? 1 : touches; }
  int maximumNumberOfTouches() const { return maximumTouches_; }
  void setMaximumNumberOfTouches(int touches) { maximumTouches_ = touches < 1 ? 1 : touches; }

  // The displacement of the gesture in `view`'s coordinate space (window
  // coordinates for null).
  Point translationInView(const View* view) const;
  // Makes translationInView(view) answer `translation` now.
  void setTranslation(Point translation, const View* view);
  // Points per second in `view`'s coordinate space.
  Point velocityInView(const View* view) const;

 protected:
  void touchesBegan(const TouchList& touches, const Event& event) override;
  void touchesMoved(const TouchList& touches, const Event& event) override;
  void touchesEnded(const TouchList& touches, const Event& event) override;
  void touchesCancelled(const TouchList& touches, const Event& event) override;
  void reset() override;

  // Kinds that only pan from some places (screen edges) refine these: asked
  // when the first finger comes down, and when the hysteresis is passed
  // with the displacement so far (window coordinates). False fails.
  virtual bool acceptsStart(Point windowLocation) {
    (void)windowLocation;
    return true;
  }
  virtual bool acceptsMovement(Point displacement) {
    (void)displacement;
    return true;
  }

 private:
  struct Sample {
    double time;
    Point location;
  };
  Point centroid() const;
  void addSample(double time);
  void restartFromCentroid();

  int minimumTouches_ = 1;
  int maximumTouches_ = std::numeric_limits<int>::max();
  // Window coordinates.
  Point origin_;
  Point current_;
  bool hasOrigin_ = false;
  std::deque<Sample> samples_;
};

}  // namespace vx
