#pragma once
// The account services, as the application shell and the other modules see
// them (found through VXModuleCenter::typedServiceOf<...>()). Header only: a
// module asking for sign-out or the lock screen does not link the login
// modules.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vx/runtime/Error.h"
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

// What the gesture password page is opened for.
enum VXGesturePasswordType : int {
  VXGesturePasswordTypeSet = 0,     // draw a new pattern twice; store it and enable the lock
  VXGesturePasswordTypeVerify = 1,  // unlock: the stored pattern must be drawn
  VXGesturePasswordTypeChange = 2,  // draw the stored pattern, then set a new one
  VXGesturePasswordTypeClear = 3,   // draw the stored pattern to switch the lock off
};

// The gesture password lock and its settings. The shell asks the first four
// while it builds the root screen and opens routes; the user centre uses the
// rest.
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

  // Pushes the gesture page of the type on the topmost navigation
  // controller; the handler hears whether it ended with success.
  virtual void gotoGesturePasswordVCWithType(VXGesturePasswordType /*type*/, std::function<void(bool)> /*handler*/) {}
  virtual void gesturePasswordWindowStart() {}
  // The stored gesture password record (empty when none is set). It is
  // never the pattern itself.
  virtual std::string getGesturePasswd() { return {}; }
  virtual bool enableGesturePasswd() { return false; }
  virtual void gesturePasswdIsEnable(bool /*enable*/) {}
};

// The account functions other modules reach without linking the login
// modules: temporary (guest) accounts, sign-out, binding a phone number or
// an e-mail address, region, social and cloud app bindings.
class VXLoginProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLoginProtocol";
  using Done = std::function<void()>;
  using Failure = std::function<void(const vx::Error&)>;
  virtual ~VXLoginProtocol() = default;

  virtual void signOut() = 0;
  virtual void onlySignOut() = 0;
  virtual void resetLoginViewController() = 0;
  // `success` (may be empty) runs once when the binding has been made.
  virtual void gotoMobileBindingViewController(Done success, std::string title) = 0;
  virtual void gotoMobileBindingViewControllerForVas(std::string title) = 0;
  virtual void gotoEmailBindingViewController(Done success) = 0;
  virtual void gotoSwitchRegionViewController() = 0;
  // The display name of the signed-in user's region ("" when unknown).
  virtual void localizedRegionOfCurrentUser(std::function<void(const std::string&)> success, Failure failure) = 0;
  virtual bool isTemporaryUser() = 0;
  virtual void gotoCompleteUserInfoViewController() = 0;
  virtual void gotoLogoutTemporaryUser() = 0;
  virtual bool isSupportTwiceLoginVertify() = 0;
  virtual bool isOpenTwiceLoginVertify() = 0;
  // YES for the phone number, NO for the e-mail address.
  virtual bool switchOfChangeAccount(bool mobile) = 0;
  // The social bindings of the account, as the cloud lists them.
  virtual void fetchSocialAccountInfo(std::function<void(const vx::Value&)> success, Failure failure) = 0;
  virtual void bindWithSocialType(int type, Done success, Failure failure) = 0;
  virtual void unbindWithSocialType(int type, Done success, Failure failure) = 0;
  virtual bool isAppBindWeChat() = 0;
  virtual bool isAppBindLine() = 0;
  // The linked cloud apps, each a dictionary of the cloud's list.
  virtual void getCloudAppBindListWithSuccess(std::function<void(const vx::Array&)> success, Failure failure) = 0;
  // `success` hears the cloud's boolean answer; a refusal comes as an error.
  virtual void unbindCloudAppWithAppID(std::string appId, std::string userId, std::function<void(bool)> success,
                                       Failure failure) = 0;
  virtual void gotoCloudAppListViewController() = 0;
};

// Optional login restrictions an application may serve; without the
// service (the system registers none) the login pages use their defaults.
class VXLoginConfigProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLoginConfigProtocol";
  virtual ~VXLoginConfigProtocol() = default;
  // A calling code sign-in is fixed to ("" for none).
  virtual std::string fixedCountryCode() { return {}; }
  virtual bool showAuthCodeLogin() { return true; }
  // 0 phone numbers only, 1 e-mail addresses only, 2 both.
  virtual int loginAndRegisterType() { return 2; }
};

// An outside login page provider; when served it may supply the first page.
class VXLoginPageProviderProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLoginPageProviderProtocol";
  virtual ~VXLoginPageProviderProtocol() = default;
  virtual std::shared_ptr<vx::ViewController> pageViewControllerWithRoute(std::string_view route,
                                                                         const vx::Dictionary& params) = 0;
};

// The home automation bridge; only whether it is served matters to the
// account pages.
class VXHomeKitProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXHomeKitProtocol";
  virtual ~VXHomeKitProtocol() = default;
};
