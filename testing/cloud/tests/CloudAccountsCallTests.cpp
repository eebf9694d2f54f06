// The account service's answers to single calls, without the network: the
// password token rules, codes, sessions, and what malformed post data gets.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "KavoSmartUtil/VXSDKCrypto.h"
#include "vx/sys/Clock.h"
#include "vx/testing/CloudAccounts.h"

namespace vx::testing {
namespace {

constexpr const char* kAccountsEmail = "ana@example.com";
constexpr const char* kAccountsPassword = "Sesame-42";
constexpr const char* kAccountsCountry = "49";

class CloudAccountsCallTest : public ::testing::Test {
 protected:
  void SetUp() override { Clock::setShared(clock_); }
  void TearDown() override { Clock::setShared(nullptr); }

  CloudAnswer call(std::string api, Value post = Value(), std::string sid = {}) {
    CloudCall c;
    c.api = std::move(api);
    c.version = "1.0";
    c.postData = std::move(post);
    c.sid = std::move(sid);
    return accounts_.answer(c);
  }

  // The post data of a password sign-in or check: a fresh token for
  // `tokenName` and the password sealed under the key it came with.
  Dictionary sealed(const std::string& password, const std::string& tokenName = kAccountsEmail,
                    const std::string& countryCode = kAccountsCountry, bool isUid = false) {
    CloudAnswer token = call("kavo.m.user.username.token.get",
                             Value::dict({{"username", Value(tokenName)},
                                          {"countryCode", Value(countryCode)},
                                          {"isUid", Value(isUid)}}));
    EXPECT_EQ(token.kind, CloudAnswer::Kind::Result) << token.errorCode << " " << token.errorMsg;
    const std::string pbKey = token.result["pbKey"].asString();
    EXPECT_EQ(pbKey.find("-----"), std::string::npos) << "the key travels as bare base64";
    auto passwd = vxsdk_hexRSAEncryptWithPublicKey(vxsdk_md5String(password), pbKey);
    EXPECT_TRUE(passwd);
    return Dictionary{{"passwd", Value(passwd.value_or(""))},
                      {"token", token.result["token"]},
                      {"ifencrypt", Value(1)}};
  }

  Value emailLogin(Dictionary password, Value options = Value()) {
    password["email"] = Value(kAccountsEmail);
    password["countryCode"] = Value(kAccountsCountry);
    if (!options.isNull()) password["options"] = std::move(options);
    return Value(std::move(password));
  }

  CloudAccount addEmailAccount(bool secondFactor = false) {
    CloudAccount account;
    account.email = kAccountsEmail;
    account.countryCode = kAccountsCountry;
    account.secondFactor = secondFactor;
    auto stored = accounts_.addAccount(account, kAccountsPassword);
    EXPECT_TRUE(stored);
    return stored.value_or(account);
  }

  // Signs the e-mail account in and answers its session id.
  std::string signIn() {
    CloudAnswer answer = call("kavo.m.user.email.password.login", emailLogin(sealed(kAccountsPassword)));
    EXPECT_EQ(answer.kind, CloudAnswer::Kind::Result) << answer.errorCode;
    return answer.result["sid"].asString();
  }

