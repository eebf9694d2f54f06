#pragma once
// The application module: the module named under "application" in the
// module list and the service for VXApplicationServiceProtocol. At the end
// of launch it styles the shared bars, announces a stored session, chooses
// and installs the root screen (debug prompt, splash, review panel, gesture
// lock, consent page, the sign-in flow, one module screen or the tab bar),
// installs the quick actions and reports the start-up time. Later it turns
// URLs, quick actions and universal links into routes, holds routes back
// while a lock, splash or debug screen is up, and passes push registration
// and delivery to the push service.
//
// Callers that may meet a hook proxy reach it by message name: "window",
// "application:didFinishLaunchingWithOptions:",
// "shouldOpenRouteWithScheme:host:path:params:", "reloadRootViewController",
// "resetRootViewController:", "currentRootViewController",
// "mainViewController" and the application messages below. Main thread
// only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "VXModuleManager/VXModuleCenter.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/ui/Application.h"

namespace vx {
class ViewController;
class Window;
}  // namespace vx

// Posted around every reload of the root screen (no object, no user info).
inline constexpr const char* kVXBefordReloadApplication = "VXBefordReloadApplication";
inline constexpr const char* kVXAfterReloadApplication = "VXAfterReloadApplication";
// Module notification triggered with the chosen root screen as user info.
inline constexpr const char* kVXRootViewControllerDidReloaded = "vx_rootViewControllerDidReloaded";

// Home-screen quick actions.
inline constexpr const char* kVXApplication3DTouchAddDevice = "VXApplication3DTouchAddDevice";
inline constexpr const char* kVXApplication3DTouchVoice = "VXApplication3DTouchVoice";
inline constexpr const char* kVXApplication3DTouchMessage = "VXApplication3DTouchMessage";

// Analytics events.
inline constexpr const char* kVXEventLaunchFinished = "0c8f6addbe9678138904f12722c9a724";
inline constexpr const char* kVXEventStartupTime = "0b2cca8f89350ce0e83ae38c9a8eda54";
inline constexpr const char* kVXEventBecameActive = "6f38b3c41c4702c6aa51db66520ad3c6";
inline constexpr const char* kVXEventLanguageChanged = "4f472f9159e7fb624bc1dc388fe0951f";
inline constexpr const char* kVXStartupTimeKey = "startupTime";
// Key-value store entry: the application language at the last activation.
inline constexpr const char* kVXLastLanguageKey = "kLastLanguage";
// The activity type of a universal link.
inline constexpr const char* kVXActivityTypeBrowsingWeb = "NSUserActivityTypeBrowsingWeb";

// The application messages the delegate passes on by name, so that a
// module hooking one of them on the application service (or the service's
// mix partner) receives it. The application object is the first argument,
// then:
//   open URL: the URL text, the options dictionary; answers a boolean.
//   device token: the token bytes. Registration failure: a VXErrorBox.
//   local notification: the user info. Remote notification: the user info
//     and a VXRouteCallBackBox to call with the fetch result as an integer
//     (vx::BackgroundFetchResult).
//   quick action: the item (vxShortcutItemValue) and a VXRouteCallBackBox to
//     call with whether it was handled.
//   universal link: {"activityType", "webpageURL"} and a null restoration
//     handler; answers a boolean.
inline constexpr const char* kVXAppOpenURLSelector = "application:openURL:options:";
inline constexpr const char* kVXAppDeviceTokenSelector = "application:didRegisterForRemoteNotificationsWithDeviceToken:";
inline constexpr const char* kVXAppRegistrationFailureSelector =
    "application:didFailToRegisterForRemoteNotificationsWithError:";
inline constexpr const char* kVXAppLocalNotificationSelector = "application:didReceiveLocalNotification:";
inline constexpr const char* kVXAppRemoteNotificationSelector =
    "application:didReceiveRemoteNotification:fetchCompletionHandler:";
inline constexpr const char* kVXAppShortcutItemSelector = "application:performActionForShortcutItem:completionHandler:";
inline constexpr const char* kVXAppUserActivitySelector = "application:continueUserActivity:restorationHandler:";
inline constexpr const char* kVXAppDidBecomeActiveSelector = "applicationDidBecomeActive:";

// An error as a message argument.
class VXErrorBox : public vx::Object {
  VX_DECLARE_CLASS(VXErrorBox, vx::Object)
 public:
  VXErrorBox() = default;
  explicit VXErrorBox(vx::Error error) : error(std::move(error)) {}
  vx::Error error;
};

// A quick action as a message argument: {"type", "localizedTitle",
// "localizedSubtitle", "iconName", "userInfo"}.
vx::Value vxShortcutItemValue(const vx::ShortcutItem& item);
vx::ShortcutItem vxShortcutItemFromValue(const vx::Value& value);

inline constexpr const char* kVXMainLoginMissingReason =
    "Not found any module regist for protocol <VXModuleMainLoginProtocol>";

// The process start time (seconds since 1970): set once by the process
// entry; until then the time the system reports for the process start.
double vxProcessStartTime();
void vxSetProcessStartTime(double secondsSince1970);

