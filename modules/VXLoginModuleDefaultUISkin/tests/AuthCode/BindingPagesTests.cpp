// Binding a mobile number to a signed-in account and completing a guest
// account, through the request, code and set password pages, against the
// stand-in's account service with a real session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AuthCode/LoginCodePagesTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "LoginTestSupport.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeRequestViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/Password/VXSetPasswordViewController.h"
#include "VXLoginModuleDefaultUISkin/Register/VXRegisterTabViewController.h"
#include "vx/sys/NotificationCenter.h"

namespace binding_pages_test {

class BindingPagesTest : public login_code_pages_test::CodePagesTest {
 protected:
  // Signs in with a code sent to the address, as the SDK would keep it.
  void signInByCode(const std::string& email) {
    auto requests = std::make_shared<VXLoginModuleRequestBiz>();
    bool sent = false;
    requests->getAuthCodeWithUserName(email, std::nullopt, "49", 2, [&] { sent = true; }, [](const vx::Error&) {});
    ASSERT_TRUE(waitUntil([&] { return sent; }));
    const auto code = accounts().lastCode(email);
    ASSERT_TRUE(code.has_value());
    requests->loginWithEmail(email, "49", *code, [] {}, [](const vx::Error&) {});
    ASSERT_TRUE(waitUntil([&] { return isSignedIn(); }));
  }
  // A mobile binding page on a stack [home, request page].
  std::shared_ptr<VXAuthCodeRequestViewController> showBindingPage(std::function<void()> bindBlock) {
    auto home = std::make_shared<vx::ViewController>();
    showRoot(home);
    auto page = std::make_shared<VXAuthCodeRequestViewController>();
    page->setType(VXAuthCodeRequestTypeBindPhone);
    page->setTitle(vx_localized("mobile_binding"));
    page->setCountryAbb("DE");
    page->setBindEmailSuccessBlock(std::move(bindBlock));
    pushPage(page);
    return page;
  }
  void bindPhone(const std::string& mobile) {
    type("login_account", mobile);
    tap("login_btn_get_code");
    ASSERT_TRUE(arrivesAt([&] { return onPage<VXAuthCodeVerifyViewController>(); }));
    EXPECT_EQ(topPageAs<VXAuthCodeVerifyViewController>()->type(), VXAuthCodeVerifyTypeBindPhone);
    const auto code = accounts().lastCode(mobile);
    ASSERT_TRUE(code.has_value());
    typeCode(*code);
  }
};

TEST_F(BindingPagesTest, AnAccountWithItsOwnPasswordIsToldOfTheBindingAtOnce) {
  addEmailAccount("ann@example.com", "abc123");
  ASSERT_NO_FATAL_FAILURE(signInByCode("ann@example.com"));
  int blockRuns = 0;
  auto page = showBindingPage([&] { ++blockRuns; });
  EXPECT_TRUE(driver_.isShowing(vx_localized("mobile_binding"))) << "the opener's title stays";
  std::vector<std::string> posted;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      "VXLoginMobildBindSuccess", [&](const vx::Notification& note) { posted.push_back(note.name); });

  ASSERT_NO_FATAL_FAILURE(bindPhone("15112345678"));
  ASSERT_TRUE(waitUntil([&] { return !posted.empty(); })) << driver_.screenText();
  EXPECT_EQ(blockRuns, 1);
  EXPECT_FALSE(onPage<VXSetPasswordViewController>());
  auto stored = accounts().findByUserName("ann@example.com");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->mobile, "15112345678");
}

TEST_F(BindingPagesTest, AnAccountWithoutAPasswordSetsOneInPlaceOfTheBindingPages) {
  vx::testing::CloudAccount wechat;
  wechat.userName = "wx@example.com";
  wechat.email = "wx@example.com";
  wechat.countryCode = "49";
  wechat.regFrom = 7;
  ASSERT_TRUE(accounts().addAccount(wechat).has_value());
  ASSERT_NO_FATAL_FAILURE(signInByCode("wx@example.com"));
  int blockRuns = 0;
  showBindingPage([&] { ++blockRuns; });
  ASSERT_NO_FATAL_FAILURE(bindPhone("15112345678"));
  ASSERT_TRUE(arrivesAt([&] { return onPage<VXSetPasswordViewController>(); }));
  auto setPage = topPageAs<VXSetPasswordViewController>();
  EXPECT_EQ(setPage->type(), VXSetPasswordTypeBindAccount);
  EXPECT_EQ(topNavigation()->viewControllers().size(), 2u) << "the request and code pages gave way";
  EXPECT_EQ(blockRuns, 0);
  ASSERT_TRUE(hudShown()) << "the binding's success toast";
  wait(2.5);
  ASSERT_FALSE(hudShown());

  std::vector<vx::Value> posted;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      "VXLoginMobildBindSuccess", [&](const vx::Notification& note) { posted.push_back(note.object); });
  type("setpw_password", "abc123");
  tap("setpw_complete");
  ASSERT_TRUE(waitUntil([&] { return !posted.empty(); })) << driver_.screenText();
  EXPECT_EQ(posted[0].asInt(), 2);
  auto stored = accounts().findByUserName("wx@example.com");
  ASSERT_TRUE(stored.has_value());
  EXPECT_FALSE(stored->passwordDigest.empty());
}

