#include "GestureArena.h"

#include <algorithm>

#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Control.h"
#include "vx/ui/TapGestureRecognizer.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx::detail {

namespace {

using State = GestureRecognizerState;

bool isFinal(State s) { return s == State::ended || s == State::cancelled || s == State::failed; }

// Takes touches and may still change.
bool isActive(const GestureRecognizer& g, State s) { return g.isEnabled() && !isFinal(s); }

template <class T>
void eraseWeak(std::vector<std::weak_ptr<T>>& list, const T* item) {
  std::erase_if(list, [item](const std::weak_ptr<T>& w) {
    auto p = w.lock();
    return !p || p.get() == item;
  });
}

std::shared_ptr<GestureRecognizer> strong(GestureRecognizer& g) {
  return std::static_pointer_cast<GestureRecognizer>(g.weak_from_this().lock());
}

// A plain tap (one tap, one finger) is what a button and its kind turn
// into their own action; such a recognizer above an enabled one would
// otherwise swallow the tap (cancelling the control's touch) and the
// control's action would never run. A tap recognizer on the control itself
// or below it, or any other kind of gesture, still takes part.
bool isPlainTap(const GestureRecognizer& g) {
  auto* tap = dynamic_cast<const TapGestureRecognizer*>(&g);
  return tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1;
}

bool ownsPlainTaps(const View& view) {
  auto* control = dynamic_cast<const Control*>(&view);
  return control && control->isEnabled() && control->ownsPlainTaps();
}

}  // namespace

double nowSeconds() { return toSeconds(Clock::shared()->now().time_since_epoch()); }

void installGestureHooks() {
  // Installed again on every call: a test may have put hooks of its own in
  // place since.
  Window::setEventDispatcher([](Window& window, const Event& event) { GestureArena::shared().dispatch(window, event); });
  View::setGestureAttachHook(
      [](GestureRecognizer& recognizer, View* view) { GestureArena::shared().attach(recognizer, view); });
}

GestureArena& GestureArena::shared() {
  // Lives for the process: recognizers destroyed at exit may still call in.
  static auto* arena = new GestureArena();
  return *arena;
}

GestureArena::TouchRecord* GestureArena::find(const Touch* touch) {
  for (auto& record : records_) {
    if (record.key == touch) return &record;
  }
  return nullptr;
}

// ---- Delivery

void GestureArena::dispatch(Window& window, const Event& event) {
  auto windowRef = std::static_pointer_cast<Window>(window.shared());
  TouchList changed;
  for (const auto& touch : event.allTouches()) {
    if (!touch || touch->phase() == TouchPhase::stationary) continue;
    auto owner = touch->window();
    if (owner && owner.get() != &window) continue;
    if (!owner) touch->setWindow(windowRef);
    changed.push_back(touch);
  }

  // New touches: hit-test and find the recognizers that will follow them.
  for (const auto& touch : changed) {
    if (touch->phase() == TouchPhase::began && !find(touch.get())) gather(window, touch, event);
  }

  // Recognizers first, each with its touches grouped by phase.
  std::vector<std::shared_ptr<GestureRecognizer>> involved;
  for (const auto& touch : changed) {
    auto* record = find(touch.get());
    if (!record) continue;
    for (auto& weak : record->recognizers) {
      auto g = weak.lock();
      if (g && std::find(involved.begin(), involved.end(), g) == involved.end()) involved.push_back(g);
    }
  }
  static constexpr TouchPhase kPhases[] = {TouchPhase::began, TouchPhase::moved, TouchPhase::ended,
                                           TouchPhase::cancelled};
  for (auto& g : involved) {
    for (TouchPhase phase : kPhases) {
      if (!isActive(*g, g->state_)) break;
      TouchList mine;
      for (const auto& touch : changed) {
        if (touch->phase() != phase) continue;
        if (std::find(g->touches_.begin(), g->touches_.end(), touch) != g->touches_.end()) mine.push_back(touch);
      }
      if (mine.empty()) continue;
      switch (phase) {
        case TouchPhase::began: g->touchesBegan(mine, event); break;
        case TouchPhase::moved: g->touchesMoved(mine, event); break;
        case TouchPhase::ended: g->touchesEnded(mine, event); break;
        default: g->touchesCancelled(mine, event); break;
      }
    }
    if (!g->touches_.empty()) g->lastLocation_ = g->locationInView(nullptr);
  }

  // Then the views, unless a recognizer took the touch or holds it back.
  for (const auto& touch : changed) {
    auto* record = find(touch.get());
    if (record) {
      if (record->viewCancelled) continue;
      if (holdsBack(*record)) {
        record->held.push_back(touch->phase());
        continue;
      }
      if (touch->phase() == TouchPhase::began) record->viewBegan = true;
    }
    deliverToView(touch, touch->phase(), event);
  }

  // Touches that are over leave their recognizers.
  for (const auto& touch : changed) {
    if (touch->phase() != TouchPhase::ended && touch->phase() != TouchPhase::cancelled) continue;
    auto* record = find(touch.get());
    if (!record) continue;
    for (auto& weak : record->recognizers) {
      auto g = weak.lock();
      if (!g) continue;
      std::erase(g->touches_, touch);
      if (isFinal(g->state_) && g->touches_.empty()) scheduleReset(*g);
    }
    record->finished = true;
  }
  std::erase_if(records_, [](const TouchRecord& r) { return r.finished && r.held.empty(); });
}

