// The account service of the stand-in driven through the SDK's account
// object over loopback HTTPS: sign-up, sign-in, second factor, guests,
// regions, QR sign-in, log-off, forced sign-out, resets and bindings.
#include <gtest/gtest.h>

#include <cmath>

#include "CloudTestClient.h"
#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXThirdPartyLoginService.h"
#include "KavoSmartBaseKit/VXUserService.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/testing/CloudAccounts.h"
#include "vx/testing/SdkCloudFixture.h"

namespace vx::testing {
namespace {

constexpr const char* kSdkEmail = "ana@example.com";
constexpr const char* kSdkPassword = "Sesame-42";
constexpr const char* kSdkCountry = "49";
constexpr const char* kSdkMobile = "15550001111";

// What reached one caller's blocks.
struct Outcome {
  int successes = 0;
  std::optional<Error> error;
  Value result;

  bool ended() const { return successes > 0 || error.has_value(); }
  std::function<void()> success() {
    return [this] { ++successes; };
  }
  std::function<void(const Value&)> resultSuccess() {
    return [this](const Value& r) {
      result = r;
      ++successes;
    };
  }
  std::function<void(const Error&)> failure() {
    return [this](const Error& e) { error = e; };
  }
  // The cloud's error code as it sent it.
  std::string code() const {
    if (!error) return "(success)";
    auto text = error->userInfo().find(kVXSDKErrorCodeTextKey);
    return text != error->userInfo().end() ? text->second.asString() : std::to_string(error->code());
  }
  std::string describe() const { return error ? error->description() : std::string("no error"); }
};

class CloudAccountsSdkTest : public SdkCloudFixture<> {
 protected:
  KavoSmartUser& user() { return *KavoSmartUser::sharedInstance(); }

  bool finish(const Outcome& outcome) { return waitFor([&] { return outcome.ended(); }); }

  CloudAccount addEmailAccount(CloudAccount account = {}) {
    if (account.email.empty()) account.email = kSdkEmail;
    if (account.countryCode.empty()) account.countryCode = kSdkCountry;
    auto stored = accounts_.addAccount(account, kSdkPassword);
    EXPECT_TRUE(stored);
    return stored.value_or(account);
  }

  Outcome signInByEmail(const std::string& password = kSdkPassword) {
    Outcome outcome;
    user().loginByEmail(kSdkCountry, kSdkEmail, password, outcome.success(), outcome.failure());
    EXPECT_TRUE(finish(outcome));
    return outcome;
  }

  Outcome request(const std::string& api, Dictionary post, const std::string& version = "1.0") {
    Outcome outcome;
    user().userService()->requestWithApiName(api, std::move(post), version, outcome.resultSuccess(),
                                             outcome.failure());
    EXPECT_TRUE(finish(outcome)) << api;
    return outcome;
  }

  Outcome sendCode(const std::string& userName, std::int64_t type, const std::string& countryCode = kSdkCountry) {
    Outcome outcome;
    user().sendVerifyCodeWithUserName(userName, std::nullopt, countryCode, type, outcome.success(),
                                      outcome.failure());
    EXPECT_TRUE(finish(outcome));
    return outcome;
  }

