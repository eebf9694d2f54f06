// The main road of signing in, as a person takes it: the first page of
// someone signed out, the password sign-in page against the cloud
// stand-in's account service, the errors a person sees, the login
// completion replacing the login pages with the tab bar, and signing out
// back to the first page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../LoginTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/Guide/VXGuideViewController.h"
#include "VXLoginModuleDefaultUISkin/PasswordLogin/VXLoginViewController.h"
#include "VXLoginModuleDefaultUISkin/Password/VXForgetPasswordViewController.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountryCodeSelectView.h"
#include "VXLoginModuleDefaultUISkin/Register/VXRegisterTabViewController.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "VXPrivacyAndServiceModule/VXPrivacyAndServiceModuleImpl.h"
#include "VXAlertView/VXAlertView.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Haptics.h"
#include "vx/ui/Renderer.h"

namespace {

using login_test::LoginUITest;

constexpr const char* kEmailLoginApi = "kavo.m.user.email.password.login";
constexpr const char* kPhoneLoginApi = "kavo.m.user.mobile.passwd.login";

class PasswordLoginTest : public LoginUITest {
 protected:
  void SetUp() override {
    LoginUITest::SetUp();
    hideLoginGuidePage(true);
    vx::HapticRecorder::shared().clear();
  }

  // The signed-out application as it starts: the first page in the window.
  std::shared_ptr<VXLoginViewController> startSignedOut() {
    reloadRoot();
    auto page = topPageAs<VXLoginViewController>();
    EXPECT_TRUE(page) << "the first page is the password sign-in page";
    return page;
  }
  void fill(const std::string& account, const std::string& password) {
    type("login_account", account);
    type("login_pw", password);
  }
  bool loginEnabled(const std::shared_ptr<VXLoginViewController>& page) { return page->loginButton()->isEnabled(); }
  std::size_t loginCalls() const { return callCount(kEmailLoginApi) + callCount(kPhoneLoginApi); }
  // What the person sees under the password.
  std::string errorLine(const std::shared_ptr<VXLoginViewController>& page) { return page->passwordView()->errorMessage(); }
  bool loadingEnded(const std::shared_ptr<VXLoginViewController>& page) {
    return !page->loginButton()->isLoading() && !page->isLoadingState();
  }
};

TEST_F(PasswordLoginTest, FirstPageIsTheGuideOrThePasswordPage) {
  hideLoginGuidePage(false);
  reloadRoot();
  EXPECT_TRUE(topPageAs<VXGuideViewController>());
  EXPECT_TRUE(std::dynamic_pointer_cast<VXAppNavigationController>(rootController()));

  hideLoginGuidePage(true);
  reloadRoot();
  auto page = topPageAs<VXLoginViewController>();
  ASSERT_TRUE(page);
  EXPECT_TRUE(driver_.findById("login_text"));
  EXPECT_TRUE(driver_.findById("login_country"));
  EXPECT_TRUE(driver_.isShowing("Germany"));
  EXPECT_FALSE(loginEnabled(page));
}

TEST_F(PasswordLoginTest, ButtonFollowsTheAccountKindAndThePassword) {
  auto page = startSignedOut();
  ASSERT_TRUE(page);
  struct Case {
    std::string account;
    std::string password;
    bool enabled;
  };
  const Case cases[] = {
      {"anna@example.com", "secret12", true}, {"15123456", "x", true},      {"anna@example", "secret12", false},
      {"anna", "secret12", false},            {"1512-3456", "secret12", false}, {"anna@example.com", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account + " / " + c.password);
    page->accountView()->setText(c.account);
    page->passwordView()->setText(c.password);
    EXPECT_EQ(loginEnabled(page), c.enabled);
  }
}

TEST_F(PasswordLoginTest, MalformedAccountIsExplainedAndNothingIsSent) {
  auto page = startSignedOut();
  ASSERT_TRUE(page);
  type("login_account", "anna.example.com");
  // Leaving the account field tells what is wrong.
  type("login_pw", "");
  EXPECT_EQ(errorLine(page), "login_account_format_error");
  EXPECT_TRUE(driver_.isShowing("login_account_format_error"));
  page->passwordView()->setText("secret12");
  EXPECT_FALSE(driver_.tap("login_login").ok()) << "the button stays disabled";
  // Return on the password with an invalid form does nothing either.
  page->passwordView()->textField()->returnKeyPressed();
  drain();
  EXPECT_EQ(loginCalls(), 0u);
  EXPECT_FALSE(isSignedIn());
  EXPECT_FALSE(alertShown());
}

TEST_F(PasswordLoginTest, NoCountryShowsTheAlertAndSendsNothing) {
  auto page = startSignedOut();
  ASSERT_TRUE(page);
  page->selectCountryView()->setCountryCode("999");  // not in the list: no country
  fill("anna@example.com", "secret12");
  tap("login_login");
  EXPECT_TRUE(alertShown());
  EXPECT_TRUE(driver_.isShowing("vx_login_register_nostate"));
  EXPECT_EQ(loginCalls(), 0u);
  EXPECT_TRUE(loadingEnded(page));
}

TEST_F(PasswordLoginTest, EmailSignInReplacesTheLoginPagesWithTheTabBar) {
  addEmailAccount("anna@example.com", "secret12");
  auto page = startSignedOut();
  ASSERT_TRUE(page);
  fill("  anna@example.com", "secret12");
  ASSERT_TRUE(loginEnabled(page));
  tap("login_login");
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); })) << driver_.screenText();
  EXPECT_TRUE(isSignedIn());
  EXPECT_TRUE(driver_.findById(login_test::kLoginTestHomeLabelId));
  ASSERT_EQ(callCount(kEmailLoginApi), 1u);
  // The password went out protected, never as typed.
  auto call = cloud_.lastCall(kEmailLoginApi);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->postDataText.find("secret12"), std::string::npos);
  EXPECT_EQ(call->body.find("secret12"), std::string::npos);
  const vx::Value* passwd = call->postData.find("passwd");
  ASSERT_TRUE(passwd);
  EXPECT_FALSE(passwd->asString().empty());
  // The blocking layer went with the login pages.
  EXPECT_FALSE(driver_.findById("login_disable_view"));
}

