#include <regex>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartBaseKit/VXUserService.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "../../../platform/crypto/tests/ForeignRsaKey.h"
#include "SessionTestSupport.h"
#include "vx/crypto/Hex.h"
#include "vx/crypto/Rsa.h"
#include "vx/runtime/Json.h"

namespace {

class UserServiceTest : public SessionTest {
 protected:
  std::shared_ptr<VXUserService> service_ = std::make_shared<VXUserService>();
  VXApiTestTransport transport_;

  // The one call made so far of `api`.
  VXApiCall onlyCall(const std::string& api) {
    auto calls = transport_.callsOf(api);
    EXPECT_EQ(calls.size(), 1u) << api;
    return calls.empty() ? VXApiCall{} : calls.front();
  }
};

vx::Dictionary options() { return {{"group", vx::Value(1)}}; }

// ---- What each call sends and what it stores

struct CallCase {
  const char* name;
  std::function<void(VXUserService&, std::function<void()> done)> invoke;
  const char* api;
  const char* version;
  vx::Dictionary post;
  const char* countryCode;  // set first, or null
  std::optional<std::uint64_t> storesSource;
};

TEST_F(UserServiceTest, CallsSendTheirApiVersionAndPostData) {
  auto fail = [](const vx::Error& e) { ADD_FAILURE() << e.description(); };
  auto result = [](std::function<void()> done) { return [done](const vx::Value&) { done(); }; };
  const CallCase cases[] = {
      {"user name code", [&](VXUserService& s, auto done) { s.sendVerifyCodeWithUserName("ann", std::string("EU"), "49", 3, done, fail); },
       "kavo.m.user.username.code.get", "3.0",
       {{"username", vx::Value("ann")}, {"countryCode", vx::Value("49")}, {"codeType", vx::Value(3)}, {"server", vx::Value("EU")}},
       "49", std::nullopt},
      {"user name code without region", [&](VXUserService& s, auto done) { s.sendVerifyCodeWithUserName("ann", std::nullopt, "49", 1, done, fail); },
       "kavo.m.user.username.code.get", "3.0",
       {{"username", vx::Value("ann")}, {"countryCode", vx::Value("49")}, {"codeType", vx::Value(1)}}, "49", std::nullopt},
      {"e-mail code login", [&](VXUserService& s, auto done) { s.loginWithEmail("a@x.test", "1", "123", done, fail); },
       "kavo.m.user.email.code.login", "3.0",
       {{"countryCode", vx::Value("1")}, {"email", vx::Value("a@x.test")}, {"code", vx::Value("123")}}, "1", 7},
      {"mobile code login", [&](VXUserService& s, auto done) { s.loginWithMobile("555", "86", "9", done, fail); },
       "kavo.m.user.mobile.code.login", "3.0",
       {{"countryCode", vx::Value("86")}, {"mobile", vx::Value("555")}, {"code", vx::Value("9")}}, "86", 6},
      {"user name registration", [&](VXUserService& s, auto done) { s.registerWithUserName("ann", std::string("AZ"), "1", "c", "ENC", "tk", result(done), fail); },
       "kavo.m.user.username.register", "3.0",
       {{"countryCode", vx::Value("1")}, {"username", vx::Value("ann")}, {"passwd", vx::Value("ENC")}, {"authCode", vx::Value("c")},
        {"token", vx::Value("tk")}, {"ifencrypt", vx::Value(1)}, {"server", vx::Value("AZ")}, {"options", vx::Value(options())}},
       "1", 6},
      {"phone code", [&](VXUserService& s, auto done) { s.getUserPhoneCode("44", "7", done, fail); },
       "kavo.m.user.mobile.sendcode", "1.0", {{"countryCode", vx::Value("44")}, {"mobile", vx::Value("7")}}, "44", std::nullopt},
      {"bind phone code", [&](VXUserService& s, auto done) { s.getBindUserPhoneCode("44", "7", done, fail); },
       "kavo.m.user.bind.mobile.sendcode", "1.0", {{"countryCode", vx::Value("44")}, {"mobile", vx::Value("7")}}, "44", std::nullopt},
      {"vas phone code", [&](VXUserService& s, auto done) { s.getBindUserPhoneForVasCode("44", "7", done, fail); },
       "kavo.m.user.vas.bind.mobile.sendcode", "1.0", {{"countryCode", vx::Value("44")}, {"mobile", vx::Value("7")}}, "44", std::nullopt},
      {"code sign-in", [&](VXUserService& s, auto done) { s.signIn("86", "555", "1", result(done), fail); },
       "kavo.m.user.code.login", "1.0",
       {{"countryCode", vx::Value("86")}, {"mobile", vx::Value("555")}, {"code", vx::Value("1")}, {"options", vx::Value(options())}}, "86", 6},
      {"phone registration sends the digest", [&](VXUserService& s, auto done) { s.registerByPhone("86", "555", "pw", "1", result(done), fail); },
       "kavo.m.user.mobile.register", "1.0",
       {{"countryCode", vx::Value("86")}, {"mobile", vx::Value("555")}, {"passwd", vx::Value(vxsdk_md5String("pw"))},
        {"code", vx::Value("1")}, {"options", vx::Value(options())}}, "86", 6},
      {"phone reset", [&](VXUserService& s, auto done) { s.resetPasswordByPhone("86", "555", "1", "new", done, fail); },
       "kavo.m.user.mobile.passwd.reset", "1.0",
       {{"mobile", vx::Value("555")}, {"countryCode", vx::Value("86")}, {"code", vx::Value("1")}, {"newPasswd", vx::Value(vxsdk_md5String("new"))}},
       "86", std::nullopt},
      {"e-mail registration with code", [&](VXUserService& s, auto done) { s.registerByEmail("1", "a@x.test", "ENC", "c", "tk", result(done), fail); },
       "kavo.m.user.email.register", "2.0",
       {{"authCode", vx::Value("c")}, {"countryCode", vx::Value("1")}, {"email", vx::Value("a@x.test")}, {"passwd", vx::Value("ENC")},
        {"token", vx::Value("tk")}, {"ifencrypt", vx::Value(1)}, {"options", vx::Value(options())}}, "1", 7},
      {"e-mail registration", [&](VXUserService& s, auto done) { s.registerByEmail("1", "a@x.test", "ENC", "tk", result(done), fail); },
       "kavo.m.user.email.register", "1.0",
       {{"countryCode", vx::Value("1")}, {"email", vx::Value("a@x.test")}, {"passwd", vx::Value("ENC")}, {"token", vx::Value("tk")},
        {"ifencrypt", vx::Value(1)}, {"options", vx::Value(options())}}, "1", 7},
      {"e-mail code", [&](VXUserService& s, auto done) { s.getUserCodeByEmail("1", "a@x.test", done, fail); },
       "kavo.m.user.email.code.send", "1.0",
       {{"email", vx::Value("a@x.test")}, {"title", vx::Value("Smart")}, {"countryCode", vx::Value("1")}}, "1", std::nullopt},
      {"e-mail auth code", [&](VXUserService& s, auto done) { s.getUserAuthCodeByEmail("1", "a@x.test", done, fail); },
       "kavo.m.user.email.auth.code", "1.0", {{"email", vx::Value("a@x.test")}, {"countryCode", vx::Value("1")}}, "1", std::nullopt},
      {"e-mail reset", [&](VXUserService& s, auto done) { s.resetPasswordByEmail("1", "a@x.test", "c", "new", done, fail); },
       "kavo.m.user.email.password.reset", "1.0",
       {{"email", vx::Value("a@x.test")}, {"emailCode", vx::Value("c")}, {"newPasswd", vx::Value(vxsdk_md5String("new"))},
        {"countryCode", vx::Value("1")}}, "1", std::nullopt},
      {"uid registration", [&](VXUserService& s, auto done) { s.registerByUid("u9", "ENC", "1", "tk", result(done), fail); },
       "kavo.m.user.uid.register", "1.0",
       {{"countryCode", vx::Value("1")}, {"uid", vx::Value("u9")}, {"passwd", vx::Value("ENC")}, {"token", vx::Value("tk")},
        {"ifencrypt", vx::Value(1)}, {"options", vx::Value(options())}}, "1", 8},
      {"uid login", [&](VXUserService& s, auto done) { s.signInByUid("u9", "ENC", "1", "tk", result(done), fail); },
       "kavo.m.user.uid.password.login", "1.0",
       {{"countryCode", vx::Value("1")}, {"uid", vx::Value("u9")}, {"passwd", vx::Value("ENC")}, {"token", vx::Value("tk")},
        {"ifencrypt", vx::Value(1)}, {"options", vx::Value(options())}}, "1", 8},
      {"uid login or registration", [&](VXUserService& s, auto done) { s.loginRegisterByPhone("1", "u9", "ENC", "tk", true, result(done), fail); },
       "kavo.m.user.uid.password.login.reg", "1.0",
       {{"countryCode", vx::Value("1")}, {"uid", vx::Value("u9")}, {"passwd", vx::Value("ENC")}, {"token", vx::Value("tk")},
        {"ifencrypt", vx::Value(1)}, {"createGroup", vx::Value(true)}, {"options", vx::Value(options())}}, "1", 6},
      {"phone password login", [&](VXUserService& s, auto done) { s.signInByPasswd("86", "555", "ENC", "tk", result(done), fail); },
       "kavo.m.user.mobile.passwd.login", "3.0",
       {{"countryCode", vx::Value("86")}, {"mobile", vx::Value("555")}, {"passwd", vx::Value("ENC")}, {"token", vx::Value("tk")},
        {"ifencrypt", vx::Value(1)}, {"options", vx::Value(options())}}, "86", 6},
      {"e-mail password login", [&](VXUserService& s, auto done) { s.signInEmailByEmail("1", "a@x.test", "ENC", "tk", result(done), fail); },
       "kavo.m.user.email.password.login", "3.0",
       {{"email", vx::Value("a@x.test")}, {"passwd", vx::Value("ENC")}, {"token", vx::Value("tk")}, {"ifencrypt", vx::Value(1)},
        {"countryCode", vx::Value("1")}, {"options", vx::Value(options())}}, "1", 6},
      {"sign-out", [&](VXUserService& s, auto done) { s.signOut(done, fail); }, "kavo.m.user.loginout", "1.0", {}, nullptr, std::nullopt},
      {"cancellation", [&](VXUserService& s, auto done) { s.disableUser(done, fail); }, "kavo.m.user.apply.logout", "1.0", {}, nullptr, std::nullopt},
      {"data upgrade", [&](VXUserService& s, auto done) { s.upgradeVersion(done, fail); },
       "kavo.m.user.data.upgrade", "1.0", {{"dataVersion", vx::Value(1)}}, nullptr, std::nullopt},
      {"server time", [&](VXUserService& s, auto done) { s.getServiceTimerWithSuccess(result(done), [] { ADD_FAILURE(); }); },
       "kavo.p.time.get", "1.0", {}, nullptr, std::nullopt},
      {"QR login without home", [&](VXUserService& s, auto done) { s.loginByQRcode("qt", "", result(done), fail); },
       "kavo.m.user.qr.token.login", "2.0", {{"token", vx::Value("qt")}}, nullptr, std::nullopt},
      {"QR login with home", [&](VXUserService& s, auto done) { s.loginByQRcode("qt", "h1", result(done), fail); },
       "kavo.m.user.qr.token.login", "2.0", {{"token", vx::Value("qt")}, {"homeId", vx::Value("h1")}}, nullptr, std::nullopt},
      {"QR user info", [&](VXUserService& s, auto done) { s.userInfoByToken("qt", result(done), fail); },
       "kavo.m.user.qr.token.info", "1.0", {{"token", vx::Value("qt")}}, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KavoUser::resetForTesting();
    standard()->removeObjectForKey(kDefaultKavoUserV4);
    VXApiTestTransport transport;
    transport.answer(c.api, vx::Value::dict({{"sid", "fresh-sid"}, {"uid", "fresh"}}));
    VXAppEnvConfig::sharedInstance()->setCountryCode("old");
    bool done = false;
    c.invoke(*service_, [&] { done = true; });
    EXPECT_EQ(VXAppEnvConfig::sharedInstance()->countryCode(), c.countryCode ? c.countryCode : "old");
    drain();
    EXPECT_TRUE(done);
    ASSERT_EQ(transport.calls().size(), 1u);
    const VXApiCall call = transport.calls().front();
    EXPECT_EQ(call.apiName, c.api);
    EXPECT_EQ(call.version, c.version);
    EXPECT_EQ(call.postData, c.post);
    if (c.storesSource) {
      ASSERT_TRUE(KavoUser::isLogin());
      EXPECT_EQ(KavoUser::sharedInstance()->sid(), "fresh-sid");
      EXPECT_EQ(KavoUser::sharedInstance()->source(), *c.storesSource);
    } else {
      EXPECT_FALSE(KavoUser::isLogin()) << "this call stores no session";
    }
  }
}

TEST_F(UserServiceTest, FailedLoginStoresNothingAndPassesTheErrorOn) {
  KavoUser::resetWithUserInfo(signedInAnswer("kept"), 6);
  const vx::Error refusal(kKavoSmartSDKErrorDomain, 2999, "wrong code");
  transport_.fail("kavo.m.user.code.login", refusal);
  std::optional<vx::Error> got;
  service_->signIn("86", "555", "1", [](const vx::Value&) { ADD_FAILURE(); }, [&](const vx::Error& e) { got = e; });
  drain();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, refusal);
  EXPECT_EQ(got->localizedDescription(), "wrong code");
  EXPECT_EQ(KavoUser::sharedInstance()->sid(), "kept");
}

TEST_F(UserServiceTest, ServerTimeFailureCarriesNoValue) {
  transport_.fail("kavo.p.time.get", vx::Error("x", 1));
  int failures = 0;
  service_->getServiceTimerWithSuccess([](const vx::Value&) { ADD_FAILURE(); }, [&] { ++failures; });
  drain();
  EXPECT_EQ(failures, 1);
}

// ---- Password tokens

// The cloud's side of a password token: its one-time key pair (a throw-away
// 1024-bit key) and what it reads back from the text the phone sent.
class PasswordTokenTest : public UserServiceTest {
 protected:
  static constexpr const char* kPrivatePem = vx::crypto::testkeys::kForeignPrivatePem;
  static constexpr const char* kPublicPem = vx::crypto::testkeys::kForeignPublicPem;
  // The uid token's text for "secret pw" under that key: the digest
  // "7124c008ca67e047512f8120c47bb854" raised to the public exponent modulo
  // the key's modulus, worked out as bare numbers outside any crypto library.
  static constexpr const char* kUnpaddedSecretPw =
      "9707c767af5eb45b6c326660351d3703b64a095c4531d9349178a95d28e509262c815556b625960ae04f7522edb0c7cd"
      "16fd8089f506023c9be1fe27707f569dcc934a14ed1a7db33775bdc8123ffba571d880e7f3dfc4525595630f4c091fba"
      "591c1f1701a2d129c51a62184d8178239150ad1d2f510f5fd849e34a68ce1a77";

