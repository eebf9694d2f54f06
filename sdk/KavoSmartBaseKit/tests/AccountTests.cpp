#include <regex>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "SessionTestSupport.h"
#include "VXLogMacro/VXLogMacro.h"

namespace {

class AccountTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    const vx::Value token = vx::Value::dict({{"pbKey", kTokenPublicKey}, {"token", "one-time-token"}});
    transport_.answer("kavo.m.user.username.token.get", token);
    transport_.answer("kavo.m.user.uid.token.create", token);
  }

  KavoSmartUser& user() { return *KavoSmartUser::sharedInstance(); }
  std::vector<std::string> apiNames() const {
    std::vector<std::string> out;
    for (const auto& call : transport_.calls()) out.push_back(call.apiName);
    return out;
  }

  // Records how an operation ended.
  struct Ending {
    int successes = 0;
    std::optional<vx::Error> error;
    VXUserSuccess success() {
      return [this] { ++successes; };
    }
    VXUserFailure failure() {
      return [this](const vx::Error& e) { error = e; };
    }
  };

  VXApiTestTransport transport_;
};

vx::Value sessionAnswer(const char* sid) { return vx::Value::dict({{"sid", sid}, {"ecode", "e"}, {"uid", "u"}}); }

// ---- Password flows: token, then the call; stored, then announced

TEST_F(AccountTest, PasswordFlowsSendTheTokenThenTheEncryptedPassword) {
  struct Case {
    const char* name;
    std::function<void(KavoSmartUser&, VXUserSuccess, VXUserFailure)> run;
    const char* tokenApi;
    const char* api;
    std::uint64_t source;
  };
  const Case cases[] = {
      {"phone", [](auto& u, auto s, auto f) { u.loginByPhone("86", "555", "pw", s, f); },
       "kavo.m.user.username.token.get", "kavo.m.user.mobile.passwd.login", 6},
      {"e-mail", [](auto& u, auto s, auto f) { u.loginByEmail("1", "a@x.test", "pw", s, f); },
       "kavo.m.user.username.token.get", "kavo.m.user.email.password.login", 6},
      {"e-mail registration with code", [](auto& u, auto s, auto f) { u.registerByEmail("1", "a@x.test", "pw", "c", s, f); },
       "kavo.m.user.username.token.get", "kavo.m.user.email.register", 7},
      {"e-mail registration", [](auto& u, auto s, auto f) { u.registerByEmail("1", "a@x.test", "pw", s, f); },
       "kavo.m.user.username.token.get", "kavo.m.user.email.register", 7},
      {"user name registration", [](auto& u, auto s, auto f) { u.registerWithUserName("ann", "EU", "49", "c", "pw", s, f); },
       "kavo.m.user.username.token.get", "kavo.m.user.username.register", 6},
      {"uid registration", [](auto& u, auto s, auto f) { u.registerByUid("u9", "pw", "1", s, f); },
       "kavo.m.user.uid.token.create", "kavo.m.user.uid.register", 8},
      {"uid login", [](auto& u, auto s, auto f) { u.loginByUid("u9", "pw", "1", s, f); },
       "kavo.m.user.uid.token.create", "kavo.m.user.uid.password.login", 8},
      {"uid login or registration", [](auto& u, auto s, auto f) { u.loginOrRegisterWithCountryCode("1", "u9", "pw", s, f); },
       "kavo.m.user.uid.token.create", "kavo.m.user.uid.password.login.reg", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KavoUser::clearUserInfo();
    VXApiTestTransport transport;
    const vx::Value token = vx::Value::dict({{"pbKey", kTokenPublicKey}, {"token", "one-time-token"}});
    transport.answer(c.tokenApi, token);
    transport.answer(c.api, sessionAnswer("flow-sid"));
    // The announcement comes after the session is stored.
    int loginsWithSession = 0;
    auto token2 = vx::NotificationCenter::defaultCenter().addObserver(kNotificationLoginSuccess, [&](const vx::Notification&) {
      if (KavoUser::isLogin()) ++loginsWithSession;
    });
    Ending end;
    c.run(user(), end.success(), end.failure());
    drain();
    EXPECT_EQ(end.successes, 1);
    EXPECT_FALSE(end.error);
    EXPECT_EQ(loginsWithSession, 1);
    ASSERT_EQ(transport.calls().size(), 2u);
    EXPECT_EQ(transport.calls()[0].apiName, c.tokenApi);
    const VXApiCall call = transport.calls()[1];
    EXPECT_EQ(call.apiName, c.api);
    EXPECT_EQ(call.postData.at("token"), vx::Value("one-time-token"));
    EXPECT_EQ(call.postData.at("ifencrypt"), vx::Value(1));
    EXPECT_TRUE(std::regex_match(call.postData.at("passwd").asString(), std::regex("[0-9a-f]{256}")))
        << "the digest encrypted under the 1024-bit key, as hex";
    EXPECT_EQ(KavoUser::sharedInstance()->source(), c.source);
  }
}

TEST_F(AccountTest, UserNameRegistrationUsesTheRegionServiceWithItsRegion) {
  transport_.answer("kavo.m.user.username.register", sessionAnswer("s"));
  user().registerWithUserName("ann", "AZ", "1", "c", "pw", nullptr, nullptr);
  drain();
  EXPECT_EQ(transport_.callsOf("kavo.m.user.username.token.get").at(0).postData.at("server"), vx::Value("AZ"));
  EXPECT_EQ(transport_.callsOf("kavo.m.user.username.register").at(0).postData.at("server"), vx::Value("AZ"));
}

TEST_F(AccountTest, LoginOrRegisterGivesTheResultOnlyInTheCreateHomeForm) {
  transport_.answer("kavo.m.user.uid.password.login.reg", sessionAnswer("s"));
  std::optional<vx::Value> result;
  user().loginOrRegisterByPhone("1", "u9", "pw", true, [&](const vx::Value& r) { result = r; }, nullptr);
  drain();
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["sid"], vx::Value("s"));
  EXPECT_EQ(transport_.callsOf("kavo.m.user.uid.password.login.reg").at(0).postData.at("createGroup"), vx::Value(true));
}

