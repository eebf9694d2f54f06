#pragma once
// The shared set-up of the login page tests: a temporary sandbox and main
// bundle, a fresh key-value store, user defaults, keychain and SDK user, a
// manual clock, a shown key window, theme and configuration reset, no
// alerts, the cloud stand-in on loopback with the SDK pointed at it, and
// the login module installed as the module framework would (its services
// and routes), beside a small application service whose root rebuild shows
// the main login page while signed out and a tab bar once signed in.
//
//   class MyPageTest : public login_test::LoginUITest {};
//   TEST_F(MyPageTest, SignsIn) {
//     auto page = std::make_shared<VXLoginViewController>();
//     showRoot(page);                   // inside the application's navigation controller
//     ASSERT_TRUE(driver_.typeText(driver_.findById("login_account"), "a@b.co").ok());
//     ...
//     ASSERT_TRUE(waitUntil([&] { return showsTabBar(); }));
//   }
//
// Waiting: the cloud stand-in answers on its own threads, so waits for a
// cloud answer drive the main loop against a wall-clock guard (waitUntil);
// timers of the pages run on the manual clock (wait(seconds)). Nothing
// sleeps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXModuleManager/VXModuleCenter.h"
#include "VXNavigationController/VXAppNavigationController.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"
#include "vx/sys/Clock.h"
#include "vx/testing/CloudAccounts.h"
#include "vx/testing/SdkCloudFixture.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace login_test {

// The identifier of the tab bar page the test application shows once signed in.
inline constexpr const char* kLoginTestHomeLabelId = "login_test_home";

// The application service of the tests: "reloadRootViewController" puts
// the main login page (wrapped in the application's navigation controller)
// or, when the SDK holds a session, a tab bar controller into the key
// window; "reloadTabsWithSelectModule" and the calls are recorded.
class LoginTestApplication : public vx::Object, public VXApplicationServiceProtocol {
  VX_DECLARE_CLASS(LoginTestApplication, vx::Object)

 public:
  LoginTestApplication() = default;
  void reloadRootViewController();
  static int& reloadCount();
  // The window the root goes into (the fixture's).
  static std::weak_ptr<vx::Window>& window();

 private:
  static void defineClass(vx::ClassBuilder<LoginTestApplication>& c);
};

// The tab bar the test application shows for a signed-in user.
class LoginTestHomeViewController : public vx::ViewController {
  VX_DECLARE_CLASS(LoginTestHomeViewController, vx::ViewController)

 public:
  LoginTestHomeViewController();
  void viewDidLoad() override;
};

// The sandbox of the login tests: a main bundle with a small application
// configuration (custom.json) of the test's choosing.
class LoginSandbox : public vx::testing::SdkSandboxFixture {
 protected:
  void fillBundle() override;
  // The "config" object written into custom.json at set-up.
  virtual std::string customConfigJson() const { return R"({"hide_login_guide_page": false})"; }
};

