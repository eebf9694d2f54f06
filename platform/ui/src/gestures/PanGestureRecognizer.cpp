#include "vx/ui/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "GestureArena.h"
#include "vx/ui/View.h"

namespace vx {

using State = GestureRecognizerState;

namespace {
Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point plus(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }

Point centroidOf(const TouchList& touches, const TouchList& leaving) {
  double x = 0, y = 0;
  int n = 0;
  for (const auto& touch : touches) {
    if (std::find(leaving.begin(), leaving.end(), touch) != leaving.end()) continue;
    x += touch->locationInWindow().x;
    y += touch->locationInWindow().y;
    ++n;
  }
  return n ? Point{x / n, y / n} : Point{};
}
}  // namespace

Point PanGestureRecognizer::centroid() const { return centroidOf(trackedTouches(), {}); }

void PanGestureRecognizer::addSample(double time) {
  samples_.push_back({time, current_});
  while (samples_.size() > 1 && samples_.front().time < time - 2 * kVelocityWindow) samples_.pop_front();
}

void PanGestureRecognizer::touchesBegan(const TouchList&, const Event&) {
  int fingers = static_cast<int>(trackedTouches().size());
  if (!hasOrigin_) {
    Point start = centroid();
    if (!acceptsStart(start)) {
      setState(State::failed);
      return;
    }
    hasOrigin_ = true;
    origin_ = current_ = start;
    addSample(detail::nowSeconds());
  } else {
    // Another finger joins: the centroid jumps, the translation does not.
    Point now = centroid();
    origin_ = plus(origin_, minus(now, current_));
    current_ = now;
  }
  if (state() == State::possible && fingers > maximumTouches_) setState(State::failed);
}

void PanGestureRecognizer::touchesMoved(const TouchList&, const Event&) {
  current_ = centroid();
  addSample(detail::nowSeconds());
  if (state() != State::possible) {
    setState(State::changed);
    return;
  }
  int fingers = static_cast<int>(trackedTouches().size());
  if (fingers < minimumTouches_ || fingers > maximumTouches_) return;
  Point moved = minus(current_, origin_);
  if (std::hypot(moved.x, moved.y) < kHysteresis) return;
  setState(acceptsMovement(moved) ? State::began : State::failed);
}

void PanGestureRecognizer::touchesEnded(const TouchList& touches, const Event&) {
  int remaining = static_cast<int>(trackedTouches().size()) - static_cast<int>(touches.size());
  current_ = centroid();
  addSample(detail::nowSeconds());
  if (state() == State::possible) {
    if (remaining <= 0) setState(State::failed);
  } else if (remaining < minimumTouches_) {
    setState(State::ended);
    return;
  }
  if (remaining > 0) {
    // A finger lifts but the pan goes on: keep the translation continuous.
    Point now = centroidOf(trackedTouches(), touches);
    origin_ = plus(origin_, minus(now, current_));
    current_ = now;
  }
}

void PanGestureRecognizer::touchesCancelled(const TouchList&, const Event&) {
  setState(state() == State::possible ? State::failed : State::cancelled);
}

void PanGestureRecognizer::reset() {
  hasOrigin_ = false;
  samples_.clear();
  origin_ = current_ = {};
}

Point PanGestureRecognizer::translationInView(const View* view) const {
  if (!view) return minus(current_, origin_);
  return minus(view->convertPointFrom(current_, nullptr), view->convertPointFrom(origin_, nullptr));
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  if (!view) {
    origin_ = minus(current_, translation);
    return;
  }
  Point currentInView = view->convertPointFrom(current_, nullptr);
  origin_ = view->convertPointTo(minus(currentInView, translation), nullptr);
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
  if (samples_.size() < 2) return {};
  const Sample& last = samples_.back();
  const Sample* first = &last;
  for (const auto& sample : samples_) {
    if (sample.time >= last.time - kVelocityWindow - 1e-9) {
      first = &sample;
      break;
    }
  }
  double dt = last.time - first->time;
  if (dt <= 0) return {};
  Point v{(last.location.x - first->location.x) / dt, (last.location.y - first->location.y) / dt};
  if (!view) return v;
  return minus(view->convertPointFrom(plus(current_, v), nullptr), view->convertPointFrom(current_, nullptr));
}

}  // namespace vx
