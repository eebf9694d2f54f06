#include "VXIdentificationModule/VXGestureLockWindow.h"

#include <cmath>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXDateHelpers.h"
#include "VXFoundationKit_iOS/VXDispatchHelpers.h"
#include "VXIdentificationModule/VXGesturePasswordService.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/runtime/Message.h"
#include "vx/sys/ApplicationState.h"
#include "vx/ui/ViewController.h"

namespace vx_gesture_window {

std::shared_ptr<VXGestureLockWindow>& instance() {
  static std::shared_ptr<VXGestureLockWindow> window;
  return window;
}

}  // namespace vx_gesture_window

VXGestureLockWindow::VXGestureLockWindow(const vx::Rect& frame) : vx::Window(frame) {}

VXGestureLockWindow::~VXGestureLockWindow() { vx::NotificationCenter::defaultCenter().removeObserver(this); }

const std::shared_ptr<VXGestureLockWindow>& VXGestureLockWindow::sharedInstance() {
  auto& window = vx_gesture_window::instance();
  if (!window) {
    window = std::make_shared<VXGestureLockWindow>(vxScreenBounds());
    window->observeLoginSuccess();
  }
  return window;
}

void VXGestureLockWindow::resetForTesting() {
  auto& window = vx_gesture_window::instance();
  if (!window) return;
  window->stop();
  window->setHidden(true);
  window = nullptr;
}

std::shared_ptr<VXGestureLockWindow> VXGestureLockWindow::self() {
  return std::static_pointer_cast<VXGestureLockWindow>(shared_from_this());
}

std::int64_t VXGestureLockWindow::now() { return static_cast<std::int64_t>(std::floor(vxCurrentTimestamp())); }

void VXGestureLockWindow::observeLoginSuccess() {
  vx::NotificationCenter::defaultCenter().addObserver(self(), kVXUserDidLoginSuccessNotificationName,
                                                      &VXGestureLockWindow::didLoginSuccess);
}

void VXGestureLockWindow::start() {
  auto& center = vx::NotificationCenter::defaultCenter();
  center.removeObserver(this);
  const auto me = self();
  center.addObserver(me, kVXUserDidLoginSuccessNotificationName, &VXGestureLockWindow::didLoginSuccess);
  center.addObserver(me, vx::kApplicationWillEnterForegroundNotification, &VXGestureLockWindow::willEnterForeground);
  center.addObserver(me, vx::kApplicationDidEnterBackgroundNotification, &VXGestureLockWindow::didEnterBackground);
  center.addObserver(me, kVXUserSessionInvalidNotificationName, &VXGestureLockWindow::sessionInvalid);
}

void VXGestureLockWindow::stop() { vx::NotificationCenter::defaultCenter().removeObserver(this); }

void VXGestureLockWindow::didLoginSuccess(const vx::Notification&) { isEnable_ = false; }
void VXGestureLockWindow::willEnterForeground(const vx::Notification&) { show(); }
void VXGestureLockWindow::didEnterBackground(const vx::Notification&) { lastTime_ = now(); }
void VXGestureLockWindow::sessionInvalid(const vx::Notification&) {
  // Posted from whichever thread saw the refusal; the page is read on the
  // main thread.
  std::weak_ptr<VXGestureLockWindow> weak = self();
  vxDispatchAsyncOnMain([weak] {
    auto window = weak.lock();
    if (window && window->gesturePasswdVC_) window->hide();
  });
}

bool VXGestureLockWindow::lockApplies() const {
  if (!KavoSmartUser::sharedInstance()->isLogin()) return false;
  if (!VXGesturePasswordService::enableGesturePasswd()) return false;
  if (VXGesturePasswordService::getGesturePasswd().empty()) return false;
  if (gesturePasswdVC_) return false;
  return now() - lastTime_.load() >= kVXGestureLockInterval;
}

bool VXGestureLockWindow::enableGesture() {
  if (!isEnable_) return false;
  if (!lockApplies()) return false;
  lastTime_ = now();
  start();
  return true;
}

std::shared_ptr<VXGestureLockViewController> VXGestureLockWindow::gestureViewController() {
  if (!gesturePasswdVC_) {
    gesturePasswdVC_ = std::make_shared<VXGestureLockViewController>();
    gesturePasswdVC_->setType(VXGesturePasswordTypeVerify);
    gesturePasswdVC_->setDelegate(std::static_pointer_cast<VXGestureLockViewControllerDelegate>(self()));
  }
  return gesturePasswdVC_;
}

bool VXGestureLockWindow::isScreenUnlock() { return gesturePasswdVC_ != nullptr || !isHidden(); }

void VXGestureLockWindow::show() {
  if (!lockApplies()) return;
  lastTime_ = now();
  setFrame(vxScreenBounds());
  setBackgroundColor(vx::Color::clear());
  setHidden(false);
  setRootViewController(std::make_shared<vx::ViewController>());
  const auto& page = gestureViewController()->view();
  page->setFrame(bounds());
  addSubview(page);
  makeKeyWindow();
}

void VXGestureLockWindow::dropGesturePage() {
  if (!gesturePasswdVC_) return;
  if (gesturePasswdVC_->isViewLoaded()) gesturePasswdVC_->view()->removeFromSuperview();
  gesturePasswdVC_ = nullptr;
}

void VXGestureLockWindow::hide() {
  std::weak_ptr<VXGestureLockWindow> weak = self();
  vxDispatchAsyncOnMain([weak] {
    auto window = weak.lock();
    if (!window) return;
    window->dropGesturePage();
    if (auto application = VXModuleCenter::applicationService()) {
      if (application->respondsTo(vx::Selector("reloadRootViewController"))) {
        vx::send(application, "reloadRootViewController");
      }
    }
    window->setHidden(true);
    if (window->block_) {
      auto task = std::move(window->block_);
      window->block_ = nullptr;
      task();
    }
  });
}

void VXGestureLockWindow::didFinishGesturePasswordController(VXGestureLockViewController&) {
  // The right pattern counts as the latest lock: rebuilding the root page
  // right after must not lock again because the unlock itself took long.
  lastTime_ = now();
  hide();
}

void VXGestureLockWindow::didLogOut() {
  std::weak_ptr<VXGestureLockWindow> weak = self();
  vxDispatchAsyncOnMain([weak] {
    auto window = weak.lock();
    if (!window) return;
    window->dropGesturePage();
    window->setHidden(true);
    // Work deferred for the signed-out user is not for whoever signs in next.
    window->block_ = nullptr;
  });
}
