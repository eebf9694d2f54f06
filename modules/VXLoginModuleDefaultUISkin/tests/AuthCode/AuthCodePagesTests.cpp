// The code request and code entry pages against the cloud stand-in's
// account service: sign-in with a code, wrong and right codes, sending
// again, network failures, the second factor of a password sign-in, and
// the refusals the pages react to.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "AuthCode/LoginCodePagesTestSupport.h"
#include "LoginTestSupport.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeInputView.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeRequestViewController.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/Register/VXRegisterTabViewController.h"
#include "VXLogMacro/VXLogMacro.h"
#include "vx/runtime/Class.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/testing/CloudStandIn.h"

namespace auth_code_pages_test {

using vx::testing::CloudAnswer;

// Every log record written while it lives. Records travel as a
// notification once the log library is part of the program; a class of that
// name stands in for it, so the records are posted and read here.
class CapturedLog {
 public:
  CapturedLog() {
    static const vx::ClassInfo stand_in("VXLoggerService", &vx::Object::staticClass());
    (void)vx::ClassRegistry::shared().registerClass(stand_in);
    vxLogResetLibraryCheckForTesting();
    token_ = vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kKavoSmartLogNotification), [this](const vx::Notification& note) {
          std::lock_guard<std::mutex> lock(mutex_);
          for (const auto& [key, value] : note.userInfo) lines_.push_back(key + "=" + value.asString());
        });
  }
  ~CapturedLog() { vxLogResetLibraryCheckForTesting(); }
  // Whether any record written so far contains the text.
  bool contains(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& line : lines_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  size_t count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_.size();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  vx::ObserverToken token_;
};

class AuthCodePagesTest : public login_code_pages_test::CodePagesTest {
 protected:

  std::shared_ptr<VXAuthCodeVerifyViewController> verifyPage() const {
    return topPageAs<VXAuthCodeVerifyViewController>();
  }
  bool onVerifyPage() const { return verifyPage() != nullptr; }
  std::string codeError() const { return verifyPage() ? verifyPage()->authCodeView()->errorMessage() : std::string(); }
  std::shared_ptr<VXAuthCodeRequestViewController> showRequestPage(int type) {
    auto page = std::make_shared<VXAuthCodeRequestViewController>();
    page->setType(type);
    page->setCountryAbb("DE");
    showRoot(page);
    return page;
  }
  // Taps the get-code button and waits for the code page.
  void requestCode() {
    tap("login_btn_get_code");
    ASSERT_TRUE(arrivesAt([&] { return onVerifyPage(); }));
  }
};

TEST_F(AuthCodePagesTest, SignInWithAnEmailCodeRefusesAWrongCodeAndSignsInWithTheRightOne) {
  CapturedLog log;
  addEmailAccount("ann@example.com", "abc123");
  showRequestPage(VXAuthCodeRequestTypeLogin);
  type("login_account", "ann@example.com");
  ASSERT_NO_FATAL_FAILURE(requestCode());
  ASSERT_TRUE(onVerifyPage());

  auto page = verifyPage();
  EXPECT_EQ(page->type(), VXAuthCodeVerifyTypeLoginEmail);
  EXPECT_TRUE(driver_.isShowing(vx_localized("code_has_send_to_email") + " ann@example.com"));
  EXPECT_TRUE(driver_.isShowing("(60s)")) << "the resend link waits 60 s";
  const auto code = accounts().lastCode("ann@example.com");
  ASSERT_TRUE(code.has_value());

  const std::string wrong = *code == "000000" ? "111111" : "000000";
  typeCode(wrong);
  ASSERT_TRUE(waitUntil([&] { return !codeError().empty(); }));
  EXPECT_EQ(codeError(), vx_localized("login_error_verify_code"));
  EXPECT_FALSE(isSignedIn()) << "a wrong code stores nothing";
  wait(0.3);  // the shake, then the code is emptied
  EXPECT_EQ(page->authCodeView()->authCode(), "");

  typeCode(*code);
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); })) << driver_.screenText();
  EXPECT_TRUE(isSignedIn());
  EXPECT_FALSE(log.contains(*code));
  EXPECT_FALSE(log.contains(wrong));
}

