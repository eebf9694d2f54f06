#include <gtest/gtest.h>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "LoginBizTestSupport.h"
#include "VXLoginModuleBizKit/KavoSmartUser+VXLogin.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/crypto/Rsa.h"
#include "vx/runtime/Base64.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/CloudAccounts.h"

namespace vx_login_test {
namespace {

std::string md5Hex(std::string_view text) {
  auto digest = vx::crypto::md5(vx::crypto::bytesOf(text));
  return digest.ok() ? vx::crypto::hexEncode(digest.value()) : std::string();
}

// The outcome of one facade call.
struct Outcome {
  bool succeeded = false;
  std::optional<vx::Error> error;
  bool done() const { return succeeded || error; }
};

class LoginRequestTest : public LoginBizTest<vx::testing::SdkCloudFixture<>> {
 protected:
  void SetUp() override {
    LoginBizTest::SetUp();
    accounts_ = std::make_unique<vx::testing::CloudAccounts>(cloud_);
    request_ = std::make_shared<VXLoginModuleRequestBiz>();
  }
  void TearDown() override {
    request_.reset();
    accounts_.reset();
    LoginBizTest::TearDown();
  }

  vx::testing::CloudAccount addEmailAccount(const std::string& email, const std::string& password,
                                            bool secondFactor = false) {
    vx::testing::CloudAccount account;
    account.userName = email;
    account.email = email;
    account.countryCode = "49";
    account.secondFactor = secondFactor;
    auto stored = accounts_->addAccount(account, password);
    EXPECT_TRUE(stored);
    return stored.value_or(account);
  }
  vx::testing::CloudAccount addPhoneAccount(const std::string& mobile, const std::string& password,
                                            bool secondFactor = false) {
    vx::testing::CloudAccount account;
    account.userName = mobile;
    account.mobile = mobile;
    account.countryCode = "86";
    account.secondFactor = secondFactor;
    auto stored = accounts_->addAccount(account, password);
    EXPECT_TRUE(stored);
    return stored.value_or(account);
  }

  VXUserSuccess succeed(Outcome& outcome) {
    return [&outcome] { outcome.succeeded = true; };
  }
  VXUserFailure fail(Outcome& outcome) {
    return [&outcome](const vx::Error& error) {
      outcome.error = error;
      events().push_back("failure:" + std::to_string(error.code()));
    };
  }
  bool settle(const Outcome& outcome) { return waitFor([&] { return outcome.done(); }); }