TEST_F(PasswordLoginTest, PhoneSignInAndSignOutBackToTheFirstPage) {
  addPhoneAccount("15123456", "secret12", "49");
  auto page = startSignedOut();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->countryCode(), "49");
  fill("15123456", "secret12");
  tap("login_login");
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); })) << driver_.screenText();
  EXPECT_EQ(callCount(kPhoneLoginApi), 1u);
  EXPECT_TRUE(isSignedIn());

  auto login = VXModuleCenter::typedServiceOf<VXLoginProtocol>();
  ASSERT_TRUE(login);
  login->signOut();
  ASSERT_TRUE(waitUntil([&] { return !showsTabBar() && topPageAs<VXLoginViewController>() != nullptr; }));
  EXPECT_FALSE(isSignedIn());
}

TEST_F(PasswordLoginTest, RefusalsShowWhereThePersonLooks) {
  struct Case {
    std::string code;
    bool alert;           // shown as an alert
    bool errorLine;       // shown under the password
    bool accountShakes;
    bool passwordShakes;
  };
  const Case cases[] = {
      {"1518", false, true, true, false},
      {"1515", false, true, true, false},
      {"1500", true, false, false, false},
      {"PASSWORD_WRONG", false, true, false, true},
      {"1506", false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto page = startSignedOut();
    ASSERT_TRUE(page);
    cloud_.enqueueAnswer(kEmailLoginApi, vx::testing::CloudAnswer::error(c.code, "Refused " + c.code));
    fill("anna@example.com", "secret12");
    tap("login_login");
    ASSERT_TRUE(waitUntil([&] { return loadingEnded(page) && (alertShown() || !errorLine(page).empty()); }));
    EXPECT_EQ(alertShown(), c.alert);
    EXPECT_EQ(!errorLine(page).empty(), c.errorLine);
    if (c.errorLine) {
      EXPECT_TRUE(driver_.isShowing("Refused " + c.code));
    }
    EXPECT_EQ(page->accountView()->shakeCount(), c.accountShakes ? 1 : 0);
    EXPECT_EQ(page->passwordView()->shakeCount(), c.passwordShakes ? 1 : 0);
    EXPECT_FALSE(isSignedIn());
    EXPECT_FALSE(showsTabBar());
    // The next edit empties the error line.
    if (c.errorLine) {
      type("login_pw", "3");
      EXPECT_TRUE(errorLine(page).empty());
    }
    VXAlertView::dismissAllForTesting();
    drain();
  }
}

TEST_F(PasswordLoginTest, FailedExchangeIsTheNetworkAlert) {
  auto page = startSignedOut();
  ASSERT_TRUE(page);
  cloud_.enqueueAnswer(kEmailLoginApi, vx::testing::CloudAnswer::http(502, "bad gateway"));
  fill("anna@example.com", "secret12");
  tap("login_login");
  ASSERT_TRUE(waitUntil([&] { return loadingEnded(page); }));
  EXPECT_TRUE(alertShown());
  EXPECT_TRUE(errorLine(page).empty());
  EXPECT_FALSE(isSignedIn());
}

TEST_F(PasswordLoginTest, AnUnansweredSignInTimesOutWithTheNetworkAlert) {
  auto page = startSignedOut();
  ASSERT_TRUE(page);
  cloud_.enqueueAnswer(kEmailLoginApi, vx::testing::CloudAnswer::success().hanging());
  fill("anna@example.com", "secret12");
  tap("login_login");
  // The password token came back and the sign-in call is under way.
  ASSERT_TRUE(waitUntil([&] {
    return callCount("kavo.m.user.username.token.get") == 1 && VXURLSessionManager::manager().runningTaskCount() == 1;
  }));
  EXPECT_TRUE(page->isLoadingState());
  // The request's time-out runs on the clock.
  wait(16);
  ASSERT_TRUE(waitUntil([&] { return loadingEnded(page); }));
  EXPECT_TRUE(alertShown());
  EXPECT_FALSE(isSignedIn());
  EXPECT_FALSE(showsTabBar());
}

TEST_F(PasswordLoginTest, IncompleteOrUnsignedSignInAnswerStoresNoSession) {
  struct Case {
    std::string name;
    std::string api;
    std::string account;
    vx::testing::CloudAnswer answer;
  };
  addPhoneAccount("15123456", "secret12", "49");
  addEmailAccount("anna@example.com", "secret12");
  const vx::Value complete(vx::Dictionary{{"sid", vx::Value("s-forged")}, {"uid", vx::Value("u9")},
                                          {"ecode", vx::Value("e9")}, {"phoneCode", vx::Value("49")}});
  const Case cases[] = {
      {"phone, no sid", kPhoneLoginApi, "15123456",
       vx::testing::CloudAnswer::success(vx::Value(vx::Dictionary{{"uid", vx::Value("u9")}}))},
      {"phone, no record", kPhoneLoginApi, "15123456", vx::testing::CloudAnswer::success(vx::Value("not a record"))},
      {"e-mail, no sid", kEmailLoginApi, "anna@example.com",
       vx::testing::CloudAnswer::success(vx::Value(vx::Dictionary{{"uid", vx::Value("u9")}}))},
      {"e-mail, unsigned", kEmailLoginApi, "anna@example.com", vx::testing::CloudAnswer::success(complete).withWrongSign()},
      {"phone, unsigned", kPhoneLoginApi, "15123456", vx::testing::CloudAnswer::success(complete).withWrongSign()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = startSignedOut();
    ASSERT_TRUE(page);
    cloud_.enqueueAnswer(c.api, c.answer);
    fill(c.account, "secret12");
    tap("login_login");
    ASSERT_TRUE(waitUntil([&] { return loadingEnded(page); }));
    drain();
    EXPECT_FALSE(isSignedIn());
    EXPECT_FALSE(showsTabBar());
    EXPECT_TRUE(alertShown() || !errorLine(page).empty()) << "the person is told";
    VXAlertView::dismissAllForTesting();
    drain();
  }
}

TEST_F(PasswordLoginTest, ReturnKeysMoveOnAndSignIn) {
  addEmailAccount("anna@example.com", "secret12");
  auto page = startSignedOut();
  ASSERT_TRUE(page);
  type("login_account", "anna@example.com");
  page->accountView()->textField()->returnKeyPressed();
  drain();
  EXPECT_TRUE(page->passwordView()->textField()->isFirstResponder());
  EXPECT_EQ(page->accountView()->textField()->text(), "anna@example.com") << "return is not typed";
  ASSERT_TRUE(driver_.typeText(page->passwordView()->textField(), "secret12").ok());
  page->passwordView()->textField()->returnKeyPressed();
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); }));
}

