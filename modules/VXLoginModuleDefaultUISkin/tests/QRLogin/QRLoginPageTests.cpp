// Confirming another client's sign-in by QR code, as a person does it,
// against the cloud stand-in: a client the cloud describes, the cloud
// platform's own codes, expired and malformed codes, and cancelling.
#include <gtest/gtest.h>

#include "BindAccount/AccountPagesTestSupport.h"
#include "VXFoundationKit_iOS/VXDateHelpers.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginConfigurator.h"
#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginPresenter.h"
#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginViewController.h"
#include "VXModuleManager/VXRouteService.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Label.h"

namespace qrlogin_test {

using vx::testing::CloudAnswer;

constexpr const char* kTokenInfoApi = "kavo.m.user.qr.token.info";
constexpr const char* kTokenLoginApi = "kavo.m.user.qr.token.login";

class QRLoginPageTest : public account_test::AccountPagesTest {
 protected:
  void SetUp() override {
    account_test::AccountPagesTest::SetUp();
    if (HasFatalFailure()) return;
    addEmailAccount("owner@example.com", "Secret123");
    signInWithEmail("owner@example.com", "Secret123");
    // "jumpHome" belongs to the home module; here it is only recorded.
    VXRouteService::oneInstance()->registerUnhandledRoute(
        [this](const vx::Value&, const std::string& host, const std::string&, const vx::Dictionary&) {
          openedRoutes_.push_back(host);
          return true;
        });
    cloud_.clearCalls();
  }

  void openWithToken(const vx::Value& token) {
    vx::Dictionary info;
    info["token"] = token;
    page_ = VXQRLoginConfigurator::configureWithCodeInfo(info);
    showOverHome(page_);
  }
  std::string message() const {
    auto label = std::dynamic_pointer_cast<vx::Label>(driver_.findById(kVXQRLoginMessageId));
    return label ? label->text() : std::string();
  }
  std::string errorText() const {
    auto label = std::dynamic_pointer_cast<vx::Label>(driver_.findById(kVXQRLoginErrorId));
    return label ? label->text() : std::string();
  }
  bool confirmOffered() const {
    auto button = driver_.findById(kVXQRLoginConfirmId);
    return button && driver_.isTappable(*button);
  }

