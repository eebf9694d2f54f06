#pragma once
// The application object of the UI: its delegate, windows, the state (kept
// by vx::ApplicationLifecycle, whose changes the delegate hears), URLs in
// and out, the icon badge, remote-notification registration, quick
// actions, the status bar, the idle timer and background tasks.
//
// There is no system around it: what the system would do is in the tests'
// hands. Opening a URL goes to the handler a test installs (and is
// recorded); registering for remote notifications answers with the token
// (or error) a test injects; URLs, quick actions and notifications coming
// from the system are handed in through the deliver... calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Responder.h"
#include "vx/ui/ViewController.h"

namespace vx {

class Application;
class Window;

// A home-screen quick action.
struct ShortcutItem {
  std::string type;
  std::string localizedTitle;
  std::string localizedSubtitle;
  std::string iconName;  // a template image name; empty: none
  Dictionary userInfo;
  friend bool operator==(const ShortcutItem&, const ShortcutItem&) = default;
};

enum class BackgroundFetchResult { newData, noData, failed };

// Every method optional.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool didFinishLaunching(Application& app, const Dictionary& options) {
    (void)app, (void)options;
    return true;
  }
  virtual void didBecomeActive(Application& app) { (void)app; }
  virtual void willResignActive(Application& app) { (void)app; }
  virtual void didEnterBackground(Application& app) { (void)app; }
  virtual void willEnterForeground(Application& app) { (void)app; }
  virtual void willTerminate(Application& app) { (void)app; }
  virtual void didReceiveMemoryWarning(Application& app) { (void)app; }
  virtual bool openURL(Application& app, const std::string& url, const Dictionary& options) {
    (void)app, (void)url, (void)options;
    return false;
  }
  virtual void performActionForShortcutItem(Application& app, const ShortcutItem& item,
                                            std::function<void(bool succeeded)> completion) {
    (void)app, (void)item;
    if (completion) completion(false);
  }
  // A universal link: the activity type and the page's URL.
  virtual bool continueUserActivity(Application& app, const std::string& activityType, const std::string& webURL) {
    (void)app, (void)activityType, (void)webURL;
    return false;
  }
  virtual void didRegisterForRemoteNotifications(Application& app, const Bytes& deviceToken) {
    (void)app, (void)deviceToken;
  }
  virtual void didFailToRegisterForRemoteNotifications(Application& app, const Error& error) {
    (void)app, (void)error;
  }
  virtual void didReceiveRemoteNotification(Application& app, const Dictionary& userInfo,
                                            std::function<void(BackgroundFetchResult)> completion) {
    (void)app, (void)userInfo;
    if (completion) completion(BackgroundFetchResult::noData);
  }
  virtual void didReceiveLocalNotification(Application& app, const Dictionary& userInfo) {
    (void)app, (void)userInfo;
  }
  virtual unsigned supportedInterfaceOrientations(Application& app, Window* window) {
    (void)app, (void)window;
    return kOrientationMaskAllButUpsideDown;
  }
  // The application's main window, when the delegate keeps one.
  virtual std::shared_ptr<Window> window() const { return nullptr; }
};

class Application : public Responder {
  VX_DECLARE_CLASS(Application, Responder)

 public:
  using BackgroundTaskId = std::uint64_t;
  static constexpr BackgroundTaskId kInvalidBackgroundTask = 0;
  static constexpr double kBackgroundTimeAllowance = 30;

  static std::shared_ptr<Application> shared();
  // A fresh application object (the delegate, handlers, recordings and
  // settings are dropped); the lifecycle state goes back to inactive.
  static void resetForTesting();

  Application();
  ~Application() override;

  // ---- Delegate (kept strongly: nothing else owns it)
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
  // Finishes the launch: the delegate's didFinishLaunching, then the state
  // becomes active. Returns the delegate's answer.
  bool launch(const Dictionary& options = {});

  // ---- State
  ApplicationState applicationState() const { return ApplicationLifecycle::state(); }
  // Moves the lifecycle state (the delegate and the notification observers
  // hear each step).
  void setApplicationState(ApplicationState state) { ApplicationLifecycle::setState(state); }

  // ---- Windows
  std::vector<std::shared_ptr<Window>> windows() const;
  std::shared_ptr<Window> keyWindow() const;
  // The controller on top of the key window: its root, then what that
  // shows (selected tab, top of a stack) and what is presented over it.
  std::shared_ptr<ViewController> topViewController() const;