TEST_F(PasswordLoginTest, ForgotPasswordOpensItsPageWithTheAccountAsTyped) {
  auto page = startSignedOut();
  ASSERT_TRUE(page);
  tap("login_forget");
  auto forget = topPageAs<VXForgetPasswordViewController>();
  ASSERT_TRUE(forget);
  EXPECT_EQ(forget->countryAbb(), "DE");
  EXPECT_EQ(forget->account(), "");
  topNavigation()->popViewController(false);
  drain();

  // An account with route syntax in it stays one value.
  page->accountView()->setText("a@b.co&countryAbb=US");
  tap("login_forget");
  forget = topPageAs<VXForgetPasswordViewController>();
  ASSERT_TRUE(forget);
  EXPECT_EQ(forget->countryAbb(), "DE");
  EXPECT_EQ(forget->account(), "a@b.co&countryAbb=US");
}

TEST_F(PasswordLoginTest, RegisterItemAsksForAgreementFirst) {
  ASSERT_TRUE(VXPrivacyAndServiceModuleRegisterClasses().ok());
  registerServiceClass(&VXPrivacyAndServiceModuleProtocolImpl::staticClass(),
                       vx::protocolOf<VXPrivacyAndServiceModuleProtocol>());
  auto page = startSignedOut();
  ASSERT_TRUE(page);
  tap("vx_login_register");
  ASSERT_TRUE(alertShown());
  tap("privacy_disagree");
  EXPECT_EQ(topPage(), page);
  tap("vx_login_register");
  tap("privacy_agree");
  EXPECT_TRUE(topPageAs<VXRegisterTabViewController>());

  // Without the guide hidden the page is not the first page and has no
  // register item.
  hideLoginGuidePage(false);
  showRoot(std::make_shared<VXLoginViewController>());
  EXPECT_FALSE(driver_.findById("vx_login_register"));
}

}  // namespace

