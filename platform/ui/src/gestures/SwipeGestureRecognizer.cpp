#include "vx/ui/SwipeGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "GestureArena.h"

namespace vx {

using State = GestureRecognizerState;

namespace {
// Movement below this is not yet judged for its direction.
constexpr double kJudgingDistance = 10;
}  // namespace

Point SwipeGestureRecognizer::centroid() const { return locationInView(nullptr); }

void SwipeGestureRecognizer::touchesBegan(const TouchList&, const Event&) {
  if (!started_) {
    started_ = true;
    start_ = centroid();
    startTime_ = detail::nowSeconds();
  }
  if (static_cast<int>(trackedTouches().size()) > touchesRequired_) setState(State::failed);
}

void SwipeGestureRecognizer::touchesMoved(const TouchList&, const Event&) {
  if (state() != State::possible) return;
  if (detail::nowSeconds() - startTime_ > kMaximumDuration) {
    setState(State::failed);
    return;
  }
  Point p = centroid();
  double dx = p.x - start_.x, dy = p.y - start_.y;
  bool horizontal = std::fabs(dx) >= std::fabs(dy);
  double along = horizontal ? std::fabs(dx) : std::fabs(dy);
  double across = horizontal ? std::fabs(dy) : std::fabs(dx);
  if (along < kJudgingDistance) return;
  unsigned heading = horizontal ? (dx > 0 ? kSwipeDirectionRight : kSwipeDirectionLeft)
                                : (dy > 0 ? kSwipeDirectionDown : kSwipeDirectionUp);
  if ((direction_ & heading) == 0 || across > along / 2) {
    setState(State::failed);
    return;
  }
  if (along < kMinimumDistance) return;
  bool rightFingers = static_cast<int>(trackedTouches().size()) == touchesRequired_;
  setState(rightFingers ? State::recognized : State::failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
  if (state() == State::possible) setState(State::failed);
}

void SwipeGestureRecognizer::touchesCancelled(const TouchList&, const Event&) {
  if (state() == State::possible) setState(State::failed);
}

void SwipeGestureRecognizer::reset() {
  started_ = false;
  start_ = {};
  startTime_ = 0;
}

}  // namespace vx