TEST_F(AuthCodePagesTest, APhoneAccountGetsTheSmsFormOfThePageAndSignsInByItsCode) {
  addPhoneAccount("15112345678", "abc123", "49");
  auto request = showRequestPage(VXAuthCodeRequestTypeLogin);
  request->setCountryAbb("DE");
  type("login_account", "15112345678");
  ASSERT_NO_FATAL_FAILURE(requestCode());
  ASSERT_TRUE(onVerifyPage());
  auto page = verifyPage();
  EXPECT_EQ(page->type(), VXAuthCodeVerifyTypeLoginPhone);
  EXPECT_TRUE(driver_.isShowing(vx_localized("code_has_send_to_phone") + " 49-15112345678"));
  const auto code = accounts().lastCode("15112345678");
  ASSERT_TRUE(code.has_value());
  typeCode(*code);
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); })) << driver_.screenText();
}

TEST_F(AuthCodePagesTest, TheGetCodeButtonFollowsTheAccountAndTheReturnKeySendsOnlyWhenItWould) {
  struct Case {
    int type;
    const char* text;
    bool enabled;
  };
  const Case cases[] = {
      {VXAuthCodeRequestTypeLogin, "ann@example.com", true},  {VXAuthCodeRequestTypeLogin, "15112345678", true},
      {VXAuthCodeRequestTypeLogin, "ann@example", false},     {VXAuthCodeRequestTypeBindEmail, "15112345678", false},
      {VXAuthCodeRequestTypeBindEmail, "ann@example.com", true}, {VXAuthCodeRequestTypeBindPhone, "ann@example.com", false},
      {VXAuthCodeRequestTypeBindPhone, "15112345678", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.text);
    auto page = std::make_shared<VXAuthCodeRequestViewController>();
    page->setType(c.type);
    // An account set before the page shows decides the button at once.
    page->setAccount(c.text);
    showRoot(page);
    EXPECT_EQ(page->getAuthCodeButton()->isEnabled(), c.enabled);
  }
  const size_t before = callCount("kavo.m.user.username.code.get");
  auto page = showRequestPage(VXAuthCodeRequestTypeLogin);
  type("login_account", "not an account");
  page->accountView()->textField()->returnKeyPressed();
  drain();
  EXPECT_EQ(callCount("kavo.m.user.username.code.get"), before) << "nothing goes out for what the button refuses";
  EXPECT_FALSE(page->isLoadingState());
}

TEST_F(AuthCodePagesTest, AnAccountThatIsNotRegisteredOffersTheSignUpInsteadOfAnErrorLine) {
  showRoot(std::make_shared<vx::ViewController>());
  auto page = std::make_shared<VXAuthCodeRequestViewController>();
  page->setType(VXAuthCodeRequestTypeLogin);
  page->setCountryAbb("DE");
  pushPage(page);
  type("login_account", "nobody@example.com");
  tap("login_btn_get_code");
  ASSERT_TRUE(waitUntil([&] { return driver_.isShowing(vx_localized("login_error_gotoreg")); })) << driver_.screenText();
  EXPECT_FALSE(onVerifyPage());
  EXPECT_EQ(page->accountView()->errorMessage(), "");
  EXPECT_FALSE(page->isLoadingState());

  tap(vx_localized("vx_alert_confirm"));
  settle();
  auto registerPage = topPageAs<VXRegisterTabViewController>();
  ASSERT_TRUE(registerPage != nullptr) << driver_.screenText();
  EXPECT_EQ(registerPage->account(), "nobody@example.com");
  EXPECT_EQ(registerPage->countryAbb(), "DE");
  EXPECT_EQ(topNavigation()->viewControllers().size(), 1u) << "the register page takes the place of the top two";
}

TEST_F(AuthCodePagesTest, OtherRefusalsOfTheSendShowUnderTheFieldAndNetworkFailuresInAnAlert) {
  auto page = showRequestPage(VXAuthCodeRequestTypeLogin);
  type("login_account", "ann@example.com");
  cloud_.enqueueAnswer("kavo.m.user.username.code.get", CloudAnswer::error("USER_FROZEN", "Account frozen"));
  tap("login_btn_get_code");
  ASSERT_TRUE(waitUntil([&] { return !page->accountView()->errorMessage().empty(); }));
  EXPECT_EQ(page->accountView()->errorMessage(), "Account frozen");
  EXPECT_EQ(page->accountView()->shakeCount(), 1);
  EXPECT_FALSE(onVerifyPage());

  cloud_.enqueueAnswer("kavo.m.user.username.code.get", CloudAnswer::http(502));
  type("login_account", "x");  // an edit clears the error line
  EXPECT_EQ(page->accountView()->errorMessage(), "");
  page->accountView()->setText("ann@example.com");
  tap("login_btn_get_code");
  ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
  EXPECT_EQ(page->accountView()->errorMessage(), "") << "a network failure is an alert, not an error line";
  EXPECT_FALSE(onVerifyPage());
}

