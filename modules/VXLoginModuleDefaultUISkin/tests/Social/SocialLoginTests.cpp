#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Guide/EntryTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartUser+Social.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartUtil/KavoChannelProxyManager.h"
#include "KavoSmartUtil/KavoLoginChannelProtocols.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXLoginChannelHandlers.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/Social/VXAppleSignInHandler.h"
#include "VXLoginModuleDefaultUISkin/Social/VXSocialLoginView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "vx/device/Telephony.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Keychain.h"
#include "vx/sys/Locale.h"
#include "vx/ui/AuthorizationController.h"

namespace social_login_tests {

using entry_test::EntrySocialService;

class RecordingSocialDelegate : public VXSocialLoginViewDelegate {
 public:
  void handleSocialLogin(int socialType) override { types.push_back(socialType); }
  std::vector<int> types;
};

class SocialLoginTest : public entry_test::EntryUITest {
 protected:
  void SetUp() override {
    entry_test::EntryUITest::SetUp();
    vx::Telephony::setCarrierISOCountryCode("");
  }
  void TearDown() override {
    vx::Locale::setCurrent(std::nullopt);
    entry_test::EntryUITest::TearDown();
  }
  void phoneIn(const char* locale) { vx::Locale::setCurrent(vx::Locale(locale)); }
  static std::vector<std::int64_t> types(const VXSocialLoginView& row) {
    std::vector<std::int64_t> out;
    for (const auto& entry : row.socialDataArray()) out.push_back(entry["type"].asInt());
    return out;
  }
};

TEST_F(SocialLoginTest, RowOffersThePlatformsOfThePhonesCountryInItsFixedOrder) {
  useSocialService();
  EntrySocialService::available() = {0, 2, 5, 6, 10, 13};
  writeCustomConfig(R"({"use_third_login": true})");

  phoneIn("de_DE");
  auto abroadRow = std::make_shared<VXSocialLoginView>();
  const VXSocialLoginView& abroad = *abroadRow;
  EXPECT_EQ(types(abroad), (std::vector<std::int64_t>{5, 6, 10, 13}));
  for (const auto& button : abroad.buttons()) EXPECT_DOUBLE_EQ(button->leftRightSpace(), 15);

  phoneIn("zh_CN");
  auto chinaRow = std::make_shared<VXSocialLoginView>();
  const VXSocialLoginView& china = *chinaRow;
  EXPECT_EQ(types(china), (std::vector<std::int64_t>{2, 0}));
  ASSERT_EQ(china.buttons().size(), 2u);
  EXPECT_EQ(china.buttons()[0]->accessibilityIdentifier(), "login_QQ");
  EXPECT_EQ(china.buttons()[1]->accessibilityIdentifier(), "login_weixin");
  for (const auto& button : china.buttons()) {
    EXPECT_DOUBLE_EQ(button->leftRightSpace(), 20);
    EXPECT_DOUBLE_EQ(button->intrinsicContentSize().width, 45 + 2 * 20);
  }

  writeCustomConfig(R"({"use_third_login": false})");
  auto offRow = std::make_shared<VXSocialLoginView>();
  const VXSocialLoginView& off = *offRow;
  EXPECT_TRUE(off.socialDataArray().empty());
  EXPECT_TRUE(off.buttons().empty());
}

TEST_F(SocialLoginTest, TappingAButtonHandsItsTypeToTheDelegate) {
  useSocialService();
  EntrySocialService::available() = {5, 10, 13};
  writeCustomConfig(R"({"use_third_login": true})");
  phoneIn("en_GB");
  auto host = std::make_shared<vx::ViewController>();
  showRoot(host);
  auto row = std::make_shared<VXSocialLoginView>();
  row->setFrame(vx::Rect{20, 300, 300, 45});
  host->view()->addSubview(row);
  auto delegate = std::make_shared<RecordingSocialDelegate>();
  row->setDelegate(delegate);
  host->view()->layoutIfNeeded();
  ASSERT_EQ(row->buttons().size(), 3u);
  for (const auto& button : row->buttons()) {
    auto st = driver_.tap(button);
    ASSERT_TRUE(st.ok()) << st.error().description();
  }
  EXPECT_EQ(delegate->types, (std::vector<int>{5, 10, 13}));
  // Side by side from the row's left edge to its right edge.
  EXPECT_DOUBLE_EQ(row->buttons().front()->frame().origin.x, 0);
  for (size_t i = 1; i < row->buttons().size(); ++i) {
    const vx::Rect before = row->buttons()[i - 1]->frame();
    EXPECT_DOUBLE_EQ(row->buttons()[i]->frame().origin.x, before.origin.x + before.size.width);
  }
  const vx::Rect last = row->buttons().back()->frame();
  EXPECT_DOUBLE_EQ(last.origin.x + last.size.width, row->bounds().size.width);
}

// The system sheet of the tests: answers with the scripted authorization or error.
struct ScriptedSheet {
  std::optional<vx::Authorization> authorization;
  std::optional<vx::Error> error;
  int shown = 0;
  std::vector<vx::AuthorizationScope> scopes;
  void install() {
    vx::AuthorizationController::setSystemSheet(
        [this](const std::vector<vx::AppleIDRequest>& requests, std::shared_ptr<vx::Window>,
               std::function<void(const vx::Authorization&)> authorized, std::function<void(const vx::Error&)> failed) {
          ++shown;
          if (!requests.empty()) scopes = requests[0].requestedScopes;
          if (authorization) {
            authorized(*authorization);
          } else {
            failed(error.value_or(vx::Error(vx::kAuthorizationErrorDomain, 1000)));
          }
        });
  }
};

vx::Authorization appleAuthorization(const std::string& user, const std::string& email, const std::string& given,
                                     const std::string& family) {
  vx::AppleIDCredential credential;
  credential.user = user;
  credential.identityToken = vx::Bytes{'t', 'o', 'k'};
  credential.authorizationCode = vx::Bytes{'c', 'o', 'd', 'e'};
  credential.email = email;
  if (!given.empty() || !family.empty()) {
    vx::PersonNameComponents name;
    name.givenName = given;
    name.familyName = family;
    credential.fullName = name;
  }
  return vx::Authorization{vx::kAuthorizationProviderAppleID, credential};
}

struct AppleOutcome {
  std::optional<VXAppleIDCredentialModel> model;
  bool failed = false;
  std::optional<vx::Error> error;
};

AppleOutcome runAppleSignIn(login_test::LoginUITest& test) {
  (void)test;
  AppleOutcome outcome;
  VXAppleSignInHandler::sharedInstance()->handleAppleIDVerificationWithSuccess(
      [&outcome](const VXAppleIDCredentialModel& model) { outcome.model = model; },
      [&outcome](const std::optional<vx::Error>& error) {
        outcome.failed = true;
        outcome.error = error;
      });
  vx::RunLoop::main().runUntilIdle();
  return outcome;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(SocialLoginTest, AppleAccountNameAndEmailAreKeptSealedAndComeBackOnLaterSignIns) {
  ScriptedSheet sheet;
  sheet.authorization = appleAuthorization("apple.user.1", "jane@privaterelay.example", "", "");
  sheet.install();

  AppleOutcome first = runAppleSignIn(*this);
  ASSERT_TRUE(first.model.has_value());
  EXPECT_EQ(sheet.scopes, (std::vector<vx::AuthorizationScope>{vx::AuthorizationScope::fullName,
                                                                vx::AuthorizationScope::email}));
  EXPECT_EQ(first.model->email, "jane@privaterelay.example");
  EXPECT_EQ(first.model->identityToken, "tok");
  EXPECT_EQ(first.model->authorizationCode, "code");

  // The record is in the keychain under the account, but its file never
  // shows the address.
  auto item = vx::Keychain::shared()->copy(kVXAppleSignInKeychainService, "apple.user.1");
  ASSERT_TRUE(item.ok());
  const std::string stored(item.value().data.begin(), item.value().data.end());
  EXPECT_EQ(stored.find("jane@"), std::string::npos);
  const auto keychainFile = vx::Keychain::shared()->path();
  if (!keychainFile.empty()) {
    EXPECT_EQ(readFile(keychainFile).find("jane@"), std::string::npos);
  }

  // A later authorization carries neither address nor name.
  sheet.authorization = appleAuthorization("apple.user.1", "", "", "");
  AppleOutcome later = runAppleSignIn(*this);
  ASSERT_TRUE(later.model.has_value());
  EXPECT_EQ(later.model->email, "jane@privaterelay.example");

  // A name arriving later replaces the record; the nickname is "family given".
  sheet.authorization = appleAuthorization("apple.user.1", "", "Jane", "Doe");
  AppleOutcome named = runAppleSignIn(*this);
  ASSERT_TRUE(named.model.has_value());
  EXPECT_EQ(named.model->nickname(), "Doe Jane");
  EXPECT_TRUE(named.model->email.empty()) << "the newer authorization's own values are kept";
  sheet.authorization = appleAuthorization("apple.user.1", "", "", "");
  AppleOutcome again = runAppleSignIn(*this);
  ASSERT_TRUE(again.model.has_value());
  EXPECT_EQ(again.model->nickname(), "Doe Jane");

  // Another account has no record: empty, and the sign-in goes on.
  sheet.authorization = appleAuthorization("apple.user.2", "", "", "");
  AppleOutcome stranger = runAppleSignIn(*this);
  ASSERT_TRUE(stranger.model.has_value());
  EXPECT_TRUE(stranger.model->email.empty());
  EXPECT_FALSE(stranger.model->fullName.has_value());
  // The log description names neither token nor address.
  EXPECT_EQ(first.model->description().find("jane@"), std::string::npos);
  EXPECT_EQ(first.model->description().find("tok"), std::string::npos);
}

TEST_F(SocialLoginTest, AppleAuthorizationErrorsMapToTheLoginError) {
  struct Case {
    std::int64_t code;
    std::optional<std::string> key;
  };
  const Case cases[] = {{1001, "vx_authorize_cancel"}, {1, "vx_authorize_failed"},   {1002, "vx_authorize_failed"},
                        {1003, "vx_authorize_failed"}, {1004, "vx_authorize_failed"}, {1000, std::nullopt}};
  ScriptedSheet sheet;
  sheet.install();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    sheet.error = vx::Error(vx::kAuthorizationErrorDomain, c.code);
    AppleOutcome outcome = runAppleSignIn(*this);
    EXPECT_FALSE(outcome.model.has_value());
    ASSERT_TRUE(outcome.failed);
    if (c.key) {
      ASSERT_TRUE(outcome.error.has_value());
      EXPECT_EQ(outcome.error->code(), 1501);
      EXPECT_EQ(outcome.error->localizedDescription(), vx_localized(*c.key));
    } else {
      EXPECT_FALSE(outcome.error.has_value());
    }
  }
  // Without an account service on the system the sign-in fails, it never hangs.
  vx::AuthorizationController::resetForTesting();
  AppleOutcome none = runAppleSignIn(*this);
  ASSERT_TRUE(none.failed);
  ASSERT_TRUE(none.error.has_value());
  EXPECT_EQ(none.error->code(), 1501);
}

TEST_F(SocialLoginTest, OtherAuthorizationKindsCallNeitherBlock) {
  ScriptedSheet sheet;
  sheet.authorization = vx::Authorization{vx::kAuthorizationProviderPassword, std::nullopt};
  sheet.install();
  AppleOutcome outcome = runAppleSignIn(*this);
  EXPECT_FALSE(outcome.model.has_value());
  EXPECT_FALSE(outcome.failed);
}

}  // namespace social_login_tests