TEST_F(AccountTest, FailedTokenEndsTheFlowBeforeTheMainCall) {
  KavoUser::resetWithUserInfo(signedInAnswer("kept"), 6);
  const vx::Error refusal(kKavoSmartSDKErrorDomain, 2001, "no token");
  transport_.fail("kavo.m.user.username.token.get", refusal);
  Ending end;
  user().resetPasswordByEmail("1", "a@x.test", "new-pw", "c", end.success(), end.failure());
  drain();
  EXPECT_EQ(end.error, refusal);
  EXPECT_EQ(end.successes, 0);
  EXPECT_EQ(apiNames(), std::vector<std::string>{"kavo.m.user.username.token.get"});
  EXPECT_EQ(KavoUser::sharedInstance()->sid(), "kept");
}

TEST_F(AccountTest, PasswordResetsEndTheSession) {
  transport_.answer("kavo.m.user.email.password.reset", vx::Value(true));
  transport_.answer("kavo.m.user.mobile.passwd.reset", vx::Value(true));
  for (int byPhone = 0; byPhone < 2; ++byPhone) {
    KavoUser::resetWithUserInfo(signedInAnswer(), 6);
    NotificationCounter logout(kNotificationLogout);
    Ending end;
    if (byPhone) {
      user().resetPasswordByPhone("86", "555", "new-pw", "c", end.success(), end.failure());
    } else {
      user().resetPasswordByEmail("1", "a@x.test", "new-pw", "c", end.success(), end.failure());
    }
    drain();
    EXPECT_EQ(end.successes, 1);
    EXPECT_EQ(logout.count(), 1);
    EXPECT_FALSE(KavoUser::isLogin());
  }
  EXPECT_EQ(transport_.callsOf("kavo.m.user.email.password.reset").at(0).postData.at("emailCode"), vx::Value("c"));
}

