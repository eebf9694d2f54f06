#pragma once
// The lock over the running application: one window for the process that
// shows the gesture page in unlock mode, and the rules for when the lock
// applies. The lock applies when someone is signed in, the lock is
// switched on, a pattern is stored, no lock page exists and at least 300
// seconds passed since the last background entry or lock.
//
// At launch the application asks enableGesture and makes
// gestureViewController its root page; once started, the window itself
// comes up when the application returns to the foreground. While the lock
// is up the application hands deferred work (an incoming route) to
// setBlock (the service's unlockTask); it runs once, after the correct
// pattern took the lock down and the root page was rebuilt.
//
// Main thread; hide and didLogOut marshal themselves there.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "VXIdentificationModule/VXGestureLockViewController.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Window.h"

inline constexpr const char* kVXUserDidLoginSuccessNotificationName = "VXUserDidLoginSuccessNotification";
inline constexpr const char* kVXUserSessionInvalidNotificationName = "KavoSmartUserNotificationUserSessionInvalid";
// Seconds in the background (or since the last lock) before the lock applies again.
inline constexpr std::int64_t kVXGestureLockInterval = 300;

class VXGestureLockWindow : public vx::Window, public VXGestureLockViewControllerDelegate {
  VX_DECLARE_CLASS(VXGestureLockWindow, vx::Window)

 public:
  explicit VXGestureLockWindow(const vx::Rect& frame);
  ~VXGestureLockWindow() override;

  // Created once, with the main screen's bounds.
  static const std::shared_ptr<VXGestureLockWindow>& sharedInstance();
  // Drops the instance (hidden, observers gone), between tests.
  static void resetForTesting();

  // Observes sign-in, foreground, background and session invalidation.
  void start();
  // Stops observing.
  void stop();
  // Comes up over the application when the lock applies.
  void show();
  // Takes the lock down, rebuilds the root page, runs the deferred task.
  void hide();

  // Asked while the root page is built: YES (and started) when the lock
  // applies and no sign-in happened in this process.
  bool enableGesture();
  // The lock page, made on first use.
  std::shared_ptr<VXGestureLockViewController> gestureViewController();
  // YES while the lock is up (a lock page exists, or the window shows).
  bool isScreenUnlock();

  const std::function<void()>& block() const { return block_; }
  void setBlock(std::function<void()> block) { block_ = std::move(block); }
  const std::shared_ptr<VXGestureLockViewController>& gesturePasswdVC() const { return gesturePasswdVC_; }
  std::int64_t lastTime() const { return lastTime_.load(); }
  bool isEnable() const { return isEnable_.load(); }

  // VXGestureLockViewControllerDelegate
  void didFinishGesturePasswordController(VXGestureLockViewController& controller) override;
  void didLogOut() override;

 private:
  static std::int64_t now();
  bool lockApplies() const;
  // Takes the pattern page off the window and lets it go.
  void dropGesturePage();
  void observeLoginSuccess();
  void didLoginSuccess(const vx::Notification&);
  void willEnterForeground(const vx::Notification&);
  void didEnterBackground(const vx::Notification&);
  void sessionInvalid(const vx::Notification&);
  std::shared_ptr<VXGestureLockWindow> self();

  std::function<void()> block_;
  std::shared_ptr<VXGestureLockViewController> gesturePasswdVC_;
  std::atomic<std::int64_t> lastTime_{0};
  std::atomic<bool> isEnable_{true};
};
