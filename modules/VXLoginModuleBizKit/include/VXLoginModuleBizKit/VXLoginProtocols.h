#pragma once
// What the application shell relies on of the login subsystem: the first
// screen of the sign-in flow and the gesture lock.
#include <functional>
#include <memory>
#include <string_view>

#include "vx/runtime/Value.h"
#include "vx/ui/ViewController.h"

// The login module's entry service. The application shell asks it by
// message name, "mainLoginViewController", whose answer is a view controller
// or the name of a view controller class. Without this service while
// nobody is signed in the application cannot start.
class VXModuleMainLoginProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXModuleMainLoginProtocol";
  virtual ~VXModuleMainLoginProtocol() = default;
  virtual vx::Value mainLoginViewController() = 0;
};

// Implemented by VXIdentificationProtocolImpl over the gesture lock window.
class VXGesturePasswordProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXGesturePasswordProtocol";
  virtual ~VXGesturePasswordProtocol() = default;
  // YES (and the lock starts) when the lock is switched on, a user is
  // signed in, a gesture password is stored, no lock screen is up and at
  // least 300 seconds passed since the last lock.
  virtual bool enableGesture() = 0;
  virtual std::shared_ptr<vx::ViewController> gestureViewController() = 0;
  // YES while the lock screen is up.
  virtual bool isScreenUnlock() = 0;
  // Keeps one block, run once after the lock screen was dismissed and the
  // root screen was reloaded (a later call replaces it).
  virtual void unlockTask(std::function<void()> task) = 0;
};