TEST_F(AccountTest, GuestBindingKeepsTheSessionAndRefreshesTheProfile) {
  KavoUser::resetWithUserInfo(signedInAnswer("guest-sid"), 6);
  transport_.answer("kavo.m.user.guest.bind.username", vx::Value(true));
  transport_.answer("kavo.m.user.info.get", vx::Value::dict({{"username", "ann"}, {"userType", 1}}));
  Ending end;
  user().usernameBindingWithCountryCode("49", "ann", "c", "pw", end.success(), end.failure());
  drain();
  EXPECT_EQ(end.successes, 1);
  EXPECT_EQ(apiNames(), (std::vector<std::string>{"kavo.m.user.username.token.get", "kavo.m.user.guest.bind.username",
                                                  "kavo.m.user.info.get"}));
  EXPECT_EQ(transport_.calls()[0].postData.at("server"), vx::Value("EU")) << "the session's region";
  EXPECT_EQ(KavoUser::sharedInstance()->sid(), "guest-sid");
  EXPECT_EQ(KavoUser::sharedInstance()->username(), "ann");
}

// ---- Guest account

TEST_F(AccountTest, GuestRegistrationOnlyWhileSignedOut) {
  KavoUser::resetWithUserInfo(signedInAnswer("present"), 6);
  Ending refused;
  user().registerAnonymousWithCountryCode("49", "Guest", refused.success(), refused.failure());
  ASSERT_TRUE(refused.error) << "at once, without a round trip";
  EXPECT_EQ(refused.error->code(), kKavoSmartUserErrorAlreadyLoggedIn);
  EXPECT_EQ(refused.error->localizedDescription(), kKavoSmartUserAlreadyLoggedInMessage);
  EXPECT_TRUE(transport_.calls().empty());
  EXPECT_EQ(KavoUser::sharedInstance()->sid(), "present");

  KavoUser::clearUserInfo();
  transport_.answer("kavo.m.user.guest.register", sessionAnswer("guest"));
  NotificationCounter login(kNotificationLoginSuccess);
  Ending end;
  user().registerAnonymousWithCountryCode("49", "Guest", end.success(), end.failure());
  drain();
  EXPECT_EQ(end.successes, 1);
  EXPECT_EQ(login.count(), 1);
  EXPECT_EQ(transport_.callsOf("kavo.m.user.guest.register").at(0).postData,
            (vx::Dictionary{{"countryCode", vx::Value("49")},
                            {"nickName", vx::Value("Guest")},
                            {"options", vx::Value::dict({{"group", 1}})}}));
  EXPECT_EQ(KavoUser::sharedInstance()->source(), 6u);

  transport_.answer("kavo.m.user.apply.logout", vx::Value(true));
  user().deleteAnonymousAccountWithSuccess(nullptr, nullptr);
  drain();
  EXPECT_EQ(transport_.callsOf("kavo.m.user.apply.logout").at(0).postData,
            (vx::Dictionary{{"immediately", vx::Value("guest_only")}}));
  EXPECT_EQ(transport_.callsOf("kavo.m.user.apply.logout").at(0).version, "2.0");
  EXPECT_FALSE(KavoUser::isLogin());
}

// ---- Sign-out and cancellation

