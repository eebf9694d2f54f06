// Replacing the bound e-mail address or mobile number as a person does it,
// against the cloud stand-in: the change page, the current password, the
// new account and its code, and the limits and notices on the way; and the
// account verify page that starts a password change.
#include <gtest/gtest.h>

#include "AccountPagesTestSupport.h"
#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXDateHelpers.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLoginModuleBizKit/UseCase/VXBindAccountUsecase.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeInputView.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeRequestViewController.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXAccountVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountConfigurator.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountViewController.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordViewController.h"
#include "VXLoginModuleDefaultUISkin/Password/VXForgetPasswordViewController.h"
#include "vx/sys/NotificationCenter.h"

namespace bindaccount_test {

using vx::testing::CloudAnswer;

class ChangeBindAccountTest : public account_test::AccountPagesTest {
 protected:
  std::shared_ptr<VXChangeBindAccountViewController> openChangePage(bool email) {
    auto page = VXChangeBindAccountConfigurator::configureWithIsEmail(email);
    showOverHome(page);
    return page;
  }
  // The change limit of the day as the phone counts it.
  static void setChangesToday(const std::string& uid, bool email, std::int64_t count) {
    const auto end = static_cast<std::int64_t>(vxCurrentTimestamp()) + 3600;
    VXKVStorage::setNumberValue(vx::Value(end), std::string(email ? kVXChangeEmailTimerKey : kVXChangeMobileTimerKey) + uid);
    VXKVStorage::setNumberValue(vx::Value(count),
                                std::string(email ? kVXChangeEmailCountKey : kVXChangeMobileCountKey) + uid);
  }
  static std::int64_t changesToday(const std::string& uid, bool email) {
    return VXKVStorage::integerValueForKey(std::string(email ? kVXChangeEmailCountKey : kVXChangeMobileCountKey) + uid,
                                           vx::Value(0))
        .asInt();
  }
};

TEST_F(ChangeBindAccountTest, ChangesTheBoundEmailAddressThroughPasswordAndCode) {
  account_test::AccountLog log;
  auto account = addEmailAccount("old@example.com", "Secret123");
  signInWithEmail("old@example.com", "Secret123");
  int announced = 0;
  auto token = vx::NotificationCenter::defaultCenter().addObserver("VXLoginChangeAccountSuccess",
                                                                   [&](const vx::Notification&) { ++announced; });
  openChangePage(true);
  EXPECT_TRUE(driver_.isShowing("old@example.com", vx::TextMatch::exact));

  tap(kVXChangeBindAccountButtonId);
  auto check = topPageAs<VXCheckPasswordViewController>();
  ASSERT_TRUE(check) << "the current password comes first";
  EXPECT_TRUE(driver_.isShowing("Your password for old@example.com", vx::TextMatch::exact));

  type(kVXCheckPasswordFieldId, "Wrong999");
  tap(kVXCheckPasswordNextId);
  ASSERT_TRUE(waitUntil([&] { return !check->passwordView()->errorMessage().empty(); }));
  EXPECT_EQ(topPage(), check);
  EXPECT_EQ(check->passwordView()->shakeCount(), 1);

  check->passwordView()->setText("");
  type(kVXCheckPasswordFieldId, "Secret123");
  tap(kVXCheckPasswordNextId);
  ASSERT_TRUE(waitUntil([&] { return topPageAs<VXAuthCodeRequestViewController>() != nullptr; }));
  settle();
  auto request = topPageAs<VXAuthCodeRequestViewController>();
  EXPECT_EQ(KavoSmartUser::sharedInstance()->countryCode().value_or(""), "49");
  EXPECT_EQ(request->countryCode(), "49");
  EXPECT_EQ(request->type(), VXAuthCodeRequestTypeChangeBindEmail);

  type("login_account", "new@example.com");
  tap("login_btn_get_code");
  ASSERT_TRUE(waitUntil([&] { return topPageAs<VXAuthCodeVerifyViewController>() != nullptr; }))
      << callsSummary() << driver_.screenText();
  ASSERT_TRUE(waitUntil([&] { return accounts().lastCode("new@example.com").has_value(); }));
  settle();
  auto codePage = topPageAs<VXAuthCodeVerifyViewController>();
  EXPECT_EQ(codePage->type(), VXAuthCodeVerifyTypeChangeBindEmail);
  const std::string code = *accounts().lastCode("new@example.com");
  typeCode(code);

  ASSERT_TRUE(waitUntil([&] { return announced == 1; }));
  EXPECT_EQ(accounts().account(account.uid)->email, "new@example.com");
  ASSERT_TRUE(waitUntil([&] { return KavoSmartUser::sharedInstance()->email().value_or("") == "new@example.com"; }));
  EXPECT_EQ(changesToday(account.uid, true), 1);
  EXPECT_EQ(changesToday(account.uid, false), 0);
  for (const std::string& secret : {std::string("Secret123"), std::string("Wrong999"), code}) {
    EXPECT_FALSE(log.contains(secret)) << "logged in the clear";
  }
}

TEST_F(ChangeBindAccountTest, TheDailyLimitStopsAChangeBeforeItStarts) {
  auto account = addEmailAccount("busy@example.com", "Secret123");
  signInWithEmail("busy@example.com", "Secret123");
  auto page = openChangePage(true);

  setChangesToday(account.uid, true, 5);
  tap(kVXChangeBindAccountButtonId);
  EXPECT_TRUE(driver_.isShowing("vx_login_change_overtime"));
  EXPECT_EQ(topPage(), page);
  wait(5);  // the message hides itself

  // Four changes leave one more; the mobile limit is its own.
  setChangesToday(account.uid, true, 4);
  setChangesToday(account.uid, false, 5);
  tap(kVXChangeBindAccountButtonId);
  EXPECT_TRUE(topPageAs<VXCheckPasswordViewController>());
}

TEST_F(ChangeBindAccountTest, AMobileChangeWarnsOfPaidNotificationsFirst) {
  struct Case {
    std::int64_t sms;
    std::int64_t calls;
    const char* notice;  // null: straight to the password
  };
  const Case cases[] = {
      {0, 0, nullptr},
      {3, 2, "vx_login_thirdparty"},
      {3, 0, "vx_login_thirdparty_sms"},
      {0, 2, "vx_login_thirdparty_call"},
      {-1, 0, ""},
  };
  auto account = addPhoneAccount("5550200", "Secret123", "49");
  signInWithPhone("5550200", "Secret123", "49");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sms) + "/" + std::to_string(c.calls));
    accounts().updateAccount(account.uid, [&](vx::testing::CloudAccount& stored) {
      stored.smsNotificationsLeft = c.sms;
      stored.phoneNotificationsLeft = c.calls;
    });
    auto page = openChangePage(false);
    EXPECT_TRUE(driver_.isShowing("49-5550200", vx::TextMatch::exact));
    tap(kVXChangeBindAccountButtonId);
    if (!c.notice) {
      ASSERT_TRUE(waitUntil([&] { return topPageAs<VXCheckPasswordViewController>() != nullptr; }));
    } else {
      ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
      if (*c.notice) {
        auto texts = alertTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.notice), texts.end());
      }
      // Cancel stays; Continue goes on to the password.
      tapAlertButton("cancel");
      EXPECT_EQ(topPage(), page);
      tap(kVXChangeBindAccountButtonId);
      ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
      tapAlertButton("vx_login_btn_continue");
      ASSERT_TRUE(waitUntil([&] { return topPageAs<VXCheckPasswordViewController>() != nullptr; }));
    }
    settle();
  }

  // The subscriptions cannot be read: no notice, on to the password.
  cloud_.enqueueAnswer("kavo.m.notification.subscribe.all.info", CloudAnswer::error("SUBS_DOWN", "unavailable"));
  openChangePage(false);
  tap(kVXChangeBindAccountButtonId);
  ASSERT_TRUE(waitUntil([&] { return topPageAs<VXCheckPasswordViewController>() != nullptr; }));
}