  // The block the cloud gets back from the hex text with its private key,
  // or none when it does not open that way.
  static std::optional<std::string> opened(const std::string& hex, vx::crypto::RsaPadding padding) {
    auto key = vx::crypto::RsaPrivateKey::fromPem(kPrivatePem);
    auto sealed = vx::crypto::hexDecode(hex);
    if (!key.ok() || !sealed.ok()) return std::nullopt;
    auto block = key.value().decrypt(sealed.value(), padding);
    if (!block.ok()) return std::nullopt;
    return std::string(block.value().begin(), block.value().end());
  }
};

// The user-name token's cloud reads the padded form; the uid token's cloud
// reads only the unpadded one.
TEST_F(PasswordTokenTest, EachTokenSealsTheDigestInTheFormItsCloudReads) {
  transport_.answer("kavo.m.user.username.token.get", vx::Value::dict({{"pbKey", kPublicPem}, {"token", "t-1"}}));
  transport_.answer("kavo.m.user.uid.token.create", vx::Value::dict({{"pbKey", kPublicPem}, {"token", "t-2"}}));
  std::vector<std::tuple<std::string, std::string, std::string>> got;
  auto collect = [&](const std::string& enc, const std::string& key, const std::string& token) {
    got.emplace_back(enc, key, token);
  };
  auto fail = [](const vx::Error& e) { ADD_FAILURE() << e.description(); };
  service_->getUserNameToken("ann", std::string(""), "49", "secret pw", collect, fail);
  service_->getUidToken("1", "u9", "secret pw", collect, fail);
  drain();

  ASSERT_EQ(got.size(), 2u);
  const std::string digest = vxsdk_md5String("secret pw");
  const auto& [userNameText, userNameKey, userNameToken] = got[0];
  const auto& [uidText, uidKey, uidToken] = got[1];
  EXPECT_EQ(opened(userNameText, vx::crypto::RsaPadding::Pkcs1v15), digest);
  EXPECT_EQ(uidText, kUnpaddedSecretPw) << "one block, the digest text as a number, lower-case hex";
  EXPECT_EQ(opened(uidText, vx::crypto::RsaPadding::None), std::string(128 - digest.size(), '\0') + digest);
  EXPECT_FALSE(opened(uidText, vx::crypto::RsaPadding::Pkcs1v15)) << "not the padded form";
  EXPECT_EQ(userNameKey, kPublicPem);
  EXPECT_EQ(uidKey, kPublicPem);
  EXPECT_EQ(userNameToken, "t-1");
  EXPECT_EQ(uidToken, "t-2");

  EXPECT_EQ(onlyCall("kavo.m.user.username.token.get").postData,
            (vx::Dictionary{{"username", vx::Value("ann")}, {"countryCode", vx::Value("49")}, {"isUid", vx::Value(false)}}))
      << "an empty region sends no server";
  EXPECT_EQ(onlyCall("kavo.m.user.uid.token.create").postData,
            (vx::Dictionary{{"uid", vx::Value("u9")}, {"countryCode", vx::Value("1")}}));
}

TEST_F(PasswordTokenTest, PaddedFormNeverRepeats) {
  transport_.answer("kavo.m.user.username.token.get", vx::Value::dict({{"pbKey", kPublicPem}, {"token", "t"}}));
  std::vector<std::string> texts;
  for (int i = 0; i < 2; ++i) {
    service_->getUserNameToken(
        "ann", std::nullopt, "49", "secret pw",
        [&](const std::string& enc, const std::string&, const std::string&) { texts.push_back(enc); },
        [](const vx::Error& e) { ADD_FAILURE() << e.description(); });
  }
  drain();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0], texts[1]) << "the same password never encrypts alike";
}