class LoginUITest : public vx::testing::SdkCloudFixture<LoginSandbox> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Resets every singleton the login pages touch (theme, configuration,
  // alerts, windows, module framework, login facade ...).
  static void resetUI();

  // Caches a small country list (Germany 49, United States 1, United
  // Kingdom 44, China 86, Russia 7, France 33) as the cloud's list.
  static void storeCountryList();

  // ---- Configuration
  // Writes the application configuration (custom.json) into the main
  // bundle and reloads it; `configJson` is the object under "config".
  void writeCustomConfig(const std::string& configJson);
  // Sets configuration properties by property name ("hideLoginGuidePage").
  static void setConfig(const vx::Dictionary& properties);
  // Shorthand: the password login page is the first page (no guide).
  static void hideLoginGuidePage(bool hide);

  // ---- Screens
  // Shows `page` as the root of the key window inside the application's
  // navigation controller (answers that controller).
  std::shared_ptr<VXAppNavigationController> showRoot(const std::shared_ptr<vx::ViewController>& page);
  // Shows a controller as it is (a navigation or tab bar controller).
  void setRoot(const std::shared_ptr<vx::ViewController>& root);
  // Pushes onto the navigation controller of the topmost page (animations
  // finish at once).
  void pushPage(const std::shared_ptr<vx::ViewController>& page);
  // Rebuilds the root as the application service does.
  void reloadRoot();
  // The topmost visible page (through navigation, tab bar and presented
  // controllers).
  std::shared_ptr<vx::ViewController> topPage() const;
  template <class T>
  std::shared_ptr<T> topPageAs() const {
    return std::dynamic_pointer_cast<T>(topPage());
  }
  // The navigation controller of the topmost page (null when none).
  std::shared_ptr<vx::NavigationController> topNavigation() const;
  // The window's root controller.
  std::shared_ptr<vx::ViewController> rootController() const;
  // The root is the test application's tab bar (someone is signed in).
  bool showsTabBar() const;

  // ---- Session
  // A local session without the cloud (uid, sid, user name), as the SDK
  // keeps it after a sign-in.
  void signInAs(const std::string& uid, const std::string& userName = "user@example.com");
  // A signed-in record as a sign-in answer gives it ("sid", "uid", "email",
  // "mobile", "phoneCode", "extras" ...), stored as the SDK's session.
  void signInWithRecord(const vx::Dictionary& record);
  // Clears the SDK's session locally.
  void signOutLocally();
  bool isSignedIn() const;

  // The account service of the stand-in, made on first use (accounts,
  // codes, sign-in answers).
  vx::testing::CloudAccounts& accounts() {
    if (!accounts_) accounts_ = std::make_unique<vx::testing::CloudAccounts>(cloud_);
    return *accounts_;
  }
  // Adds an e-mail account with a password to the stand-in.
  vx::testing::CloudAccount addEmailAccount(const std::string& email, const std::string& password,
                                            const std::string& countryCode = "49") {
    vx::testing::CloudAccount account;
    account.userName = email;
    account.email = email;
    account.countryCode = countryCode;
    auto stored = accounts().addAccount(account, password);
    EXPECT_TRUE(stored.has_value()) << email;
    return stored.value_or(account);
  }
  // Adds a mobile account with a password to the stand-in.
  vx::testing::CloudAccount addPhoneAccount(const std::string& mobile, const std::string& password,
                                            const std::string& countryCode = "49") {
    vx::testing::CloudAccount account;
    account.userName = mobile;
    account.mobile = mobile;
    account.countryCode = countryCode;
    auto stored = accounts().addAccount(account, password);
    EXPECT_TRUE(stored.has_value()) << mobile;
    return stored.value_or(account);
  }

  // ---- Routes and services
  // Opens a route through the module framework's route service.
  bool openRoute(const std::string& route, const vx::Dictionary& params = {});
  // Registers a service class for a protocol (the class is registered by
  // name first).
  template <class I, class C>
  static void registerService() {
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<C>().ok());
    registerServiceClass(&C::staticClass(), vx::protocolOf<I>());
  }
  static void registerServiceClass(const vx::ClassInfo* cls, vx::ProtocolId protocol);

  // ---- Driving
  void drain() { driver_.runUntilIdle(); }
  // Lets `seconds` pass on the manual clock.
  void wait(double seconds) { driver_.wait(seconds); }
  // Drives the main loop until the condition holds (wall-clock guard of
  // 15 s, for cloud answers).
  static bool waitUntil(const std::function<bool()>& condition) {
    return vx::testing::waitFor(condition, std::chrono::seconds(15));
  }
  // Types into the view found by identifier (taps it first).
  void type(const std::string& identifier, const std::string& text);
  // Taps the view found by identifier or text; fails the test when refused.
  void tap(const std::string& identifierOrText);
  // The texts of the alerts on screen (title, message, buttons).
  std::vector<std::string> alertTexts() const;
  // Whether an alert is on screen.
  bool alertShown() const;
  // Taps the alert button with this accessibility identifier or title.
  void tapAlertButton(const std::string& identifierOrTitle);

  // ---- Cloud calls
  // How many calls of this API the stand-in received since set-up.
  size_t callCount(const std::string& api) const;

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::Window> window_;
  vx::TestDriver driver_;
  std::unique_ptr<vx::testing::CloudAccounts> accounts_;
};

}  // namespace login_test
