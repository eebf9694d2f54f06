// Sign-in with other services' accounts: what each login sends, the login
// source kept in the session, the announcement, and what a refusal leaves.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "KavoSmartBaseKit/KavoSmartUser+Social.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartBaseKit/VXThirdPartyLoginService.h"
#include "SessionTestSupport.h"

namespace {

class SocialLoginTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    transport_ = std::make_unique<VXApiTestTransport>();
    service_ = std::make_shared<VXThirdPartyLoginService>();
  }
  void TearDown() override {
    drain();
    service_.reset();
    transport_.reset();
    KavoSmartUser_resetSocialServicesForTesting();
    KavoUser::resetForTesting();
    SessionTest::TearDown();
  }

  std::unique_ptr<VXApiTestTransport> transport_;
  std::shared_ptr<VXThirdPartyLoginService> service_;
};

const vx::Value kGroupOptions = vx::Value::dict({{"group", 1}});

TEST_F(SocialLoginTest, EachLoginSendsItsCallAndKeepsItsSource) {
  using Login = std::function<void(VXThirdPartyLoginService&, VXThirdPartyLoginSuccess)>;
  const struct {
    const char* name;
    Login login;
    const char* api;
    vx::Value postData;
    std::uint64_t source;
  } cases[] = {
      {"qq",
       [](auto& s, auto done) { s.loginByQQ("86", "u1", "tok", done, nullptr); },
       kVXQQLoginApiName,
       vx::Value::dict({{"countryCode", "86"}, {"userId", "u1"}, {"accessToken", "tok"}, {"options", kGroupOptions}}),
       1},
      {"wechat",
       [](auto& s, auto done) { s.loginByWechat("86", "c0de", done, nullptr); },
       kVXWechatLoginApiName,
       vx::Value::dict({{"countryCode", "86"}, {"code", "c0de"}, {"options", kGroupOptions}}),
       2},
      {"facebook",
       [](auto& s, auto done) { s.loginByFacebook("1", "fbtok", done, nullptr); },
       kVXFacebookLoginApiName,
       vx::Value::dict({{"countryCode", "1"}, {"accessToken", "fbtok"}, {"options", kGroupOptions}}),
       3},
      {"twitter",
       [](auto& s, auto done) { s.loginByTwitter("44", "t", "secret", done, nullptr); },
       kVXTwitterLoginApiName,
       vx::Value::dict({{"countryCode", "44"},
                        {"accessToken", "t"},
                        {"accessTokenSecret", "secret"},
                        {"options", kGroupOptions}}),
       4},
      {"generic qq",
       [](auto& s, auto done) { s.loginByAuth2WithType("qq", "86", "a", std::nullopt, done, nullptr); },
       kVXAuth2LoginApiName,
       vx::Value::dict({{"type", "qq"}, {"countryCode", "86"}, {"accessToken", "a"}, {"options", kGroupOptions}}),
       1},
      {"generic apple",
       [](auto& s, auto done) {
         s.loginByAuth2WithType("ap", "49", "jwt", vx::Dictionary{{"name", vx::Value("Ann")}}, done, nullptr);
       },
       kVXAuth2LoginApiName,
       vx::Value::dict({{"type", "ap"},
                        {"countryCode", "49"},
                        {"accessToken", "jwt"},
                        {"extraInfo", vx::Value::dict({{"name", "Ann"}})},
                        {"options", kGroupOptions}}),
       9},
      {"generic gg",
       [](auto& s, auto done) { s.loginByAuth2WithType("gg", "49", "g", std::nullopt, done, nullptr); },
       kVXAuth2LoginApiName,
       vx::Value::dict({{"type", "gg"}, {"countryCode", "49"}, {"accessToken", "g"}, {"options", kGroupOptions}}),
       8},
      {"generic line",
       [](auto& s, auto done) { s.loginByAuth2WithType("line", "81", "l", std::nullopt, done, nullptr); },
       kVXAuth2LoginApiName,
       vx::Value::dict({{"type", "line"}, {"countryCode", "81"}, {"accessToken", "l"}, {"options", kGroupOptions}}),
       8},
      {"generic with nothing",
       [](auto& s, auto done) {
         s.loginByAuth2WithType(std::nullopt, std::nullopt, std::nullopt, std::nullopt, done, nullptr);
       },
       kVXAuth2LoginApiName, vx::Value::dict({{"options", kGroupOptions}}), 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KavoUser::resetForTesting();
    VXApiTestTransport transport;
    transport.answer(c.api, signedInAnswer("sid-" + std::string(c.name)));
    NotificationCounter logins(kNotificationLoginSuccess);
    int successes = 0;
    bool storedBeforeSuccess = false;
    bool announcedBeforeSuccess = false;
    c.login(*service_, [&] {
      ++successes;
      storedBeforeSuccess = KavoUser::isLogin();
      announcedBeforeSuccess = logins.count() == 1;
    });
    drain();
    auto calls = transport.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].apiName, c.api);
    EXPECT_EQ(calls[0].version, "1.0");
    EXPECT_EQ(vx::Value(calls[0].postData), c.postData);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(storedBeforeSuccess);
    EXPECT_TRUE(announcedBeforeSuccess);
    EXPECT_EQ(logins.count(), 1);
    auto user = KavoUser::sharedInstance();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->sid(), "sid-" + std::string(c.name));
    EXPECT_EQ(user->source(), c.source);
    // The session is stored, not only held.
    auto stored = storedRecord(standard());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->source, c.source);
  }
}

