#pragma once
// Controls: views that turn touches into control events and send them to
// their targets.
//
// A touch that begins on an enabled control is tracked by it: touch down,
// drags inside and outside (with a tolerance of 70 points around the bounds,
// as a finger is imprecise), then touch up inside or outside, or cancel.
// While the finger is down and inside, the control is highlighted. A
// disabled control takes no touches: they go on to the next responder (the
// superview), as a person tapping a greyed-out button taps what is behind
// it.
//
// Target-actions are callbacks registered for a set of events. A callback
// registered with an owner lives only as long as that owner: once the owner
// is gone the callback is skipped and dropped, so screens never have to
// unregister in their destructors.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/ui/View.h"

namespace vx {

// The phone's bit values.
enum class ControlEvent : std::uint32_t {
  none = 0,
  touchDown = 1u << 0,
  touchDownRepeat = 1u << 1,
  touchDragInside = 1u << 2,
  touchDragOutside = 1u << 3,
  touchDragEnter = 1u << 4,
  touchDragExit = 1u << 5,
  touchUpInside = 1u << 6,
  touchUpOutside = 1u << 7,
  touchCancel = 1u << 8,
  valueChanged = 1u << 12,
  primaryActionTriggered = 1u << 13,
  editingDidBegin = 1u << 16,
  editingChanged = 1u << 17,
  editingDidEnd = 1u << 18,
  editingDidEndOnExit = 1u << 19,
  allTouchEvents = 0x00000FFFu,
  allEditingEvents = 0x000F0000u,
  allEvents = 0xFFFFFFFFu,
};
using ControlEvents = ControlEvent;

constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
  return static_cast<ControlEvent>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr ControlEvent operator&(ControlEvent a, ControlEvent b) {
  return static_cast<ControlEvent>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr ControlEvent operator~(ControlEvent a) { return static_cast<ControlEvent>(~static_cast<std::uint32_t>(a)); }
// Whether the two sets share an event.
constexpr bool intersects(ControlEvent a, ControlEvent b) { return (a & b) != ControlEvent::none; }

// A control's state: normal (no bit), or a combination of the flags.
enum class ControlState : std::uint32_t {
  normal = 0,
  highlighted = 1u << 0,
  disabled = 1u << 1,
  selected = 1u << 2,
  focused = 1u << 3,
};
constexpr ControlState operator|(ControlState a, ControlState b) {
  return static_cast<ControlState>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr ControlState operator&(ControlState a, ControlState b) {
  return static_cast<ControlState>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool hasState(ControlState set, ControlState flag) {
  return flag != ControlState::normal && (set & flag) == flag;
}

enum class ControlContentHorizontalAlignment { center, left, right, fill, leading, trailing };
enum class ControlContentVerticalAlignment { center, top, bottom, fill };

class Control;

using ControlAction = std::function<void(Control& sender, const Event* event)>;
using ControlActionSimple = std::function<void(Control& sender)>;
// Names one registration, for removing it alone.
using ControlTargetId = std::uint64_t;

class Control : public View {
  VX_DECLARE_CLASS(Control, View)

 public:
  // How far outside its bounds a finger may move and still count as inside.
  static constexpr double kTouchTolerance = 70;

  Control();
  explicit Control(const Rect& frame);
  ~Control() override;

  // ---- State
  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  ControlState state() const;

  ControlContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(ControlContentHorizontalAlignment a);
  ControlContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(ControlContentVerticalAlignment a);

  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }

  // ---- Target-action
  // `owner` null (or an empty weak pointer) registers a callback without an
  // owner, which lives as long as the control.
  ControlTargetId addTarget(std::weak_ptr<Object> owner, ControlAction action, ControlEvents events);
  ControlTargetId addTarget(std::weak_ptr<Object> owner, ControlActionSimple action, ControlEvents events);
  // Without owner.
  ControlTargetId addAction(ControlActionSimple action, ControlEvents events);
  // Takes `events` away from the registrations of `owner` (every owner,
  // including none, when `owner` is null); a registration left without
  // events is dropped.
  void removeTarget(const Object* owner, ControlEvents events = ControlEvent::allEvents);
  void removeTarget(ControlTargetId id);
  // Registrations whose owner is still there.
  std::size_t targetCount() const;
  // The events that at least one live registration listens to.
  ControlEvents allControlEvents() const;
  bool hasTargets(ControlEvents events) const;
  // Calls every live registration listening to any of `events`, in the
  // order they were added; registrations added or removed meanwhile are
  // not called.
  void sendActions(ControlEvents events, const Event* event = nullptr);

  // ---- Tracking hooks for subclasses (touch in this control's
  // coordinates). Returning false from begin/continue stops tracking.
  virtual bool beginTracking(const Touch& touch, const Event* event);
  virtual bool continueTracking(const Touch& touch, const Event* event);
  // `touch` is null when the tracking ended without one.
  virtual void endTracking(const Touch* touch, const Event* event);
  virtual void cancelTracking(const Event* event);

  // ---- Responder
  void touchesBegan(const TouchList& touches, const Event* event) override;
  void touchesMoved(const TouchList& touches, const Event* event) override;
  void touchesEnded(const TouchList& touches, const Event* event) override;
  void touchesCancelled(const TouchList& touches, const Event* event) override;

  DumpDescription debugDescriptionForDump() const override;

  // Whether a plain tap (one finger, one tap) is this control's own action:
  // a touch that begins on it (or inside it) while it is enabled is then
  // kept from the one-finger single-tap recognizers of its ancestors, so
  // the control's action runs instead of theirs. Buttons, switches,
  // segmented controls and page controls answer yes, as on the phone; other
  // controls (text fields, sliders) leave their ancestors' taps alone.
  virtual bool ownsPlainTaps() const { return false; }

 protected:
  // Called after enabled, selected or highlighted changed, so subclasses
  // can update their look.
  virtual void stateDidChange() {}
  // Events sent besides touchUpInside when a tap ends inside (buttons add
  // primaryActionTriggered).
  virtual ControlEvents tapEvents() const { return ControlEvent::none; }
  // The state words of the screen dump ("selected", "disabled", ...).
  std::string stateWords() const;
  // The point is inside, with the drag tolerance.
  bool isInsideWithTolerance(Point p) const;

 private:
  struct Target {
    ControlTargetId id = 0;
    bool hasOwner = false;
    std::weak_ptr<Object> owner;
    const Object* ownerKey = nullptr;
    ControlAction action;
    ControlEvents events = ControlEvent::none;
  };
  bool isLive(const Target& t) const { return !t.hasOwner || !t.owner.expired(); }
  void pruneDeadTargets();
  void endTouch(const Touch* touch, const Event* event, bool cancelled);

  std::vector<Target> targets_;
  ControlTargetId nextTargetId_ = 1;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  std::weak_ptr<Touch> trackedTouch_;
  ControlContentHorizontalAlignment hAlign_ = ControlContentHorizontalAlignment::center;
  ControlContentVerticalAlignment vAlign_ = ControlContentVerticalAlignment::center;
};

using ControlRef = std::shared_ptr<Control>;

// Registers the controls (Control, Button, Label, ImageView, TextField,
// TextView, Switch, Slider, SegmentedControl, PageControl,
// ActivityIndicatorView, ProgressView, DatePicker, PickerView, SearchBar)
// with the class registry.
Status registerControlClasses();

}  // namespace vx