class VXSmartApplicationModuleImpl : public vx::Object, public VXApplicationServiceProtocol {
  VX_DECLARE_CLASS(VXSmartApplicationModuleImpl, vx::Object)

 public:
  // Registers the SDK's basic launch task when that class exists.
  VXSmartApplicationModuleImpl();

  vx::Array registModuleServices() const;

  // The application delegate's window; a new full-screen grey window given
  // to the delegate first when it has none.
  std::shared_ptr<vx::Window> window();

  // The end of the launch. False when the application cannot start (a
  // configuration error, said on standard error; launchError() tells it).
  bool application(const vx::Value& application, const vx::Dictionary& launchOptions);
  const std::optional<std::string>& launchError() const { return launchError_; }

  // The root screen for the current state (see the class comment).
  // Throws VXModuleConfigError when nobody is signed in and no module
  // serves the main-login service.
  std::shared_ptr<vx::ViewController> mainViewController();
  // Dismisses what is presented over the current screens and installs the
  // controller (wrapped in an application navigation controller unless it
  // is a navigation or tab bar controller) as the window's root.
  void resetRootViewController(const std::shared_ptr<vx::ViewController>& controller);
  // Posts the before and after notifications around a new root screen. A
  // configuration error keeps the old root and is said on standard error.
  void reloadRootViewController();
  std::shared_ptr<vx::ViewController> currentRootViewController();

  // NO holds the route back until the screen in front finishes, then opens
  // it again; YES lets it through.
  bool shouldOpenRouteWithScheme(const vx::Value& scheme, const std::string& host, const std::string& path,
                                 const vx::Dictionary& params);

  void register3DTouchItem();
  void applicationDidBecomeActive();
  bool openURL(const std::string& url, const vx::Dictionary& options);
  void performActionForShortcutItem(const vx::ShortcutItem& item, std::function<void(bool)> completion);
  bool continueUserActivity(const std::string& activityType, const std::string& webURL);
  void didRegisterForRemoteNotificationsWithDeviceToken(const vx::Bytes& deviceToken);
  void didFailToRegisterForRemoteNotificationsWithError(const vx::Error& error);
  void didReceiveLocalNotification(const vx::Dictionary& userInfo);
  void didReceiveRemoteNotification(const vx::Dictionary& userInfo,
                                    std::function<void(vx::BackgroundFetchResult)> completion);

  // The last application URL opened within the past second (process-wide).
  static std::optional<std::string> lastOpenedApplicationURL();
  static void resetForTesting();

 private:
  static void defineClass(vx::ClassBuilder<VXSmartApplicationModuleImpl>& c);
  void _vx_setupAppearance();
  std::shared_ptr<vx::ViewController> _vx_loginViewContrller();
  void _vx_fetchUnreadPush();
  std::shared_ptr<vx::ViewController> signedInRoot();
  void announceRoot(const std::shared_ptr<vx::ViewController>& root);
  void reportStartupTime();

  std::optional<std::string> launchError_;
};

// The application delegate: owns the window, hands launch to the module
// loader and every other application message, by name, to the application
// service (or its bridge target when the service does not answer it).
class AppDelegate : public vx::ApplicationDelegate {
 public:
  bool didFinishLaunching(vx::Application& app, const vx::Dictionary& options) override;
  void didBecomeActive(vx::Application& app) override;
  bool openURL(vx::Application& app, const std::string& url, const vx::Dictionary& options) override;
  void performActionForShortcutItem(vx::Application& app, const vx::ShortcutItem& item,
                                    std::function<void(bool succeeded)> completion) override;
  bool continueUserActivity(vx::Application& app, const std::string& activityType,
                            const std::string& webURL) override;
  void didRegisterForRemoteNotifications(vx::Application& app, const vx::Bytes& deviceToken) override;
  void didFailToRegisterForRemoteNotifications(vx::Application& app, const vx::Error& error) override;
  void didReceiveRemoteNotification(vx::Application& app, const vx::Dictionary& userInfo,
                                    std::function<void(vx::BackgroundFetchResult)> completion) override;
  void didReceiveLocalNotification(vx::Application& app, const vx::Dictionary& userInfo) override;

  std::shared_ptr<vx::Window> window() const override { return window_; }
  void setWindow(std::shared_ptr<vx::Window> window) { window_ = std::move(window); }

  // Why the launch stopped (a configuration error), when it did.
  const std::optional<std::string>& launchError() const { return launchError_; }

 private:
  std::shared_ptr<VXSmartApplicationModuleImpl> service() const;
  std::shared_ptr<vx::Window> window_;
  std::optional<std::string> launchError_;
};

// Everything the process entry does before the launch: registers this
// module's classes (and those of the modules it leans on), makes an
// AppDelegate the application's delegate and installs the module loader's
// key-window step (the application service's window). Answers the
// delegate; an error when a class name is taken.
vx::Result<std::shared_ptr<AppDelegate>> vxPrepareApplication();

// Registers the module's classes for lookup by name.
vx::Status VXSmartApplicationModuleRegisterClasses();
