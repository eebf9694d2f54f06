#pragma once
// The one place that decides between recognizers: which recognizers follow
// a touch, in what order touches reach recognizers and views, when a
// recognizer may begin, who fails or is cancelled because another began,
// and when recognizers reset. Main thread only.

#include <memory>
#include <vector>

#include "vx/ui/GestureRecognizer.h"

namespace vx {
class Window;
}

namespace vx::detail {

// Seconds on Clock::shared()'s monotonic time.
double nowSeconds();

// Installs the window's event dispatcher and the view's attach hook.
void installGestureHooks();

class GestureArena {
 public:
  static GestureArena& shared();

  void dispatch(Window& window, const Event& event);
  void requestState(GestureRecognizer& recognizer, GestureRecognizerState state);
  void attach(GestureRecognizer& recognizer, View* view);
  void setEnabled(GestureRecognizer& recognizer, bool enabled);
  void resetForTesting();

 private:
  struct TouchRecord {
    // Held until the touch is over and nothing of it is held back.
    TouchRef touch;
    const Touch* key = nullptr;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
    bool viewBegan = false;
    bool viewCancelled = false;
    // Ended or cancelled; kept only while phases are held back.
    bool finished = false;
    std::vector<TouchPhase> held;
  };

  TouchRecord* find(const Touch* touch);
  void gather(Window& window, const TouchRef& touch, const Event& event);
  void engage(const std::shared_ptr<GestureRecognizer>& recognizer);

  void tryBegin(GestureRecognizer& recognizer, GestureRecognizerState state);
  void begin(GestureRecognizer& recognizer, GestureRecognizerState state);
  void stop(GestureRecognizer& recognizer);
  void fail(GestureRecognizer& recognizer);
  void applyState(GestureRecognizer& recognizer, GestureRecognizerState state);
  bool shouldBegin(GestureRecognizer& recognizer);
  bool waitingOn(GestureRecognizer& recognizer);
  static bool requiresFailure(GestureRecognizer& waiter, GestureRecognizer& other);
  static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b);
  // Both follow (or held back) one of the touches on the screen.
  bool sharesTouch(GestureRecognizer& a, GestureRecognizer& b) const;
  void resolvePending();

  void cancelViewTouches(GestureRecognizer& recognizer);
  bool holdsBack(const TouchRecord& record) const;
  void flushHeld();
  void deliverToView(const TouchRef& touch, TouchPhase phase, const Event& event);

  void scheduleReset(GestureRecognizer& recognizer);
  void resetFinishedIdle();
  void reset(GestureRecognizer& recognizer);
  void forget(GestureRecognizer& recognizer);

  std::vector<TouchRecord> records_;
  std::vector<std::weak_ptr<GestureRecognizer>> engaged_;
};

}  // namespace vx::detail
