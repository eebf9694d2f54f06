#pragma once
// Touch delivery, and fingers for tests and the test driver.
//
// Delivery (installed as the windows' event dispatcher, Window.h): a touch
// that begins is hit-tested in its window (unless it already names a view);
// the recognizers of that view and its ancestors (deepest first, each view's
// in the order they were added) that are enabled, undecided and whose
// delegate accepts the touch follow it from then on; a plain tap recognizer
// (one tap, one finger) above an enabled button (or another control owning
// plain taps, Control::ownsPlainTaps) the touch began on or inside is left
// out, so the control's own action wins, as on the phone. For every event the
// recognizers get their touches first, then the views get theirs
// (touchesBegan/Moved/Ended/Cancelled of the hit view, which pass them up the
// responder chain when not overridden) unless a recognizer cancelled or is
// delaying them.
//
// Fingers: the calls below make touches in a window's coordinates, stamp
// them with Clock::shared(), count quick repeated taps at one place as
// multi-taps (tapCount), and send each change as one event through
// Window::sendEvent. The gesture helpers drive the main run loop for the time
// a gesture takes (with a ManualClock that moves virtual time; it does not
// sleep); they leave the last run-loop turn to the caller, so a test can look
// at the recognizers' final states before they reset.

#include <memory>
#include <vector>

#include "vx/ui/Geometry.h"
#include "vx/ui/Responder.h"

namespace vx {

class Window;

class TouchDispatcher {
 public:
  // Taps this close in time (seconds) and place (points) count as one
  // multi-tap.
  static constexpr double kMultiTapInterval = 0.35;
  static constexpr double kMultiTapDistance = 45;

  // Makes the delivery below the windows' event dispatcher and lets
  // recognizers learn their views (done by every recognizer and every call
  // below; harmless to repeat).
  static void install();
  // What Window::sendEvent does with the dispatcher installed.
  static void deliver(Window& window, const Event& event);

  // ---- Single fingers (one event each)
  static TouchRef touchDown(const std::shared_ptr<Window>& window, Point location);
  static void touchMove(const TouchRef& touch, Point location);
  static void touchUp(const TouchRef& touch);
  static void touchCancel(const TouchRef& touch);

  // ---- Several fingers changing together (one event per call)
  static TouchList touchesDown(const std::shared_ptr<Window>& window, const std::vector<Point>& locations);
  static void touchesMove(const TouchList& touches, const std::vector<Point>& locations);
  static void touchesUp(const TouchList& touches);

  // ---- Gestures a person makes
  // `count` quick taps 0.1 s apart at one place.
  static void tap(const std::shared_ptr<Window>& window, Point location, int count = 1);
  // Holds the finger still for `duration` seconds, then lifts it.
  static void longPress(const std::shared_ptr<Window>& window, Point location, double duration = 1.0);
  // Moves the finger in `steps` even steps over `duration` seconds, then
  // lifts it (at the end point, without pausing).
  static void pan(const std::shared_ptr<Window>& window, Point from, Point to, int steps = 10,
                  double duration = 0.3);
  // A quick flick: five steps in 0.1 s.
  static void swipe(const std::shared_ptr<Window>& window, Point from, Point to);

  // The touches now on the screen.
  static TouchList activeTouches();

  // Forgets the touches on the screen, the last tap, and what the
  // recognizers were following (between tests).
  static void resetForTesting();
};

}  // namespace vx
