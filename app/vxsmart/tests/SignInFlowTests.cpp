// The application as a person uses it to get in and out of an account:
// this build's modules and packaged resources, a fresh sandbox, and the
// cloud stand-in on loopback with an account on it. The person signs in on
// the password login page and the login pages give way to the signed-in
// root; signing out, or the
// cloud ending the session, brings the main login page back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BuildModules.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "VXLoginModuleDefaultUISkin/Guide/VXGuideViewController.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXSmartApplicationModule/VXSmartApplicationModuleImpl.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/device/Telephony.h"
#include "vx/net/HttpClient.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/testing/CloudAccounts.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/SdkCloudStart.h"
#include "vx/testing/Wait.h"
#include "vx/ui/Application.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/Window.h"

namespace sign_in_flow_tests {

constexpr const char* kEmail = "ada@example.com";
constexpr const char* kPassword = "Secret123";

// The application is launched once per process, with the SDK pointed at the
// stand-in once the launch has started it with the packaged credentials.
class SignInFlow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sandbox_ = std::make_unique<vx::TemporarySandbox>();
    vx::Clock::setShared(std::make_shared<vx::ManualClock>());
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    vx::Bundle::setMainBundlePath(VX_RESOURCES_DIR);
    // A phone in Germany: the login pages start with its calling code.
    vx::Telephony::setCarrierISOCountryCode("de");
    launched_ = vx::registerUIClasses().ok() && vxRegisterBuildModules().ok() && vxPrepareApplication().ok() &&
                vx::Application::shared()->launch();
    vx::RunLoop::main().runUntilIdle();

    cloud_ = std::make_unique<vx::testing::CloudStandIn>();
    cloudStarted_ = cloud_->start().ok() && vx::testing::startSdkAgainst(*cloud_).ok();
    accounts_ = std::make_unique<vx::testing::CloudAccounts>(*cloud_);
    vx::testing::CloudAccount account;
    account.userName = account.email = kEmail;
    account.countryCode = "49";
    accountAdded_ = accounts_->addAccount(account, kPassword).has_value();
  }

  static void TearDownTestSuite() {
    vx::testing::waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    accounts_.reset();
    if (cloud_) cloud_->stop();
    cloud_.reset();
    vx::TrustAnchors::removeAll();
    vx::RunLoop::main().runUntilIdle();
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
    vx::Clock::setShared(nullptr);
    sandbox_.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(launched_) << "the launch stopped";
    ASSERT_TRUE(cloudStarted_) << "the cloud stand-in did not start";
    ASSERT_TRUE(accountAdded_);
    driver_.runUntilIdle();
  }

  // The application's window (an alert shows in a window of its own).
  static std::shared_ptr<vx::ViewController> root() {
    auto window = vxMainWindow();
    return window ? window->rootViewController() : nullptr;
  }
  // The signed-in root the application builds in place of the login pages.
  // Its tabs come from the tab modules of the module list (none are listed
  // yet), so what counts here is that no login page is left anywhere in it.
  static bool showsSignedInRoot() {
    auto r = root();
    if (!r) return false;
    if (auto nav = std::dynamic_pointer_cast<vx::NavigationController>(r)) {
      for (const auto& page : nav->viewControllers()) {
        if (std::dynamic_pointer_cast<VXLoginBaseViewController>(page) ||
            std::dynamic_pointer_cast<VXGuideViewController>(page)) {
          return false;
        }
      }
    }
    return true;
  }
  static bool showsGuidePage() {
    auto nav = std::dynamic_pointer_cast<vx::NavigationController>(root());
    return nav && std::dynamic_pointer_cast<VXGuideViewController>(nav->topViewController());
  }
  // Runs the main loop until the condition holds while the stand-in answers
  // on its threads. The manual clock follows the real time spent waiting, so
  // the pages' own short delays pass and a slow answer is not timed out any
  // sooner than a real clock would.
  bool settle(const std::function<bool()>& condition) {
    auto last = std::chrono::steady_clock::now();
    return vx::testing::waitFor([&] {
      const auto now = std::chrono::steady_clock::now();
      driver_.wait(std::chrono::duration<double>(now - last).count());
      last = now;
      return condition();
    });
  }

  // From the main login page, as a person: "use an existing account", the
  // consent alert, then account and password on the password login page.
  void signInThroughThePages(const std::string& password = kPassword) {
    // Back to the main login page first, as a person goes back.
    for (int i = 0; i < 5 && !showsGuidePage(); ++i) {
      if (!driver_.swipeBack().ok()) break;
      driver_.wait(0.5);
    }
    ASSERT_TRUE(settle(showsGuidePage)) << describeRoot() << driver_.screenText();
    driver_.wait(1.5);  // the account buttons come in after the page appears
    ASSERT_TRUE(driver_.tap("start_login").ok()) << driver_.screenText();
    ASSERT_TRUE(driver_.tap("privacy_agree").ok()) << driver_.screenText();
    driver_.wait(1.0);
    ASSERT_TRUE(driver_.typeText(driver_.findById("login_account"), kEmail).ok());
    ASSERT_TRUE(driver_.typeText(driver_.findById("login_pw"), password).ok());
    ASSERT_TRUE(driver_.tap("login_login").ok());
  }

  static std::string describeRoot() {
    std::string out = "signed in: " + std::to_string(KavoSmartUser::sharedInstance()->isLogin());
    auto r = root();
    if (!r) return out + ", no root\n";
    out += ", root " + std::string(r->className());
    if (auto nav = std::dynamic_pointer_cast<vx::NavigationController>(r)) {
      for (const auto& c : nav->viewControllers()) out += " > " + std::string(c->className());
    }
    return out + "\n";
  }
  static std::string callsSoFar() {
    std::string out;
    for (const auto& call : cloud_->calls()) out += call.api + " " + call.refusal + " " + vx::toJson(call.answer) + "\n";
    return out;
  }

  void signOutIfSignedIn() {
    if (!KavoSmartUser::sharedInstance()->isLogin()) return;
    VXRouteService::oneInstance()->openRoute("vx_signout", vx::Dictionary{});
    ASSERT_TRUE(settle([] { return !KavoSmartUser::sharedInstance()->isLogin() && showsGuidePage(); }))
        << describeRoot() << callsSoFar();
  }

  static inline std::unique_ptr<vx::TemporarySandbox> sandbox_;
  static inline std::unique_ptr<vx::testing::CloudStandIn> cloud_;
  static inline std::unique_ptr<vx::testing::CloudAccounts> accounts_;
  static inline bool launched_ = false;
  static inline bool cloudStarted_ = false;
  static inline bool accountAdded_ = false;
  vx::TestDriver driver_;
};