  std::shared_ptr<VXQRLoginViewController> page_;
  std::vector<std::string> openedRoutes_;
};

TEST_F(QRLoginPageTest, ConfirmsAClientTheCloudDescribesWithTheCurrentHome) {
  setConfig({{"appGroupName", vx::Value("group.com.example.smart")}});
  vx::UserDefaults::suite("group.com.example.smart")->setInteger(123, "kCurrentHomeIdKey");
  const auto token = accounts().mintQrToken("Living Room Tablet");
  openWithToken(vx::Value(token));

  ASSERT_TRUE(waitUntil([&] { return confirmOffered(); }));
  EXPECT_EQ(message(), "Sign in on Living Room Tablet?");

  tap(kVXQRLoginConfirmId);
  ASSERT_TRUE(waitUntil([&] { return !openedRoutes_.empty(); }));
  EXPECT_EQ(openedRoutes_, std::vector<std::string>{"jumpHome"});
  auto confirmation = accounts().qrConfirmation(token);
  ASSERT_TRUE(confirmation.has_value());
  EXPECT_EQ(confirmation->homeId, "123");
  EXPECT_EQ(cloud_.lastCall(kTokenLoginApi)->postData["homeId"].asString(), "123");
}

TEST_F(QRLoginPageTest, NothingToConfirmWhileTheClientIsUnknown) {
  // The details never come (the answer is held until the stand-in stops).
  cloud_.enqueueAnswer(kTokenInfoApi, CloudAnswer::success().hanging());
  openWithToken(vx::Value(accounts().mintQrToken("Living Room Tablet")));
  settle();
  EXPECT_EQ(message(), "Sign in on another device?");
  EXPECT_FALSE(confirmOffered());
  EXPECT_EQ(cloud_.callCount(kTokenLoginApi), 0u);
}

TEST_F(QRLoginPageTest, WithoutClientDetailsNothingCanBeConfirmed) {
  struct Case {
    const char* name;
    CloudAnswer details;
  };
  const Case cases[] = {
      {"refused", CloudAnswer::error("QR_TOKEN_INVALID", "The code has expired")},
      {"no application name", CloudAnswer::success(vx::Value(vx::Dictionary{}))},
      {"not a dictionary", CloudAnswer::success(vx::Value(true))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cloud_.enqueueAnswer(kTokenInfoApi, c.details);
    const auto calls = cloud_.callCount(kTokenInfoApi);
    openWithToken(vx::Value(accounts().mintQrToken("")));
    ASSERT_TRUE(waitUntil([&] { return cloud_.callCount(kTokenInfoApi) > calls && !errorText().empty(); }));
    settle();
    EXPECT_EQ(message(), "Sign in on another device?");
    EXPECT_FALSE(confirmOffered());
    page_->presenter()->handleQRLogin();  // even a stray confirmation sends nothing
    settle();
    EXPECT_EQ(cloud_.callCount(kTokenLoginApi), 0u);
    topNavigation()->popViewController(false);
    settle();
  }
}

TEST_F(QRLoginPageTest, AMalformedCodeFromTheRouteShowsAnErrorAndSendsNothing) {
  const vx::Value tokens[] = {vx::Value(), vx::Value(""), vx::Value("abc def"), vx::Value("a/../b?x=1"),
                              vx::Value(std::string(300, 'a')), vx::Value("tok\nen")};
  home_ = std::make_shared<vx::ViewController>();
  showRoot(home_);
  for (const auto& token : tokens) {
    SCOPED_TRACE(token.isString() ? token.asString().substr(0, 20) : std::string("<none>"));
    vx::Dictionary params;
    if (!token.isNull()) params["token"] = token;
    ASSERT_TRUE(openRoute("qrLogin", params));
    page_ = topPageAs<VXQRLoginViewController>();
    ASSERT_TRUE(page_) << "the route opens the confirmation page";
    EXPECT_FALSE(errorText().empty());
    EXPECT_FALSE(confirmOffered());
    topNavigation()->popViewController(false);
    settle();
  }
  EXPECT_EQ(cloud_.callCount(kTokenInfoApi), 0u);
  EXPECT_EQ(cloud_.callCount(kTokenLoginApi), 0u);
}

TEST_F(QRLoginPageTest, CloudPlatformCodesCarryTheirOwnExpiry) {
  // Valid: confirmed without asking for details.
  const auto valid = accounts().mintPlatformQrToken(vxCurrentTimestamp() + 600);
  openWithToken(vx::Value(valid));
  EXPECT_EQ(message(), "Sign in on the cloud platform?");
  EXPECT_FALSE(page_->showsOutOfTimeView());
  ASSERT_TRUE(confirmOffered());
  tap(kVXQRLoginConfirmId);
  ASSERT_TRUE(waitUntil([&] { return !openedRoutes_.empty(); }));
  EXPECT_TRUE(accounts().qrConfirmation(valid).has_value());
  EXPECT_EQ(cloud_.lastCall(kTokenLoginApi)->postData["homeId"].asString(), "0") << "no current home stored";
  topNavigation()->popViewController(false);
  settle();

  // Expired, or an expiry that is no number: the expired view covers the page.
  std::string garbled = accounts().mintPlatformQrToken(vxCurrentTimestamp() + 600);
  garbled.replace(41, 10, "12345abcde");
  for (const auto& token : {accounts().mintPlatformQrToken(vxCurrentTimestamp() - 1), garbled}) {
    openWithToken(vx::Value(token));
    EXPECT_TRUE(page_->showsOutOfTimeView());
    EXPECT_FALSE(confirmOffered());
    topNavigation()->popViewController(false);
    settle();
  }
  EXPECT_EQ(cloud_.callCount(kTokenInfoApi), 0u);
  EXPECT_EQ(cloud_.callCount(kTokenLoginApi), 1u);
}

TEST_F(QRLoginPageTest, ARefusedConfirmationShowsWhyAndMayBeRetried) {
  const auto token = accounts().mintQrToken("Office Tablet");
  openWithToken(vx::Value(token));
  ASSERT_TRUE(waitUntil([&] { return confirmOffered(); }));
  cloud_.enqueueAnswer(kTokenLoginApi, CloudAnswer::error("QR_TOKEN_INVALID", "Code already used"));
  tap(kVXQRLoginConfirmId);
  ASSERT_TRUE(waitUntil([&] { return errorText() == "Code already used"; }));
  EXPECT_TRUE(openedRoutes_.empty());
  EXPECT_FALSE(page_->loginButton()->isLoading());

  tap(kVXQRLoginConfirmId);
  ASSERT_TRUE(waitUntil([&] { return !openedRoutes_.empty(); }));
  EXPECT_TRUE(accounts().qrConfirmation(token).has_value());
}

TEST_F(QRLoginPageTest, CancelLeavesThePageAndSignsNothingIn) {
  const auto token = accounts().mintQrToken("Office Tablet");
  openWithToken(vx::Value(token));
  ASSERT_TRUE(waitUntil([&] { return confirmOffered(); }));
  tap(kVXQRLoginCancelId);
  EXPECT_EQ(topPage(), home_);
  EXPECT_EQ(cloud_.callCount(kTokenLoginApi), 0u);
  EXPECT_FALSE(accounts().qrConfirmation(token).has_value());
}

TEST(QRLoginTokenTest, WellFormedTokens) {
  EXPECT_TRUE(VXQRLoginPresenter::isWellFormedToken("a1B2-c3_d4.e5"));
  EXPECT_FALSE(VXQRLoginPresenter::isWellFormedToken(""));
  EXPECT_FALSE(VXQRLoginPresenter::isWellFormedToken("a b"));
  EXPECT_FALSE(VXQRLoginPresenter::isWellFormedToken("a%20b"));
  EXPECT_FALSE(VXQRLoginPresenter::isWellFormedToken(std::string(257, 'a')));
  EXPECT_TRUE(VXQRLoginPresenter::isPlatformToken(std::string(54, 'a') + "01"));
  EXPECT_FALSE(VXQRLoginPresenter::isPlatformToken(std::string(54, 'a') + "02"));
  EXPECT_FALSE(VXQRLoginPresenter::isPlatformToken(std::string(53, 'a') + "01"));
}

}  // namespace qrlogin_test
