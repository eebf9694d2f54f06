#pragma once
// Responders, touches and events.
//
// A responder is anything that can receive events and take the keyboard
// focus: views, windows, controllers and the application. Touch handlers not
// overridden pass the event on to the next responder, so a touch a view does
// not want climbs to its controller, its superview and finally the window.
//
// The first responder (the one that owns the keyboard focus) is one for the
// whole process, as there is only one keyboard; it is held weakly, so a view
// that goes away gives the focus up without having to resign.

#include <cstdint>
#include <memory>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Geometry.h"

namespace vx {

class View;
class Window;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

// One finger on the screen. The location is kept in the coordinates of the
// touch's window; views ask for it in their own coordinates.
class Touch : public Object {
  VX_DECLARE_CLASS(Touch, Object)

 public:
  Touch() = default;

  TouchPhase phase() const { return phase_; }
  void setPhase(TouchPhase phase) { phase_ = phase; }
  // Seconds on the monotonic clock when the touch last changed.
  double timestamp() const { return timestamp_; }
  void setTimestamp(double seconds) { timestamp_ = seconds; }
  int tapCount() const { return tapCount_; }
  void setTapCount(int count) { tapCount_ = count; }

  // The view that was hit when the touch began, and its window.
  std::shared_ptr<View> view() const { return view_.lock(); }
  void setView(const std::shared_ptr<View>& view) { view_ = view; }
  std::shared_ptr<Window> window() const { return window_.lock(); }
  void setWindow(const std::shared_ptr<Window>& window) { window_ = window; }

  // In window coordinates; setting the location keeps the old one as the
  // previous location.
  Point locationInWindow() const { return location_; }
  Point previousLocationInWindow() const { return previousLocation_; }
  void setLocationInWindow(Point location);
  // In the coordinates of `view`; window coordinates when it is null.
  Point locationInView(const View* view) const;
  Point previousLocationInView(const View* view) const;

 private:
  TouchPhase phase_ = TouchPhase::began;
  double timestamp_ = 0;
  int tapCount_ = 1;
  std::weak_ptr<View> view_;
  std::weak_ptr<Window> window_;
  Point location_;
  Point previousLocation_;
};

using TouchRef = std::shared_ptr<Touch>;
using TouchList = std::vector<TouchRef>;

enum class EventType { touches, motion, remoteControl, presses };

// What the window delivers: for touches, every touch in progress.
class Event {
 public:
  Event() = default;
  explicit Event(EventType type, double timestamp = 0) : type_(type), timestamp_(timestamp) {}

  EventType type() const { return type_; }
  double timestamp() const { return timestamp_; }
  void setTimestamp(double seconds) { timestamp_ = seconds; }

  const TouchList& allTouches() const { return touches_; }
  void setTouches(TouchList touches) { touches_ = std::move(touches); }
  void addTouch(TouchRef touch) { touches_.push_back(std::move(touch)); }
  // The touches whose hit view is `view`.
  TouchList touchesForView(const View* view) const;
  TouchList touchesForWindow(const Window* window) const;

 private:
  EventType type_ = EventType::touches;
  double timestamp_ = 0;
  TouchList touches_;
};

class Responder : public Object {
  VX_DECLARE_CLASS(Responder, Object)

 public:
  Responder() = default;
  ~Responder() override;

  // Where unhandled events go next; null at the end of the chain.
  virtual Responder* nextResponder() const { return nullptr; }

  // ---- Keyboard focus
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  // Takes the focus from the current first responder (which must agree to
  // resign). False when this responder cannot take it.
  virtual bool becomeFirstResponder();
  // False when this responder refuses to give the focus up.
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  static std::shared_ptr<Responder> currentFirstResponder();
  // Tells subclasses about focus changes made by becomeFirstResponder,
  // resignFirstResponder or the focus moving to another responder.
  virtual void didBecomeFirstResponder() {}
  virtual void didResignFirstResponder() {}

  // ---- Touches. The defaults pass the call on to nextResponder().
  virtual void touchesBegan(const TouchList& touches, const Event* event);
  virtual void touchesMoved(const TouchList& touches, const Event* event);
  virtual void touchesEnded(const TouchList& touches, const Event* event);
  virtual void touchesCancelled(const TouchList& touches, const Event* event);

  // Drops the focus without asking anyone (between tests).
  static void resetFirstResponderForTesting();
};

}  // namespace vx