  std::unique_ptr<vx::testing::CloudAccounts> accounts_;
  std::shared_ptr<VXLoginModuleRequestBiz> request_;
};

// The protected password, opened with a key pair of the test's own: the
// MD5 hex digest, RSA PKCS#1 v1.5 under the one-time "pbKey", as hex.
TEST_F(LoginRequestTest, PasswordTravelsAsTheSealedDigestUnderTheOneTimeKey) {
  auto key = vx::crypto::RsaPrivateKey::generate(1024);
  ASSERT_TRUE(key.ok());
  auto der = key.value().publicKey().toDer(vx::crypto::RsaKeyEncoding::Standard);
  ASSERT_TRUE(der.ok());
  const std::string pbKey = vx::base64Encode(der.value());
  cloud_.setHandler("kavo.m.user.username.token.get", [pbKey](const vx::testing::CloudCall&) {
    return vx::testing::CloudAnswer::success(
        vx::Value(vx::Dictionary{{"pbKey", vx::Value(pbKey)}, {"token", vx::Value("tok-1")}}));
  });
  cloud_.enqueueAnswer("kavo.m.user.email.password.login",
                       vx::testing::CloudAnswer::success(vx::Value(vx::Dictionary{
                       {"sid", vx::Value("sid-1")}, {"ecode", vx::Value("e1")}, {"uid", vx::Value("u1")}})));

  Outcome outcome;
  request_->loginByEmail("49", "a@example.test", "Secret123", succeed(outcome), fail(outcome));
  ASSERT_TRUE(settle(outcome));
  ASSERT_TRUE(outcome.succeeded) << (outcome.error ? outcome.error->description() : "");

  auto token = cloud_.lastCall("kavo.m.user.username.token.get");
  ASSERT_TRUE(token);
  EXPECT_EQ(token->version, "2.0");
  EXPECT_EQ(token->postData["username"].asString(), "a@example.test");
  EXPECT_EQ(token->postData["countryCode"].asString(), "49");
  EXPECT_FALSE(token->postData["isUid"].asBool());
  EXPECT_FALSE(token->postData.asDictionary().count("server"));

  auto login = cloud_.lastCall("kavo.m.user.email.password.login");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->version, "3.0");
  const vx::Value& post = login->postData;
  EXPECT_EQ(post["token"].asString(), "tok-1");
  EXPECT_EQ(post["ifencrypt"].asInt(), 1);
  EXPECT_EQ(post["email"].asString(), "a@example.test");
  EXPECT_EQ(post["countryCode"].asString(), "49");
  EXPECT_EQ(post["options"], vx::Value(vx::Dictionary{{"group", vx::Value(1)}}));
  const std::string sealed = post["passwd"].asString();
  EXPECT_EQ(sealed.find_first_not_of("0123456789abcdef"), std::string::npos);
  auto cipher = vx::crypto::hexDecode(sealed);
  ASSERT_TRUE(cipher.ok());
  auto opened = vx::crypto::rsaDecryptChunked(key.value(), cipher.value(), vx::crypto::RsaPadding::Pkcs1v15);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(std::string(opened.value().begin(), opened.value().end()), md5Hex("Secret123"));
  EXPECT_EQ(post.asDictionary().count("password"), 0u);
  EXPECT_EQ(login->postDataText.find("Secret123"), std::string::npos);
}

TEST_F(LoginRequestTest, EmailSignInBecomesTheSessionAndIsAnnounced) {
  auto account = addEmailAccount("mail@example.test", "Secret123");
  Outcome outcome;
  request_->loginByEmail("49", "mail@example.test", "Secret123", succeed(outcome), fail(outcome));
  ASSERT_TRUE(settle(outcome));
  ASSERT_TRUE(outcome.succeeded) << outcome.error->description();
  EXPECT_TRUE(KavoSmartUser::sharedInstance()->isLogin());
  EXPECT_EQ(KavoSmartUser::sharedInstance()->uid(), account.uid);
  EXPECT_EQ(KavoUser::sharedInstance()->source(), 6u);
  EXPECT_EQ(count("kNotificationLoginSuccess"), 1u);
  EXPECT_TRUE(VXLoginModuleBiz::sigleInstance()->userInfo().isNull());
  // The whole road ends in the login completion.
  VXLoginModuleBiz::loginCompleted();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(count(kVXUserDidLoginSuccessNotification), 1u);
  EXPECT_EQ(count("reloadRoot"), 1u);
}

TEST_F(LoginRequestTest, PhoneSignInIsHeldPendingUntilThePageMakesItTheSession) {
  auto account = addPhoneAccount("13800138000", "Secret123");
  Outcome outcome;
  request_->loginByPhone("86", "13800138000", "Secret123", succeed(outcome), fail(outcome));
  ASSERT_TRUE(settle(outcome));
  ASSERT_TRUE(outcome.succeeded) << outcome.error->description();
  auto login = cloud_.lastCall("kavo.m.user.mobile.passwd.login");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->version, "4.0");
  EXPECT_EQ(login->postData["mobile"].asString(), "13800138000");
  EXPECT_FALSE(KavoSmartUser::sharedInstance()->isLogin());
  EXPECT_EQ(count("kNotificationLoginSuccess"), 0u);
  ASSERT_TRUE(VXLoginModuleBiz::cacheInfoSid());

  EXPECT_FALSE(VXLoginModuleBiz::setUserInfoToLoginInfo());
  EXPECT_TRUE(KavoSmartUser::sharedInstance()->isLogin());
  EXPECT_EQ(KavoSmartUser::sharedInstance()->uid(), account.uid);
  EXPECT_EQ(count("kNotificationLoginSuccess"), 1u);
}

