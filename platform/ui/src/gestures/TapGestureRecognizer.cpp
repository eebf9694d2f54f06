#include "vx/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "vx/sys/RunLoop.h"

namespace vx {

namespace {
double tapDistance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

void TapGestureRecognizer::touchesBegan(const TouchList& touches, const Event&) {
  nextTapTimer_.reset();
  for (const auto& touch : touches) {
    Point p = touch->locationInWindow();
    if (tapsDone_ == 0 && fingersDown_ == 0 && mostFingers_ == 0) firstTapLocation_ = p;
    // Later taps of a multi-tap land where the first one did.
    if (tapsDone_ > 0 && tapDistance(p, firstTapLocation_) > kMaximumTapDistance) {
      fail();
      return;
    }
    starts_.push_back({touch.get(), p});
  }
  fingersDown_ += static_cast<int>(touches.size());
  mostFingers_ = std::max(mostFingers_, fingersDown_);
  if (mostFingers_ > touchesRequired_) fail();
}

void TapGestureRecognizer::touchesMoved(const TouchList& touches, const Event&) {
  for (const auto& touch : touches) {
    for (const auto& [key, start] : starts_) {
      if (key == touch.get() && tapDistance(touch->locationInWindow(), start) > kAllowableMovement) {
        fail();
        return;
      }
    }
  }
}

void TapGestureRecognizer::touchesEnded(const TouchList& touches, const Event&) {
  fingersDown_ = std::max(0, fingersDown_ - static_cast<int>(touches.size()));
  if (fingersDown_ > 0) return;
  // The tap is complete when its last finger lifts.
  bool rightFingers = mostFingers_ == touchesRequired_;
  mostFingers_ = 0;
  starts_.clear();
  if (!rightFingers) {
    fail();
    return;
  }
  ++tapsDone_;
  if (tapsDone_ >= tapsRequired_) {
    setState(GestureRecognizerState::recognized);
    return;
  }
  std::weak_ptr<Object> weak = weak_from_this();
  nextTapTimer_ = RunLoop::main().schedule(durationFromSeconds(kMaximumTapInterval), [weak] {
    if (auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock())) self->fail();
  });
}

void TapGestureRecognizer::touchesCancelled(const TouchList&, const Event&) { fail(); }

void TapGestureRecognizer::fail() {
  nextTapTimer_.reset();
  setState(GestureRecognizerState::failed);
}

void TapGestureRecognizer::reset() {
  tapsDone_ = 0;
  fingersDown_ = 0;
  mostFingers_ = 0;
  starts_.clear();
  nextTapTimer_.reset();
}

}  // namespace vx