TEST_F(AccountTest, SignOutAndCancellation) {
  struct Case {
    const char* name;
    void (KavoSmartUser::*operation)(VXUserSuccess, VXUserFailure);
    const char* api;
  };
  const Case cases[] = {{"sign-out", &KavoSmartUser::loginOut, "kavo.m.user.loginout"},
                        {"cancellation", &KavoSmartUser::cancelAccount, "kavo.m.user.apply.logout"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Refused by the cloud: the session stays.
    KavoUser::resetWithUserInfo(signedInAnswer(), 6);
    {
      VXApiTestTransport transport;
      transport.fail(c.api, vx::Error(kKavoSmartSDKErrorDomain, 1500));
      Ending end;
      (user().*c.operation)(end.success(), end.failure());
      drain();
      EXPECT_TRUE(end.error);
      EXPECT_TRUE(KavoUser::isLogin());
    }
    // Accepted: cleared, then success.
    {
      VXApiTestTransport transport;
      transport.answer(c.api, vx::Value(true));
      NotificationCounter logout(kNotificationLogout);
      Ending end;
      (user().*c.operation)(end.success(), end.failure());
      drain();
      EXPECT_EQ(end.successes, 1);
      EXPECT_EQ(logout.count(), 1);
      EXPECT_FALSE(KavoUser::isLogin());
    }
    // Without a session: cleared at once, success on a later main-thread turn.
    {
      VXApiTestTransport transport;
      NotificationCounter logout(kNotificationLogout);
      Ending end;
      (user().*c.operation)(end.success(), end.failure());
      EXPECT_EQ(logout.count(), 1);
      EXPECT_EQ(end.successes, 0);
      drain();
      EXPECT_EQ(end.successes, 1);
      EXPECT_TRUE(transport.calls().empty());
    }
  }
}

// ---- Codes and bindings

TEST_F(AccountTest, BindingCodeNeedsTheCountryInTheWhitelist) {
  struct Case {
    const char* countryCode;
    bool sent;
  };
  const Case cases[] = {{"44", true}, {"8", true} /* inside "86" */, {"7", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.countryCode);
    VXApiTestTransport transport;
    transport.answer("kavo.m.user.mobile.sendcode.whitelist", vx::Value::dict({{"countryCodes", "86,1,44"}}));
    transport.answer("kavo.m.user.bind.mobile.sendcode", vx::Value(true));
    Ending end;
    user().sendBindVerifyCode(c.countryCode, "555", end.success(), end.failure());
    drain();
    EXPECT_EQ(transport.callsOf("kavo.m.user.bind.mobile.sendcode").size(), c.sent ? 1u : 0u);
    EXPECT_EQ(end.successes, c.sent ? 1 : 0);
    if (!c.sent) {
      ASSERT_TRUE(end.error);
      EXPECT_EQ(end.error->code(), kKavoSmartUserErrorNotInWhitelist);
      EXPECT_EQ(end.error->domain(), "");
    }
  }
}

TEST_F(AccountTest, RetiredCodeCallFailsAtOnce) {
  Ending end;
  user().sendVerifyCode("86", "555", 1, end.success(), end.failure());
  ASSERT_TRUE(end.error);
  EXPECT_EQ(end.error->code(), kKavoSmartUserErrorRetiredCall);
  EXPECT_EQ(end.error->domain(), kKavoSmartUserRetiredCallDomain);
  EXPECT_TRUE(transport_.calls().empty());
}

TEST_F(AccountTest, CallsTheFacadeMakesItself) {
  KavoUser::resetWithUserInfo(signedInAnswer(), 6);
  for (const char* api : {"kavo.m.user.timezone.update", "kavo.m.user.unit.temp.update", "kavo.m.user.bind.email",
                          "kavo.m.user.email.bind.code.send"}) {
    transport_.answer(api, vx::Value(true));
  }
  user().updateTimeZoneWithTimeZoneId("Europe/Berlin", nullptr, nullptr);
  user().updateTempUnitWithTempUnit(2, nullptr, nullptr);
  user().bindEmail("a@x.test", "49", "c", "sid-of-code", nullptr, nullptr);
  user().sendBindingVerificationCodeWithEmail("a@x.test", "49", nullptr, nullptr);
  drain();
  EXPECT_EQ(transport_.callsOf("kavo.m.user.timezone.update").at(0).postData,
            (vx::Dictionary{{"timezoneId", vx::Value("Europe/Berlin")}}));
  EXPECT_EQ(transport_.callsOf("kavo.m.user.unit.temp.update").at(0).postData, (vx::Dictionary{{"tempUnit", vx::Value(2)}}));
  EXPECT_EQ(transport_.callsOf("kavo.m.user.unit.temp.update").at(0).version, "2.0");
  EXPECT_EQ(transport_.callsOf("kavo.m.user.bind.email").at(0).postData,
            (vx::Dictionary{{"email", vx::Value("a@x.test")},
                            {"countryCode", vx::Value("49")},
                            {"code", vx::Value("c")},
                            {"sId", vx::Value("sid-of-code")}}));
  EXPECT_EQ(transport_.callsOf("kavo.m.user.email.bind.code.send").at(0).postData,
            (vx::Dictionary{{"countryCode", vx::Value("49")}, {"email", vx::Value("a@x.test")}}));
  EXPECT_EQ(user().timezoneId(), "Europe/Berlin");
  EXPECT_EQ(user().tempUnit(), 2);
  EXPECT_EQ(storedRecord(standard())->timezoneId, "Europe/Berlin");
}

TEST_F(AccountTest, TicketLoginStoresWithSourceEightAndAnnounces) {
  transport_.answer("kavo.m.user.sso.ticket.user.get", sessionAnswer("ticket-sid"));
  NotificationCounter login(kNotificationLoginSuccess);
  user().loginWithTicket("tk", nullptr, nullptr);
  drain();
  EXPECT_EQ(login.count(), 1);
  EXPECT_EQ(KavoUser::sharedInstance()->source(), 8u);
  EXPECT_EQ(transport_.callsOf("kavo.m.user.sso.ticket.user.get").at(0).postData,
            (vx::Dictionary{{"ticket", vx::Value("tk")}}));
}

TEST_F(AccountTest, QrLoginHandsTheResultOnAndStoresNothing) {
  transport_.answer("kavo.m.user.qr.token.login", sessionAnswer("qr-sid"));
  NotificationCounter login(kNotificationLoginSuccess);
  std::optional<vx::Value> result;
  user().loginByQRcode({{"token", vx::Value("qt")}, {"homeId", vx::Value("")}}, [&](const vx::Value& r) { result = r; },
                       nullptr);
  drain();
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["sid"], vx::Value("qr-sid"));
  EXPECT_FALSE(KavoUser::isLogin());
  EXPECT_EQ(login.count(), 0);
  EXPECT_EQ(transport_.callsOf("kavo.m.user.qr.token.login").at(0).postData, (vx::Dictionary{{"token", vx::Value("qt")}}));
}

