#include "vx/ui/LongPressGestureRecognizer.h"

#include <cmath>

#include "vx/sys/RunLoop.h"

namespace vx {

using State = GestureRecognizerState;

void LongPressGestureRecognizer::touchesBegan(const TouchList&, const Event&) {
  if (state() != State::possible) return;
  int fingers = static_cast<int>(trackedTouches().size());
  if (fingers > touchesRequired_) {
    pressTimer_.reset();
    setState(State::failed);
    return;
  }
  if (fingers < touchesRequired_) return;
  // All fingers are down: the press starts now.
  startLocation_ = locationInView(nullptr);
  std::weak_ptr<Object> weak = weak_from_this();
  pressTimer_ = RunLoop::main().schedule(durationFromSeconds(minimumPressDuration_), [weak] {
    if (auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock())) self->pressTimeReached();
  });
}

void LongPressGestureRecognizer::pressTimeReached() {
  if (state() == State::possible) setState(State::began);
}

void LongPressGestureRecognizer::touchesMoved(const TouchList&, const Event&) {
  if (state() == State::possible) {
    if (!pressTimer_.isActive()) return;
    Point p = locationInView(nullptr);
    if (std::hypot(p.x - startLocation_.x, p.y - startLocation_.y) > allowableMovement_) {
      pressTimer_.reset();
      setState(State::failed);
    }
    return;
  }
  setState(State::changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
  pressTimer_.reset();
  setState(state() == State::possible ? State::failed : State::ended);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchList&, const Event&) {
  pressTimer_.reset();
  setState(state() == State::possible ? State::failed : State::cancelled);
}

void LongPressGestureRecognizer::reset() { pressTimer_.reset(); }

}  // namespace vx