void GestureArena::gather(Window& window, const TouchRef& touch, const Event& event) {
  if (!touch->view()) touch->setView(window.hitTest(touch->locationInWindow(), &event));
  resetFinishedIdle();
  TouchRecord record;
  record.touch = touch;
  record.key = touch.get();
  auto hit = touch->view();
  // A control owning plain taps at or below the view being looked at.
  bool controlBelow = false;
  for (View* view = hit.get(); view; view = view->superview()) {
    auto recognizers = view->gestureRecognizers();
    for (auto& g : recognizers) {
      if (!isActive(*g, g->state_) || g->pending_) continue;
      if (controlBelow && isPlainTap(*g)) continue;
      if (auto delegate = g->delegate(); delegate && !delegate->shouldReceiveTouch(*g, *touch)) continue;
      record.recognizers.push_back(g);
      g->touches_.push_back(touch);
      engage(g);
    }
    controlBelow = controlBelow || ownsPlainTaps(*view);
  }
  records_.push_back(std::move(record));
}

void GestureArena::engage(const std::shared_ptr<GestureRecognizer>& g) {
  if (g->engaged_) return;
  g->engaged_ = true;
  engaged_.push_back(g);
}

void GestureArena::deliverToView(const TouchRef& touch, TouchPhase phase, const Event& event) {
  auto view = touch->view();
  if (!view) return;
  TouchList one{touch};
  switch (phase) {
    case TouchPhase::began: view->touchesBegan(one, &event); break;
    case TouchPhase::moved: view->touchesMoved(one, &event); break;
    case TouchPhase::ended: view->touchesEnded(one, &event); break;
    case TouchPhase::cancelled: view->touchesCancelled(one, &event); break;
    case TouchPhase::stationary: break;
  }
}

bool GestureArena::holdsBack(const TouchRecord& record) const {
  if (!record.held.empty()) return true;
  for (const auto& weak : record.recognizers) {
    auto g = weak.lock();
    if (g && g->delaysTouchesBegan_ && g->isEnabled() && g->state_ == State::possible) return true;
  }
  return false;
}

void GestureArena::flushHeld() {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    auto& record = records_[i];
    if (record.held.empty() || record.viewCancelled) continue;
    bool stillHeld = false;
    for (const auto& weak : record.recognizers) {
      auto g = weak.lock();
      if (g && g->delaysTouchesBegan_ && g->isEnabled() && g->state_ == State::possible) stillHeld = true;
    }
    if (stillHeld) continue;
    auto touch = record.touch;
    auto phases = std::move(record.held);
    record.held.clear();
    if (!touch) continue;
    if (!phases.empty() && phases.front() == TouchPhase::began) record.viewBegan = true;
    Event event(EventType::touches, nowSeconds());
    event.addTouch(touch);
    // The view may start other deliveries; the record is looked up again.
    for (TouchPhase phase : phases) deliverToView(touch, phase, event);
  }
  std::erase_if(records_, [](const TouchRecord& r) { return r.finished && r.held.empty(); });
}