namespace social_login_tests {

class SocialSignInTest : public SocialLoginTest {
 protected:
  void SetUp() override {
    SocialLoginTest::SetUp();
    // The SDK's cloud sign-in with another platform's token, as the
    // application installs it at launch.
    KavoSmartUser_installSocialServices(*KavoSmartUser::sharedInstance());
    // The country list the guide page prefetches: the phone's calling code
    // comes from it.
    auto countries = std::make_shared<ZDCountryService>();
    bool fetched = false;
    countries->getCountryList([&](const std::vector<ZDCountryModel>&) { fetched = true; },
                              [&](const vx::Error&) { fetched = true; });
    ASSERT_TRUE(waitUntil([&] { return fetched; }));
  }
  void TearDown() override {
    KavoSmartUser::setSocialLoginCall(nullptr);
    KavoSmartUser_resetSocialServicesForTesting();
    SocialLoginTest::TearDown();
  }
  std::shared_ptr<VXThirdLoginChannelProtocol> thirdLogin() {
    EXPECT_TRUE(vx::ClassRegistry::shared().registerClass<KavoChannelProxyManager>().ok());
    EXPECT_EQ(vxLoginChannelHandlersRegister(), 11);
    return KavoChannelProxyManager::sharedInstance()->implementFor<VXThirdLoginChannelProtocol>();
  }
  struct Outcome {
    bool token = false;
    bool success = false;
    std::optional<vx::Error> error;
  };
  Outcome signIn(VXThirdLoginChannelProtocol& channel, std::int64_t outsideType) {
    auto outcome = std::make_shared<Outcome>();
    channel.socialLoginWithLoginType(
        outsideType, [outcome] { outcome->token = true; }, [outcome] { outcome->success = true; },
        [outcome](const vx::Error& e) { outcome->error = e; });
    EXPECT_TRUE(waitUntil([&] { return outcome->success || outcome->error.has_value(); }));
    return *outcome;
  }
};

TEST_F(SocialSignInTest, FacebookTokenSignsInAgainstTheCloudAndARefusalChangesNothing) {
  useSocialService();
  phoneIn("de_DE");
  auto channel = thirdLogin();
  entry_test::NotificationLog log({kVXUserDidLoginSuccessNotification});

  // The person cancels the platform's own sign-in.
  Outcome refused = signIn(*channel, 2);
  EXPECT_FALSE(refused.success);
  EXPECT_FALSE(refused.token);
  ASSERT_TRUE(refused.error.has_value());
  EXPECT_FALSE(isSignedIn());
  EXPECT_EQ(entry_test::EntrySocialService::calls(), std::vector<int>{5});

  ZDSocialLoginModel token;
  token.accessToken = "fb-access-token";
  entry_test::EntrySocialService::nextToken() = token;
  Outcome done = signIn(*channel, 2);
  ASSERT_TRUE(done.success) << (done.error ? done.error->localizedDescription() : "");
  EXPECT_TRUE(done.token);
  EXPECT_TRUE(isSignedIn());
  EXPECT_EQ(log.posted(), std::vector<std::string>{kVXUserDidLoginSuccessNotification});
}

TEST_F(SocialSignInTest, AppleSignInSendsTheKeptNameOnLaterSignIns) {
  phoneIn("de_DE");
  auto channel = thirdLogin();
  ScriptedSheet sheet;
  sheet.authorization = appleAuthorization("apple.user.7", "kim@privaterelay.example", "Kim", "Lee");
  sheet.install();
  Outcome first = signIn(*channel, 4);
  ASSERT_TRUE(first.success) << (first.error ? first.error->localizedDescription() : "");
  auto call = cloud_.lastCall("kavo.m.user.third.login");
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->postData["type"].asString(), "ap");
  EXPECT_EQ(call->postData["accessToken"].asString(), "tok");

  signOutLocally();
  sheet.authorization = appleAuthorization("apple.user.7", "", "", "");
  Outcome later = signIn(*channel, 4);
  ASSERT_TRUE(later.success) << (later.error ? later.error->localizedDescription() : "");
  call = cloud_.lastCall("kavo.m.user.third.login");
  ASSERT_TRUE(call.has_value());
  const vx::Value extra = call->postData["extraInfo"];
  EXPECT_EQ(extra["email"].asString(), "kim@privaterelay.example");
  EXPECT_EQ(extra["userIdentifier"].asString(), "apple.user.7");
  EXPECT_TRUE(isSignedIn());

  // A cancelled sheet is a refusal with the login error.
  signOutLocally();
  sheet.authorization.reset();
  sheet.error = vx::Error(vx::kAuthorizationErrorDomain, 1001);
  Outcome cancelled = signIn(*channel, 4);
  ASSERT_TRUE(cancelled.error.has_value());
  EXPECT_EQ(cancelled.error->code(), 1501);
  EXPECT_FALSE(isSignedIn());
}

}  // namespace social_login_tests