TEST_F(AuthCodePagesTest, SendingAgainRestartsTheCountdownAndAFailedSendOffersTheLinkAtOnce) {
  addEmailAccount("ann@example.com", "abc123");
  showRequestPage(VXAuthCodeRequestTypeLogin);
  type("login_account", "ann@example.com");
  ASSERT_NO_FATAL_FAILURE(requestCode());
  ASSERT_TRUE(onVerifyPage());
  auto page = verifyPage();
  auto codeView = page->authCodeView();
  const size_t sent = callCount("kavo.m.user.username.code.get");

  wait(60);
  EXPECT_FALSE(codeView->isCountingDown());
  page->resendAuthCode();  // what the resend link runs
  ASSERT_TRUE(waitUntil([&] { return callCount("kavo.m.user.username.code.get") == sent + 1; }));
  ASSERT_TRUE(waitUntil([&] { return codeView->isCountingDown(); }));
  EXPECT_EQ(codeView->remainingTime(), 60);

  wait(60);
  cloud_.enqueueAnswer("kavo.m.user.username.code.get", CloudAnswer::error("SEND_LIMIT", "Too many codes"));
  page->resendAuthCode();
  ASSERT_TRUE(waitUntil([&] { return codeView->errorMessage() == "Too many codes"; }));
  EXPECT_FALSE(codeView->isCountingDown()) << "the link is offered again at once";
}

TEST_F(AuthCodePagesTest, ANetworkFailureOfTheCheckShowsAnAlertAndKeepsTheCode) {
  addEmailAccount("ann@example.com", "abc123");
  showRequestPage(VXAuthCodeRequestTypeLogin);
  type("login_account", "ann@example.com");
  ASSERT_NO_FATAL_FAILURE(requestCode());
  ASSERT_TRUE(onVerifyPage());
  cloud_.enqueueAnswer("kavo.m.user.email.code.login", CloudAnswer::http(500));
  typeCode("123456");
  ASSERT_TRUE(waitUntil([&] { return alertShown(); })) << driver_.screenText();
  wait(0.5);
  EXPECT_EQ(verifyPage()->authCodeView()->authCode(), "123456");
  EXPECT_EQ(codeError(), "");
  EXPECT_FALSE(isSignedIn());
}

TEST_F(AuthCodePagesTest, TheSecondFactorPageSignsInAPhoneAccountOnlyWithTheRightCode) {
  CapturedLog log;
  auto account = addPhoneAccount("15112345678", "Secret99", "49");
  accounts().updateAccount(account.uid, [](vx::testing::CloudAccount& a) { a.secondFactor = true; });

  auto page = std::make_shared<VXAuthCodeVerifyViewController>();
  page->setType(VXAuthCodeVerifyTypeTwiceLogin);
  page->setCountryCode("49");
  page->setAccount("15112345678");
  page->setPassword("Secret99");
  // What the second-factor route hands the page.
  page->setVertifyCodeSuccessBlock([] {
    ASSERT_FALSE(VXLoginModuleBiz::setUserInfoToLoginInfo().has_value());
    VXLoginModuleBiz::loginCompleted(nullptr);
  });
  showRoot(page);
  EXPECT_TRUE(driver_.isShowing(vx_localized("code_has_send_to_phone") + " 49-15112345678"));
  page->resendAuthCode();
  ASSERT_TRUE(waitUntil([&] { return accounts().lastCode("15112345678").has_value(); }));
  ASSERT_TRUE(waitUntil([&] { return !hudShown(); }));
  const auto code = *accounts().lastCode("15112345678");

  const std::string wrong = code == "000000" ? "111111" : "000000";
  typeCode(wrong);
  ASSERT_TRUE(waitUntil([&] { return !codeError().empty(); })) << driver_.screenText();
  EXPECT_FALSE(isSignedIn());
  wait(0.3);

  typeCode(code);
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); })) << driver_.screenText();
  EXPECT_TRUE(isSignedIn());
  EXPECT_FALSE(log.contains("Secret99"));
  EXPECT_FALSE(log.contains(code));
}