TEST_F(PasswordTokenTest, UnusableKeyOrFailedTokenEndsWithAnError) {
  transport_.answer("kavo.m.user.username.token.get", vx::Value::dict({{"pbKey", "not a key"}, {"token", "t"}}));
  transport_.fail("kavo.m.user.uid.token.create", vx::Error(kKavoSmartSDKErrorDomain, 1506, "busy"));
  std::vector<vx::Error> errors;
  auto never = [](const std::string&, const std::string&, const std::string&) { ADD_FAILURE(); };
  service_->getUserNameToken("ann", std::string("EU"), "49", "pw", never, [&](const vx::Error& e) { errors.push_back(e); });
  service_->getUidToken("1", "u9", "pw", never, [&](const vx::Error& e) { errors.push_back(e); });
  drain();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].code(), kVXUserErrorPasswordNotEncrypted);
  EXPECT_EQ(errors[1].code(), 1506);
  EXPECT_EQ(onlyCall("kavo.m.user.username.token.get").postData.at("server"), vx::Value("EU"));
}

// ---- Results turned into what callers need

TEST_F(UserServiceTest, RegionListMarksTheDefaultAndMovesTheLastMatchFirst) {
  struct Case {
    const char* name;
    vx::Value result;
    std::vector<std::pair<std::string, bool>> regions;  // region, isDefault
  };
  auto server = [](const char* name, const char* region) { return vx::Value::dict({{"name", name}, {"server", region}}); };
  const Case cases[] = {
      {"one default", vx::Value::dict({{"servers", vx::Value::array({server("China", "AY"), server("Europe", "EU")})}, {"defaultServer", "EU"}}),
       {{"EU", true}, {"AY", false}}},
      {"two defaults", vx::Value::dict({{"servers", vx::Value::array({server("A", "EU"), server("B", "AY"), server("C", "EU")})}, {"defaultServer", "EU"}}),
       {{"EU", true}, {"EU", true}, {"AY", false}}},
      {"no match keeps the order", vx::Value::dict({{"servers", vx::Value::array({server("A", "AY"), server("B", "AZ")})}, {"defaultServer", "IN"}}),
       {{"AY", false}, {"AZ", false}}},
      {"no default", vx::Value::dict({{"servers", vx::Value::array({server("A", "AY")})}}), {}},
      {"no servers", vx::Value::dict({{"defaultServer", "EU"}}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXApiTestTransport transport;
    transport.answer("kavo.m.user.region.list", c.result);
    std::optional<std::vector<VXRegionModel>> got;
    service_->regionListWithCountryCode("49", [&](const std::vector<VXRegionModel>& r) { got = r; }, nullptr);
    drain();
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), c.regions.size());
    for (std::size_t i = 0; i < c.regions.size(); ++i) {
      EXPECT_EQ((*got)[i].region, c.regions[i].first) << i;
      EXPECT_EQ((*got)[i].isDefault, c.regions[i].second) << i;
    }
  }
  // In the two-defaults case the later entry "C" is first.
  VXApiTestTransport transport;
  transport.answer("kavo.m.user.region.list", cases[1].result);
  std::vector<VXRegionModel> got;
  service_->regionListWithCountryCode("49", [&](const std::vector<VXRegionModel>& r) { got = r; }, nullptr);
  drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].name, "C");
  EXPECT_EQ(got[1].name, "A");
}