TEST_F(LoginRequestTest, ASecondFactorCodeTravelsInsideTheOptions) {
  addEmailAccount("mail@example.test", "Secret123");
  Outcome outcome;
  request_->loginByEmail("49", "mail@example.test", "Secret123", std::string("123456"), succeed(outcome),
                         fail(outcome));
  ASSERT_TRUE(settle(outcome));
  auto login = cloud_.lastCall("kavo.m.user.email.password.login");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->postData["options"],
            vx::Value(vx::Dictionary{{"group", vx::Value(1)}, {"mfaCode", vx::Value("123456")}}));
  EXPECT_EQ(vxLoginSignInOptions(vx::Dictionary{{"group", vx::Value(2)}}),
            (vx::Dictionary{{"group", vx::Value(2)}}));
}

// Answers that cannot be a session: a clear error, and the stored session
// (another account's) stays as it was.
TEST_F(LoginRequestTest, IncompleteSignInAnswersChangeNothingStored) {
  KavoUser::resetWithUserInfo(vx::Value(vx::Dictionary{{"sid", vx::Value("kept")}, {"uid", vx::Value("u0")}}), 6);
  events().clear();
  const vx::Value answers[] = {
      vx::Value(vx::Dictionary{{"uid", vx::Value("u1")}}),
      vx::Value(vx::Dictionary{{"sid", vx::Value("")}}),
      vx::Value(vx::Dictionary{{"sid", vx::Value("s1")}, {"extras", vx::Value(7)}}),
      vx::Value(vx::Array{}),
      vx::Value("sid"),
  };
  for (const auto& answer : answers) {
    SCOPED_TRACE(vx::toJson(answer));
    for (const char* api : {"kavo.m.user.email.password.login", "kavo.m.user.mobile.passwd.login"}) {
      SCOPED_TRACE(api);
      cloud_.enqueueAnswer(api, vx::testing::CloudAnswer::success(answer));
    }
    Outcome email;
    request_->loginByEmail("49", "a@example.test", "Secret123", succeed(email), fail(email));
    ASSERT_TRUE(settle(email));
    ASSERT_TRUE(email.error);
    EXPECT_EQ(email.error->code(), VXLoginModuleBizErrorMalformedUserInfo);
    Outcome phone;
    request_->loginByPhone("86", "13800138000", "Secret123", succeed(phone), fail(phone));
    ASSERT_TRUE(settle(phone));
    ASSERT_TRUE(phone.error);
    EXPECT_EQ(phone.error->code(), VXLoginModuleBizErrorMalformedUserInfo);
    EXPECT_EQ(KavoSmartUser::sharedInstance()->sid(), "kept");
    EXPECT_EQ(KavoSmartUser::sharedInstance()->uid(), "u0");
    EXPECT_TRUE(VXLoginModuleBiz::sigleInstance()->userInfo().isNull());
  }
  EXPECT_EQ(count("kNotificationLoginSuccess"), 0u);
}

TEST_F(LoginRequestTest, RefusalsOtherThanTheSecondFactorReachTheCallerUnchanged) {
  addEmailAccount("mail@example.test", "Secret123");
  Outcome outcome;
  request_->loginByEmail("49", "mail@example.test", "Wrong123", succeed(outcome), fail(outcome));
  ASSERT_TRUE(settle(outcome));
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(vxLoginFailureReason(*outcome.error), vx::testing::kCloudAccountsWrongPasswordCode);
  EXPECT_FALSE(VXLoginModuleRequestBiz::isHandledByLoginSelfError(*outcome.error));
  EXPECT_EQ(cloud_.callCount("kavo.m.user.username.mfa.code.get"), 0u);

  // A failed token step sends no sign-in.
  cloud_.clearCalls();
  cloud_.enqueueAnswer("kavo.m.user.username.token.get", vx::testing::CloudAnswer::error("1500", "down"));
  Outcome tokenless;
  request_->loginByPhone("86", "13800138000", "Secret123", succeed(tokenless), fail(tokenless));
  ASSERT_TRUE(settle(tokenless));
  ASSERT_TRUE(tokenless.error);
  EXPECT_EQ(cloud_.callCount("kavo.m.user.mobile.passwd.login"), 0u);
}