TEST_F(SignInFlow, AGoodPasswordReplacesTheLoginPagesWithTheSignedInRoot) {
  signOutIfSignedIn();
  signInThroughThePages();
  ASSERT_TRUE(settle(showsSignedInRoot)) << describeRoot() << driver_.dump() << "\n" << callsSoFar();
  auto user = KavoSmartUser::sharedInstance();
  EXPECT_TRUE(user->isLogin());
  EXPECT_EQ(user->email().value_or(""), kEmail);
  // The password went to the cloud only in its protected form.
  auto login = cloud_->lastCall("kavo.m.user.email.password.login");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->postDataText.find(kPassword), std::string::npos);
}

TEST_F(SignInFlow, AWrongPasswordIsSaidOnThePageAndNothingIsStored) {
  signOutIfSignedIn();
  cloud_->clearCalls();
  signInThroughThePages("Wrong4567");
  // The cloud's refusal is said under the password.
  ASSERT_TRUE(settle([&] { return driver_.isShowing("wrong password"); })) << driver_.screenText();
  EXPECT_TRUE(cloud_->lastCall("kavo.m.user.email.password.login").has_value());
  EXPECT_FALSE(KavoSmartUser::sharedInstance()->isLogin());
  EXPECT_FALSE(showsSignedInRoot());
  EXPECT_TRUE(driver_.findById("login_account")) << "still on the password login page";
  // The page as the README shows it, written when VX_SCREENSHOT_DIR names a
  // folder.
  if (const char* folder = std::getenv("VX_SCREENSHOT_DIR"); folder && *folder) {
    std::filesystem::create_directories(folder);
    const auto path = std::filesystem::path(folder) / "login-password-error.png";
    EXPECT_TRUE(vx::renderScreenshot(path.string()).ok()) << path;
  }
}

TEST_F(SignInFlow, SigningOutBringsTheMainLoginPageBack) {
  signOutIfSignedIn();
  signInThroughThePages();
  ASSERT_TRUE(settle(showsSignedInRoot));
  VXRouteService::oneInstance()->openRoute("vx_signout", vx::Dictionary{});
  ASSERT_TRUE(settle([] { return !KavoSmartUser::sharedInstance()->isLogin() && showsGuidePage(); }))
      << driver_.screenText();
}

// The cloud ends the session because the password was changed elsewhere:
// the SDK hears it as a session update on the account's channel, and the
// application returns to the main login page and says why.
TEST_F(SignInFlow, ACloudSideSignOutShowsItsReason) {
  signOutIfSignedIn();
  signInThroughThePages();
  ASSERT_TRUE(settle(showsSignedInRoot));
  auto uid = KavoSmartUser::sharedInstance()->uid().value_or("");
  accounts_->invalidateSessions(uid);
  auto update = std::make_shared<VXMQTTResponseModel>();
  update->setProtocol(66);
  update->setType("update");
  update->setMessage(vx::Value::dict({{"type", "sessionInvalidAll"}, {"from", "modifyPwd"}}));
  VXMessageHandleService::sharedInstance()->handleSessionInfoUpdate(update);
  ASSERT_TRUE(settle([] { return !KavoSmartUser::sharedInstance()->isLogin() && showsGuidePage(); }))
      << describeRoot() << driver_.screenText();
  // The reason is shown over the main login page.
  const std::string reason = vx_localized("login_session_expired");
  EXPECT_TRUE(settle([&] { return driver_.isShowing(reason); })) << driver_.screenText();
}

}  // namespace sign_in_flow_tests