TEST_F(UserServiceTest, RegionSwitchReplacesTheSessionKeepingSourceAndCountry) {
  KavoUser::resetWithUserInfo(signedInAnswer("old-sid"), 8);
  VXAppEnvConfig::sharedInstance()->setCountryCode("49");
  transport_.answer("kavo.m.user.area.select", vx::Value::dict({{"sid", "new-sid"}}));
  NotificationCounter logout(kNotificationLogout);
  bool done = false;
  service_->switchUserRegion("AZ", [&] { done = true; }, nullptr);
  drain();
  EXPECT_TRUE(done);
  EXPECT_EQ(onlyCall("kavo.m.user.area.select").postData, (vx::Dictionary{{"server", vx::Value("AZ")}}));
  EXPECT_EQ(logout.count(), 1);
  EXPECT_EQ(KavoUser::sharedInstance()->sid(), "new-sid");
  EXPECT_EQ(KavoUser::sharedInstance()->source(), 8u);
  EXPECT_EQ(VXAppEnvConfig::sharedInstance()->countryCode(), "49");

  transport_.fail("kavo.m.user.area.select", vx::Error("x", 1));
  service_->switchUserRegion("EU", nullptr, [](const vx::Error&) {});
  drain();
  EXPECT_EQ(KavoUser::sharedInstance()->sid(), "new-sid") << "a failed switch keeps the session";
}