void GestureArena::cancelViewTouches(GestureRecognizer& g) {
  std::vector<TouchRef> toCancel;
  for (auto& record : records_) {
    if (record.viewCancelled) continue;
    bool mine = std::any_of(record.recognizers.begin(), record.recognizers.end(),
                            [&g](const auto& w) { return w.lock().get() == &g; });
    if (!mine) continue;
    record.viewCancelled = true;
    record.held.clear();
    if (record.viewBegan && !record.finished) {
      toCancel.push_back(record.touch);
    }
  }
  std::erase_if(records_, [](const TouchRecord& r) { return r.finished && r.held.empty(); });
  for (auto& touch : toCancel) {
    Event event(EventType::touches, nowSeconds());
    event.addTouch(touch);
    deliverToView(touch, TouchPhase::cancelled, event);
  }
}

// ---- State changes

void GestureArena::requestState(GestureRecognizer& g, State to) {
  State from = g.state_;
  if (isFinal(from) || to == State::possible) return;
  if (from == State::possible) {
    if (to == State::failed || to == State::cancelled) {
      fail(g);
      return;
    }
    if (!g.isEnabled()) return;
    tryBegin(g, to == State::changed ? State::began : to);
    return;
  }
  // began or changed
  if (to == State::began) to = State::changed;
  if (to == State::failed) to = State::cancelled;
  auto keep = strong(g);
  applyState(g, to);
  g.runActions();
  if (isFinal(to)) scheduleReset(g);
}

void GestureArena::tryBegin(GestureRecognizer& g, State to) {
  if (!shouldBegin(g)) {
    fail(g);
    return;
  }
  if (waitingOn(g)) {
    g.pending_ = to;
    return;
  }
  g.pending_.reset();
  begin(g, to);
}

namespace {
GestureRecognizer::BeginPolicy& beginPolicy() {
  static GestureRecognizer::BeginPolicy policy;
  return policy;
}
}  // namespace

}  // namespace vx::detail

namespace vx {
void GestureRecognizer::setBeginPolicy(BeginPolicy policy) { detail::beginPolicy() = std::move(policy); }
}  // namespace vx

namespace vx::detail {

bool GestureArena::shouldBegin(GestureRecognizer& g) {
  if (auto delegate = g.delegate(); delegate && !delegate->gestureRecognizerShouldBegin(g)) return false;
  if (auto& policy = beginPolicy(); policy && !policy(g)) return false;
  return true;
}

bool GestureArena::requiresFailure(GestureRecognizer& waiter, GestureRecognizer& other) {
  if (&waiter == &other) return false;
  for (auto& weak : waiter.requiredToFail_) {
    if (weak.lock().get() == &other) return true;
  }
  if (waiter.shouldRequireFailureOfGestureRecognizer(other)) return true;
  if (other.shouldBeRequiredToFailByGestureRecognizer(waiter)) return true;
  if (auto d = waiter.delegate(); d && d->shouldRequireFailureOf(waiter, other)) return true;
  if (auto d = other.delegate(); d && d->shouldBeRequiredToFailBy(other, waiter)) return true;
  return false;
}

bool GestureArena::simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
  if (auto d = a.delegate(); d && d->shouldRecognizeSimultaneously(a, b)) return true;
  if (auto d = b.delegate(); d && d->shouldRecognizeSimultaneously(b, a)) return true;
  return false;
}

bool GestureArena::sharesTouch(GestureRecognizer& a, GestureRecognizer& b) const {
  for (const auto& record : records_) {
    bool hasA = false, hasB = false;
    for (const auto& weak : record.recognizers) {
      auto g = weak.lock().get();
      hasA = hasA || g == &a;
      hasB = hasB || g == &b;
    }
    if (hasA && hasB) return true;
  }
  return false;
}

bool GestureArena::waitingOn(GestureRecognizer& g) {
  // Only recognizers taking part in the interaction can still fail; one
  // that saw no touch counts as failed.
  for (auto& weak : engaged_) {
    auto other = weak.lock();
    if (!other || other.get() == &g) continue;
    if (other->state_ == State::possible && other->isEnabled() && requiresFailure(g, *other)) return true;
  }
  return false;
}

void GestureArena::begin(GestureRecognizer& g, State to) {
  auto keep = strong(g);
  applyState(g, to);
  std::vector<std::shared_ptr<GestureRecognizer>> others;
  for (auto& weak : engaged_) {
    if (auto other = weak.lock(); other && other.get() != &g) others.push_back(other);
  }
  for (auto& other : others) {
    if (isFinal(other->state_)) continue;
    if (requiresFailure(*other, g)) {
      stop(*other);
      continue;
    }
    if (!sharesTouch(g, *other)) continue;
    if (simultaneous(g, *other)) continue;
    if (!g.canPreventGestureRecognizer(*other) || !other->canBePreventedByGestureRecognizer(g)) continue;
    stop(*other);
  }
  if (g.state_ != to) return;  // an action of another recognizer changed it
  if (g.cancelsTouchesInView_) cancelViewTouches(g);
  flushHeld();
  g.runActions();
  if (isFinal(g.state_)) scheduleReset(g);
}

