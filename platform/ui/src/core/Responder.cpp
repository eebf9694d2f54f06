#include "vx/ui/Responder.h"

#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx {

// ---- Touch

void Touch::setLocationInWindow(Point location) {
  previousLocation_ = location_;
  location_ = location;
}

Point Touch::locationInView(const View* view) const {
  if (view == nullptr) return location_;
  return view->convertPointFrom(location_, nullptr);
}

Point Touch::previousLocationInView(const View* view) const {
  if (view == nullptr) return previousLocation_;
  return view->convertPointFrom(previousLocation_, nullptr);
}

// ---- Event

TouchList Event::touchesForView(const View* view) const {
  TouchList result;
  for (const auto& touch : touches_) {
    if (touch && touch->view().get() == view) result.push_back(touch);
  }
  return result;
}

TouchList Event::touchesForWindow(const Window* window) const {
  TouchList result;
  for (const auto& touch : touches_) {
    if (touch && touch->window().get() == window) result.push_back(touch);
  }
  return result;
}

// ---- Responder

namespace {
// Only one keyboard: the focus is process-wide and main-thread only.
std::weak_ptr<Responder>& firstResponderSlot() {
  static std::weak_ptr<Responder> slot;
  return slot;
}
}  // namespace

Responder::~Responder() = default;

bool Responder::isFirstResponder() const {
  auto current = firstResponderSlot().lock();
  return current.get() == this;
}

std::shared_ptr<Responder> Responder::currentFirstResponder() { return firstResponderSlot().lock(); }

bool Responder::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  auto self = std::dynamic_pointer_cast<Responder>(weak_from_this().lock());
  if (!self) return false;  // only responders owned by a shared_ptr can hold the focus
  if (auto current = firstResponderSlot().lock()) {
    if (!current->resignFirstResponder()) return false;
  }
  firstResponderSlot() = self;
  didBecomeFirstResponder();
  return true;
}

bool Responder::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (!canResignFirstResponder()) return false;
  firstResponderSlot().reset();
  didResignFirstResponder();
  return true;
}

void Responder::touchesBegan(const TouchList& touches, const Event* event) {
  if (auto* next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchList& touches, const Event* event) {
  if (auto* next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchList& touches, const Event* event) {
  if (auto* next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchList& touches, const Event* event) {
  if (auto* next = nextResponder()) next->touchesCancelled(touches, event);
}

void Responder::resetFirstResponderForTesting() { firstResponderSlot().reset(); }

}  // namespace vx