TEST_F(UserServiceTest, ProfileCallsUpdateAndStoreTheSession) {
  KavoUser::resetWithUserInfo(signedInAnswer(), 6);
  transport_.answer("kavo.m.user.update", vx::Value("https://img.example.test/a.png"));
  transport_.answer("s.m.user.bind.mobile", vx::Value(true));
  transport_.answer("kavo.m.user.data.upgrade", vx::Value(true));
  NotificationCounter updated(kZDNotificationUpdateUserInfo);

  service_->userUpdate("Neo", nullptr, nullptr);
  service_->updateHeadIcon("avatar/2024/me.png", nullptr, nullptr);
  service_->updateHeadIcon("plain.png", nullptr, nullptr);
  service_->mobileBinding("49", "1701", "c", nullptr, nullptr);
  service_->upgradeVersion(nullptr, nullptr);
  drain();

  auto calls = transport_.callsOf("kavo.m.user.update");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].postData, (vx::Dictionary{{"nickname", vx::Value("Neo")}}));
  EXPECT_EQ(calls[1].postData, (vx::Dictionary{{"nickname", vx::Value("Ann")}, {"headImg", vx::Value("me.png")}}))
      << "the nickname stored when the call was made, the file name only";
  EXPECT_EQ(calls[2].postData.at("headImg"), vx::Value("plain.png"));
  EXPECT_EQ(updated.count(), 1);

  const KavoUserInfo info = KavoUser::sharedInstance()->info();
  EXPECT_EQ(info.nickname, "Neo");
  EXPECT_EQ(info.headPic, "https://img.example.test/a.png");
  EXPECT_EQ(info.phoneCode, "49");
  EXPECT_EQ(info.mobile, "49-1701");
  EXPECT_EQ(info.dataVersion, 1);
  EXPECT_EQ(storedRecord(standard()), info);
}

