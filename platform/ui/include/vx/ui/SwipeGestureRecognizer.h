#pragma once
// Swipes: a quick straight stroke in one of the allowed directions.
// Discrete: it recognizes as soon as the fingers have moved kMinimumDistance
// points along an allowed direction within kMaximumDuration seconds, while
// moving at most half as far across it; it fails when the stroke takes
// longer, bends too far, heads another way or ends short.

#include "vx/ui/GestureRecognizer.h"

namespace vx {

// The directions a swipe recognizer accepts, as bits (the test driver's
// SwipeDirection names one direction of a driven swipe).
enum SwipeGestureDirection : unsigned {
  kSwipeDirectionRight = 1,
  kSwipeDirectionLeft = 2,
  kSwipeDirectionUp = 4,
  kSwipeDirectionDown = 8,
};

class SwipeGestureRecognizer : public GestureRecognizer {
  VX_DECLARE_CLASS(SwipeGestureRecognizer, GestureRecognizer)

 public:
  static constexpr double kMinimumDistance = 50;
  static constexpr double kMaximumDuration = 0.5;

  SwipeGestureRecognizer() = default;
  explicit SwipeGestureRecognizer(Action action) : GestureRecognizer(std::move(action)) {}

  // Bit set of SwipeGestureDirection; right by default.
  unsigned direction() const { return direction_; }
  void setDirection(unsigned direction) { direction_ = direction; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

 protected:
  void touchesBegan(const TouchList& touches, const Event& event) override;
  void touchesMoved(const TouchList& touches, const Event& event) override;
  void touchesEnded(const TouchList& touches, const Event& event) override;
  void touchesCancelled(const TouchList& touches, const Event& event) override;
  void reset() override;

 private:
  Point centroid() const;

  unsigned direction_ = kSwipeDirectionRight;
  int touchesRequired_ = 1;
  Point start_;
  double startTime_ = 0;
  bool started_ = false;
};

}  // namespace vx