TEST_F(SocialLoginTest, LoginSetsTheCountryCodeFirst) {
  VXAppEnvConfig::sharedInstance()->setCountryCode("1");
  std::string countryAtSend;
  transport_->hold(kVXFacebookLoginApiName);
  service_->loginByFacebook("49", "tok", nullptr, nullptr);
  countryAtSend = VXAppEnvConfig::sharedInstance()->countryCode();
  drain();
  EXPECT_EQ(countryAtSend, "49");
  transport_->finishPending(kVXFacebookLoginApiName, vx::Result<vx::Value>(signedInAnswer()));
  drain();
}

TEST_F(SocialLoginTest, RefusedLoginLeavesSessionAndAnnouncementAlone) {
  auto previous = KavoUser::sharedInstanceForEditing();
  previous->setSid("sid-old");
  KavoUser::synchronize();
  VXAppEnvConfig::sharedInstance()->setCountryCode("1");
  const vx::Error refused(kKavoSmartSDKErrorDomain, 2304, "account frozen");
  transport_->fail(kVXAuth2LoginApiName, refused);
  NotificationCounter logins(kNotificationLoginSuccess);
  int successes = 0;
  std::optional<vx::Error> error;
  service_->loginByAuth2WithType("wx", "86", "tok", std::nullopt, [&] { ++successes; },
                                 [&](const vx::Error& e) { error = e; });
  drain();
  EXPECT_EQ(successes, 0);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), 2304);
  EXPECT_EQ(error->domain(), kKavoSmartSDKErrorDomain);
  EXPECT_EQ(logins.count(), 0);
  ASSERT_TRUE(KavoUser::sharedInstance());
  EXPECT_EQ(KavoUser::sharedInstance()->sid(), "sid-old");
  EXPECT_EQ(VXAppEnvConfig::sharedInstance()->countryCode(), "86");
}

TEST_F(SocialLoginTest, SourceTable) {
  const struct {
    const char* type;
    std::uint64_t source;
  } cases[] = {{"qq", 1}, {"wx", 2}, {"fb", 3}, {"tw", 4}, {"ap", 9}, {"gg", 8}, {"line", 8}, {"", 8}, {"QQ", 8}};
  for (const auto& c : cases) {
    EXPECT_EQ(VXThirdPartyLoginService::sourceForType(c.type), c.source) << c.type;
  }
}

TEST_F(SocialLoginTest, FacadeLoginsGoThroughTheInstalledService) {
  auto& user = *KavoSmartUser::sharedInstance();
  KavoSmartUser_installSocialServices(user);
  transport_->answer(kVXAuth2LoginApiName, signedInAnswer());
  int successes = 0;
  user.loginByAuth2WithType("ap", "49", "jwt", std::nullopt, [&] { ++successes; }, nullptr);
  drain();
  EXPECT_EQ(successes, 1);
  auto calls = transport_->callsOf(kVXAuth2LoginApiName);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].postData.at("type").asString(), "ap");
  EXPECT_EQ(KavoUser::sharedInstance()->source(), 9u);
  EXPECT_EQ(KavoSmartUser_thirdPartyLoginService(user), KavoSmartUser_thirdPartyLoginService(user));
}

}  // namespace
