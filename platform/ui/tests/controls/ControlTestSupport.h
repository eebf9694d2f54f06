#pragma once
// Test support for the controls: a manual clock, a shown full-screen
// window, immediate animations, no focus and the keyboard down before and
// after each test; and a finger that touches the window as a person would
// (the touched view is found by hit testing).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vx/sys/Clock.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/Screen.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx::testing {

class Finger {
 public:
  Finger(std::shared_ptr<Window> window, Point p, int tapCount = 1) : window_(std::move(window)) {
    touch_ = std::make_shared<Touch>();
    touch_->setWindow(window_);
    touch_->setTapCount(tapCount);
    touch_->setLocationInWindow(p);
    Event probe(EventType::touches);
    touch_->setView(window_->hitTest(p, &probe));
    send(TouchPhase::began);
  }
  void moveTo(Point p) {
    touch_->setLocationInWindow(p);
    send(TouchPhase::moved);
  }
  void lift() { send(TouchPhase::ended); }
  void cancel() { send(TouchPhase::cancelled); }
  std::shared_ptr<View> view() const { return touch_->view(); }

 private:
  void send(TouchPhase phase) {
    touch_->setPhase(phase);
    Event event(EventType::touches);
    event.addTouch(touch_);
    window_->sendEvent(event);
  }
  std::shared_ptr<Window> window_;
  TouchRef touch_;
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<ManualClock>();
    Clock::setShared(clock_);
    resetAll();
    window_ = std::make_shared<Window>();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_.reset();
    resetAll();
    Clock::setShared(nullptr);
  }

  void drain() { RunLoop::main().runUntilIdle(); }
  void advance(double seconds) { RunLoop::main().advance(durationFromSeconds(seconds)); }

  // Centre of a view in window coordinates.
  static Point centerOf(const View& view) {
    Rect b = view.bounds();
    return view.convertPointTo({b.midX(), b.midY()}, nullptr);
  }
  // A tap at a window point.
  void tapAt(Point p, int tapCount = 1) { Finger(window_, p, tapCount).lift(); }
  void tap(const View& view) { tapAt(centerOf(view)); }

  template <class V>
  std::shared_ptr<V> add(std::shared_ptr<V> view, const Rect& frame) {
    view->setFrame(frame);
    window_->addSubview(view);
    return view;
  }

  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<Window> window_;

 private:
  static void resetAll() {
    Window::resetForTesting();
    Animation::resetForTesting();
    Responder::resetFirstResponderForTesting();
    Keyboard::shared().resetForTesting();
    Screen::main()->resetToDefaults();
    RunLoop::main().resetForTesting();
  }
};

// Records notifications of some names, in order.
class NotificationLog {
 public:
  explicit NotificationLog(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      tokens_.push_back(NotificationCenter::defaultCenter().addObserver(
          name, [this](const Notification& n) { entries_.push_back(n); }));
    }
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& n : entries_) out.push_back(n.name);
    return out;
  }
  const std::vector<Notification>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

 private:
  std::vector<ObserverToken> tokens_;
  std::vector<Notification> entries_;
};

}  // namespace vx::testing