TEST_F(AccountTest, RegionSwitchAnnouncesTheNewSession) {
  KavoUser::resetWithUserInfo(signedInAnswer(), 7);
  transport_.answer("kavo.m.user.area.select", sessionAnswer("moved"));
  NotificationCounter login(kNotificationLoginSuccess);
  NotificationCounter logout(kNotificationLogout);
  user().switchUserRegion("AZ", nullptr, nullptr);
  drain();
  EXPECT_EQ(logout.count(), 1);
  EXPECT_EQ(login.count(), 1);
  EXPECT_EQ(user().sid(), "moved");
}

// ---- Other services' accounts and the avatar

TEST_F(AccountTest, SocialLoginsGoThroughTheGenericCall) {
  Ending missing;
  user().loginByWechat("86", "code", missing.success(), missing.failure());
  drain();
  ASSERT_TRUE(missing.error) << "no social-login service installed";
  EXPECT_EQ(missing.error->code(), kVXApiRequestErrorNoCloudClient);

  struct Seen {
    std::optional<std::string> type, countryCode, accessToken;
    std::optional<vx::Dictionary> extraInfo;
  };
  std::vector<Seen> seen;
  KavoSmartUser::setSocialLoginCall([&](auto type, auto countryCode, auto accessToken, auto extraInfo, VXUserSuccess success,
                                        VXUserFailure) {
    seen.push_back({type, countryCode, accessToken, extraInfo});
    if (success) success();
  });
  user().loginByQQ("86", "open-1", "at", nullptr, nullptr);
  user().loginByWechat("86", "code", nullptr, nullptr);
  user().loginByFacebook("1", "fb-token", nullptr, nullptr);
  user().loginByTwitter("1", "key", "secret", nullptr, nullptr);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].type, "qq");
  EXPECT_EQ(seen[0].extraInfo, (vx::Dictionary{{"openid", vx::Value("open-1")}}));
  EXPECT_EQ(seen[1].type, "wx");
  EXPECT_EQ(seen[1].accessToken, "code");
  EXPECT_FALSE(seen[1].extraInfo);
  EXPECT_EQ(seen[2].type, "fb");
  EXPECT_EQ(seen[3].type, "tw");
  EXPECT_EQ(seen[3].accessToken, "key");
  EXPECT_EQ(seen[3].extraInfo, (vx::Dictionary{{"accessTokenSecret", vx::Value("secret")}}));
}