TEST_F(ChangeBindAccountTest, ForgottenPasswordOpensTheResetPageForTheBoundAccount) {
  addPhoneAccount("5550400", "Secret123", "49");
  signInWithPhone("5550400", "Secret123", "49");
  openChangePage(false);
  tap(kVXChangeBindAccountButtonId);
  ASSERT_TRUE(waitUntil([&] { return topPageAs<VXCheckPasswordViewController>() != nullptr; }));
  settle();
  tap(kVXCheckPasswordForgetId);
  auto reset = topPageAs<VXForgetPasswordViewController>();
  ASSERT_TRUE(reset) << driver_.screenText();
  EXPECT_EQ(reset->account(), "5550400") << "the national number, not the stored \"49-\" form";
}

TEST_F(ChangeBindAccountTest, TheAccountVerifyPageSendsTheResetCodeToTheBoundAccount) {
  addPhoneAccount("5550300", "Secret123", "49");
  signInWithPhone("5550300", "Secret123", "49");
  showOverHome(std::make_shared<VXAccountVerifyViewController>());
  EXPECT_TRUE(driver_.isShowing("A code goes to 49-5550300", vx::TextMatch::exact));
  tap(kVXAccountVerifyGetCodeId);
  auto codePage = topPageAs<VXAuthCodeVerifyViewController>();
  ASSERT_TRUE(codePage);
  EXPECT_EQ(codePage->type(), VXAuthCodeVerifyTypeForgetPhone);
  EXPECT_EQ(codePage->account(), "5550300");
  EXPECT_EQ(codePage->countryCode(), "49");
  ASSERT_TRUE(waitUntil([&] { return accounts().lastCode("5550300").has_value(); }));
}

TEST_F(ChangeBindAccountTest, TheAccountVerifyPageDoesNothingWithoutABoundAccount) {
  signInAs("uid-without-account", "");
  auto page = std::make_shared<VXAccountVerifyViewController>();
  showOverHome(page);
  tap(kVXAccountVerifyGetCodeId);
  EXPECT_EQ(topPage(), page);
}

}  // namespace bindaccount_test
