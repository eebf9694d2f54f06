#include "vx/ui/Control.h"

#include <algorithm>

namespace vx {

Control::Control() = default;
Control::Control(const Rect& frame) : View(frame) {}
Control::~Control() = default;

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled && tracking_) endTouch(nullptr, nullptr, true);
  stateDidChange();
  setNeedsDisplay();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
  setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
  setNeedsDisplay();
}

ControlState Control::state() const {
  ControlState s = ControlState::normal;
  if (highlighted_) s = s | ControlState::highlighted;
  if (!enabled_) s = s | ControlState::disabled;
  if (selected_) s = s | ControlState::selected;
  if (isFirstResponder()) s = s | ControlState::focused;
  return s;
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment a) {
  hAlign_ = a;
  setNeedsLayout();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment a) {
  vAlign_ = a;
  setNeedsLayout();
}

// ---- Target-action

ControlTargetId Control::addTarget(std::weak_ptr<Object> owner, ControlAction action, ControlEvents events) {
  if (!action || events == ControlEvent::none) return 0;
  Target t;
  t.id = nextTargetId_++;
  auto locked = owner.lock();
  t.hasOwner = locked != nullptr;
  t.ownerKey = locked.get();
  t.owner = std::move(owner);
  t.action = std::move(action);
  t.events = events;
  targets_.push_back(std::move(t));
  return targets_.back().id;
}

ControlTargetId Control::addTarget(std::weak_ptr<Object> owner, ControlActionSimple action, ControlEvents events) {
  if (!action) return 0;
  return addTarget(std::move(owner), ControlAction([a = std::move(action)](Control& c, const Event*) { a(c); }),
                   events);
}

ControlTargetId Control::addAction(ControlActionSimple action, ControlEvents events) {
  return addTarget(std::weak_ptr<Object>(), std::move(action), events);
}

void Control::removeTarget(const Object* owner, ControlEvents events) {
  for (auto& t : targets_) {
    if (owner == nullptr || (t.hasOwner && t.ownerKey == owner)) t.events = t.events & ~events;
  }
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                [](const Target& t) { return t.events == ControlEvent::none; }),
                 targets_.end());
}

void Control::removeTarget(ControlTargetId id) {
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [id](const Target& t) { return t.id == id; }),
                 targets_.end());
}

void Control::pruneDeadTargets() {
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [this](const Target& t) { return !isLive(t); }),
                 targets_.end());
}

std::size_t Control::targetCount() const {
  return static_cast<std::size_t>(
      std::count_if(targets_.begin(), targets_.end(), [this](const Target& t) { return isLive(t); }));
}

ControlEvents Control::allControlEvents() const {
  ControlEvents all = ControlEvent::none;
  for (const auto& t : targets_) {
    if (isLive(t)) all = all | t.events;
  }
  return all;
}

bool Control::hasTargets(ControlEvents events) const { return intersects(allControlEvents(), events); }

void Control::sendActions(ControlEvents events, const Event* event) {
  pruneDeadTargets();
  // Keep the control alive while callbacks run: one of them may remove it
  // from its superview.
  auto self = weak_from_this().lock();
  std::vector<ControlTargetId> ids;
  for (const auto& t : targets_) {
    if (intersects(t.events, events)) ids.push_back(t.id);
  }
  for (auto id : ids) {
    auto it = std::find_if(targets_.begin(), targets_.end(), [id](const Target& t) { return t.id == id; });
    if (it == targets_.end() || !isLive(*it) || !intersects(it->events, events)) continue;
    // A copy: the callback may remove its own registration.
    auto owner = it->owner.lock();
    ControlAction action = it->action;
    action(*this, event);
  }
}

// ---- Tracking

bool Control::beginTracking(const Touch&, const Event*) { return true; }
bool Control::continueTracking(const Touch&, const Event*) { return true; }
void Control::endTracking(const Touch*, const Event*) {}
void Control::cancelTracking(const Event*) {}

bool Control::isInsideWithTolerance(Point p) const {
  Rect area = bounds().insetBy({-kTouchTolerance, -kTouchTolerance, -kTouchTolerance, -kTouchTolerance});
  return area.contains(p);
}

void Control::touchesBegan(const TouchList& touches, const Event* event) {
  if (!enabled_ || touches.empty()) {
    View::touchesBegan(touches, event);
    return;
  }
  if (tracking_) return;  // one finger at a time
  const auto& touch = touches.front();
  auto self = weak_from_this().lock();
  trackedTouch_ = touch;
  tracking_ = true;
  touchInside_ = true;
  setHighlighted(true);
  ControlEvents down = ControlEvent::touchDown;
  if (touch->tapCount() > 1) down = down | ControlEvent::touchDownRepeat;
  if (!beginTracking(*touch, event)) tracking_ = false;
  sendActions(down, event);
}

void Control::touchesMoved(const TouchList& touches, const Event* event) {
  if (!tracking_) {
    if (!enabled_) View::touchesMoved(touches, event);
    return;
  }
  auto touch = trackedTouch_.lock();
  if (!touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) return;
  auto self = weak_from_this().lock();
  bool inside = isInsideWithTolerance(touch->locationInView(this));
  bool wasInside = touchInside_;
  touchInside_ = inside;
  setHighlighted(inside);
  if (!continueTracking(*touch, event)) tracking_ = false;
  ControlEvents events = inside ? ControlEvent::touchDragInside : ControlEvent::touchDragOutside;
  if (inside && !wasInside) events = events | ControlEvent::touchDragEnter;
  if (!inside && wasInside) events = events | ControlEvent::touchDragExit;
  sendActions(events, event);
}

void Control::touchesEnded(const TouchList& touches, const Event* event) {
  auto touch = trackedTouch_.lock();
  if (!touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) {
    if (!enabled_) View::touchesEnded(touches, event);
    return;
  }
  endTouch(touch.get(), event, false);
}

void Control::touchesCancelled(const TouchList& touches, const Event* event) {
  auto touch = trackedTouch_.lock();
  if (!touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) {
    if (!enabled_) View::touchesCancelled(touches, event);
    return;
  }
  endTouch(touch.get(), event, true);
}

void Control::endTouch(const Touch* touch, const Event* event, bool cancelled) {
  auto self = weak_from_this().lock();
  bool wasTracking = tracking_;
  tracking_ = false;
  trackedTouch_.reset();
  bool inside = touch ? isInsideWithTolerance(touch->locationInView(this)) : false;
  touchInside_ = !cancelled && inside;
  setHighlighted(false);
  if (cancelled) {
    if (wasTracking) cancelTracking(event);
    sendActions(ControlEvent::touchCancel, event);
    return;
  }
  if (wasTracking) endTracking(touch, event);
  if (inside) {
    sendActions(ControlEvent::touchUpInside, event);
    if (tapEvents() != ControlEvent::none) sendActions(tapEvents(), event);
  } else {
    sendActions(ControlEvent::touchUpOutside, event);
  }
  touchInside_ = false;
}

// ---- Dump

std::string Control::stateWords() const {
  std::string words;
  auto add = [&words](const char* w) {
    if (!words.empty()) words += ",";
    words += w;
  };
  if (selected_) add("selected");
  if (highlighted_) add("highlighted");
  if (!enabled_) add("disabled");
  if (isFirstResponder()) add("focused");
  return words;
}

DumpDescription Control::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "Control";
  d.text = visibleText();
  d.state = stateWords();
  return d;
}

}  // namespace vx
