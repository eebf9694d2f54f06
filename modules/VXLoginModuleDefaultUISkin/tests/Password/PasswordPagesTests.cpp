// The forgot-password and set-password pages against the stand-in's
// account service: a reset by e-mail or phone that ends signed in with the
// new password, a reset made while signed in, the bind mode and its skip.
#include <gtest/gtest.h>

#include <string>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "AuthCode/LoginCodePagesTestSupport.h"
#include "LoginTestSupport.h"
#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeInputView.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/Password/VXForgetPasswordViewController.h"
#include "VXLoginModuleDefaultUISkin/Password/VXSetPasswordViewController.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/ui/Animation.h"

namespace password_pages_test {

using vx::testing::CloudAnswer;

class PasswordPagesTest : public login_code_pages_test::CodePagesTest {
 protected:
  std::shared_ptr<VXForgetPasswordViewController> showForgetPage(const std::string& countryAbb) {
    auto page = std::make_shared<VXForgetPasswordViewController>();
    page->setCountryAbb(countryAbb);
    showRoot(page);
    return page;
  }
  // From the forgot page to the set password page of the reset.
  void requestReset(const std::string& account, int expectedVerifyType) {
    type("fgt_account", account);
    tap("fgt_getcode");
    ASSERT_TRUE(arrivesAt([&] { return onPage<VXAuthCodeVerifyViewController>(); }));
    auto verify = topPageAs<VXAuthCodeVerifyViewController>();
    EXPECT_EQ(verify->type(), expectedVerifyType);
    const auto code = accounts().lastCode(account);
    ASSERT_TRUE(code.has_value());
    typeCode(*code);
    ASSERT_TRUE(arrivesAt([&] { return onPage<VXSetPasswordViewController>(); }));
  }
};

TEST_F(PasswordPagesTest, AResetByEmailEndsSignedInWithTheNewPassword) {
  auto before = addEmailAccount("ann@example.com", "abc123");
  showForgetPage("DE");
  ASSERT_NO_FATAL_FAILURE(requestReset("ann@example.com", VXAuthCodeVerifyTypeForgetEmail));
  EXPECT_EQ(topPageAs<VXSetPasswordViewController>()->type(), VXSetPasswordTypeResetEmail);
  type("setpw_password", "fresh456");
  tap("setpw_complete");
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); })) << driver_.screenText();
  EXPECT_TRUE(isSignedIn());
  auto after = accounts().findByUserName("ann@example.com");
  ASSERT_TRUE(after.has_value());
  EXPECT_NE(after->passwordDigest, before.passwordDigest);
}

TEST_F(PasswordPagesTest, AResetByPhoneMakesThePendingPhoneResultTheSession) {
  addPhoneAccount("15112345678", "abc123", "49");
  showForgetPage("DE");
  ASSERT_NO_FATAL_FAILURE(requestReset("15112345678", VXAuthCodeVerifyTypeForgetPhone));
  EXPECT_EQ(topPageAs<VXSetPasswordViewController>()->type(), VXSetPasswordTypeResetPhone);
  type("setpw_password", "fresh456");
  tap("setpw_complete");
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); })) << driver_.screenText();
  EXPECT_TRUE(isSignedIn());
}

TEST_F(PasswordPagesTest, AResetMadeWhileSignedInEndsSignedOutWithTheSuccessMessage) {
  auto account = addEmailAccount("ann@example.com", "abc123");
  showForgetPage("DE");
  ASSERT_NO_FATAL_FAILURE(requestReset("ann@example.com", VXAuthCodeVerifyTypeForgetEmail));
  signInAs(account.uid, "ann@example.com");
  type("setpw_password", "fresh456");
  tap("setpw_complete");
  ASSERT_TRUE(waitUntil([&] { return alertShown(); })) << driver_.screenText();
  EXPECT_FALSE(isSignedIn());
  EXPECT_FALSE(showsTabBar());
  bool message = false;
  for (const auto& text : alertTexts()) message = message || text.find(vx_localized("modify_password_success")) != std::string::npos;
  EXPECT_TRUE(message);
}