void GestureArena::stop(GestureRecognizer& g) {
  if (g.state_ == State::possible) {
    fail(g);
  } else if (!isFinal(g.state_)) {
    auto keep = strong(g);
    applyState(g, State::cancelled);
    g.runActions();
    scheduleReset(g);
  }
}

void GestureArena::fail(GestureRecognizer& g) {
  if (isFinal(g.state_)) return;
  auto keep = strong(g);
  g.pending_.reset();
  applyState(g, State::failed);
  scheduleReset(g);
  resolvePending();
  flushHeld();
}

void GestureArena::resolvePending() {
  bool again = true;
  while (again) {
    again = false;
    std::vector<std::shared_ptr<GestureRecognizer>> waiting;
    for (auto& weak : engaged_) {
      if (auto g = weak.lock(); g && g->pending_ && g->state_ == State::possible) waiting.push_back(g);
    }
    for (auto& g : waiting) {
      if (!g->pending_ || g->state_ != State::possible || waitingOn(*g)) continue;
      State to = *g->pending_;
      g->pending_.reset();
      begin(*g, to);
      again = true;
      break;
    }
  }
}

void GestureArena::applyState(GestureRecognizer& g, State to) {
  if (g.state_ == to) return;
  g.setObserved("state", g.state_, to);
}

// ---- Reset

void GestureArena::scheduleReset(GestureRecognizer& g) {
  if (g.resetPosted_) return;
  g.resetPosted_ = true;
  std::weak_ptr<GestureRecognizer> weak = strong(g);
  RunLoop::main().post([weak] {
    auto g = weak.lock();
    if (!g) return;
    g->resetPosted_ = false;
    if (isFinal(g->state_) && g->touches_.empty()) GestureArena::shared().reset(*g);
  });
}

void GestureArena::resetFinishedIdle() {
  std::vector<std::shared_ptr<GestureRecognizer>> done;
  for (auto& weak : engaged_) {
    if (auto g = weak.lock(); g && isFinal(g->state_) && g->touches_.empty()) done.push_back(g);
  }
  for (auto& g : done) reset(*g);
}

void GestureArena::forget(GestureRecognizer& g) {
  for (auto& record : records_) eraseWeak(record.recognizers, &g);
  eraseWeak(engaged_, &g);
  g.touches_.clear();
  g.engaged_ = false;
  g.pending_.reset();
}

void GestureArena::reset(GestureRecognizer& g) {
  auto keep = strong(g);
  forget(g);
  g.resetPosted_ = false;
  applyState(g, State::possible);
  g.reset();
  // Whoever waited for this one to fail may go on; held touches may flow.
  resolvePending();
  flushHeld();
}

void GestureArena::attach(GestureRecognizer& g, View* view) {
  if (g.view_ == view) return;
  View* old = g.view_;
  g.view_ = nullptr;
  if (g.engaged_ || g.state_ != State::possible) reset(g);
  // A recognizer belongs to one view: moving it takes it off the old one.
  if (old && view) old->removeGestureRecognizer(&g);
  g.view_ = view;
}

void GestureArena::setEnabled(GestureRecognizer& g, bool enabled) {
  if (g.enabled_ == enabled) return;
  auto keep = strong(g);
  if (enabled) {
    g.enabled_ = true;
    return;
  }
  if (g.state_ == State::began || g.state_ == State::changed) {
    applyState(g, State::cancelled);
    g.runActions();
  } else if (g.state_ == State::possible && g.engaged_) {
    fail(g);
  }
  g.enabled_ = false;
  if (g.engaged_ || g.state_ != State::possible) reset(g);
}

void GestureArena::resetForTesting() {
  std::vector<std::shared_ptr<GestureRecognizer>> all;
  for (auto& weak : engaged_) {
    if (auto g = weak.lock()) all.push_back(g);
  }
  records_.clear();
  engaged_.clear();
  for (auto& g : all) {
    g->touches_.clear();
    g->engaged_ = false;
    g->pending_.reset();
    g->resetPosted_ = false;
    g->state_ = State::possible;
    g->reset();
  }
}

}  // namespace vx::detail
