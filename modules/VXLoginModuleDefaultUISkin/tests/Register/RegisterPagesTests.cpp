// Signing up as a person does, against the stand-in's account service:
// the register page, the code page and the set password page, for an
// e-mail address and a mobile number, and the refusals on the way.
#include <gtest/gtest.h>

#include <string>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "AuthCode/LoginCodePagesTestSupport.h"
#include "LoginTestSupport.h"
#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeInputView.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/Password/VXSetPasswordViewController.h"
#include "VXLoginModuleDefaultUISkin/PasswordLogin/VXLoginViewController.h"
#include "VXLoginModuleDefaultUISkin/Privacy/VXPrivacyAgreementView.h"
#include "VXLoginModuleDefaultUISkin/Register/VXRegisterTabViewController.h"
#include "vx/runtime/Class.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/ui/Animation.h"

namespace register_pages_test {

using vx::testing::CloudAnswer;

class RegisterPagesTest : public login_code_pages_test::CodePagesTest {
 protected:

  std::shared_ptr<VXRegisterTabViewController> showRegisterPage(const std::string& countryAbb,
                                                                const std::string& account = {}) {
    auto page = std::make_shared<VXRegisterTabViewController>(VXRegisterPageTypeRegister);
    page->setCountryAbb(countryAbb);
    page->setAccount(account);
    showRoot(page);
    return page;
  }
  // From the register form to a signed-in user.
  void signUp(const std::string& account, const std::string& password, int expectedVerifyType) {
    type("register_account", account);
    tap("register_verification");
    ASSERT_TRUE(arrivesAt([&] { return onPage<VXAuthCodeVerifyViewController>(); }));
    EXPECT_EQ(topPageAs<VXAuthCodeVerifyViewController>()->type(), expectedVerifyType);
    const auto code = accounts().lastCode(account);
    ASSERT_TRUE(code.has_value());
    typeCode(*code);
    ASSERT_TRUE(arrivesAt([&] { return onPage<VXSetPasswordViewController>(); }));
    auto setPage = topPageAs<VXSetPasswordViewController>();
    EXPECT_EQ(setPage->type(), expectedVerifyType == VXAuthCodeVerifyTypeRegisterEmail ? VXSetPasswordTypeRegisterEmail
                                                                                         : VXSetPasswordTypeRegisterPhone);
    // The rule shows before anything is typed; Done waits for a password
    // that passes it.
    EXPECT_TRUE(driver_.isShowing(vx_localized(VXLoginModuleBiz::passwordMessage())));
    EXPECT_FALSE(setPage->doneButton()->isEnabled());
    type("setpw_password", "abcdef");
    EXPECT_FALSE(setPage->doneButton()->isEnabled());
    setPage->passwordView()->setText("");
    type("setpw_password", password);
    ASSERT_TRUE(setPage->doneButton()->isEnabled());
    EXPECT_EQ(setPage->passwordView()->errorMessage(), "");
    tap("setpw_complete");
    ASSERT_TRUE(waitUntil([&] { return showsTabBar(); })) << driver_.screenText();
  }
};

TEST_F(RegisterPagesTest, SignUpWithAnEmailAddressEndsSignedInWithTheNewPassword) {
  showRegisterPage("DE");
  ASSERT_NO_FATAL_FAILURE(signUp("new@example.com", "abc123", VXAuthCodeVerifyTypeRegisterEmail));
  EXPECT_TRUE(isSignedIn());
  const auto stored = accounts().findByUserName("new@example.com");
  ASSERT_TRUE(stored.has_value());
  EXPECT_FALSE(stored->passwordDigest.empty());
}

TEST_F(RegisterPagesTest, SignUpWithAMobileNumberEndsSignedIn) {
  showRegisterPage("DE");
  ASSERT_NO_FATAL_FAILURE(signUp("15187654321", "pass99word", VXAuthCodeVerifyTypeRegisterPhone));
  EXPECT_TRUE(accounts().findByUserName("15187654321", "49").has_value());
}

TEST_F(RegisterPagesTest, AnAccountAlreadyRegisteredOffersTheLoginPageInPlaceOfTheRegisterPage) {
  addEmailAccount("ann@example.com", "abc123");
  showRoot(std::make_shared<vx::ViewController>());
  auto page = std::make_shared<VXRegisterTabViewController>(VXRegisterPageTypeRegister);
  page->setCountryAbb("DE");
  pushPage(page);
  type("register_account", "ann@example.com");
  tap("register_verification");
  ASSERT_TRUE(waitUntil([&] { return driver_.isShowing(vx_localized("login_error_gotologin")); }))
      << driver_.screenText();
  EXPECT_FALSE(onPage<VXAuthCodeVerifyViewController>());
  EXPECT_FALSE(page->registerVC()->isLoadingState());

  tap(vx_localized("vx_alert_confirm"));
  settle();
  auto login = topPageAs<VXLoginViewController>();
  ASSERT_TRUE(login != nullptr) << driver_.screenText();
  EXPECT_EQ(topNavigation()->viewControllers().size(), 2u) << "going back skips the register page";
  EXPECT_TRUE(driver_.isShowing("ann@example.com"));
}

TEST_F(RegisterPagesTest, ACountryWithoutSmsShowsTheEmailFormAloneAndNoPhoneNumberGoesOut) {
  auto page = showRegisterPage("RU");
  EXPECT_TRUE(page->naviTitleView()->isHidden()) << "no tabs";
  EXPECT_FALSE(page->scrollView()->isHidden());
  EXPECT_FALSE(page->scrollView()->isScrollEnabled());
  EXPECT_EQ(page->selectedTab(), 0);
  auto form = page->emailVC();
  EXPECT_FALSE(form->selectCountryView()->showCountryCode());

  type("register_account", "91612");
  EXPECT_EQ(form->accountView()->errorMessage(), "") << "five digits are no phone number yet";
  type("register_account", "3");
  EXPECT_EQ(form->accountView()->errorMessage(), vx_localized("vx_not_support_mobile"));
  EXPECT_FALSE(form->getAuthCodeButton()->isEnabled());
  type("register_account", "a");
  EXPECT_EQ(form->accountView()->errorMessage(), "");
  const size_t before = callCount("kavo.m.user.username.code.get");
  form->handleGetAuthCode();
  drain();
  EXPECT_EQ(callCount("kavo.m.user.username.code.get"), before);
}

TEST_F(RegisterPagesTest, WithoutTheAgreementTheButtonStaysOffWhateverTheAccount) {
  auto page = showRegisterPage("DE");
  auto form = page->registerVC();
  type("register_account", "new@example.com");
  EXPECT_TRUE(form->getAuthCodeButton()->isEnabled());
  form->apView()->handleAgree();
  drain();
  EXPECT_FALSE(form->apView()->agree());
  EXPECT_FALSE(form->getAuthCodeButton()->isEnabled());
  form->apView()->handleAgree();
  drain();
  EXPECT_TRUE(form->getAuthCodeButton()->isEnabled());
}

TEST_F(RegisterPagesTest, AnAccountHandedInFillsTheFormsAndAPhoneNumberSelectsThePhoneTab) {
  auto phone = showRegisterPage("DE", "15112345678");
  EXPECT_EQ(phone->registerVC()->account(), "15112345678");
  EXPECT_EQ(phone->phoneVC()->account(), "15112345678");
  EXPECT_EQ(phone->selectedTab(), 1);
  EXPECT_TRUE(phone->registerVC()->getAuthCodeButton()->isEnabled()) << "the handed-in account counts at once";

  auto email = showRegisterPage("DE", "ann@example.com");
  EXPECT_EQ(email->emailVC()->account(), "ann@example.com");
  EXPECT_EQ(email->phoneVC()->account(), "");
  EXPECT_EQ(email->selectedTab(), 0);
}

TEST_F(RegisterPagesTest, ANetworkFailureIsAnAlertAndOtherRefusalsGoUnderTheField) {
  auto page = showRegisterPage("DE");
  auto form = page->registerVC();
  type("register_account", "new@example.com");
  cloud_.enqueueAnswer("kavo.m.user.username.code.get", CloudAnswer::http(503));
  tap("register_verification");
  ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
  EXPECT_EQ(form->accountView()->errorMessage(), "");

  VXAlertView::dismissAllForTesting();
  drain();
  cloud_.enqueueAnswer("kavo.m.user.username.code.get", CloudAnswer::error("ILLEGAL_EMAIL", "Not accepted"));
  tap("register_verification");
  ASSERT_TRUE(waitUntil([&] { return form->accountView()->errorMessage() == "Not accepted"; }));
  EXPECT_EQ(form->accountView()->shakeCount(), 1);
  EXPECT_FALSE(onPage<VXAuthCodeVerifyViewController>());
}

TEST_F(RegisterPagesTest, WithTheForeignDebugSettingACountryWithSmsGetsAnEmailTabAndAPhoneTab) {
  // A debug build is one that carries a class of this name.
  static const vx::ClassInfo debugBuild("VXDebugHelper", &vx::Object::staticClass());
  ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(debugBuild).ok());
  vx::UserDefaults::standard()->setBool(true, "DEBUG_FOREIGN_MODE");