// The second-factor refusal: one code request, the caller hears 999999
// before the code page opens, and the page gets the password it needs in
// its parameters, which no log line carries.
TEST_F(LoginRequestTest, SecondFactorRefusalOpensTheCodePage) {
  struct Case {
    bool phone;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.phone ? "phone" : "e-mail");
    events().clear();
    cloud_.clearCalls();
    auto catcher = catchRoute(kVXTwiceVertifyRoute);
    const std::string account = c.phone ? "13900139000" : "mfa@example.test";
    const std::string countryCode = c.phone ? "86" : "49";
    if (c.phone) {
      addPhoneAccount(account, "Secret123", true);
    } else {
      addEmailAccount(account, "Secret123", true);
    }
    Outcome outcome;
    if (c.phone) {
      request_->loginByPhone(countryCode, account, "Secret123", succeed(outcome), fail(outcome));
    } else {
      request_->loginByEmail(countryCode, account, "Secret123", succeed(outcome), fail(outcome));
    }
    ASSERT_TRUE(settle(outcome));
    vx::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), kVXLoginHandledErrorCode);
    EXPECT_EQ(outcome.error->domain(), kVXLoginHandledErrorDomain);
    EXPECT_TRUE(VXLoginModuleRequestBiz::isHandledByLoginSelfError(*outcome.error));
    EXPECT_EQ(outcome.error->localizedDescription().empty(), !c.phone);
    EXPECT_EQ(cloud_.callCount("kavo.m.user.username.mfa.code.get"), 1u);
    auto codeCall = cloud_.lastCall("kavo.m.user.username.mfa.code.get");
    ASSERT_TRUE(codeCall);
    EXPECT_EQ(codeCall->postData["username"].asString(), account);
    EXPECT_EQ(codeCall->postData["ifencrypt"].asInt(), 1);
    EXPECT_EQ(codeCall->postData["options"], vx::Value(vx::Dictionary{{"group", vx::Value(1)}}));
    EXPECT_EQ(codeCall->postDataText.find("Secret123"), std::string::npos);

    EXPECT_EQ(events(), (std::vector<std::string>{"failure:999999", "route:vx_twice_vertify"}));
    ASSERT_EQ(catcher->opened.size(), 1u);
    const vx::Dictionary& params = catcher->opened[0].params;
    EXPECT_EQ(params.at("password").asString(), "Secret123");
    EXPECT_EQ(params.at("account").asString(), account);
    EXPECT_EQ(params.at("countryCode").asString(), countryCode);
    EXPECT_TRUE(params.at("sendInfo").isDictionary());
    EXPECT_FALSE(logMentions("Secret123"));
    EXPECT_FALSE(KavoSmartUser::sharedInstance()->isLogin());
  }
}

TEST_F(LoginRequestTest, SecondFactorWhoseCodeRequestFailsReportsThatError) {
  addEmailAccount("mfa@example.test", "Secret123", true);
  auto catcher = catchRoute(kVXTwiceVertifyRoute);
  cloud_.enqueueAnswer("kavo.m.user.username.mfa.code.get", vx::testing::CloudAnswer::error("1519", "too many"));
  Outcome outcome;
  request_->loginByEmail("49", "mfa@example.test", "Secret123", succeed(outcome), fail(outcome));
  ASSERT_TRUE(settle(outcome));
  vx::RunLoop::main().runUntilIdle();
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code(), 1519);
  EXPECT_TRUE(catcher->opened.empty());
}

TEST_F(LoginRequestTest, TabletQRSignInCarriesTheCurrentHome) {
  std::vector<std::string> homeIds;
  cloud_.setHandler("kavo.m.user.qr.token.login", [&homeIds](const vx::testing::CloudCall& call) {
    homeIds.push_back(call.postData["homeId"].asString());
    return vx::testing::CloudAnswer::success(vx::Value(vx::Dictionary{{"ok", vx::Value(true)}}));
  });
  writeCustomConfig(R"({"appGroupName": "group.com.example.smart"})");
  KavoSmartUser::sharedInstance()->setUid("u1");
  KavoSmartUser::sharedInstance()->setSid("sid-u1");
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      auto defaults = request_->groupUserDefault();
      ASSERT_TRUE(defaults);
      defaults->setObject(vx::Value(std::int64_t{9007199254740993}), kVXCurrentHomeIdKey);
    }
    Outcome outcome;
    request_->loginPadByQRcode(
        {{"token", vx::Value("qr-token")}}, [&outcome](const vx::Value&) { outcome.succeeded = true; },
        fail(outcome));
    ASSERT_TRUE(settle(outcome));
  }
  EXPECT_EQ(homeIds, (std::vector<std::string>{"0", "9007199254740993"}));
}