TEST_F(BindingPagesTest, AGuestCompletesTheAccountWithAnAddressACodeAndAPassword) {
  auto requests = std::make_shared<VXLoginModuleRequestBiz>();
  requests->registerAnonymousWithCountryCode("49", [] {}, [](const vx::Error&) {});
  ASSERT_TRUE(waitUntil([&] { return isSignedIn(); }));
  ASSERT_TRUE(VXLoginModuleBiz::isTemporaryUser());

  auto page = std::make_shared<VXRegisterTabViewController>(VXRegisterPageTypeCompleteInfo);
  page->setCountryAbb("DE");
  showRoot(page);
  EXPECT_TRUE(driver_.isShowing(vx_localized("login_complete_info_title")));
  type("register_account", "guest@example.com");
  tap("register_verification");
  ASSERT_TRUE(arrivesAt([&] { return onPage<VXAuthCodeVerifyViewController>(); }));
  EXPECT_EQ(topPageAs<VXAuthCodeVerifyViewController>()->type(), VXAuthCodeVerifyTypeCompleteInfo);
  const auto code = accounts().lastCode("guest@example.com");
  ASSERT_TRUE(code.has_value());
  typeCode(*code);
  ASSERT_TRUE(arrivesAt([&] { return onPage<VXSetPasswordViewController>(); }));
  EXPECT_EQ(topPageAs<VXSetPasswordViewController>()->type(), VXSetPasswordTypeCompleteInfo);
  type("setpw_password", "abc123");
  tap("setpw_complete");
  ASSERT_TRUE(waitUntil([&] {
    auto stored = accounts().findByUserName("guest@example.com");
    return stored && !stored->isGuest();
  })) << driver_.screenText();
  EXPECT_TRUE(isSignedIn());
}

TEST_F(BindingPagesTest, ATerminationCodeLeadsToTheFinalConfirmationOnlyWhenRight) {
  addEmailAccount("ann@example.com", "abc123");
  ASSERT_NO_FATAL_FAILURE(signInByCode("ann@example.com"));
  showRoot(std::make_shared<vx::ViewController>());
  auto page = std::make_shared<VXAuthCodeVerifyViewController>();
  page->setType(VXAuthCodeVerifyTypeLogOff);
  page->setAccount("ann@example.com");
  page->setCountryCode("49");
  pushPage(page);
  const auto before = accounts().lastCode("ann@example.com");
  page->resendAuthCode();  // the log-off flow sends the code as it opens the page
  ASSERT_TRUE(waitUntil([&] { return accounts().lastCode("ann@example.com") != before && !hudShown(); }));
  const auto code = *accounts().lastCode("ann@example.com");

  typeCode(code == "000000" ? "111111" : "000000");
  ASSERT_TRUE(waitUntil([&] { return !page->authCodeView()->errorMessage().empty(); })) << driver_.screenText();
  EXPECT_EQ(topPage(), page) << "nothing is pushed for a wrong code";
  wait(0.3);

  typeCode(code);
  ASSERT_TRUE(arrivesAt([&] { return topPage() != page; }));
  EXPECT_EQ(topPage()->className(), "VXLogOffConfirmViewController");
  EXPECT_TRUE(isSignedIn()) << "the account goes only when the last page confirms";
}

TEST_F(BindingPagesTest, OnAShortStackTheSetPasswordPageTakesTheCodePagesPlace) {
  vx::testing::CloudAccount line;
  line.userName = "line@example.com";
  line.email = "line@example.com";
  line.countryCode = "49";
  line.regFrom = 36;
  ASSERT_TRUE(accounts().addAccount(line).has_value());
  ASSERT_NO_FATAL_FAILURE(signInByCode("line@example.com"));
  // The request page is the first page of its navigation controller.
  auto page = std::make_shared<VXAuthCodeRequestViewController>();
  page->setType(VXAuthCodeRequestTypeBindPhone);
  page->setCountryAbb("DE");
  showRoot(page);
  ASSERT_NO_FATAL_FAILURE(bindPhone("15187654321"));
  ASSERT_TRUE(arrivesAt([&] { return onPage<VXSetPasswordViewController>(); }));
  EXPECT_EQ(topNavigation()->viewControllers().size(), 2u) << "request page, then the set password page";
  EXPECT_EQ(topNavigation()->viewControllers().front(), page);
}

}  // namespace binding_pages_test