  // ---- URLs going out
  using OpenURLHandler = std::function<bool(const std::string& url, const Dictionary& options)>;
  // Decides whether an opened URL opens (default: the schemes canOpenURL
  // accepts).
  void setOpenURLHandler(OpenURLHandler handler) { openHandler_ = std::move(handler); }
  // Completion on the main loop's next turn with the outcome.
  void openURL(const std::string& url, const Dictionary& options = {},
               std::function<void(bool success)> completion = nullptr);
  // http, https and the schemes added by registerOpenableScheme.
  bool canOpenURL(const std::string& url) const;
  void registerOpenableScheme(std::string scheme);
  struct OpenedURL {
    std::string url;
    Dictionary options;
    bool success = false;
  };
  const std::vector<OpenedURL>& openedURLs() const { return opened_; }
  // The system's settings page of this application.
  static constexpr const char* kOpenSettingsURLString = "app-settings:";

  // ---- From the system into the application (tests act as the system)
  bool deliverURL(const std::string& url, const Dictionary& options = {});
  bool deliverUserActivity(const std::string& activityType, const std::string& webURL);
  // The completion gets whether the delegate handled the action.
  void deliverShortcutItem(const ShortcutItem& item, std::function<void(bool)> completion = nullptr);
  void deliverRemoteNotification(const Dictionary& userInfo,
                                 std::function<void(BackgroundFetchResult)> completion = nullptr);
  void deliverLocalNotification(const Dictionary& userInfo);

  // ---- Badge
  std::int64_t applicationIconBadgeNumber() const { return badge_; }
  // Negative numbers count as 0.
  void setApplicationIconBadgeNumber(std::int64_t number) { badge_ = number < 0 ? 0 : number; }

  // ---- Remote notifications
  // Asks for a device token: the delegate hears the injected token (or
  // error) on the next turn; with neither injected yet, when one is.
  void registerForRemoteNotifications();
  void unregisterForRemoteNotifications();
  bool isRegisteredForRemoteNotifications() const { return registered_; }
  void injectRemoteNotificationToken(Bytes token);
  void injectRemoteNotificationError(Error error);

  // ---- Quick actions
  const std::vector<ShortcutItem>& shortcutItems() const { return shortcuts_; }
  void setShortcutItems(std::vector<ShortcutItem> items) { shortcuts_ = std::move(items); }

  // ---- Status bar
  // Whether screens decide the status bar (the default) or the
  // application's own setting does.
  bool viewControllerBasedStatusBarAppearance() const { return controllerBasedStatusBar_; }
  void setViewControllerBasedStatusBarAppearance(bool value) { controllerBasedStatusBar_ = value; }
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle style, bool animated = false);
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden, bool animated = false);
  // What the status bar shows now: the screens' choice (through the
  // child-for-status-bar questions and presented screens that capture it)
  // or the application's setting.
  StatusBarStyle effectiveStatusBarStyle() const;
  bool effectiveStatusBarHidden() const;
  // Counts the requests screens made to re-read their preferences.
  std::size_t statusBarUpdateRequests() const { return statusBarUpdates_; }
  void noteStatusBarAppearanceUpdate() { ++statusBarUpdates_; }
  // Height of the status bar area (the key window's top safe area).
  double statusBarHeight() const;

  // ---- Idle timer, network indicator
  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
  bool isNetworkActivityIndicatorVisible() const { return networkIndicator_; }
  void setNetworkActivityIndicatorVisible(bool visible) { networkIndicator_ = visible; }

  // ---- Background tasks
  BackgroundTaskId beginBackgroundTask(std::string name, std::function<void()> expirationHandler = nullptr);
  BackgroundTaskId beginBackgroundTask(std::function<void()> expirationHandler) {
    return beginBackgroundTask({}, std::move(expirationHandler));
  }
  // Unknown or already ended ids are ignored.
  void endBackgroundTask(BackgroundTaskId id);
  std::size_t backgroundTaskCount() const { return tasks_.size(); }
  // The system's allowance: runs the expiration handlers of the tasks still
  // open (each task stays open until ended).
  void expireBackgroundTasks();
  // Seconds left while in the background; unlimited (a large number) in
  // the foreground.
  double backgroundTimeRemaining() const;

  Responder* nextResponder() const override { return nullptr; }

 private:
  void observeLifecycle();
  void deliverRegistrationIfReady();

  std::shared_ptr<ApplicationDelegate> delegate_;
  OpenURLHandler openHandler_;
  std::vector<std::string> openableSchemes_;
  std::vector<OpenedURL> opened_;
  std::int64_t badge_ = 0;
  bool registered_ = false;
  bool registrationPending_ = false;
  std::optional<Bytes> token_;
  std::optional<Error> tokenError_;
  std::vector<ShortcutItem> shortcuts_;
  bool controllerBasedStatusBar_ = true;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::defaultStyle;
  bool statusBarHidden_ = false;
  std::size_t statusBarUpdates_ = 0;
  bool idleTimerDisabled_ = false;
  bool networkIndicator_ = false;
  struct Task {
    BackgroundTaskId id;
    std::string name;
    std::function<void()> expiration;
  };
  std::vector<Task> tasks_;
  BackgroundTaskId nextTask_ = 1;
  double backgroundSince_ = -1;
  std::vector<ObserverToken> observers_;
};

}  // namespace vx