TEST_F(LoginRequestTest, SmsWhiteListIsSplitAtCommasAndAMissingListCallsNothing) {
  cloud_.enqueueAnswer("kavo.m.user.mobile.sendcode.whitelist",
                       vx::testing::CloudAnswer::success(vx::Value(vx::Dictionary{{"countryCodes", vx::Value("86,1")}})));
  std::optional<std::vector<std::string>> codes;
  Outcome failed;
  request_->getWhiteListWhoCanSendMobileCodeSuccess([&](const std::vector<std::string>& list) { codes = list; },
                                                    fail(failed));
  ASSERT_TRUE(waitFor([&] { return codes.has_value(); }));
  EXPECT_EQ(*codes, (std::vector<std::string>{"86", "1"}));
  EXPECT_EQ(cloud_.lastCall("kavo.m.user.mobile.sendcode.whitelist")->version, "1.0");

  codes.reset();
  cloud_.enqueueAnswer("kavo.m.user.mobile.sendcode.whitelist",
                       vx::testing::CloudAnswer::success(vx::Value(vx::Dictionary{{"other", vx::Value(1)}})));
  request_->getWhiteListWhoCanSendMobileCodeSuccess([&](const std::vector<std::string>& list) { codes = list; },
                                                    fail(failed));
  ASSERT_TRUE(waitFor([&] { return cloud_.callCount("kavo.m.user.mobile.sendcode.whitelist") == 2; }));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(codes);
  EXPECT_FALSE(failed.error);
}

TEST_F(LoginRequestTest, EmailBindingSendsThePendingSessionId) {
  VXLoginModuleBiz::cacheUserInfo(vx::Value(vx::Dictionary{{"sid", vx::Value("pending-sid")}}));
  cloud_.setAnswer("kavo.m.user.bind.email", vx::testing::CloudAnswer::success());
  Outcome outcome;
  request_->bindEmail("b@example.test", "49", "654321", succeed(outcome), fail(outcome));
  ASSERT_TRUE(settle(outcome));
  auto call = cloud_.lastCall("kavo.m.user.bind.email");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->postData["sId"].asString(), "pending-sid");
  EXPECT_EQ(call->postData["email"].asString(), "b@example.test");
  EXPECT_EQ(call->postData["code"].asString(), "654321");

  VXLoginModuleBiz::resetForTesting();
  Outcome second;
  request_->bindEmail("b@example.test", "49", "654321", succeed(second), fail(second));
  ASSERT_TRUE(settle(second));
  EXPECT_FALSE(cloud_.lastCall("kavo.m.user.bind.email")->postData.asDictionary().count("sId"));
}

