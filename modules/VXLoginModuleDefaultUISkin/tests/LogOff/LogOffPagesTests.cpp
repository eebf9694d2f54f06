// Terminating an account as a person does it, against the cloud stand-in:
// the owner check by password or by a code to the e-mail address or phone,
// then the confirmation that cancels the account and signs out.
#include <gtest/gtest.h>

#include "BindAccount/AccountPagesTestSupport.h"
#include "VXAlertView/VXAlertView.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeInputView.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffConfirmViewController.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffViewController.h"

namespace logoff_test {

using vx::testing::CloudAnswer;

constexpr const char* kLogOffApi = "kavo.m.user.apply.logout";

class LogOffPagesTest : public account_test::AccountPagesTest {
 protected:
  std::shared_ptr<VXLogOffViewController> openCheckPage(int type) {
    auto page = std::make_shared<VXLogOffViewController>();
    page->setType(type);
    showOverHome(page);
    return page;
  }
  // Confirms on the last page and waits for the login page.
  void confirmAndExpectSignedOut(const std::string& uid) {
    ASSERT_TRUE(topPageAs<VXLogOffConfirmViewController>()) << "the confirmation page is shown";
    tap(kVXLogOffConfirmButtonId);
    ASSERT_TRUE(waitUntil([&] { return !isSignedIn(); }));
    ASSERT_TRUE(waitUntil([&] { return login_test::LoginTestApplication::reloadCount() > 0; }));
    settle();
    EXPECT_FALSE(showsTabBar());
    EXPECT_FALSE(topPageAs<VXLogOffConfirmViewController>()) << "the login page replaced the account pages";
    EXPECT_EQ(cloud_.callCount(kLogOffApi), 1u);
    EXPECT_FALSE(accounts().account(uid).has_value() && !accounts().account(uid)->sessions.empty())
        << "the cloud dropped the account's sessions";
  }
};

TEST_F(LogOffPagesTest, PasswordCheckThenConfirmationSignsOut) {
  account_test::AccountLog log;
  auto account = addPhoneAccount("5550100", "Secret123", "7");
  signInWithPhone("5550100", "Secret123", "7");
  auto page = openCheckPage(VXLogOffCheckTypePassword);

  EXPECT_TRUE(driver_.isShowing("7-5550100", vx::TextMatch::exact)) << "the phone number names the account";
  auto next = driver_.findById(kVXLogOffCheckButtonId);
  ASSERT_TRUE(next);
  type(kVXLogOffPasswordId, "   ");
  EXPECT_FALSE(driver_.isTappable(*next)) << "blanks are no password";

  page->passwordView()->setText("");
  type(kVXLogOffPasswordId, "Wrong999");
  tap(kVXLogOffCheckButtonId);
  ASSERT_TRUE(waitUntil([&] { return !page->passwordView()->errorMessage().empty(); }));
  EXPECT_EQ(page->passwordView()->text(), "") << "a refused password is cleared";
  EXPECT_FALSE(page->checkButton()->isLoading());
  EXPECT_FALSE(page->isLoadingState());
  EXPECT_EQ(topPage(), page);

  type(kVXLogOffPasswordId, "Secret123");
  tap(kVXLogOffCheckButtonId);
  ASSERT_TRUE(waitUntil([&] { return topPageAs<VXLogOffConfirmViewController>() != nullptr; }));
  settle();
  confirmAndExpectSignedOut(account.uid);
  EXPECT_FALSE(log.contains("Secret123"));
  EXPECT_FALSE(log.contains("Wrong999"));
}

TEST_F(LogOffPagesTest, ThePasswordCheckNamesTheEmailAddressBeforeThePhone) {
  vx::testing::CloudAccount both;
  both.userName = "both@example.com";
  both.email = "both@example.com";
  both.mobile = "5550109";
  both.countryCode = "49";
  ASSERT_TRUE(accounts().addAccount(both, "Secret123").has_value());
  signInWithEmail("both@example.com", "Secret123");
  openCheckPage(VXLogOffCheckTypePassword);
  EXPECT_TRUE(driver_.isShowing("both@example.com", vx::TextMatch::exact));
  EXPECT_FALSE(driver_.isShowing("49-5550109", vx::TextMatch::exact));
}

TEST_F(LogOffPagesTest, AFailedTransportDuringThePasswordCheckShowsAnAlert) {
  addPhoneAccount("5550101", "Secret123", "7");
  signInWithPhone("5550101", "Secret123", "7");
  auto page = openCheckPage(VXLogOffCheckTypePassword);
  cloud_.enqueueAnswer("kavo.m.user.password.check.token.create", CloudAnswer::http(502));
  type(kVXLogOffPasswordId, "Secret123");
  tap(kVXLogOffCheckButtonId);
  ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
  EXPECT_EQ(page->passwordView()->text(), "");
  EXPECT_EQ(page->passwordView()->errorMessage(), "");
  EXPECT_EQ(page->passwordView()->shakeCount(), 0);
  EXPECT_TRUE(isSignedIn());
}

TEST_F(LogOffPagesTest, EmailCodeCheckThenConfirmationSignsOut) {
  account_test::AccountLog log;
  auto account = addEmailAccount("leaving@example.com", "Secret123");
  signInWithEmail("leaving@example.com", "Secret123");
  openCheckPage(VXLogOffCheckTypeEmailCode);
  EXPECT_TRUE(driver_.isShowing("A code goes to leaving@example.com", vx::TextMatch::exact));

  tap(kVXLogOffGetCodeButtonId);
  auto codePage = topPageAs<VXAuthCodeVerifyViewController>();
  ASSERT_TRUE(codePage);
  EXPECT_EQ(codePage->type(), VXAuthCodeVerifyTypeLogOff);
  EXPECT_EQ(codePage->account(), "leaving@example.com");
  ASSERT_TRUE(waitUntil([&] { return accounts().lastCode("leaving@example.com").has_value(); }));
  const std::string code = *accounts().lastCode("leaving@example.com");
  typeCode(code);
  ASSERT_TRUE(waitUntil([&] { return topPageAs<VXLogOffConfirmViewController>() != nullptr; })) << callsSummary();
  settle();
  confirmAndExpectSignedOut(account.uid);
  EXPECT_FALSE(log.contains(code));
}

TEST_F(LogOffPagesTest, PhoneCodeGoesToTheNationalNumber) {
  addPhoneAccount("5550102", "Secret123", "49");
  signInWithPhone("5550102", "Secret123", "49");
  openCheckPage(VXLogOffCheckTypePhoneCode);
  tap(kVXLogOffGetCodeButtonId);
  auto codePage = topPageAs<VXAuthCodeVerifyViewController>();
  ASSERT_TRUE(codePage);
  EXPECT_EQ(codePage->account(), "5550102");
  EXPECT_EQ(codePage->countryCode(), "49");
  EXPECT_EQ(codePage->attentionText(), "code_has_send_to_phone 5550102");
}

TEST_F(LogOffPagesTest, ARefusedCancellationKeepsTheUserSignedIn) {
  addEmailAccount("staying@example.com", "Secret123");
  signInWithEmail("staying@example.com", "Secret123");
  auto page = std::make_shared<VXLogOffConfirmViewController>();
  showOverHome(page);
  cloud_.enqueueAnswer(kLogOffApi, CloudAnswer::error("LOGOFF_REFUSED", "Cannot terminate now"));
  tap(kVXLogOffConfirmButtonId);
  ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
  settle();
  EXPECT_TRUE(isSignedIn());
  EXPECT_EQ(topPage(), page);
  EXPECT_FALSE(page->logOffButton()->isLoading());
}

}  // namespace logoff_test