TEST_F(AccountTest, AvatarIsUploadedThenSet) {
  KavoUser::resetWithUserInfo(signedInAnswer(), 6);
  std::string uploadedName;
  KavoSmartUser::setUploadCall([&](std::string fileName, std::string biz, std::string type, vx::Bytes data,
                                   std::function<void(const std::string&)> success, VXUserFailure) {
    uploadedName = fileName;
    EXPECT_EQ(biz, "avatar");
    EXPECT_EQ(type, "image");
    EXPECT_EQ(data, vx::Bytes({0x89, 'P', 'N', 'G'}));
    success("/avatars/" + fileName);
  });
  transport_.answer("kavo.m.user.update", vx::Value("https://img.example.test/new.png"));
  Ending end;
  user().updateHeadIcon(vx::Bytes({0x89, 'P', 'N', 'G'}), end.success(), end.failure());
  drain();
  EXPECT_EQ(end.successes, 1);
  EXPECT_TRUE(std::regex_match(uploadedName, std::regex("[0-9A-F-]{36}\\.png")));
  EXPECT_EQ(transport_.callsOf("kavo.m.user.update").at(0).postData.at("headImg"), vx::Value(uploadedName));
  EXPECT_EQ(user().headIconUrl(), "https://img.example.test/new.png");
}

// ---- Reads, rules and service objects

TEST_F(AccountTest, AccountPropertiesReadTheSession) {
  EXPECT_FALSE(user().isLogin());
  EXPECT_FALSE(user().uid());
  EXPECT_TRUE(user().domain().empty());
  KavoUser::resetWithUserInfo(
      vx::Value::dict({{"sid", "s"}, {"uid", "u"}, {"headPic", "h"}, {"username", "n"}, {"mobile", "49-1"},
                       {"phoneCode", "49"}, {"userType", 8}, {"regFrom", 33},
                       {"domain", vx::Value::dict({{"regionCode", "AZ"}, {"mobileMqttsUrl", "mq.example.test"}})}}),
      6);
  EXPECT_TRUE(user().isLogin());
  EXPECT_EQ(user().headIconUrl(), "h");
  EXPECT_EQ(user().userName(), "n");
  EXPECT_EQ(user().phoneNumber(), "49-1");
  EXPECT_EQ(user().countryCode(), "49");
  EXPECT_EQ(user().regionCode(), "AZ");
  EXPECT_EQ(user().domain().at("mobileMqttsUrl"), vx::Value("mq.example.test"));
  EXPECT_EQ(user().userType(), 8);
  EXPECT_EQ(user().regFrom(), 8);
  EXPECT_EQ(user().mbHost(), "mq.example.test") << "the environment takes the session's hosts";
  EXPECT_EQ(user().getDefaultDomain().at("mobileMqttsUrl"), vx::Value("mq.example.test"));
}

