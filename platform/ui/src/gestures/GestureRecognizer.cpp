#include "vx/ui/GestureRecognizer.h"

#include <algorithm>
#include <cstdio>

#include "GestureArena.h"
#include "vx/ui/View.h"

namespace vx {

const char* toString(GestureRecognizerState state) {
  switch (state) {
    case GestureRecognizerState::possible: return "possible";
    case GestureRecognizerState::began: return "began";
    case GestureRecognizerState::changed: return "changed";
    case GestureRecognizerState::ended: return "ended";
    case GestureRecognizerState::cancelled: return "cancelled";
    case GestureRecognizerState::failed: return "failed";
  }
  return "?";
}

void GestureRecognizer::defineClass(ClassBuilder<GestureRecognizer>& c) {
  c.property("state", &GestureRecognizer::state)
      .property("enabled", &GestureRecognizer::isEnabled, &GestureRecognizer::setEnabled);
}

GestureRecognizer::GestureRecognizer() { detail::installGestureHooks(); }

GestureRecognizer::GestureRecognizer(Action action) : GestureRecognizer() { addAction(std::move(action)); }

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(std::weak_ptr<void> owner, Action action) {
  if (!action) return;
  actions_.push_back({std::move(owner), true, std::move(action)});
}

void GestureRecognizer::addAction(Action action) {
  if (!action) return;
  actions_.push_back({{}, false, std::move(action)});
}

void GestureRecognizer::removeTarget(const std::weak_ptr<void>& owner) {
  std::erase_if(actions_, [&owner](const TargetAction& entry) {
    return entry.owned && !entry.owner.owner_before(owner) && !owner.owner_before(entry.owner);
  });
}

void GestureRecognizer::removeAllActions() { actions_.clear(); }

void GestureRecognizer::addTargetAction(const TargetAction& targetAction) {
  if (targetAction.action) actions_.push_back(targetAction);
}

void GestureRecognizer::runActions() {
  // Actions may add or remove actions, or drop this recognizer's view.
  auto keep = weak_from_this().lock();
  std::erase_if(actions_, [](const TargetAction& entry) { return entry.owned && entry.owner.expired(); });
  auto actions = actions_;
  for (auto& entry : actions) {
    if (entry.owned) {
      auto owner = entry.owner.lock();
      if (!owner) continue;
      entry.action(*this);
    } else {
      entry.action(*this);
    }
  }
}

void GestureRecognizer::setEnabled(bool enabled) { detail::GestureArena::shared().setEnabled(*this, enabled); }

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
  if (!other || other.get() == this) return;
  std::erase_if(requiredToFail_, [](const auto& w) { return w.expired(); });
  for (auto& weak : requiredToFail_) {
    if (weak.lock() == other) return;
  }
  requiredToFail_.push_back(other);
}

Point GestureRecognizer::locationInView(const View* view) const {
  Point window = lastLocation_;
  if (!touches_.empty()) {
    double x = 0, y = 0;
    for (const auto& touch : touches_) {
      Point p = touch->locationInWindow();
      x += p.x;
      y += p.y;
    }
    window = {x / static_cast<double>(touches_.size()), y / static_cast<double>(touches_.size())};
  }
  return view ? view->convertPointFrom(window, nullptr) : window;
}

Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
  if (index >= touches_.size()) return locationInView(view);
  return touches_[index]->locationInView(view);
}

void GestureRecognizer::setState(GestureRecognizerState state) {
  detail::GestureArena::shared().requestState(*this, state);
}

void GestureRecognizer::touchesBegan(const TouchList&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchList&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchList&, const Event&) {}
void GestureRecognizer::touchesCancelled(const TouchList&, const Event&) {}

std::string GestureRecognizer::description() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%p", static_cast<const void*>(this));
  std::string out = "<" + std::string(className()) + ": " + buffer + "; state = " + toString(state_);
  if (!name_.empty()) out += "; name = " + name_;
  if (!enabled_) out += "; disabled";
  return out + ">";
}

}  // namespace vx
