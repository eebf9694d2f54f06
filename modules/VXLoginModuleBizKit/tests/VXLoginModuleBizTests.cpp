#include <gtest/gtest.h>

#include <thread>

#include "LoginBizTestSupport.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLoginModuleBizKit/VXLoginConfig.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "vx/sys/Locale.h"
#include "vx/device/Telephony.h"
#include "vx/ui/TestDriver.h"

namespace vx_login_test {
namespace {

using LoginCompletionTest = LoginBizTest<>;

TEST_F(LoginCompletionTest, DoesNothingWithoutASession) {
  registerPreparations();
  bool called = false;
  VXLoginModuleBiz::loginCompleted([&](bool) { called = true; });
  VXLoginModuleBiz::registerCompleted([&](bool) { called = true; });
  advance(std::chrono::seconds(2));
  EXPECT_FALSE(called);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(mall()->asked, 0);
}

TEST_F(LoginCompletionTest, RegistrationAnnouncesFirstThenCompletesThenLogsInAndRebuildsTheRoot) {
  signIn();
  int calls = 0;
  VXLoginModuleBiz::registerCompleted([&](bool finished) {
    EXPECT_TRUE(finished);
    ++calls;
    events().push_back("completion");
  });
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(events(), (std::vector<std::string>{kVXUserDidRegisterSuccessNotification, "completion",
                                                kVXUserDidLoginSuccessNotification, "reloadRoot"}));
  // The module itself heard the login and now watches for a session end.
  ASSERT_TRUE(moduleImpl());
  EXPECT_TRUE(moduleImpl()->observesSessionInvalid());
}

TEST_F(LoginCompletionTest, PlainLoginAnnouncesNoRegistration) {
  signIn();
  VXLoginModuleBiz::loginCompleted();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(events(), (std::vector<std::string>{kVXUserDidLoginSuccessNotification, "reloadRoot"}));
}

// The post-login preparations: the continuation runs exactly once, after
// both answers or after one second, whichever comes first.
struct LoginPreparationCase {
  const char* name;
  bool messageCenter;     // the message centre service exists
  bool enteredPage;       // consent page seen already: no status request
  bool mallAnswers;
  bool consentAnswers;
  int continuedAtOnce;    // after the run loop, without the clock moving
  int continuedBefore1s;  // after 999 ms
  int continuedAfter1s;   // after 1 s
};

class LoginPreparationTest : public LoginBizTest<>, public ::testing::WithParamInterface<LoginPreparationCase> {};

TEST_P(LoginPreparationTest, BoundedByOneSecondAndContinuedOnce) {
  const LoginPreparationCase& c = GetParam();
  VXModuleCenter::registService(&LoginTestMall::staticClass(), vx::protocolOf<VXHybridMallProtocol>());
  if (c.messageCenter) {
    VXModuleCenter::registService(&LoginTestMessageCenter::staticClass(), vx::protocolOf<VXMessageCenterProtocol>());
  }
  LoginTestMall::answerAtOnce = c.mallAnswers;
  LoginTestMessageCenter::answerAtOnce = c.consentAnswers;
  LoginTestMessageCenter::enteredPage = c.enteredPage;

  int continued = 0;
  VXLoginModuleBiz::requestMall([&](bool finished) {
    EXPECT_TRUE(finished);
    ++continued;
  });
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(continued, c.continuedAtOnce);
  advance(std::chrono::milliseconds(999));
  EXPECT_EQ(continued, c.continuedBefore1s);
  advance(std::chrono::milliseconds(1));
  EXPECT_EQ(continued, c.continuedAfter1s);
  auto mallService = mall();
  ASSERT_TRUE(mallService);
  EXPECT_EQ(mallService->asked, c.messageCenter ? 1 : 0);
  if (c.messageCenter) {
    auto center = messageCenter();
    ASSERT_TRUE(center);
    EXPECT_EQ(center->asked, c.enteredPage ? 0 : 1);
    if (!c.enteredPage) {
      EXPECT_FALSE(center->askedFast);
    }
    // Late answers do not continue a second time.
    center->answer(false);
  }
  mallService->answer();
  advance(std::chrono::seconds(5));
  EXPECT_EQ(continued, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginPreparationTest,
    ::testing::Values(LoginPreparationCase{"noMessageCentre", false, false, false, false, 1, 1, 1},
                      LoginPreparationCase{"bothAnswer", true, false, true, true, 1, 1, 1},
                      LoginPreparationCase{"consentNeverAnswers", true, false, true, false, 0, 0, 1},
                      LoginPreparationCase{"mallNeverAnswers", true, false, false, true, 0, 0, 1},
                      LoginPreparationCase{"consentPageSeen", true, true, true, false, 1, 1, 1}),
    [](const ::testing::TestParamInfo<LoginPreparationCase>& info) { return std::string(info.param.name); });

TEST_F(LoginCompletionTest, SlowPreparationsHoldTheLoginAnnouncementForOneSecond) {
  registerPreparations();
  LoginTestMessageCenter::answerAtOnce = false;
  signIn();
  VXLoginModuleBiz::loginCompleted();
  advance(std::chrono::milliseconds(500));
  EXPECT_TRUE(events().empty());
  advance(std::chrono::milliseconds(500));
  EXPECT_EQ(events(), (std::vector<std::string>{kVXUserDidLoginSuccessNotification, "reloadRoot"}));
  messageCenter()->answer(true);
  advance(std::chrono::seconds(2));
  EXPECT_EQ(count(kVXUserDidLoginSuccessNotification), 1u);
}

TEST_F(LoginCompletionTest, CompletedGuestAnnouncesCompletionAndRebuildsWithoutLogin) {
  signIn();
  VXLoginModuleBiz::anonymousCompleteUserInfo();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(events(), (std::vector<std::string>{kVXUserDidCompleteInfoNotification, "reloadRoot"}));
}

TEST_F(LoginCompletionTest, GuestStillTemporaryAnnouncesNothing) {
  KavoUser::resetWithUserInfo(vx::Value(vx::Dictionary{{"sid", vx::Value("s")}, {"userType", vx::Value(8)}}), 6);
  events().clear();
  EXPECT_TRUE(VXLoginModuleBiz::isTemporaryUser());
  VXLoginModuleBiz::anonymousCompleteUserInfo();
  advance(std::chrono::seconds(2));
  EXPECT_TRUE(events().empty());
}

using SignOutTest = LoginBizTest<>;

TEST_F(SignOutTest, SignedOutGoesStraightToTheCompletion) {
  VXLoginModuleBiz::signOut();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(events(), (std::vector<std::string>{kVXUserDidLogOutNotification, "reloadRoot"}));
}

TEST_F(SignOutTest, CompletionRefusesWhileSignedInAndSaysSo) {
  signIn();
  VXLoginModuleBiz::signOutCompleted();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(logMentions("User is Login cant't reset to LoginViewController, please logout"));
}

TEST_F(SignOutTest, OnlySignOutWhileSignedOutDoesNothing) {
  VXLoginModuleBiz::onlySignOut();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(events().empty());
}

// ---- Forced sign-out

using ForcedSignOutTest = LoginBizTest<>;

TEST_F(ForcedSignOutTest, ReasonPicksTheMessage) {
  struct Case {
    vx::Value object;
    const char* key;
  };
  const Case cases[] = {
      {vx::Value(vx::Dictionary{{"from", vx::Value("modifyPwd")}}), "login_session_expired"},
      {vx::Value(vx::Dictionary{{"from", vx::Value("applyLogout")}}), "initializer_apply_logout_tip"},
      {vx::Value(vx::Dictionary{{"from", vx::Value("denyLoginWithMultipleDevice")}}),
       "initializer_multi_devices_apply_login_tip"},
      {vx::Value(vx::Dictionary{{"from", vx::Value("accountChange")}}), "initializer_multi_devices_relogin_tip"},
      {vx::Value(vx::Dictionary{{"from", vx::Value("ApplyLogout")}}), ""},
      {vx::Value(vx::Dictionary{{"from", vx::Value(3)}}), ""},
      {vx::Value(vx::Dictionary{}), ""},
      {vx::Value("applyLogout"), ""},
      {vx::Value(), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VXLoginModuleBizKitImpl::forcedLogOutMessageKey(c.object), c.key) << vx::toJson(c.object);
  }
}

TEST_F(ForcedSignOutTest, SessionEndClosesAlertsAnnouncesRebuildsAndShowsTheReason) {
  signIn();
  VXLoginModuleBiz::loginCompleted();
  vx::RunLoop::main().runUntilIdle();
  events().clear();

  // The SDK clears the stored user, then tells.
  KavoSmartUser::sharedInstance()->clearSession();
  events().clear();
  vx::NotificationCenter::defaultCenter().post(kKavoSmartUserNotificationUserSessionInvalid,
                                               vx::Value(vx::Dictionary{{"from", vx::Value("applyLogout")}}));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(events(), (std::vector<std::string>{"VXAlertRemoveAllAlertNotification",
                                                kVXUserDidForcedLogOutNotification, "reloadRoot"}));
  vx::TestDriver driver;
  driver.runUntilIdle();
  EXPECT_TRUE(driver.isShowing("initializer_apply_logout_tip")) << driver.screenText();
  // The forced sign-out reached this module too: the watch ends.
  EXPECT_FALSE(moduleImpl()->observesSessionInvalid());
  events().clear();
  vx::NotificationCenter::defaultCenter().post(kKavoSmartUserNotificationUserSessionInvalid);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(events().empty());
}

TEST_F(ForcedSignOutTest, OneSignOutPerNotificationAfterRepeatedLogins) {
  auto impl = moduleImpl();
  ASSERT_TRUE(impl);
  auto notify = std::dynamic_pointer_cast<VXNotifyServiceProtocol>(VXModuleCenter::notifyService());
  notify->triggerNotify(vx::Selector("userDidLoginSuccess"), vx::Value());
  notify->triggerNotify(vx::Selector("userDidAutoLoginSuccess"), vx::Value());
  notify->triggerNotify(vx::Selector("userDidLoginSuccess"), vx::Value());
  vx::NotificationCenter::defaultCenter().post(kKavoSmartUserNotificationUserSessionInvalid);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(count(kVXUserDidForcedLogOutNotification), 1u);
  EXPECT_EQ(count("reloadRoot"), 1u);
}

TEST_F(ForcedSignOutTest, ANotificationFromAnotherThreadIsHandledOnTheMainThread) {
  auto impl = moduleImpl();
  impl->registSessionNotification();
  std::thread poster([] {
    vx::NotificationCenter::defaultCenter().post(kKavoSmartUserNotificationUserSessionInvalid,
                                                 vx::Value(vx::Dictionary{{"from", vx::Value("modifyPwd")}}));
  });
  poster.join();
  // Nothing ran on the posting thread.
  EXPECT_EQ(count("reloadRoot"), 0u);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(count("reloadRoot"), 1u);
  vx::TestDriver driver;
  EXPECT_TRUE(driver.isShowing("login_session_expired"));
}

TEST_F(ForcedSignOutTest, SignOutStopsTheWatch) {
  auto impl = moduleImpl();
  impl->registSessionNotification();
  VXLoginModuleBiz::signOutCompleted();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(impl->observesSessionInvalid());
  EXPECT_EQ(impl->registRespondsNotifies(),
            (vx::Array{vx::Value("userDidLoginSuccess"), vx::Value("userDidAutoLoginSuccess"),
                       vx::Value("userDidLogOut"), vx::Value("userDidForcedLogOut")}));
}

// ---- Format rules

using FormatTest = LoginBizTest<>;

TEST_F(FormatTest, PasswordRules) {
  struct Case {
    std::optional<std::string> text;
    bool one, two, three;
  };
  const Case cases[] = {
      {"abc123", true, false, false},
      {"Abcd1234", true, true, false},
      {"Abc12345", true, true, false},
      {"Abc1234!", true, true, true},
      {"Abc_1234", true, true, true},
      {"Abc|1234", true, true, true},
      {"abcdef", false, false, false},
      {"123456", false, false, false},
      {"ab12", false, false, false},
      {"      ", false, false, false},
      {" \n\t ", false, false, false},
      {"Abcdefghij1234567890!", false, false, false},  // 21 characters
      {"Abcdefghij123456789!", true, true, true},      // 20
      {"äbc123", true, false, false},                  // counted in characters
      {"", false, false, false},
      {std::nullopt, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("(none)"));
    EXPECT_EQ(VXLoginModuleBiz::isRegularOnePasswordFormat(c.text), c.one);
    EXPECT_EQ(VXLoginModuleBiz::isRegularTwoPasswordFormat(c.text), c.two);
    EXPECT_EQ(VXLoginModuleBiz::isRegularThreePasswordFormat(c.text), c.three);
  }
}

TEST_F(FormatTest, RuleInForceComesFromTheConfiguration) {
  struct Case {
    const char* setting;  // nullptr: not configured
    std::int64_t rule;
    const char* message;
    bool acceptsAbc123;
    bool acceptsAbcd1234;
  };
  const Case cases[] = {
      {nullptr, 1, "vx_password_regular1", true, true},
      {"2", 2, "vx_password_regular2", false, true},
      {"3", 3, "vx_password_regular3", false, false},
      {"4", 4, "vx_password_regular1", true, true},
      {"0", 0, "vx_password_regular1", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    writeCustomConfig(c.setting ? std::string(R"({"user_password_regular": ")") + c.setting + "\"}" : "{}");
    EXPECT_EQ(VXLoginModuleBiz::passwordRegular(), c.rule);
    EXPECT_EQ(VXLoginModuleBiz::passwordMessage(), c.message);
    EXPECT_EQ(VXLoginModuleBiz::isPasswordFormat(std::string("abc123")), c.acceptsAbc123);
    EXPECT_EQ(VXLoginModuleBiz::isPasswordFormat(std::string("Abcd1234")), c.acceptsAbcd1234);
    EXPECT_FALSE(VXLoginModuleBiz::isPasswordFormat(std::string("   ")));
  }
  EXPECT_EQ(VXLoginModuleBiz::passwordRegularDic().size(), 3u);
}

TEST_F(FormatTest, PhoneAndEmail) {
  struct Case {
    std::optional<std::string> text;
    bool phone, email;
  };
  const Case cases[] = {
      {"13800138000", true, false}, {"138 0013", false, false}, {"+4915112345", false, false},
      {"12a", false, false},        {"", false, false},         {std::nullopt, false, false},
      {"a@b.c", false, true},       {"a@bc", false, false},     {"a.b", false, false},
      {"@.", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("(none)"));
    EXPECT_EQ(VXLoginModuleBiz::isPhoneFormat(c.text), c.phone);
    EXPECT_EQ(VXLoginModuleBiz::isEmailFormat(c.text), c.email);
  }
}

// ---- Switches

using SwitchTest = LoginBizTest<>;

TEST_F(SwitchTest, SecondFactorSwitchesReadTheAccountsExtras) {
  struct Case {
    const char* extras;  // JSON
    bool appOpen, personOpen;
  };
  const Case cases[] = {
      {R"({})", false, false},
      {R"({"setting": {}})", false, false},
      {R"({"setting": {"mfa": {"personOpen": true}}})", false, true},
      {R"({"setting": {"mfa": {"appOpen": true, "personOpen": false}}})", true, false},
      {R"({"setting": {"mfa": {"appOpen": 1, "personOpen": "1"}}})", true, true},
      {R"({"setting": {"mfa": "on"}})", false, false},
      {R"({"setting": "on"})", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extras);
    auto extras = vx::parseJson(c.extras);
    ASSERT_TRUE(extras.ok());
    KavoUser::resetWithUserInfo(vx::Value(vx::Dictionary{{"sid", vx::Value("s")}, {"extras", extras.value()}}), 6);
    EXPECT_EQ(VXLoginModuleBiz::isSupportTwiceLoginVertify(), c.appOpen);
    EXPECT_EQ(VXLoginModuleBiz::isOpenTwiceLoginVertify(), c.personOpen);
  }
  KavoSmartUser::sharedInstance()->clearSession();
  EXPECT_FALSE(VXLoginModuleBiz::isSupportTwiceLoginVertify());
}

TEST_F(SwitchTest, SmsSupportUsesTheStoredWhiteListElseTheConfiguration) {
  writeCustomConfig(R"({"is_mobile_register_support": "86,1"})");
  EXPECT_TRUE(VXLoginModuleBiz::isSupportSmsWithCountryCode("86"));
  EXPECT_FALSE(VXLoginModuleBiz::isSupportSmsWithCountryCode("49"));
  VXKVStorage::setObjectValue(vx::Value(vx::Array{vx::Value("49"), vx::Value("44")}), kVXSendCodeWhiteListKey);
  EXPECT_TRUE(VXLoginModuleBiz::isSupportSmsWithCountryCode("49"));
  EXPECT_FALSE(VXLoginModuleBiz::isSupportSmsWithCountryCode("86"));
  EXPECT_FALSE(VXLoginModuleBiz::isSupportSmsWithCountryCode("4"));
}

TEST_F(SwitchTest, SocialSignInsFollowThePhonesCountry) {
  EXPECT_FALSE(VXLoginModuleBiz::isWXVaild());  // no social service at all
  VXModuleCenter::registService(&LoginTestSocial::staticClass(), vx::protocolOf<VXSocialModuleProtocol>());
  LoginTestSocial::available() = {0, 2, 5, 6, 10, 13};
  struct Case {
    const char* country;
    bool cn;
  };
  for (const auto& c : {Case{"CN", true}, Case{"cn", true}, Case{"DE", false}}) {
    SCOPED_TRACE(c.country);
    vx::Telephony::setCarrierISOCountryCode(c.country);
    EXPECT_EQ(VXLoginModuleBiz::_isCN(), c.cn);
    EXPECT_EQ(VXLoginModuleBiz::isWXVaild(), c.cn);
    EXPECT_EQ(VXLoginModuleBiz::isQQValid(), c.cn);
    EXPECT_EQ(VXLoginModuleBiz::isFBVaild(), !c.cn);
    EXPECT_EQ(VXLoginModuleBiz::isTWVaild(), !c.cn);
    EXPECT_EQ(VXLoginModuleBiz::isGoogleVaild(), !c.cn);
    EXPECT_EQ(VXLoginModuleBiz::isLineVaild(), !c.cn);
  }
  LoginTestSocial::available() = {2};
  vx::Telephony::setCarrierISOCountryCode("CN");
  EXPECT_FALSE(VXLoginModuleBiz::isWXVaild());
  EXPECT_TRUE(VXLoginModuleBiz::isQQValid());
  vx::Telephony::resetForTesting();
}

TEST_F(SwitchTest, StoredRegionAndPrivacyFlag) {
  EXPECT_FALSE(VXLoginModuleBiz::getUserRegion());
  EXPECT_FALSE(VXLoginModuleBiz::getHadShowedUserPrivacy());
  VXLoginModuleBiz::setUserRegion("EU");
  VXLoginModuleBiz::setUserRegionName("Europe");
  VXLoginModuleBiz::setHadShowedUserPrivacy();
  EXPECT_EQ(VXLoginModuleBiz::getUserRegion(), "EU");
  EXPECT_EQ(VXLoginModuleBiz::getUserRegionName(), "Europe");
  EXPECT_TRUE(VXLoginModuleBiz::getHadShowedUserPrivacy());
}

// An application's login restrictions.
class LoginTestConfig : public vx::Object, public VXLoginConfigProtocol {
  VX_DECLARE_CLASS(LoginTestConfig, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<LoginTestConfig>& c) { c.adopts<VXLoginConfigProtocol>(); }
  std::string fixedCountryCode() override { return "49"; }
  bool showAuthCodeLogin() override { return false; }
  int loginAndRegisterType() override { return 1; }
};

TEST_F(SwitchTest, LoginConfigurationDefaultsAndService) {
  EXPECT_FALSE(VXLoginConfig::fixedCountryCode());
  EXPECT_TRUE(VXLoginConfig::showAuthCodeLogin());
  EXPECT_EQ(VXLoginConfig::loginAndRegisterType(), 2);
  EXPECT_TRUE(VXLoginConfig::supportAllLoginType());
  EXPECT_FALSE(VXLoginConfig::onlySupportEmail());
  EXPECT_FALSE(VXLoginConfig::onlySupportPhone());
  ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<LoginTestConfig>().ok());
  VXModuleCenter::registService(&LoginTestConfig::staticClass(), vx::protocolOf<VXLoginConfigProtocol>());
  EXPECT_EQ(VXLoginConfig::fixedCountryCode(), "49");
  EXPECT_FALSE(VXLoginConfig::showAuthCodeLogin());
  EXPECT_TRUE(VXLoginConfig::onlySupportEmail());
  EXPECT_FALSE(VXLoginConfig::supportAllLoginType());
}

// ---- The pending phone sign-in result

using PendingUserInfoTest = LoginBizTest<>;

TEST_F(PendingUserInfoTest, AWholeResultBecomesTheSessionAndEmptiesTheSlot) {
  const vx::Value result(vx::Dictionary{{"sid", vx::Value("sid-9")},
                                        {"uid", vx::Value("u9")},
                                        {"extras", vx::Value(vx::Dictionary{{"checkItems", vx::Value(1)}})}});
  EXPECT_TRUE(VXLoginModuleBiz::cacheInfoExtra().isNull());
  EXPECT_FALSE(VXLoginModuleBiz::cacheInfoSid());
  VXLoginModuleBiz::cacheUserInfo(result);
  EXPECT_EQ(VXLoginModuleBiz::cacheInfoSid(), "sid-9");
  EXPECT_EQ(VXLoginModuleBiz::cacheInfoExtra()["checkItems"].asInt(), 1);
  EXPECT_FALSE(KavoSmartUser::sharedInstance()->isLogin());

  auto before = VXLoginModuleBiz::sigleInstance();
  EXPECT_FALSE(VXLoginModuleBiz::setUserInfoToLoginInfo());
  EXPECT_TRUE(KavoSmartUser::sharedInstance()->isLogin());
  EXPECT_EQ(KavoSmartUser::sharedInstance()->uid(), "u9");
  EXPECT_EQ(KavoUser::sharedInstance()->source(), 6u);
  EXPECT_EQ(count("kNotificationLoginSuccess"), 1u);
  EXPECT_NE(VXLoginModuleBiz::sigleInstance(), before);
  EXPECT_TRUE(VXLoginModuleBiz::sigleInstance()->userInfo().isNull());
}

TEST_F(PendingUserInfoTest, AnIncompleteResultIsRefusedAndTheStoredSessionStays) {
  KavoUser::resetWithUserInfo(vx::Value(vx::Dictionary{{"sid", vx::Value("kept")}, {"uid", vx::Value("u1")}}), 6);
  events().clear();
  const vx::Value cases[] = {
      vx::Value(vx::Dictionary{{"uid", vx::Value("u2")}}),
      vx::Value(vx::Dictionary{{"sid", vx::Value("")}, {"uid", vx::Value("u2")}}),
      vx::Value(vx::Dictionary{{"sid", vx::Value("  ")}}),
      vx::Value(vx::Dictionary{{"sid", vx::Value(12)}}),
      vx::Value(vx::Dictionary{{"sid", vx::Value("s2")}, {"extras", vx::Value("x")}}),
      vx::Value(vx::Dictionary{{"sid", vx::Value("s2")}, {"domain", vx::Value(vx::Array{})}}),
      vx::Value(vx::Dictionary{{"sid", vx::Value("s2")}, {"uid", vx::Value(vx::Dictionary{})}}),
      vx::Value(vx::Array{vx::Value("sid")}),
      vx::Value("not json"),
  };
  for (const auto& pending : cases) {
    SCOPED_TRACE(vx::toJson(pending));
    VXLoginModuleBiz::cacheUserInfo(pending);
    auto error = VXLoginModuleBiz::setUserInfoToLoginInfo();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kVXLoginModuleBizErrorDomain);
    EXPECT_EQ(error->code(), VXLoginModuleBizErrorMalformedUserInfo);
    EXPECT_FALSE(error->localizedDescription().empty());
    EXPECT_EQ(KavoSmartUser::sharedInstance()->sid(), "kept");
    EXPECT_EQ(KavoSmartUser::sharedInstance()->uid(), "u1");
    EXPECT_EQ(VXLoginModuleBiz::sigleInstance()->userInfo(), pending);
  }
  EXPECT_EQ(count("kNotificationLoginSuccess"), 0u);

  VXLoginModuleBiz::resetForTesting();
  auto nothing = VXLoginModuleBiz::setUserInfoToLoginInfo();
  ASSERT_TRUE(nothing);
  EXPECT_EQ(nothing->code(), VXLoginModuleBizErrorNoPendingUserInfo);

  // A JSON text of a whole result is accepted, as the SDK accepts it.
  VXLoginModuleBiz::cacheUserInfo(vx::Value(R"({"sid": "s3", "uid": "u3"})"));
  EXPECT_EQ(VXLoginModuleBiz::cacheInfoSid(), "s3");
  EXPECT_FALSE(VXLoginModuleBiz::setUserInfoToLoginInfo());
  EXPECT_EQ(KavoSmartUser::sharedInstance()->uid(), "u3");
}

}  // namespace
}  // namespace vx_login_test