// Social sign-in from the password page, with the tests' social module.
#include "../Guide/EntryTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartUser+Social.h"

namespace {

class PasswordSocialLoginTest : public entry_test::EntryUITest {
 protected:
  void SetUp() override {
    entry_test::EntryUITest::SetUp();
    useSocialService();
    entry_test::EntrySocialService::available() = {5};
    writeCustomConfig(R"({"use_third_login": true})");
    hideLoginGuidePage(true);
    // The SDK's calls for other services' accounts, as the application
    // installs them at launch.
    KavoSmartUser_installSocialServices(*KavoSmartUser::sharedInstance());
  }
  void TearDown() override {
    KavoSmartUser::setSocialLoginCall(nullptr);
    KavoSmartUser_resetSocialServicesForTesting();
    entry_test::EntryUITest::TearDown();
  }
};

TEST_F(PasswordSocialLoginTest, SocialSignInFromThePasswordPage) {
  vx::testing::CloudAccount account;
  account.userName = "fb@example.com";
  account.email = "fb@example.com";
  account.countryCode = "49";
  account.socialBindings["fb"] = {"fb-token-anna", "Anna"};
  ASSERT_TRUE(accounts().addAccount(account));

  reloadRoot();
  auto page = topPageAs<VXLoginViewController>();
  ASSERT_TRUE(page);
  ASSERT_EQ(page->socialContentView()->buttons().size(), 1u) << "the row offers the one platform";
  auto button = page->socialContentView()->buttons().front();

  // The platform refuses: the page says so and stays.
  entry_test::EntrySocialService::nextToken() = std::nullopt;
  ASSERT_TRUE(driver_.tap(button).ok());
  drain();
  EXPECT_TRUE(alertShown());
  EXPECT_FALSE(page->isLoadingState());
  EXPECT_FALSE(isSignedIn());
  VXAlertView::dismissAllForTesting();
  drain();

  ZDSocialLoginModel token;
  token.accessToken = "fb-token-anna";
  entry_test::EntrySocialService::nextToken() = token;
  ASSERT_TRUE(driver_.tap(button).ok());
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); })) << driver_.screenText();
  EXPECT_TRUE(isSignedIn());
}

}  // namespace