TEST_F(AccountTest, RegFromIsTranslated) {
  const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 0}, {7, 7}, {8, 2}, {9, 2}, {10, 9}, {33, 8}, {36, 10}, {-1, 2}, {99, 2}};
  for (const auto& [stored, reported] : cases) EXPECT_EQ(KavoSmartUser::reportedRegFrom(stored), reported) << stored;
}

TEST_F(AccountTest, PasswordRules) {
  struct Case {
    const char* password;
    bool low, middle, high;
  };
  const Case cases[] = {
      {"abcdef", false, false, false},
      {"abc123", true, false, false},
      {"123456", false, false, false},
      {"abC12345", true, true, false},
      {"abC1234!", true, true, true},
      {"abC1234_", true, true, true},
      {"abC12345678901234567!", false, false, false},  // 21 characters
      {"", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    EXPECT_EQ(KavoSmartUser::isRegularLowPasswordFormat(std::string(c.password)), c.low);
    EXPECT_EQ(KavoSmartUser::isRegularMiddlePasswordFormat(std::string(c.password)), c.middle);
    EXPECT_EQ(KavoSmartUser::isRegularHighPasswordFormat(std::string(c.password)), c.high);
    for (std::int64_t type : {0, 1, 7}) {
      EXPECT_EQ(KavoSmartUser::checkPasswordFormat(std::string(c.password), type), c.low);
    }
    EXPECT_EQ(KavoSmartUser::checkPasswordFormat(std::string(c.password), 2), c.middle);
    EXPECT_EQ(KavoSmartUser::checkPasswordFormat(std::string(c.password), 3), c.high);
  }
  EXPECT_FALSE(KavoSmartUser::checkPasswordFormat(std::nullopt, 1));
  EXPECT_TRUE(KavoSmartUser::isRegularLowPasswordFormat(std::string("äbcdé1"))) << "counted in characters";
}

TEST_F(AccountTest, CancelRequestReplacesOnlyTheUserService) {
  auto userService = user().userService();
  auto regionService = user().regionService();
  EXPECT_EQ(user().userService(), userService) << "kept";
  user().cancelRequest();
  EXPECT_NE(user().userService(), userService);
  EXPECT_EQ(user().regionService(), regionService);
}

// ---- Secrets stay out of the log

TEST_F(AccountTest, NoSecretReachesTheLog) {
  KavoSmartSDK::sharedInstance()->setValue(vx::Value(true), "logToVXLogLibrary");
  std::vector<std::string> lines;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      std::string(kKavoSmartLogNotification), [&](const vx::Notification& n) {
        lines.push_back(n.userInfo.count("message") ? n.userInfo.at("message").asString() : "");
      });
  // A migration, a password login and the mark event all log.
  standard()->setObject(vx::Value(vx::Bytes{'{', '}'}), kDefaultKavoUserV3);
  transport_.answer("kavo.m.user.mobile.passwd.login",
                    vx::Value::dict({{"sid", "sid-secret"}, {"ecode", "ecode-secret"}, {"uid", "u"}}));
  transport_.answer("m.vorta.app.real.time.log", vx::Value(true));
  user().loginByPhone("86", "555", "password-secret", nullptr, nullptr);
  drain();
  user().userService()->uploadSDKMarkInfoWithMarkDic({{"kit", vx::Value("1.0")}}, nullptr, nullptr);
  drain();
  ASSERT_TRUE(user().isLogin());
  EXPECT_FALSE(lines.empty());
  for (const auto& line : lines) {
    for (const char* secret : {"sid-secret", "ecode-secret", "password-secret", "one-time-token"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

}  // namespace
