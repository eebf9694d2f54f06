#pragma once
// Gesture recognizers: objects attached to a view that watch the touches
// delivered to that view and its subviews and turn them into a gesture (a
// tap, a long press, a pan ...). The window hands every touch first to the
// recognizers of the touched view and its ancestors, then to the view itself
// (TouchDispatcher.h).
//
// A recognizer starts out `possible`. A discrete gesture (tap, swipe) moves
// once to `recognized` (the same state as `ended`) or to `failed`; a
// continuous one (long press, pan) moves to `began`, then `changed` any
// number of times, then `ended` or `cancelled`, or fails before it begins.
// The target-actions run at every change to began, changed, ended (or
// recognized) and cancelled. A recognizer in a final state (ended, cancelled,
// failed) takes no touches and returns to `possible` (reset) on the next
// run-loop turn once its touches have ended, or when a new touch sequence
// starts.
//
// Before a recognizer begins (or recognizes), it asks its delegate and the
// process-wide begin policy, then waits while any recognizer it must see
// fail is still undecided. Once it begins, every other recognizer taking part
// in the same window's interaction that cannot recognize simultaneously
// with it fails (or is cancelled when it had already begun), and with
// cancelsTouchesInView the views get touchesCancelled for its touches.
//
// Recognizers are owned by their view (View::addGestureRecognizer); the
// recognizer keeps a plain pointer to the view, cleared when it is removed
// or the view goes away. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Responder.h"

namespace vx {

class View;
class GestureRecognizer;

namespace detail {
class GestureArena;
}

enum class GestureRecognizerState { possible, began, changed, ended, cancelled, failed, recognized = ended };

const char* toString(GestureRecognizerState state);

// Asked by a recognizer before it acts; every answer has a default, so a
// delegate implements only what it cares about. Held weakly.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;

  // False keeps the recognizer from beginning: it fails instead.
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    (void)recognizer;
    return true;
  }
  // True lets both recognize at the same time; asked of either's delegate.
  virtual bool shouldRecognizeSimultaneously(GestureRecognizer& recognizer, GestureRecognizer& other) {
    (void)recognizer;
    (void)other;
    return false;
  }
  // True makes `recognizer` wait until `other` fails.
  virtual bool shouldRequireFailureOf(GestureRecognizer& recognizer, GestureRecognizer& other) {
    (void)recognizer;
    (void)other;
    return false;
  }
  // True makes `other` wait until `recognizer` fails.
  virtual bool shouldBeRequiredToFailBy(GestureRecognizer& recognizer, GestureRecognizer& other) {
    (void)recognizer;
    (void)other;
    return false;
  }
  // False hides the touch from the recognizer (asked when the touch begins).
  virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
    (void)recognizer;
    (void)touch;
    return true;
  }
};

class GestureRecognizer : public Object {
  VX_DECLARE_CLASS(GestureRecognizer, Object)

 public:
  using Action = std::function<void(GestureRecognizer& recognizer)>;
  // An action and, when `owned`, the object it belongs to: the action runs
  // only while that object is alive.
  struct TargetAction {
    std::weak_ptr<void> owner;
    bool owned = false;
    Action action;
  };
  // Extra condition for every recognizer about to begin, after its delegate
  // (e.g. a test keeping one recognizer out). Null: always true. Buttons
  // need none: a plain tap recognizer above a button never gets the
  // button's touches (TouchDispatcher.h).
  using BeginPolicy = std::function<bool(GestureRecognizer& recognizer)>;

  GestureRecognizer();
  explicit GestureRecognizer(Action action);
  ~GestureRecognizer() override;
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  // ---- Target-actions
  void addTarget(std::weak_ptr<void> owner, Action action);
  void addAction(Action action);
  // Removes every action of the owner.
  void removeTarget(const std::weak_ptr<void>& owner);
  void removeAllActions();
  const std::vector<TargetAction>& targetActions() const { return actions_; }
  // Adds an action taken from another recognizer (a second gesture that
  // drives the same handler).
  void addTargetAction(const TargetAction& targetAction);

  // ---- State
  GestureRecognizerState state() const { return state_; }
  // Turning a recognizer off cancels a gesture in progress (or fails an
  // undecided one) and makes it ignore touches until it is turned on again.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  // The view it is attached to; null when detached.
  View* view() const { return view_; }

  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Default true: once recognized, the views' touches are cancelled.
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool value) { cancelsTouchesInView_ = value; }
  // Default false: when true the views see no touch while the recognizer
  // is undecided; they get the touches late if it fails and never if it
  // recognizes.
  bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
  void setDelaysTouchesBegan(bool value) { delaysTouchesBegan_ = value; }

  // This recognizer waits until `other` fails (recognizing makes this one
  // fail). Held weakly.
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

  // Where the gesture is: the centroid of its touches (the last one known
  // when its touches have ended), in `view`'s coordinates (window
  // coordinates for null).
  Point locationInView(const View* view) const;
  Point locationOfTouch(std::size_t index, const View* view) const;
  std::size_t numberOfTouches() const { return touches_.size(); }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // ---- Rules between recognizers that kinds may refine
  virtual bool canPreventGestureRecognizer(const GestureRecognizer& other) const {
    (void)other;
    return true;
  }
  virtual bool canBePreventedByGestureRecognizer(const GestureRecognizer& other) const {
    (void)other;
    return true;
  }
  virtual bool shouldRequireFailureOfGestureRecognizer(const GestureRecognizer& other) const {
    (void)other;
    return false;
  }
  virtual bool shouldBeRequiredToFailByGestureRecognizer(const GestureRecognizer& other) const {
    (void)other;
    return false;
  }

  static void setBeginPolicy(BeginPolicy policy);

  std::string description() const override;

 protected:
  // Touches of this recognizer, by phase; the defaults do nothing.
  virtual void touchesBegan(const TouchList& touches, const Event& event);
  virtual void touchesMoved(const TouchList& touches, const Event& event);
  virtual void touchesEnded(const TouchList& touches, const Event& event);
  virtual void touchesCancelled(const TouchList& touches, const Event& event);
  // Back to `possible`: kinds clear what they counted and stop their timers.
  virtual void reset() {}

  // Requests a change; the rules above decide what happens (a change out of
  // a final state is ignored, `began`/`recognized` may be refused or held
  // back).
  void setState(GestureRecognizerState state);

  // The touches this recognizer is following, oldest first.
  const TouchList& trackedTouches() const { return touches_; }

 private:
  friend class detail::GestureArena;

  static void defineClass(ClassBuilder<GestureRecognizer>& c);
  void runActions();

  GestureRecognizerState state_ = GestureRecognizerState::possible;
  View* view_ = nullptr;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<TargetAction> actions_;
  std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
  TouchList touches_;
  Point lastLocation_;
  std::string name_;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool delaysTouchesBegan_ = false;
  // Took touches since its last reset.
  bool engaged_ = false;
  // A began/recognized held back while waiting for others to fail.
  std::optional<GestureRecognizerState> pending_;
  bool resetPosted_ = false;
};

using GestureRecognizerRef = std::shared_ptr<GestureRecognizer>;

// Registers the gesture, haptics, display-link, web view and alert classes
// by name and installs the touch delivery. Called by registerUIClasses().
Status registerExtrasUIClasses();

}  // namespace vx