  CloudAnswer sendCode(const std::string& userName, std::int64_t codeType,
                       const std::string& countryCode = kAccountsCountry) {
    return call("kavo.m.user.username.code.get", Value::dict({{"username", Value(userName)},
                                                               {"countryCode", Value(countryCode)},
                                                               {"codeType", Value(codeType)}}));
  }

  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  CloudStandIn cloud_;
  CloudAccounts accounts_{cloud_};
};

std::string refusalOf(const CloudAnswer& answer) {
  return answer.kind == CloudAnswer::Kind::Error ? answer.errorCode : std::string("(success)");
}

TEST_F(CloudAccountsCallTest, PasswordTokenIsSpentByItsFirstUseAndHoldsOnlyForItsName) {
  const CloudAccount account = addEmailAccount();
  EXPECT_EQ(account.passwordDigest, vxsdk_md5String(kAccountsPassword));

  Dictionary first = sealed(kAccountsPassword);
  CloudAnswer signedIn = call("kavo.m.user.email.password.login", emailLogin(first));
  ASSERT_EQ(signedIn.kind, CloudAnswer::Kind::Result) << signedIn.errorCode;
  EXPECT_EQ(signedIn.result["uid"].asString(), account.uid);
  EXPECT_EQ(signedIn.result["extras"]["passwordSet"], Value(true));
  EXPECT_EQ(signedIn.result["domain"]["mobileApiUrl"].asString(), cloud_.apiBaseUrl());
  EXPECT_EQ(signedIn.result["domain"]["regionCode"].asString(), "EU");
  EXPECT_EQ(accounts_.account(account.uid)->sessions,
            std::vector<std::string>{signedIn.result["sid"].asString()});

  EXPECT_EQ(refusalOf(call("kavo.m.user.email.password.login", emailLogin(first))), kCloudAccountsTokenInvalidCode)
      << "a token opens one call";
  EXPECT_EQ(refusalOf(call("kavo.m.user.email.password.login",
                           emailLogin(sealed(kAccountsPassword, "bo@example.com")))),
            kCloudAccountsTokenInvalidCode)
      << "a token asked for another name";

  Dictionary wrong = sealed("Sesame-43");
  EXPECT_EQ(refusalOf(call("kavo.m.user.email.password.login", emailLogin(wrong))), kCloudAccountsWrongPasswordCode);
  EXPECT_EQ(refusalOf(call("kavo.m.user.email.password.login", emailLogin(wrong))), kCloudAccountsTokenInvalidCode)
      << "a wrong password spends the token too";

  // The plain password sealed instead of its digest is a wrong password.
  auto token = call("kavo.m.user.username.token.get",
                    Value::dict({{"username", Value(kAccountsEmail)}, {"countryCode", Value(kAccountsCountry)}}));
  const Dictionary plain{
      {"passwd",
       Value(vxsdk_hexRSAEncryptWithPublicKey(kAccountsPassword, token.result["pbKey"].asString()).value_or(""))},
      {"token", token.result["token"]},
      {"ifencrypt", Value(1)}};
  EXPECT_EQ(refusalOf(call("kavo.m.user.email.password.login", emailLogin(plain))), kCloudAccountsWrongPasswordCode);

  Dictionary late = sealed(kAccountsPassword);
  clock_->advance(std::chrono::seconds(301));
  EXPECT_EQ(refusalOf(call("kavo.m.user.email.password.login", emailLogin(late))), kCloudAccountsTokenInvalidCode)
      << "an expired token";

  EXPECT_EQ(refusalOf(call("kavo.m.user.email.password.login",
                           emailLogin(sealed(kAccountsPassword, "zed@example.com")))),
            kCloudAccountsTokenInvalidCode);
  Dictionary unknown = sealed(kAccountsPassword, "zed@example.com");
  Value unknownLogin = emailLogin(unknown);
  unknownLogin.set("email", Value("zed@example.com"));
  EXPECT_EQ(refusalOf(call("kavo.m.user.email.password.login", unknownLogin)), kCloudAccountsNotRegisteredCode);
}

TEST_F(CloudAccountsCallTest, SecondFactorRefusesThePasswordAloneAndTakesTheCodeItSent) {
  addEmailAccount(/*secondFactor=*/true);
  EXPECT_EQ(refusalOf(call("kavo.m.user.email.password.login", emailLogin(sealed(kAccountsPassword)))),
            kCloudAccountsSecondFactorCode);

  Dictionary request = sealed(kAccountsPassword);
  request["username"] = Value(kAccountsEmail);
  request["countryCode"] = Value(kAccountsCountry);
  CloudAnswer sent = call("kavo.m.user.username.mfa.code.get", Value(request));
  ASSERT_EQ(sent.kind, CloudAnswer::Kind::Result) << sent.errorCode;
  EXPECT_EQ(sent.result, Value::dict({{"email", Value(kAccountsEmail)}})) << "where the code went";
  const auto code = accounts_.lastCode(kAccountsEmail);
  ASSERT_TRUE(code);
  EXPECT_EQ(sent.result.description().find(*code), std::string::npos) << "the answer never carries the code";

  EXPECT_EQ(refusalOf(call("kavo.m.user.email.password.login",
                           emailLogin(sealed(kAccountsPassword), Value::dict({{"mfaCode", Value("000000x")}})))),
            kCloudAccountsWrongCodeCode);
  CloudAnswer signedIn = call("kavo.m.user.email.password.login",
                              emailLogin(sealed(kAccountsPassword), Value::dict({{"mfaCode", Value(*code)}})));
  EXPECT_EQ(signedIn.kind, CloudAnswer::Kind::Result) << signedIn.errorCode;
  EXPECT_EQ(signedIn.result["extras"]["setting"]["mfa"],
            Value::dict({{"appOpen", Value(true)}, {"personOpen", Value(true)}}));
  EXPECT_EQ(refusalOf(call("kavo.m.user.email.password.login",
                           emailLogin(sealed(kAccountsPassword), Value::dict({{"mfaCode", Value(*code)}})))),
            kCloudAccountsWrongCodeCode)
      << "the code signed in once";
}

TEST_F(CloudAccountsCallTest, CodeSendsFollowTheAccountState) {
  addEmailAccount();
  const struct {
    const char* what;
    std::string userName;
    std::int64_t codeType;
    std::string countryCode;
    std::string refusal;
  } cases[] = {
      {"sign-up of a registered address", kAccountsEmail, 1, kAccountsCountry, kCloudAccountsAlreadyRegisteredCode},
      {"sign-up of a new address", "new@example.com", 1, kAccountsCountry, "(success)"},
      {"code sign-in of an unknown address", "new@example.com", 2, kAccountsCountry, kCloudAccountsNotRegisteredCode},
      {"reset of an unknown number", "15550001111", 3, "1", kCloudAccountsNotRegisteredCode},
      {"reset of the account", kAccountsEmail, 3, kAccountsCountry, "(success)"},
      {"log-off code of the account", kAccountsEmail, 8, kAccountsCountry, "(success)"},
      {"change to a registered address", kAccountsEmail, 7, kAccountsCountry, kCloudAccountsAlreadyRegisteredCode},
      {"a country without SMS codes", "9001234567", 1, "7", kCloudAccountsSmsNotOfferedCode},
      {"a calling code nobody has", "9001234567", 1, "999", kCloudAccountsSmsNotOfferedCode},
      {"a code type the service does not know", "x@example.com", 42, kAccountsCountry, "(success)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusalOf(sendCode(c.userName, c.codeType, c.countryCode)), c.refusal) << c.what;
  }
  EXPECT_FALSE(accounts_.lastCode("9001234567")) << "nothing was sent where SMS are not offered";
}

TEST_F(CloudAccountsCallTest, CodesAreKeptPerPurposeUsedOnceAndExpire) {
  const std::string email = "new@example.com";
  auto verify = [&](const std::string& code, std::int64_t codeType) {
    return call("kavo.m.user.username.code.verify", Value::dict({{"username", Value(email)},
                                                                 {"countryCode", Value(kAccountsCountry)},
                                                                 {"code", Value(code)},
                                                                 {"codeType", Value(codeType)}}));
  };
  auto registerWith = [&](const std::string& code) {
    Dictionary post = sealed(kAccountsPassword, email);
    post["username"] = Value(email);
    post["countryCode"] = Value(kAccountsCountry);
    post["authCode"] = Value(code);
    return call("kavo.m.user.username.register", Value(std::move(post)));
  };

  ASSERT_EQ(refusalOf(sendCode(email, 1)), "(success)");
  const std::string first = accounts_.lastCode(email).value();
  EXPECT_EQ(first.size(), 6u);
  ASSERT_EQ(refusalOf(sendCode(email, 1)), "(success)");
  const std::string code = accounts_.lastCode("NEW@example.com").value();
  if (code != first) {
    EXPECT_EQ(verify(first, 1).result, Value(false)) << "a resend replaces the earlier code";
  }

  EXPECT_EQ(verify(code, 1).result, Value(true));
  EXPECT_EQ(verify(code, 1).result, Value(true)) << "checking a code does not use it up";
  EXPECT_EQ(verify(code, 3).result, Value(false)) << "a sign-up code is no reset code";

  CloudAnswer registered = registerWith(code);
  ASSERT_EQ(registered.kind, CloudAnswer::Kind::Result) << registered.errorCode;
  auto account = accounts_.findByUserName(email);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->passwordDigest, vxsdk_md5String(kAccountsPassword));
  EXPECT_EQ(account->userName, email);
  EXPECT_EQ(verify(code, 1).result, Value(false)) << "the sign-up used the code up";

  // Wrong tries make a code void; a late code has expired.
  ASSERT_EQ(refusalOf(sendCode(email, 2)), "(success)");
  const std::string signInCode = accounts_.lastCode(email).value();
  auto codeLogin = [&](const std::string& c) {
    return call("kavo.m.user.email.code.login", Value::dict({{"countryCode", Value(kAccountsCountry)},
                                                             {"email", Value(email)},
                                                             {"code", Value(c)}}));
  };
  const std::string wrong = signInCode == "123456" ? "654321" : "123456";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(refusalOf(codeLogin(wrong)), kCloudAccountsWrongCodeCode);
  EXPECT_EQ(refusalOf(codeLogin(signInCode)), kCloudAccountsWrongCodeCode) << "void after five wrong tries";

  ASSERT_EQ(refusalOf(sendCode(email, 2)), "(success)");
  clock_->advance(std::chrono::seconds(301));
  EXPECT_EQ(refusalOf(codeLogin(accounts_.lastCode(email).value())), kCloudAccountsCodeExpiredCode);

  ASSERT_EQ(refusalOf(sendCode(email, 2)), "(success)");
  const std::string fresh = accounts_.lastCode(email).value();
  EXPECT_EQ(codeLogin(fresh).kind, CloudAnswer::Kind::Result);
  EXPECT_EQ(refusalOf(codeLogin(fresh)), kCloudAccountsWrongCodeCode) << "a code signs in once";
}

TEST_F(CloudAccountsCallTest, PendingPhoneSignInBindsItsEmailThroughTheHeldSession) {
  CloudAccount phone;
  phone.mobile = "15550001111";
  phone.countryCode = "1";
  phone.extras = Dictionary{{"checkItems", Value::dict({{"need_email_bind", Value(true)}})}};
  const std::string uid = accounts_.addAccount(phone, kAccountsPassword)->uid;

  Dictionary login = sealed(kAccountsPassword, phone.mobile, "1");
  login["mobile"] = Value(phone.mobile);
  login["countryCode"] = Value("1");
  CloudAnswer held = call("kavo.m.user.mobile.passwd.login", Value(login));
  ASSERT_EQ(held.kind, CloudAnswer::Kind::Result) << held.errorCode;
  EXPECT_EQ(held.result["extras"]["checkItems"]["need_email_bind"], Value(true));
  EXPECT_EQ(held.result["mobile"].asString(), "1-15550001111");

  ASSERT_EQ(refusalOf(call("kavo.m.user.email.bind.code.send",
                           Value::dict({{"countryCode", Value("1")}, {"email", Value(kAccountsEmail)}}))),
            "(success)");
  Value bind = Value::dict({{"email", Value(kAccountsEmail)},
                            {"countryCode", Value("1")},
                            {"code", Value(accounts_.lastCode(kAccountsEmail).value())}});
  EXPECT_EQ(refusalOf(call("kavo.m.user.bind.email", bind)), kCloudStandInSessionInvalidCode)
      << "neither a session of the call nor a held one";
  bind.set("sId", held.result["sid"]);
  ASSERT_EQ(refusalOf(call("kavo.m.user.bind.email", bind)), "(success)");
  const auto bound = accounts_.account(uid);
  EXPECT_EQ(bound->email, kAccountsEmail);
  EXPECT_EQ(bound->userName, phone.mobile) << "the account keeps signing up name";
  EXPECT_EQ(bound->extras.at("checkItems")["need_email_bind"], Value(false));
  EXPECT_EQ(signIn().empty(), false) << "the bound address signs in with the account's password";
}

TEST_F(CloudAccountsCallTest, AccountCallsWantASessionTheServiceHandedOut) {
  addEmailAccount();
  const std::string live = signIn();
  ASSERT_FALSE(live.empty());
  const char* sessionCalls[] = {
      "kavo.m.user.info.get",          "kavo.m.user.apply.logout",     "kavo.m.user.qr.token.info",
      "kavo.m.user.qr.token.login",    "kavo.m.user.password.check",   "kavo.m.user.uid.passwd.set",
      "kavo.m.user.area.select",       "s.m.user.bind.mobile",         "s.m.user.mobile.check.code",
      "kavo.m.user.username.change",   "kavo.op.user.capp.list",       "kavo.op.user.capp.unbind",
      "kavo.m.user.third.bind",        "kavo.m.user.third.unbind",     "kavo.m.user.third.bind.info",
      "kavo.m.user.guest.bind.username", "kavo.m.notification.subscribe.all.info",
      "kavo.m.user.password.check.token.create",
  };
  // Well-formed post data, so that only the session decides.
  const Value post = Value::dict({{"token", Value("t")},
                                  {"homeId", Value("1")},
                                  {"passwd", Value("abcd")},
                                  {"ifencrypt", Value(1)},
                                  {"uid", Value("u1")},
                                  {"server", Value("EU")},
                                  {"countryCode", Value("49")},
                                  {"mobile", Value("15550001111")},
                                  {"username", Value("x@example.com")},
                                  {"code", Value("123456")},
                                  {"cappId", Value("c1")},
                                  {"appUserId", Value("u1")},
                                  {"type", Value("wx")},
                                  {"types", Value("wx")},
                                  {"accessToken", Value("a")}});
  for (const char* api : sessionCalls) {
    EXPECT_EQ(refusalOf(call(api, post)), kCloudStandInSessionInvalidCode) << api << " without a session";
    EXPECT_EQ(refusalOf(call(api, post, "someone-elses-sid")), kCloudStandInSessionInvalidCode) << api;
  }
  EXPECT_EQ(call("kavo.m.user.info.get", Value(), live).kind, CloudAnswer::Kind::Result);
}

TEST_F(CloudAccountsCallTest, MalformedPostDataGetsTheGatewaysParameterRefusals) {
  addEmailAccount();
  const std::string sid = signIn();
  const Dictionary password = sealed(kAccountsPassword);
  auto with = [](Dictionary base, std::initializer_list<std::pair<const std::string, Value>> changes) {
    for (const auto& [key, value] : changes) {
      if (value.isNull()) {
        base.erase(key);
      } else {
        base[key] = value;
      }
    }
    return Value(std::move(base));
  };
  const Dictionary login{{"email", Value(kAccountsEmail)},
                         {"countryCode", Value(kAccountsCountry)},
                         {"passwd", password.at("passwd")},
                         {"token", password.at("token")},
                         {"ifencrypt", Value(1)}};
  const Dictionary codeGet{{"username", Value(kAccountsEmail)}, {"countryCode", Value("49")}, {"codeType", Value(3)}};
  const struct {
    const char* what;
    const char* api;
    Value post;
    const char* refusal;
  } cases[] = {
      {"no post data", "kavo.m.user.email.password.login", Value(), kCloudStandInMissingParamCode},
      {"post data an array", "kavo.m.user.email.password.login", Value::array({Value(1)}),
       kCloudStandInIllegalParamCode},
      {"post data a text", "kavo.m.user.region.list", Value("countryCode=49"), kCloudStandInIllegalParamCode},
      {"no e-mail", "kavo.m.user.email.password.login", with(login, {{"email", Value()}}),
       kCloudStandInMissingParamCode},
      {"empty e-mail", "kavo.m.user.email.password.login", with(login, {{"email", Value("")}}),
       kCloudStandInMissingParamCode},
      {"e-mail a number", "kavo.m.user.email.password.login", with(login, {{"email", Value(1.5)}}),
       kCloudStandInIllegalParamCode},
      {"e-mail without @", "kavo.m.user.email.password.login", with(login, {{"email", Value("ana.example.com")}}),
       kCloudStandInIllegalParamCode},
      {"passwd not hex", "kavo.m.user.email.password.login", with(login, {{"passwd", Value("zz")}}),
       kCloudStandInIllegalParamCode},
      {"passwd odd length", "kavo.m.user.email.password.login", with(login, {{"passwd", Value("abc")}}),
       kCloudStandInIllegalParamCode},
      {"passwd an object", "kavo.m.user.email.password.login",
       with(login, {{"passwd", Value::dict({{"x", Value(1)}})}}), kCloudStandInIllegalParamCode},
      {"passwd huge", "kavo.m.user.email.password.login", with(login, {{"passwd", Value(std::string(100000, 'a'))}}),
       kCloudStandInIllegalParamCode},
      {"no token", "kavo.m.user.email.password.login", with(login, {{"token", Value()}}),
       kCloudStandInMissingParamCode},
      {"plain password", "kavo.m.user.email.password.login", with(login, {{"ifencrypt", Value(0)}}),
       kCloudStandInIllegalParamCode},
      {"no ifencrypt", "kavo.m.user.email.password.login", with(login, {{"ifencrypt", Value()}}),
       kCloudStandInMissingParamCode},
      {"options a list", "kavo.m.user.email.password.login", with(login, {{"options", Value::array({})}}),
       kCloudStandInIllegalParamCode},
      {"mfaCode a number inside options", "kavo.m.user.email.password.login",
       with(login, {{"options", Value::dict({{"mfaCode", Value(1.0)}})}}), kCloudStandInIllegalParamCode},
      {"mobile with letters", "kavo.m.user.mobile.passwd.login",
       with(login, {{"mobile", Value("15550abc")}, {"email", Value()}}), kCloudStandInIllegalParamCode},
      {"calling code with a plus", "kavo.m.user.mobile.passwd.login",
       with(login, {{"mobile", Value("15550001111")}, {"countryCode", Value("+1")}}), kCloudStandInIllegalParamCode},
      {"no code type", "kavo.m.user.username.code.get", with(codeGet, {{"codeType", Value()}}),
       kCloudStandInMissingParamCode},
      {"code type a word", "kavo.m.user.username.code.get", with(codeGet, {{"codeType", Value("reset")}}),
       kCloudStandInIllegalParamCode},
      {"code type huge", "kavo.m.user.username.code.get", with(codeGet, {{"codeType", Value("99999999999999999999")}}),
       kCloudStandInIllegalParamCode},
      {"user name with a NUL", "kavo.m.user.username.code.get",
       with(codeGet, {{"username", Value(std::string("ana\0@example.com", 16))}}), kCloudStandInIllegalParamCode},
      {"new password no digest", "kavo.m.user.email.password.reset",
       Value::dict(
           {{"email", Value(kAccountsEmail)}, {"emailCode", Value("1")}, {"newPasswd", Value(kAccountsPassword)}}),
       kCloudStandInIllegalParamCode},
      {"unknown region", "kavo.m.user.area.select", Value::dict({{"server", Value("MARS")}}),
       kCloudStandInIllegalParamCode},
      {"isUid a word", "kavo.m.user.username.token.get",
       Value::dict({{"username", Value("u1")}, {"isUid", Value("maybe")}}), kCloudStandInIllegalParamCode},
      {"home id a word", "kavo.m.user.qr.token.login", Value::dict({{"token", Value("t")}, {"homeId", Value("home")}}),
       kCloudStandInIllegalParamCode},
      {"log-off of an unknown kind", "kavo.m.user.apply.logout", Value::dict({{"immediately", Value("now")}}),
       kCloudStandInIllegalParamCode},
      {"guest-only log-off of a full account", "kavo.m.user.apply.logout",
       Value::dict({{"immediately", Value("guest_only")}}), kCloudStandInIllegalParamCode},
      {"another account's uid", "kavo.m.user.password.check.token.create", Value::dict({{"uid", Value("u1")}}),
       kCloudStandInIllegalParamCode},
      {"unbinding another user's app", "kavo.op.user.capp.unbind",
       Value::dict({{"cappId", Value("c1")}, {"appUserId", Value("u1")}}), kCloudStandInIllegalParamCode},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusalOf(call(c.api, c.post, sid)), c.refusal) << c.what;
  }
  ASSERT_TRUE(accounts_.findByUserName(kAccountsEmail)) << "a refused log-off leaves the account";
  EXPECT_EQ(accounts_.findByUserName(kAccountsEmail)->passwordDigest, vxsdk_md5String(kAccountsPassword));
}

TEST_F(CloudAccountsCallTest, AnyPostDataGetsAnAnswer) {
  // Every parameter name the service reads, each given every kind of value.
  const char* keys[] = {"username", "countryCode", "isUid", "server", "uid", "email", "passwd", "token",
                        "ifencrypt", "options", "mobile", "code", "authCode", "codeType", "nickName", "emailCode",
                        "newPasswd", "sId", "immediately", "homeId", "type", "accessToken", "extraInfo",
                        "types", "cappId", "appUserId", "userId", "accessTokenSecret"};
  const Value junk[] = {Value(),
                        Value(true),
                        Value(-1),
                        Value(1e300),
                        Value(""),
                        Value(std::string(5000, '9')),
                        Value("guest_only"),
                        Value("ana@example.com"),
                        Value(vx::Bytes{0, 1, 2}),
                        Value::array({Value(1), Value::dict({})}),
                        Value::dict({{"mfaCode", Value::array({})}, {"group", Value("x")}})};
  for (const auto& api : CloudAccounts::apiNames()) {
    for (const Value& value : junk) {
      // A live account and session each time: a junk call may log it off.
      if (!accounts_.findByUserName(kAccountsEmail)) addEmailAccount();
      const std::string sid = signIn();
      Dictionary post;
      for (const char* key : keys) post[key] = value;
      CloudAnswer answer = call(api, Value(post), sid);
      EXPECT_TRUE(answer.kind == CloudAnswer::Kind::Error || answer.kind == CloudAnswer::Kind::Result) << api;
      if (answer.kind == CloudAnswer::Kind::Error) {
        EXPECT_FALSE(answer.errorCode.empty()) << api;
      }
    }
  }
}

TEST_F(CloudAccountsCallTest, AccountsAndSessionsHoldUnderCallsFromManyThreads) {
  constexpr int kThreads = 4;
  constexpr int kAccountsEach = 5;
  std::atomic<int> signedUp{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kAccountsEach; ++i) {
        const std::string email = "user" + std::to_string(t) + "-" + std::to_string(i) + "@example.com";
        if (sendCode(email, 1).kind != CloudAnswer::Kind::Result) continue;
        Dictionary post = sealed(kAccountsPassword, email);
        post["username"] = Value(email);
        post["countryCode"] = Value(kAccountsCountry);
        post["authCode"] = Value(accounts_.lastCode(email).value_or(""));
        CloudAnswer answer = call("kavo.m.user.username.register", Value(std::move(post)));
        if (answer.kind == CloudAnswer::Kind::Result &&
            call("kavo.m.user.info.get", Value(), answer.result["sid"].asString()).kind == CloudAnswer::Kind::Result) {
          ++signedUp;
        }
      }
    });
  }
  // Readers meanwhile.
  for (int i = 0; i < 50; ++i) {
    for (const auto& account : accounts_.accounts()) EXPECT_TRUE(accounts_.account(account.uid));
    accounts_.lastCode("user0-0@example.com");
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(signedUp.load(), kThreads * kAccountsEach);
  EXPECT_EQ(accounts_.accounts().size(), static_cast<std::size_t>(kThreads * kAccountsEach));
}

}  // namespace
}  // namespace vx::testing