// Social sign-in: the platform's token goes to the matching SDK sign-in.
TEST_F(LoginRequestTest, SocialTypesPickTheirSignIn) {
  struct Recorded {
    std::optional<std::string> type;
    std::optional<vx::Dictionary> extraInfo;
    std::optional<std::string> accessToken;
  };
  std::vector<Recorded> recorded;
  KavoSmartUser::setSocialLoginCall([&recorded](std::optional<std::string> type, std::optional<std::string>,
                                                std::optional<std::string> accessToken,
                                                std::optional<vx::Dictionary> extraInfo, VXUserSuccess success,
                                                VXUserFailure) {
    recorded.push_back({type, extraInfo, accessToken});
    if (success) success();
  });
  VXModuleCenter::registService(&LoginTestSocial::staticClass(), vx::protocolOf<VXSocialModuleProtocol>());
  LoginTestSocial::result().accessToken = "platform-token";

  struct Case {
    int type;
    const char* typeText;  // nullptr: no sign-in follows
    vx::Dictionary extra;
  };
  const Case cases[] = {
      {VXLoginSocialTypeLine, "line", {}},
      {VXLoginSocialTypeGoogle, "gg", {{"pubVersion", vx::Value(1)}}},
      {42, nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    recorded.clear();
    events().clear();
    bool tokenArrived = false;
    bool signedIn = false;
    request_->loginWithSocialType(
        c.type, [&] { tokenArrived = true; }, [&] { signedIn = true; }, [](const vx::Error&) {});
    vx::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(tokenArrived);
    EXPECT_EQ(events().front(), "social:" + std::to_string(c.type));
    if (!c.typeText) {
      EXPECT_TRUE(recorded.empty());
      EXPECT_FALSE(signedIn);
      continue;
    }
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].type, c.typeText);
    EXPECT_EQ(recorded[0].accessToken, "platform-token");
    EXPECT_EQ(recorded[0].extraInfo, c.extra);
    EXPECT_TRUE(signedIn);
  }

  // Sign in with Apple, through the installed authorization call.
  VXLoginModuleRequestBiz::setAppleSignInCall(
      [](std::function<void(const VXAppleIDCredential&)> success, VXUserFailure) {
        VXAppleIDCredential credential;
        credential.user = "apple-user";
        credential.givenName = "Ada";
        credential.familyName = "Lovelace";
        credential.identityToken = "id-token";
        success(credential);
      });
  recorded.clear();
  request_->loginWithSocialType(VXLoginSocialTypeApple, nullptr, nullptr, nullptr);
  vx::RunLoop::main().runUntilIdle();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].type, "ap");
  EXPECT_EQ(recorded[0].accessToken, "id-token");
  EXPECT_EQ(recorded[0].extraInfo, (vx::Dictionary{{"userIdentifier", vx::Value("apple-user")},
                                                   {"nickname", vx::Value("Lovelace Ada")},
                                                   {"snsNickname", vx::Value("Lovelace Ada")}}));
  VXLoginModuleRequestBiz::setAppleSignInCall(nullptr);
  KavoSmartUser::setSocialLoginCall(nullptr);
}

// Sign-out against the cloud: success announces and rebuilds; a failure
// shows the error and keeps the user signed in.
TEST_F(LoginRequestTest, SignOutThroughTheCloud) {
  addEmailAccount("mail@example.test", "Secret123");
  Outcome signedIn;
  request_->loginByEmail("49", "mail@example.test", "Secret123", succeed(signedIn), fail(signedIn));
  ASSERT_TRUE(settle(signedIn));
  ASSERT_TRUE(KavoSmartUser::sharedInstance()->isLogin());

  cloud_.enqueueAnswer("kavo.m.user.loginout", vx::testing::CloudAnswer::error("9999", "refused"));
  events().clear();
  VXLoginModuleBiz::signOut();
  ASSERT_TRUE(waitFor([&] { return cloud_.callCount("kavo.m.user.loginout") == 1; }));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(KavoSmartUser::sharedInstance()->isLogin());
  EXPECT_EQ(count(kVXUserDidLogOutNotification), 0u);

  VXLoginModuleBiz::signOut();
  ASSERT_TRUE(waitFor([&] { return count(kVXUserDidLogOutNotification) == 1; }));
  EXPECT_FALSE(KavoSmartUser::sharedInstance()->isLogin());
  EXPECT_EQ(count("reloadRoot"), 1u);
}

// The cloud ends the session: the next call is refused, the SDK clears the
// user and tells, and the module signs out by force.
TEST_F(LoginRequestTest, CloudSideSessionEndSignsOutByForce) {
  auto account = addEmailAccount("mail@example.test", "Secret123");
  Outcome signedIn;
  request_->loginByEmail("49", "mail@example.test", "Secret123", succeed(signedIn), fail(signedIn));
  ASSERT_TRUE(settle(signedIn));
  VXLoginModuleBiz::loginCompleted();
  vx::RunLoop::main().runUntilIdle();
  events().clear();

  accounts_->invalidateSessions(account.uid);
  Outcome refused;
  KavoSmartUser::sharedInstance()->updateUserInfo(succeed(refused), fail(refused));
  ASSERT_TRUE(settle(refused));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(KavoSmartUser::sharedInstance()->isLogin());
  EXPECT_EQ(count(kVXUserDidForcedLogOutNotification), 1u);
  EXPECT_EQ(count("reloadRoot"), 1u);
}

}  // namespace
}  // namespace vx_login_test