  auto page = showRegisterPage("DE");
  EXPECT_FALSE(page->naviTitleView()->isHidden());
  EXPECT_FALSE(page->scrollView()->isHidden());
  EXPECT_TRUE(page->scrollView()->isScrollEnabled());
  EXPECT_TRUE(page->regionBtnWidthLimit());
  EXPECT_EQ(page->emailVC()->title(), vx_localized("login_register_by_email"));
  const double width = page->scrollView()->bounds().size.width;

  tap("register_tab_phone");
  EXPECT_EQ(page->selectedTab(), 1);
  EXPECT_EQ(page->scrollView()->contentOffset().x, width);
  tap("register_tab_email");
  EXPECT_EQ(page->selectedTab(), 0);
  EXPECT_EQ(page->scrollView()->contentOffset().x, 0);

  ASSERT_TRUE(driver_.drag(page->scrollView(), {-250, 0}).ok());
  settle();
  wait(1);
  EXPECT_EQ(page->selectedTab(), 1);
  EXPECT_EQ(page->scrollView()->contentOffset().x, width);
  // The phone tab's form takes only phone numbers.
  type("register_account", "ann@example.com");
  EXPECT_FALSE(page->phoneVC()->getAuthCodeButton()->isEnabled());
  page->phoneVC()->accountView()->setText("15112345678");
  EXPECT_TRUE(page->phoneVC()->getAuthCodeButton()->isEnabled());
}

}  // namespace register_pages_test