TEST_F(AuthCodePagesTest, AMobileBindingForACountryWithoutSmsIsRefusedUnderTheField) {
  auto account = addEmailAccount("ann@example.com", "abc123");
  signInAs(account.uid, "ann@example.com");
  auto page = std::make_shared<VXAuthCodeRequestViewController>();
  page->setType(VXAuthCodeRequestTypeBindPhone);
  page->setCountryAbb("RU");
  showRoot(page);
  type("login_account", "9161234567");
  tap("login_btn_get_code");
  ASSERT_TRUE(waitUntil([&] { return !page->accountView()->errorMessage().empty(); })) << driver_.screenText();
  EXPECT_EQ(page->accountView()->errorMessage(), vx_localized("vx_message_limit"));
  EXPECT_FALSE(onVerifyPage());
}

TEST_F(AuthCodePagesTest, APasswordSignInThatNeedsASecondFactorEndsOnTheCodePageAndItsCodeSignsIn) {
  CapturedLog log;
  struct Case {
    const char* account;
    bool phone;
  };
  for (const Case& c : {Case{"15112345678", true}, Case{"ann@example.com", false}}) {
    SCOPED_TRACE(c.account);
    signOutLocally();
    auto stored = c.phone ? addPhoneAccount(c.account, "Secret99", "49") : addEmailAccount(c.account, "Secret99");
    accounts().updateAccount(stored.uid, [](vx::testing::CloudAccount& a) { a.secondFactor = true; });
    showRoot(std::make_shared<vx::ViewController>());

    auto requests = std::make_shared<VXLoginModuleRequestBiz>();
    std::optional<vx::Error> refusal;
    auto failure = [&](const vx::Error& error) { refusal = error; };
    if (c.phone) {
      requests->loginByPhone("49", c.account, "Secret99", [] {}, failure);
    } else {
      requests->loginByEmail("49", c.account, "Secret99", [] {}, failure);
    }
    ASSERT_TRUE(arrivesAt([&] { return onVerifyPage(); }));
    ASSERT_TRUE(refusal.has_value());
    EXPECT_TRUE(VXLoginModuleRequestBiz::isHandledByLoginSelfError(*refusal)) << "the login page shows nothing";
    EXPECT_EQ(verifyPage()->type(), VXAuthCodeVerifyTypeTwiceLogin);
    EXPECT_FALSE(isSignedIn());
    const auto code = accounts().lastCode(c.account);
    ASSERT_TRUE(code.has_value());
    typeCode(*code);
    ASSERT_TRUE(waitUntil([&] { return showsTabBar(); })) << driver_.screenText();
    EXPECT_TRUE(isSignedIn());
    EXPECT_FALSE(log.contains("Secret99"));
    EXPECT_FALSE(log.contains(*code));
  }
}

TEST_F(AuthCodePagesTest, AChangedBindingReturnsToThePageThatStartedTheChangeWhenItIsThere) {
  struct Case {
    size_t pagesBelow;  // pages under the code page
    size_t expectedStack;
  };
  for (const Case& c : {Case{4, 1}, Case{3, 4}}) {
    SCOPED_TRACE(c.pagesBelow);
    auto first = std::make_shared<vx::ViewController>();
    showRoot(first);
    for (size_t i = 1; i < c.pagesBelow; ++i) pushPage(std::make_shared<vx::ViewController>());
    auto page = std::make_shared<VXAuthCodeVerifyViewController>();
    page->setType(VXAuthCodeVerifyTypeChangeBindPhone);
    page->setAccount("15112345678");
    page->setCountryCode("49");
    pushPage(page);
    page->verifyAuthCodeSuccess();
    settle();
    EXPECT_EQ(topNavigation()->viewControllers().size(), c.expectedStack);
    if (c.expectedStack == 1) {
      EXPECT_EQ(topPage(), first);
    }
  }
}

}  // namespace auth_code_pages_test