TEST_F(PasswordPagesTest, AWrongResetCodeStopsOnTheCodePage) {
  addEmailAccount("ann@example.com", "abc123");
  showForgetPage("DE");
  type("fgt_account", "ann@example.com");
  tap("fgt_getcode");
  ASSERT_TRUE(waitUntil([&] { return onPage<VXAuthCodeVerifyViewController>(); }));
  settle();
  auto verify = topPageAs<VXAuthCodeVerifyViewController>();
  const auto code = accounts().lastCode("ann@example.com");
  ASSERT_TRUE(code.has_value());
  ASSERT_TRUE(driver_.typeText(verify->authCodeView()->codeTextField(), *code == "000000" ? "111111" : "000000").ok());
  wait(0.1);
  ASSERT_TRUE(waitUntil([&] { return !verify->authCodeView()->errorMessage().empty(); }));
  EXPECT_EQ(verify->authCodeView()->errorMessage(), vx_localized("login_error_verify_code"));
  EXPECT_FALSE(onPage<VXSetPasswordViewController>());
}

TEST_F(PasswordPagesTest, ForgotPageFollowsTheCountryAndTheConfiguration) {
  auto page = showForgetPage("RU");
  EXPECT_EQ(page->accountView()->placeholder(), vx_localized("login_email"));
  EXPECT_FALSE(page->selectCountryView()->showCountryCode());
  type("fgt_account", "9161234567");
  EXPECT_TRUE(page->getAuthCodeButton()->isEnabled()) << "a phone number still counts with both kinds configured";

  auto german = showForgetPage("DE");
  EXPECT_EQ(german->accountView()->placeholder(), vx_localized("vx_phone_email"));
  EXPECT_TRUE(german->selectCountryView()->showCountryCode());
  type("fgt_account", "ann@example");
  EXPECT_FALSE(german->getAuthCodeButton()->isEnabled());

  cloud_.enqueueAnswer("kavo.m.user.username.code.get", CloudAnswer::http(500));
  german->accountView()->setText("ann@example.com");
  tap("fgt_getcode");
  ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
  EXPECT_EQ(german->accountView()->errorMessage(), "");
  EXPECT_FALSE(german->isLoadingState());
}

TEST_F(PasswordPagesTest, TheBindModeNamesThePhoneAccountAndItsSkipAnnouncesTheBindingWithoutAPassword) {
  auto account = addEmailAccount("ann@example.com", "abc123");
  signInAs(account.uid, "ann@example.com");
  auto page = std::make_shared<VXSetPasswordViewController>();
  page->setType(VXSetPasswordTypeBindAccount);
  page->setAccount("15112345678");
  page->setCountryCode("49");
  showRoot(page);
  EXPECT_NE(page->subTitleLabel()->text().find("49-15112345678"), std::string::npos) << page->subTitleLabel()->text();

  std::vector<vx::Value> posted;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      "VXLoginMobildBindSuccess", [&](const vx::Notification& note) { posted.push_back(note.object); });
  page->handleSkip();
  drain();
  ASSERT_TRUE(alertShown());
  tap(vx_localized("vx_ez_status_failed_know"));
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].asInt(), 2);
  EXPECT_EQ(callCount("kavo.m.user.uid.passwd.set"), 0u);
}

TEST_F(PasswordPagesTest, TheBindModeOfAnEmailAccountNamesTheAddressAlone) {
  auto page = std::make_shared<VXSetPasswordViewController>();
  page->setType(VXSetPasswordTypeBindAccount);
  page->setAccount("ann@example.com");
  page->setCountryCode("49");
  showRoot(page);
  EXPECT_NE(page->subTitleLabel()->text().find("ann@example.com"), std::string::npos);
  EXPECT_EQ(page->subTitleLabel()->text().find("49-"), std::string::npos);
}

TEST_F(PasswordPagesTest, ASignInAfterTheResetThatNeedsASecondFactorGoesOnToTheCodePageQuietly) {
  auto account = addEmailAccount("ann@example.com", "abc123");
  accounts().updateAccount(account.uid, [](vx::testing::CloudAccount& a) { a.secondFactor = true; });
  showForgetPage("DE");
  ASSERT_NO_FATAL_FAILURE(requestReset("ann@example.com", VXAuthCodeVerifyTypeForgetEmail));
  auto setPage = topPageAs<VXSetPasswordViewController>();
  type("setpw_password", "fresh456");
  tap("setpw_complete");
  ASSERT_TRUE(arrivesAt([&] {
    auto top = topPageAs<VXAuthCodeVerifyViewController>();
    return top && top->type() == VXAuthCodeVerifyTypeTwiceLogin;
  }));
  EXPECT_EQ(setPage->passwordView()->errorMessage(), "") << "the login layer took the refusal over";
  EXPECT_FALSE(setPage->isLoadingState());
  EXPECT_FALSE(alertShown());
  EXPECT_FALSE(isSignedIn());
  const auto code = accounts().lastCode("ann@example.com");
  ASSERT_TRUE(code.has_value());
  typeCode(*code);
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); })) << driver_.screenText();
}

}  // namespace password_pages_test
