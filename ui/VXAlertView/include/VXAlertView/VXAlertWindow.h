#pragma once
// Where alerts live on screen: a window of their own one level above the
// status bar, its root controller (which keeps a shown alert alive), and the
// tracker that keeps alert windows stacked: a newer alert window covers the
// older one, which comes back when the newer one goes.
#include <memory>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

class VXAlertView;

class VXAlertWindow : public vx::Window {
  VX_DECLARE_CLASS(VXAlertWindow, vx::Window)

 public:
  VXAlertWindow();
};

class VXAlertViewController : public vx::ViewController {
  VX_DECLARE_CLASS(VXAlertViewController, vx::ViewController)

 public:
  // Holds the alert strongly only while it shows: that cycle keeps a shown
  // alert alive without a caller reference and is broken when dismissal
  // completes, so an alert that is never shown is not kept for ever.
  VXAlertViewController(const std::shared_ptr<VXAlertView>& alertView, std::shared_ptr<vx::View> view);
  std::shared_ptr<VXAlertView> alertView() const { return weakAlert_.lock(); }
  void retainAlertView() { alertView_ = weakAlert_.lock(); }
  void releaseAlertView() { alertView_.reset(); }

  // Those of the screen beneath, so an alert never turns differently.
  bool shouldAutorotate() const override;
  unsigned supportedInterfaceOrientations() const override;
  void viewDidLoad() override;

 private:
  std::weak_ptr<VXAlertView> weakAlert_;
  std::shared_ptr<VXAlertView> alertView_;
  std::shared_ptr<vx::View> container_;
};

class VXAlertWindowContainer : public vx::Object {
  VX_DECLARE_CLASS(VXAlertWindowContainer, vx::Object)

 public:
  VXAlertWindowContainer() = default;
  explicit VXAlertWindowContainer(const std::shared_ptr<vx::Window>& window) : window_(window) {}
  static std::shared_ptr<VXAlertWindowContainer> containerWithWindow(const std::shared_ptr<vx::Window>& window) {
    return std::make_shared<VXAlertWindowContainer>(window);
  }
  std::shared_ptr<vx::Window> window() const { return window_.lock(); }

 private:
  std::weak_ptr<vx::Window> window_;
};

class VXAlertWindowTracker : public vx::Object {
  VX_DECLARE_CLASS(VXAlertWindowTracker, vx::Object)

 public:
  static std::shared_ptr<VXAlertWindowTracker> sharedInstance();
  // Listens to every window becoming visible or hidden (the platform's
  // window notifications); once per process.
  void startObserving();
  // Drops released windows and answers the newest remaining one.
  std::shared_ptr<vx::Window> lastWindow();
  bool isWindowsArrayContains(const std::shared_ptr<vx::Window>& window) const;
  // An alert window that has gone for good (its alert was dismissed).
  void forgetWindow(const std::shared_ptr<vx::Window>& window);
  const std::vector<std::shared_ptr<VXAlertWindowContainer>>& windowsArray() const { return windowsArray_; }
  void windowVisibleChanged(const vx::Notification& note, bool visible);
  // Forgets every tracked window (between tests); keeps observing.
  void resetForTesting() { windowsArray_.clear(); }

 private:
  std::vector<std::shared_ptr<VXAlertWindowContainer>> windowsArray_;
  std::vector<vx::ObserverToken> tokens_;
};
