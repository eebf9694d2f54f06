// Bad answers at the password sign-in: the caller gets the cloud's code and
// message or a clear local error, and the stored session, the session in
// memory and the device cache stay as they were.
#include "FlowTestSupport.h"
#include "KavoSmartBaseKit/VXUserService.h"
#include "vx/net/HttpClient.h"

namespace flow {
namespace {

using namespace std::chrono_literals;
using vx::testing::CloudAnswer;

constexpr const char* kTokenApi = "kavo.m.user.username.token.get";
constexpr const char* kLoginApi = "kavo.m.user.mobile.passwd.login";

class SignInFailureFlowTest : public FlowTest {
 protected:
  // An earlier session (another account) and a cached device, both of which
  // a failed sign-in must leave alone.
  void SetUp() override {
    FlowTest::SetUp();
    startSdk();
    flow_.cloud().setAnswer(kLoginApi, "3.0",
                            CloudAnswer::success(vx::Value::dict(
                                {{"sid", "earlier-sid"},
                                 {"ecode", "earlier-ecode000"},
                                 {"uid", "earlier-uid"},
                                 {"domain", vx::Value::dict({{"regionCode", "EU"},
                                                             {"mobileApiUrl", flow_.cloud().apiBaseUrl()}})}})));
    Outcome earlier;
    ASSERT_TRUE(signIn(earlier));
    flow_.cloud().clearAnswers();
    auto device = std::make_shared<VXDeviceModel>();
    device->devId = "cached-device";
    device->localKey = "0123456789abcdef";
    cache().addDeviceModel(device);
    flow_.drain();
    ASSERT_EQ(cachedDeviceIds(), std::vector<std::string>{"cached-device"});
    storedBefore_ = storedSession(vx::UserDefaults::standard());
    sharedBefore_ = storedSession(groupDefaults());
    ASSERT_FALSE(storedBefore_.empty());
  }

  vx::Bytes storedBefore_;
  vx::Bytes sharedBefore_;
};

TEST_F(SignInFailureFlowTest, BadAnswersFailTheCallerAndChangeNothing) {
  const std::vector<BadAnswer> cases = {
      {"token refused by the cloud", kTokenApi, CloudAnswer::error("USER_NOT_EXISTS", "Account does not exist"),
       kVXSDKErrorDomain, 0, "USER_NOT_EXISTS", "Account does not exist"},
      {"token answer without the key", kTokenApi, CloudAnswer::success(vx::Value::dict({{"token", "t-1"}})),
       kKavoSmartSDKErrorDomain, kVXUserErrorPasswordNotEncrypted, "", ""},
      {"token answer with a wrong signature", kTokenApi,
       CloudAnswer::success(vx::Value::dict({{"pbKey", flow_.cloud().passwordPublicKeyPem()}, {"token", "t-1"}}))
           .withWrongSign(),
       kVXBaseKitErrorDomain, kVXBaseKitErrorResponseSign, "", ""},
      {"login refused by the cloud", kLoginApi, CloudAnswer::error("USER_PASSWD_WRONG", "Incorrect password"),
       kVXSDKErrorDomain, 0, "USER_PASSWD_WRONG", "Incorrect password"},
      {"login refused with a numeric code", kLoginApi, CloudAnswer::error("2401", "Too many attempts"),
       kVXSDKErrorDomain, 2401, "2401", "Too many attempts"},
      {"login answer with a wrong signature", kLoginApi,
       CloudAnswer::success(vx::Value::dict({{"sid", "forged-sid"}, {"ecode", "forged-ecode0000"}})).withWrongSign(),
       kVXBaseKitErrorDomain, kVXBaseKitErrorResponseSign, "", ""},
      {"login answer not sealed", kLoginApi,
       CloudAnswer::success(vx::Value::dict({{"sid", "plain-sid"}, {"ecode", "plain-ecode00000"}})).seal(false),
       kVXBaseKitErrorDomain, kVXBaseKitErrorResponseSign, "", ""},
      {"login answer of malformed JSON", kLoginApi, CloudAnswer::raw("{\"success\": tru"), kKavoSmartSDKErrorDomain,
       kVXApiErrorTransport, "", ""},
      {"login answer that is not an object", kLoginApi, CloudAnswer::raw("[\"sid\"]"), kVXBaseKitErrorDomain,
       kVXBaseKitErrorResponseType, "", ""},
      {"login answered with HTTP 502", kLoginApi, CloudAnswer::http(502, "bad gateway"), kKavoSmartSDKErrorDomain,
       kVXApiErrorTransport, "", ""},
      {"login answered with HTTP 404", kLoginApi, CloudAnswer::http(404), kKavoSmartSDKErrorDomain,
       kVXApiErrorTransport, "", ""},
      {"login never answered", kLoginApi, CloudAnswer::success().hanging(), kKavoSmartSDKErrorDomain,
       kVXApiErrorTransport, "", "", true},
  };
  Heard logins(kNotificationLoginSuccess);
  Heard logouts(kNotificationLogout);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    flow_.cloud().clearCalls();
    expectBadAnswerFails(c, [](Outcome& outcome) {
      KavoSmartUser::sharedInstance()->loginByPhone(kCountryCode, kPhone, kPassword, outcome.success(),
                                                   outcome.failure());
    });
    if (std::string_view(c.api) == kTokenApi) {
      EXPECT_EQ(flow_.cloud().callCount(kLoginApi), 0u) << "no sign-in without a token";
    }

    EXPECT_EQ(KavoSmartUser::sharedInstance()->sid(), "earlier-sid");
    EXPECT_EQ(storedSession(vx::UserDefaults::standard()), storedBefore_);
    EXPECT_EQ(storedSession(groupDefaults()), sharedBefore_);
    EXPECT_EQ(cachedDeviceIds(), std::vector<std::string>{"cached-device"});
  }
  EXPECT_EQ(logins.count(), 0u);
  EXPECT_EQ(logouts.count(), 0u);

  // After all that the account still signs in.
  Outcome good;
  ASSERT_TRUE(signIn(good));
  EXPECT_EQ(KavoSmartUser::sharedInstance()->sid(), kSid);
}

// A successful answer that lacks the session itself is no sign-in: the
// caller hears a failure and the earlier session stays.
TEST_F(SignInFailureFlowTest, AnswerWithoutASessionIsNoSignIn) {
  Heard logins(kNotificationLoginSuccess);
  Heard logouts(kNotificationLogout);
  flow_.cloud().enqueueAnswer(kLoginApi, CloudAnswer::success(vx::Value::dict({{"uid", "someone"}})));
  Outcome outcome;
  KavoSmartUser::sharedInstance()->loginByPhone(kCountryCode, kPhone, kPassword, outcome.success(),
                                               outcome.failure());
  ASSERT_TRUE(flow_.waitFor([&] { return outcome.ended(); }));
  flow_.settle();
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(logins.count(), 0u);
  EXPECT_EQ(logouts.count(), 0u);
  EXPECT_EQ(KavoSmartUser::sharedInstance()->sid(), "earlier-sid");
  EXPECT_EQ(storedSession(vx::UserDefaults::standard()), storedBefore_);
  EXPECT_EQ(cachedDeviceIds(), std::vector<std::string>{"cached-device"});
}

}  // namespace
}  // namespace flow