TEST_F(UserServiceTest, UserInfoRefreshReplacesTheProfileAndKeepsTheSession) {
  KavoUser::resetWithUserInfo(signedInAnswer("keep-sid"), 6);
  transport_.answer("kavo.m.user.info.get", vx::Value::dict({{"nickname", "Zed"}, {"sid", "ignored"}}));
  service_->updateUserInfo(nullptr, nullptr);
  drain();
  EXPECT_EQ(KavoUser::sharedInstance()->nickname(), "Zed");
  EXPECT_EQ(KavoUser::sharedInstance()->sid(), "keep-sid");
  EXPECT_FALSE(KavoUser::sharedInstance()->domain());
}

TEST_F(UserServiceTest, WhitelistAndCodeCheckResults) {
  transport_.answer("kavo.m.user.mobile.sendcode.whitelist", vx::Value::dict({{"countryCodes", "86,1,44"}}));
  transport_.answer("kavo.m.user.username.code.verify", vx::Value(true));
  vx::Value whitelist;
  std::optional<bool> verified;
  service_->getWhiteListWithSuccess([&](const vx::Value& v) { whitelist = v; }, nullptr);
  service_->checkCodeWithUserName("ann", std::nullopt, "1", "c", 2, [&](bool ok) { verified = ok; }, nullptr);
  drain();
  EXPECT_EQ(whitelist, vx::Value("86,1,44"));
  EXPECT_EQ(verified, true);
  EXPECT_EQ(onlyCall("kavo.m.user.username.code.verify").postData.count("server"), 0u);

  VXApiTestTransport other;
  other.answer("kavo.m.user.mobile.sendcode.whitelist", vx::Value::array({1}));
  std::optional<vx::Error> error;
  service_->getWhiteListWithSuccess([](const vx::Value&) { ADD_FAILURE(); }, [&](const vx::Error& e) { error = e; });
  drain();
  ASSERT_TRUE(error) << "an answer that is no dictionary ends the call";
  EXPECT_EQ(error->code(), kVXUserErrorUnexpectedAnswer);
}

