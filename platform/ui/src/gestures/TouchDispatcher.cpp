#include "vx/ui/TouchDispatcher.h"

#include <algorithm>
#include <cmath>

#include "GestureArena.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Window.h"

namespace vx {

namespace {

struct Fingers {
  TouchList active;
  // The last touch that lifted, for counting multi-taps.
  std::weak_ptr<Window> lastTapWindow;
  Point lastTapLocation;
  double lastTapTime = -1;
  int lastTapCount = 0;
};

Fingers& fingers() {
  static Fingers f;
  return f;
}

double fingerDistance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Sends one event to the window of `touches` holding every touch of that
// window now on the screen; the changed ones carry their phase, the others
// are stationary. Touches that ended leave the screen afterwards.
void send(const std::shared_ptr<Window>& window, const TouchList& changed) {
  if (!window || changed.empty()) return;
  auto& f = fingers();
  double now = detail::nowSeconds();
  Event event(EventType::touches, now);
  for (auto& touch : f.active) {
    if (touch->window() != window) continue;
    if (std::find(changed.begin(), changed.end(), touch) == changed.end()) touch->setPhase(TouchPhase::stationary);
    event.addTouch(touch);
  }
  for (auto& touch : changed) {
    touch->setTimestamp(now);
    if (std::find(f.active.begin(), f.active.end(), touch) == f.active.end()) event.addTouch(touch);
  }
  window->sendEvent(event);
  for (auto& touch : changed) {
    if (touch->phase() != TouchPhase::ended && touch->phase() != TouchPhase::cancelled) continue;
    std::erase(f.active, touch);
    if (touch->phase() == TouchPhase::ended) {
      f.lastTapWindow = window;
      f.lastTapLocation = touch->locationInWindow();
      f.lastTapTime = now;
      f.lastTapCount = touch->tapCount();
    }
  }
}

TouchRef makeTouch(const std::shared_ptr<Window>& window, Point location) {
  auto& f = fingers();
  auto touch = std::make_shared<Touch>();
  touch->setWindow(window);
  touch->setLocationInWindow(location);
  touch->setLocationInWindow(location);  // no previous location yet
  touch->setPhase(TouchPhase::began);
  double now = detail::nowSeconds();
  bool repeat = f.lastTapWindow.lock() == window && f.lastTapTime >= 0 &&
                now - f.lastTapTime <= TouchDispatcher::kMultiTapInterval &&
                fingerDistance(location, f.lastTapLocation) <= TouchDispatcher::kMultiTapDistance;
  touch->setTapCount(repeat ? f.lastTapCount + 1 : 1);
  f.active.push_back(touch);
  return touch;
}

void advance(double seconds) {
  if (seconds > 0) RunLoop::main().advance(durationFromSeconds(seconds));
}

void change(const TouchList& touches, TouchPhase phase) {
  if (touches.empty()) return;
  auto window = touches.front()->window();
  for (auto& touch : touches) touch->setPhase(phase);
  send(window, touches);
}

}  // namespace

void TouchDispatcher::install() { detail::installGestureHooks(); }

void TouchDispatcher::deliver(Window& window, const Event& event) { detail::GestureArena::shared().dispatch(window, event); }

TouchRef TouchDispatcher::touchDown(const std::shared_ptr<Window>& window, Point location) {
  auto touches = touchesDown(window, {location});
  return touches.empty() ? nullptr : touches.front();
}

void TouchDispatcher::touchMove(const TouchRef& touch, Point location) {
  if (touch) touchesMove({touch}, {location});
}

void TouchDispatcher::touchUp(const TouchRef& touch) {
  if (touch) touchesUp({touch});
}

void TouchDispatcher::touchCancel(const TouchRef& touch) {
  if (touch) change({touch}, TouchPhase::cancelled);
}

TouchList TouchDispatcher::touchesDown(const std::shared_ptr<Window>& window, const std::vector<Point>& locations) {
  install();
  TouchList touches;
  if (!window) return touches;
  for (Point p : locations) touches.push_back(makeTouch(window, p));
  send(window, touches);
  return touches;
}

void TouchDispatcher::touchesMove(const TouchList& touches, const std::vector<Point>& locations) {
  install();
  TouchList moved;
  for (std::size_t i = 0; i < touches.size() && i < locations.size(); ++i) {
    if (!touches[i]) continue;
    touches[i]->setLocationInWindow(locations[i]);
    moved.push_back(touches[i]);
  }
  change(moved, TouchPhase::moved);
}

void TouchDispatcher::touchesUp(const TouchList& touches) {
  install();
  change(touches, TouchPhase::ended);
}

void TouchDispatcher::tap(const std::shared_ptr<Window>& window, Point location, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) advance(0.1);
    auto touch = touchDown(window, location);
    touchUp(touch);
  }
}

void TouchDispatcher::longPress(const std::shared_ptr<Window>& window, Point location, double duration) {
  auto touch = touchDown(window, location);
  advance(duration);
  touchUp(touch);
}

void TouchDispatcher::pan(const std::shared_ptr<Window>& window, Point from, Point to, int steps, double duration) {
  if (steps < 1) steps = 1;
  auto touch = touchDown(window, from);
  for (int i = 1; i <= steps; ++i) {
    advance(duration / steps);
    double t = static_cast<double>(i) / steps;
    touchMove(touch, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  touchUp(touch);
}

void TouchDispatcher::swipe(const std::shared_ptr<Window>& window, Point from, Point to) { pan(window, from, to, 5, 0.1); }

TouchList TouchDispatcher::activeTouches() { return fingers().active; }

void TouchDispatcher::resetForTesting() {
  fingers() = Fingers{};
  detail::GestureArena::shared().resetForTesting();
}

}  // namespace vx