  CloudAccounts accounts_{cloud_};
};

TEST_F(CloudAccountsSdkTest, NewAccountSignsUpSignsOutAndSignsBackInWithItsPassword) {
  ASSERT_EQ(sendCode(kSdkEmail, 1).successes, 1);
  const auto code = accounts_.lastCode(kSdkEmail);
  ASSERT_TRUE(code);

  Outcome registered;
  user().registerWithUserName(kSdkEmail, "", kSdkCountry, *code, kSdkPassword, registered.success(),
                              registered.failure());
  ASSERT_TRUE(finish(registered));
  ASSERT_EQ(registered.successes, 1) << registered.describe();
  ASSERT_TRUE(user().isLogin());
  const auto account = accounts_.findByUserName(kSdkEmail);
  ASSERT_TRUE(account);
  EXPECT_EQ(user().uid(), account->uid);
  EXPECT_EQ(user().regionCode(), "EU");
  EXPECT_EQ(user().userType(), 1);
  EXPECT_EQ(account->passwordDigest, vxsdk_md5String(kSdkPassword));
  EXPECT_EQ(account->sessions, std::vector<std::string>{user().sid().value_or("")});
  for (const auto& call : cloud_.calls()) {
    EXPECT_EQ(call.postDataText.find(kSdkPassword), std::string::npos) << call.api << " carries the password";
  }

  // The new session's calls reach the stand-in and are read with its key.
  Outcome info;
  user().updateUserInfo(info.success(), info.failure());
  ASSERT_TRUE(finish(info));
  EXPECT_EQ(info.successes, 1) << info.describe();
  EXPECT_EQ(cloud_.lastCall("kavo.m.user.info.get")->sid, user().sid().value_or("-"));
  EXPECT_EQ(user().email(), kSdkEmail);

  Outcome out;
  user().loginOut(out.success(), out.failure());
  ASSERT_TRUE(finish(out));
  EXPECT_EQ(out.successes, 1) << out.describe();
  EXPECT_FALSE(user().isLogin());
  EXPECT_TRUE(accounts_.account(account->uid)->sessions.empty());

  EXPECT_EQ(signInByEmail("Sesame-43").code(), kCloudAccountsWrongPasswordCode);
  EXPECT_FALSE(user().isLogin());
  Outcome again = signInByEmail();
  EXPECT_EQ(again.successes, 1) << again.describe();
  EXPECT_EQ(user().uid(), account->uid);

  ASSERT_EQ(sendCode(kSdkEmail, 1).code(), kCloudAccountsAlreadyRegisteredCode);
}

TEST_F(CloudAccountsSdkTest, SecondFactorRefusalThenTheCodeItSentSignsIn) {
  CloudAccount phone;
  phone.mobile = kSdkMobile;
  phone.countryCode = "1";
  phone.secondFactor = true;
  ASSERT_TRUE(accounts_.addAccount(phone, kSdkPassword));

  Outcome refused;
  user().loginByPhone("1", kSdkMobile, kSdkPassword, refused.success(), refused.failure());
  ASSERT_TRUE(finish(refused));
  EXPECT_EQ(refused.code(), kCloudAccountsSecondFactorCode);
  EXPECT_FALSE(user().isLogin());

  // What the login flow does next: a code for the second factor, then the
  // password sign-in again with that code, each behind a fresh token.
  auto service = user().userService();
  auto tokenStep = [&](Dictionary& post) {
    Outcome token;
    service->getUserNameToken(
        kSdkMobile, std::nullopt, "1", kSdkPassword,
        [&](const std::string& sealed, const std::string&, const std::string& oneTime) {
          post["passwd"] = Value(sealed);
          post["token"] = Value(oneTime);
          ++token.successes;
        },
        token.failure());
    return finish(token) && token.successes == 1;
  };
  Dictionary codeRequest{{"countryCode", Value("1")},
                         {"username", Value(kSdkMobile)},
                         {"ifencrypt", Value(1)},
                         {"options", Value::dict({{"group", Value(1)}})}};
  ASSERT_TRUE(tokenStep(codeRequest));
  Outcome sent = request("kavo.m.user.username.mfa.code.get", codeRequest);
  ASSERT_EQ(sent.successes, 1) << sent.describe();
  EXPECT_EQ(sent.result, Value::dict({{"mobile", Value(kSdkMobile)}, {"countryCode", Value("1")}}));
  const auto code = accounts_.lastCode(kSdkMobile);
  ASSERT_TRUE(code);

  Dictionary signIn{{"countryCode", Value("1")},
                    {"mobile", Value(kSdkMobile)},
                    {"ifencrypt", Value(1)},
                    {"options", Value::dict({{"group", Value(1)}, {"mfaCode", Value(*code)}})}};
  ASSERT_TRUE(tokenStep(signIn));
  Outcome signedIn = request("kavo.m.user.mobile.passwd.login", signIn, "4.0");
  ASSERT_EQ(signedIn.successes, 1) << signedIn.describe();
  EXPECT_FALSE(signedIn.result["sid"].asString().empty());
  EXPECT_EQ(signedIn.result["mobile"].asString(), std::string("1-") + kSdkMobile);
}

TEST_F(CloudAccountsSdkTest, GuestAccountIsCompletedWithAnAddressCodeAndPassword) {
  Outcome guest;
  user().registerAnonymousWithCountryCode(kSdkCountry, "Ana's phone", guest.success(), guest.failure());
  ASSERT_TRUE(finish(guest));
  ASSERT_EQ(guest.successes, 1) << guest.describe();
  ASSERT_EQ(user().userType(), kCloudAccountGuestType);
  const std::string uid = user().uid().value_or("");
  ASSERT_TRUE(accounts_.account(uid));
  EXPECT_EQ(accounts_.account(uid)->nickname, "Ana's phone");
  EXPECT_EQ(user().extras().value_or(Dictionary{})["passwordSet"], Value(false));

  Outcome sent;
  user().sendVerifyCodeWithUserName(kSdkEmail, user().regionCode(), kSdkCountry, 5, sent.success(), sent.failure());
  ASSERT_TRUE(finish(sent));
  ASSERT_EQ(sent.successes, 1) << sent.describe();
  Outcome bound;
  user().usernameBindingWithCountryCode(kSdkCountry, kSdkEmail, accounts_.lastCode(kSdkEmail).value_or(""),
                                        kSdkPassword, bound.success(), bound.failure());
  ASSERT_TRUE(finish(bound));
  ASSERT_EQ(bound.successes, 1) << bound.describe();
  EXPECT_EQ(user().uid(), uid);
  EXPECT_EQ(user().userType(), 1) << "the SDK read the completed account back";
  EXPECT_EQ(user().email(), kSdkEmail);
  EXPECT_EQ(user().extras().value_or(Dictionary{})["passwordSet"], Value(true));
  EXPECT_FALSE(accounts_.account(uid)->isGuest());

  Outcome out;
  user().loginOut(out.success(), out.failure());
  ASSERT_TRUE(finish(out));
  EXPECT_EQ(signInByEmail().successes, 1);
  EXPECT_EQ(user().uid(), uid) << "the completed account signs in by its new name";
}

TEST_F(CloudAccountsSdkTest, RegionListPutsTheCallingCodesRegionFirstAndTheAccountMoves) {
  std::vector<VXRegionModel> regions;
  Outcome listed;
  user().regionListWithCountryCode(
      "86",
      [&](const std::vector<VXRegionModel>& list) {
        regions = list;
        ++listed.successes;
      },
      listed.failure());
  ASSERT_TRUE(finish(listed));
  ASSERT_EQ(regions.size(), 4u) << listed.describe();
  EXPECT_EQ(regions[0].region, "AY");
  EXPECT_TRUE(regions[0].isDefault);
  EXPECT_FALSE(regions[1].isDefault);

  const CloudAccount account = addEmailAccount();
  ASSERT_EQ(signInByEmail().successes, 1);
  const std::string oldSid = user().sid().value_or("");
  Outcome moved;
  user().switchUserRegion("AY", moved.success(), moved.failure());
  ASSERT_TRUE(finish(moved));
  ASSERT_EQ(moved.successes, 1) << moved.describe();
  EXPECT_EQ(user().regionCode(), "AY");
  EXPECT_EQ(accounts_.account(account.uid)->region, "AY");
  EXPECT_NE(user().sid(), oldSid);
  EXPECT_EQ(accounts_.account(account.uid)->sessions, std::vector<std::string>{user().sid().value_or("")})
      << "the old region's session ended";

  Outcome unknown;
  user().switchUserRegion("MARS", unknown.success(), unknown.failure());
  ASSERT_TRUE(finish(unknown));
  EXPECT_EQ(unknown.code(), kCloudStandInIllegalParamCode);
  EXPECT_TRUE(user().isLogin());
}

TEST_F(CloudAccountsSdkTest, QrTokensOfClientsAndPlatformsAreConfirmedOnce) {
  const CloudAccount account = addEmailAccount();
  ASSERT_EQ(signInByEmail().successes, 1);

  const std::string token = accounts_.mintQrToken("Living room tablet");
  Outcome details;
  user().userInfo(Dictionary{{"token", Value(token)}}, details.resultSuccess(), details.failure());
  ASSERT_TRUE(finish(details));
  ASSERT_EQ(details.successes, 1) << details.describe();
  EXPECT_EQ(details.result["applicationName"].asString(), "Living room tablet");

  auto confirm = [&](const std::string& qr, const std::string& homeId) {
    Outcome confirmed;
    user().loginByQRcode(Dictionary{{"token", Value(qr)}, {"homeId", Value(homeId)}}, confirmed.resultSuccess(),
                         confirmed.failure());
    EXPECT_TRUE(finish(confirmed));
    return confirmed;
  };
  EXPECT_EQ(confirm(token, "123").code(), "(success)");
  ASSERT_TRUE(accounts_.qrConfirmation(token));
  EXPECT_EQ(accounts_.qrConfirmation(token)->uid, account.uid);
  EXPECT_EQ(accounts_.qrConfirmation(token)->homeId, "123");
  EXPECT_EQ(confirm(token, "123").code(), kCloudAccountsQrTokenInvalidCode) << "a code signs one client in";
  EXPECT_EQ(confirm("0123456789abcdef", "0").code(), kCloudAccountsQrTokenInvalidCode);

  const double expiry = std::floor(cloud_.serverTime()) + 60;
  const std::string platform = accounts_.mintPlatformQrToken(expiry);
  ASSERT_EQ(platform.size(), 56u);
  EXPECT_TRUE(platform.ends_with("01"));
  EXPECT_EQ(std::stoll(platform.substr(41, 10)), static_cast<long long>(expiry));
  EXPECT_EQ(confirm(platform, "0").code(), "(success)");
  EXPECT_EQ(confirm(accounts_.mintPlatformQrToken(cloud_.serverTime() - 1), "0").code(),
            kCloudAccountsQrTokenInvalidCode)
      << "a platform code past its expiry";
  EXPECT_TRUE(user().isLogin()) << "confirming another client leaves this session";
}

TEST_F(CloudAccountsSdkTest, LogOffEndsTheAccountAndItsSessionForGood) {
  const CloudAccount account = addEmailAccount();
  ASSERT_EQ(signInByEmail().successes, 1);
  const std::string sid = user().sid().value_or("");

  Outcome guestOnly;
  user().deleteAnonymousAccountWithSuccess(guestOnly.success(), guestOnly.failure());
  ASSERT_TRUE(finish(guestOnly));
  EXPECT_EQ(guestOnly.code(), kCloudStandInIllegalParamCode) << "a full account is no guest";
  EXPECT_TRUE(user().isLogin());
  ASSERT_TRUE(accounts_.account(account.uid));

  Outcome loggedOff;
  user().cancelAccount(loggedOff.success(), loggedOff.failure());
  ASSERT_TRUE(finish(loggedOff));
  ASSERT_EQ(loggedOff.successes, 1) << loggedOff.describe();
  EXPECT_FALSE(user().isLogin());
  EXPECT_FALSE(accounts_.account(account.uid));

  // The old session is gone at the gateway.
  CloudTestClient client(cloud_);
  TestCall call;
  call.api = "kavo.m.user.info.get";
  call.sid = sid;
  TestExchange exchange = client.send(call);
  EXPECT_EQ(exchange.answer["errorCode"].asString(), kCloudStandInSessionInvalidCode) << exchange.http.body;
  EXPECT_EQ(signInByEmail().code(), kCloudAccountsNotRegisteredCode);

  Outcome guest;
  user().registerAnonymousWithCountryCode(kSdkCountry, "Spare phone", guest.success(), guest.failure());
  ASSERT_TRUE(finish(guest));
  const std::string guestUid = user().uid().value_or("");
  Outcome deleted;
  user().deleteAnonymousAccountWithSuccess(deleted.success(), deleted.failure());
  ASSERT_TRUE(finish(deleted));
  EXPECT_EQ(deleted.successes, 1) << deleted.describe();
  EXPECT_FALSE(accounts_.account(guestUid));
  EXPECT_FALSE(user().isLogin());
}

TEST_F(CloudAccountsSdkTest, InvalidatedSessionSignsTheClientOutAtItsNextCall) {
  const CloudAccount account = addEmailAccount();
  ASSERT_EQ(signInByEmail().successes, 1);
  int invalidations = 0;
  ObserverToken observer = NotificationCenter::defaultCenter().addObserver(
      kKavoSmartUserNotificationUserSessionInvalid, [&](const Notification&) { ++invalidations; });

  accounts_.invalidateSessions(account.uid);
  EXPECT_TRUE(accounts_.account(account.uid)->sessions.empty());
  Outcome refresh;
  user().updateUserInfo(refresh.success(), refresh.failure());
  ASSERT_TRUE(finish(refresh));
  EXPECT_EQ(refresh.code(), kCloudStandInSessionInvalidCode);
  EXPECT_TRUE(waitFor([&] { return invalidations == 1; }));
  EXPECT_FALSE(user().isLogin());

  EXPECT_EQ(signInByEmail().successes, 1) << "the account itself stays";
}

TEST_F(CloudAccountsSdkTest, PasswordResetByCodeEndsTheSessionsOfTheOldPassword) {
  const CloudAccount account = addEmailAccount();
  ASSERT_EQ(signInByEmail().successes, 1);
  ASSERT_EQ(sendCode(kSdkEmail, 3).successes, 1);

  Outcome reset;
  user().resetPasswordByEmail(kSdkCountry, kSdkEmail, "Open-sesame7", accounts_.lastCode(kSdkEmail).value_or(""),
                              reset.success(), reset.failure());
  ASSERT_TRUE(finish(reset));
  ASSERT_EQ(reset.successes, 1) << reset.describe();
  EXPECT_FALSE(user().isLogin());
  EXPECT_TRUE(accounts_.account(account.uid)->sessions.empty());
  EXPECT_EQ(accounts_.account(account.uid)->passwordDigest, vxsdk_md5String("Open-sesame7"));

  EXPECT_EQ(signInByEmail().code(), kCloudAccountsWrongPasswordCode);
  EXPECT_EQ(signInByEmail("Open-sesame7").successes, 1);

  Outcome reused;
  user().resetPasswordByEmail(kSdkCountry, kSdkEmail, "Third-pass9", accounts_.lastCode(kSdkEmail).value_or(""),
                              reused.success(), reused.failure());
  ASSERT_TRUE(finish(reused));
  EXPECT_EQ(reused.code(), kCloudAccountsWrongCodeCode) << "the code reset the password once";
}

TEST_F(CloudAccountsSdkTest, MobileNumberIsBoundWhereSmsCodesAreOffered) {
  const CloudAccount account = addEmailAccount();
  ASSERT_EQ(signInByEmail().successes, 1);

  Outcome sent;
  user().sendBindVerifyCode("86", "13800001111", sent.success(), sent.failure());
  ASSERT_TRUE(finish(sent));
  ASSERT_EQ(sent.successes, 1) << sent.describe();
  Outcome bound;
  user().mobileBinding("86", "13800001111", accounts_.lastCode("86-13800001111").value_or(""), bound.success(),
                       bound.failure());
  ASSERT_TRUE(finish(bound));
  ASSERT_EQ(bound.successes, 1) << bound.describe();
  EXPECT_EQ(user().phoneNumber(), "86-13800001111");
  EXPECT_EQ(accounts_.account(account.uid)->mobile, "13800001111");
  EXPECT_EQ(accounts_.findByUserName("13800001111", "86")->uid, account.uid);

  Outcome noSms;
  user().sendBindVerifyCode("7", "9001234567", noSms.success(), noSms.failure());
  ASSERT_TRUE(finish(noSms));
  EXPECT_EQ(noSms.code(), kCloudAccountsSmsNotOfferedCode);
  EXPECT_EQ(cloud_.callCount("kavo.m.user.bind.mobile.sendcode"), 1u) << "the white list kept the second one back";
  EXPECT_EQ(cloud_.lastCall("kavo.m.user.mobile.sendcode.whitelist")->answer["result"]["countryCodes"].asString(),
            "86,1,44,49,33,91,81");
}

TEST_F(CloudAccountsSdkTest, PasswordChecksTakeTheSignedInAccountsTokensInBothSeals) {
  const CloudAccount account = addEmailAccount();
  ASSERT_EQ(signInByEmail().successes, 1);
  auto service = user().userService();

  // The uid token of the SDK seals without padding, the check token with it.
  auto uidToken = [&](const std::string& password, Dictionary& post) {
    Outcome token;
    service->getUidToken(
        kSdkCountry, account.uid, password,
        [&](const std::string& sealed, const std::string&, const std::string& oneTime) {
          post["passwd"] = Value(sealed);
          post["token"] = Value(oneTime);
          ++token.successes;
        },
        token.failure());
    return finish(token) && token.successes == 1;
  };
  auto checkToken = [&](const std::string& password, Dictionary& post) {
    Outcome token = request("kavo.m.user.password.check.token.create", {{"uid", Value(account.uid)}}, "2.0");
    auto sealed =
        vxsdk_hexRSAEncryptWithPublicKey(vxsdk_md5String(password), token.result["pbKey"].asString());
    post["passwd"] = Value(sealed.value_or(""));
    post["token"] = token.result["token"];
    return token.successes == 1 && sealed.has_value();
  };

  Dictionary check{{"ifencrypt", Value(1)}};
  ASSERT_TRUE(uidToken(kSdkPassword, check));
  EXPECT_EQ(request("kavo.m.user.password.check", check).code(), "(success)");
  ASSERT_TRUE(checkToken("Sesame-43", check));
  EXPECT_EQ(request("kavo.m.user.password.check", check).code(), kCloudAccountsWrongPasswordCode);

  Dictionary set{{"ifencrypt", Value(1)}, {"uid", Value(account.uid)}};
  ASSERT_TRUE(checkToken("Brand-new8", set));
  EXPECT_EQ(request("kavo.m.user.uid.passwd.set", set).code(), "(success)");
  EXPECT_EQ(accounts_.account(account.uid)->passwordDigest, vxsdk_md5String("Brand-new8"));
}

TEST_F(CloudAccountsSdkTest, SocialAccountSignsUpOnceAndBindingsFollowTheAccount) {
  auto social = std::make_shared<VXThirdPartyLoginService>();
  auto lineSignIn = [&] {
    Outcome outcome;
    social->loginByAuth2WithType("line", kSdkCountry, "line-account-1", Dictionary{{"nickname", Value("Ana L")}},
                                 outcome.success(), outcome.failure());
    EXPECT_TRUE(finish(outcome));
    return outcome;
  };
  ASSERT_EQ(lineSignIn().successes, 1);
  const std::string uid = user().uid().value_or("");
  EXPECT_EQ(user().regFrom(), 10);
  EXPECT_EQ(accounts_.account(uid)->nickname, "Ana L");

  EXPECT_EQ(request("kavo.m.user.third.bind",
                    {{"type", Value("wx")}, {"countryCode", Value(kSdkCountry)}, {"accessToken", Value("wx-code")}})
                .code(),
            "(success)");
  Outcome info = request("kavo.m.user.third.bind.info", {{"types", Value("wx,line")}});
  EXPECT_EQ(info.result, Value::array({Value::dict({{"platform", Value("wx")},
                                                    {"nickName", Value("wx user")},
                                                    {"status", Value(true)}}),
                                       Value::dict({{"platform", Value("line")},
                                                    {"nickName", Value("Ana L")},
                                                    {"status", Value(true)}})}));
  EXPECT_EQ(request("kavo.m.user.third.unbind", {{"type", Value("line")}}).code(), "(success)");
  EXPECT_FALSE(accounts_.account(uid)->socialBindings.contains("line"));

  Outcome out;
  user().loginOut(out.success(), out.failure());
  ASSERT_TRUE(finish(out));
  Outcome wechat;
  social->loginByWechat(kSdkCountry, "wx-code", wechat.success(), wechat.failure());
  ASSERT_TRUE(finish(wechat));
  ASSERT_EQ(wechat.successes, 1) << wechat.describe();
  EXPECT_EQ(user().uid(), uid) << "the bound account signs in";
  EXPECT_EQ(accounts_.accounts().size(), 1u);
}

TEST_F(CloudAccountsSdkTest, CloudAppsAreListedAndUnboundForTheSignedInUser) {
  CloudAccount seeded;
  seeded.cloudApps = {{"c1", "Speaker"}, {"c2", "Assistant"}};
  const CloudAccount account = addEmailAccount(seeded);
  ASSERT_EQ(signInByEmail().successes, 1);

  Outcome listed = request("kavo.op.user.capp.list", {});
  EXPECT_EQ(listed.result, Value::array({Value::dict({{"cappId", Value("c1")}, {"name", Value("Speaker")}}),
                                         Value::dict({{"cappId", Value("c2")}, {"name", Value("Assistant")}})}));
  EXPECT_EQ(request("kavo.op.user.capp.unbind", {{"cappId", Value("c1")}, {"appUserId", Value(account.uid)}}).result,
            Value(true));
  EXPECT_EQ(request("kavo.op.user.capp.unbind", {{"cappId", Value("c1")}, {"appUserId", Value(account.uid)}}).result,
            Value(false));
  EXPECT_EQ(request("kavo.op.user.capp.list", {}).result.size(), 1u);
}

}  // namespace
}  // namespace vx::testing