TEST_F(UserServiceTest, MarkEventTravelsOnTheLogChannel) {
  clock_->setWallTime(vx::Date{1700000000.5});
  transport_.answer("m.vorta.app.real.time.log", vx::Value(true));
  bool done = false;
  service_->uploadSDKMarkInfoWithMarkDic({{"home", vx::Value("1.0")}}, [&] { done = true; }, nullptr);
  drain();
  EXPECT_TRUE(done);
  const VXApiCall call = onlyCall("m.vorta.app.real.time.log");
  EXPECT_TRUE(call.postEncrypt);
  EXPECT_EQ(call.version, "1.0");
  auto events = vx::parseJson(call.postData.at("data").asString());
  ASSERT_TRUE(events);
  ASSERT_EQ(events.value().asArray().size(), 1u);
  const vx::Value& event = events.value()[0];
  EXPECT_EQ(event["eventTag"], vx::Value("43bf56e76a062b460aaddcb92a562591"));
  EXPECT_EQ(event["event"], vx::Value("Event"));
  EXPECT_EQ(event["timestamp"], vx::Value(std::int64_t{1700000000500}));
  EXPECT_EQ(event["attributes"], vx::Value::dict({{"home", "1.0"}}));
  EXPECT_EQ(event["infos"], vx::Value::dict({{"env", "Release"}, {"utc", "2023-11-14 22:13:20"}}));
  EXPECT_TRUE(std::regex_match(event["eventID"].asString(), std::regex("eid-1700000000-[A-Za-z0-9]{4}")));
}

TEST_F(UserServiceTest, LocalHelpers) {
  EXPECT_EQ(VXUserService::utcStr(0), "1970-01-01 00:00:00");
  EXPECT_EQ(VXUserService::utcStr(86400999), "1970-01-02 00:00:00");
  clock_->setWallTime(vx::Date{42});
  EXPECT_TRUE(std::regex_match(vx_apm_identifierWithStr(std::nullopt), std::regex("eid-42-[A-Za-z0-9]{4}")));
  EXPECT_TRUE(std::regex_match(vx_apm_identifierWithStr(std::string("x")), std::regex("eid-x-42-[A-Za-z0-9]{4}")));
  EXPECT_EQ(vx_randomStringWithSet("a", 3), "aaa");
  EXPECT_EQ(vx_randomStringWithSet("", 3), "");

  EXPECT_FALSE(VXUserService::checkVersionUpgrade());
  KavoUser::resetWithUserInfo(vx::Value::dict({{"sid", "s"}, {"dataVersion", 0}}), 6);
  EXPECT_TRUE(VXUserService::checkVersionUpgrade());
  KavoUser::resetWithUserInfo(vx::Value::dict({{"sid", "s"}, {"dataVersion", 1}}), 6);
  EXPECT_FALSE(VXUserService::checkVersionUpgrade());
}

}  // namespace
