#include <gtest/gtest.h>

#include "Guide/EntryTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousLoginViewController.h"
#include "KavoSmartUtil/KavoChannelProxyManager.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseCenter.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXAuthCodeChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXLoginChannelHandlers.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXPasswordChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXRegionChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXThirdLoginChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Guide/VXLoginEntryRoutes.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXSmartBusinessLibrary/ZDSelectCountryViewController.h"
#include "vx/sys/Locale.h"

namespace login_channel_tests {

using entry_test::EntryRouteRecorder;
using entry_test::NotificationLog;

// A verify and a password use case that answer at once and record the
// request they got.
class FakeVerifyUsecase : public VXVerifyCodeUsecaseProtocol {
 public:
  void verifyAuthCodeWithData(const VXAuthCodeDataModel& data, VXUsecaseBoolSuccess success,
                              VXUsecaseFailure failure) override {
    requests.push_back(data);
    if (refuse) {
      failure(vx::Error("FakeVerify", 1516, "wrong code"));
    } else {
      success(true);
    }
  }
  std::vector<VXAuthCodeDataModel> requests;
  bool refuse = false;
};

class FakePasswordUsecase : public VXPasswordUsecaseProtocol {
 public:
  void settingPasswordWithData(const VXAuthCodeDataModel& data, VXUsecaseBoolSuccess success,
                               VXUsecaseFailure) override {
    requests.push_back(data);
    success(true);
  }
  bool isPasswordFormat(const std::optional<std::string>& password) override {
    return password && password->size() >= 8;
  }
  std::int64_t passwordRegular() override { return 2; }
  std::map<std::int64_t, std::string> passwordRegularDic() override { return {{1, "rule_one"}, {2, "rule_two"}}; }
  void checkPassword(const std::string&, VXUsecaseBoolSuccess success, VXUsecaseFailure) override { success(true); }
  void oldCheckPassword(const std::string&, VXUsecaseBoolSuccess success, VXUsecaseFailure) override {
    success(true);
  }
  std::vector<VXAuthCodeDataModel> requests;
};

class LoginChannelTest : public entry_test::EntryUITest {
 protected:
  std::shared_ptr<KavoChannelProxyManager> installManager() {
    EXPECT_TRUE(vx::ClassRegistry::shared().registerClass<KavoChannelProxyManager>().ok());
    EXPECT_EQ(vxLoginChannelHandlersRegister(), 11);
    return KavoChannelProxyManager::sharedInstance();
  }
};

// Managers that lack what the handlers ask of them.
class ChannelManagerWithoutShared : public vx::Object {
  VX_DECLARE_CLASS(ChannelManagerWithoutShared, vx::Object)
};
class ChannelManagerWithoutRegister : public vx::Object {
  VX_DECLARE_CLASS(ChannelManagerWithoutRegister, vx::Object)
  static void defineClass(vx::ClassBuilder<ChannelManagerWithoutRegister>& c) {
    c.classMethod("sharedInstance", [](const vx::ClassInfo&, const vx::Array&) {
      return vx::Value(vx::ObjectRef(std::make_shared<ChannelManagerWithoutRegister>()));
    });
  }
};

TEST_F(LoginChannelTest, WithoutAUsableOutsideInterfaceNothingIsRegisteredAndNothingFails) {
  ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<ChannelManagerWithoutShared>().ok());
  ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<ChannelManagerWithoutRegister>().ok());
  EXPECT_EQ(vxLoginChannelHandlersRegisterWithManager("NoSuchChannelManager"), 0);
  EXPECT_EQ(vxLoginChannelHandlersRegisterWithManager("ChannelManagerWithoutShared"), 0);
  EXPECT_EQ(vxLoginChannelHandlersRegisterWithManager("ChannelManagerWithoutRegister"), 0);
  EXPECT_TRUE(KavoChannelProxyManager::sharedInstance()->registeredProtocols().empty());
  // The handler classes are known by name all the same.
  EXPECT_NE(vx::ClassRegistry::shared().classNamed("VXLoginChannelProtocolImpl"), nullptr);
}

TEST_F(LoginChannelTest, EveryHandlerRegistersUnderItsProtocolName) {
  auto manager = installManager();
  EXPECT_EQ(manager->registeredProtocols(),
            (std::vector<std::string>{"VXAnonymousChannelProtocol", "VXAuthCodeChannelProtocol", "VXBindChannelProtocol",
                                      "VXLegalityUtilsChannelProtocol", "VXLoginChannelProtocol",
                                      "VXLoginGuideChannelProtocol", "VXLogoutChannelProtocol",
                                      "VXPasswordChannelProtocol", "VXRegionChannelProtocol",
                                      "VXRegisterChannelProtocol", "VXThirdLoginChannelProtocol"}));
  EXPECT_EQ(manager->implementClassNameForProtocol("VXLoginGuideChannelProtocol"), "VXGuideChannelProtocolImpl");
  // One kept instance per protocol.
  EXPECT_EQ(manager->implementFor<VXRegionChannelProtocol>(), manager->implementFor<VXRegionChannelProtocol>());
}

TEST_F(LoginChannelTest, OutsideNumbersMapThroughTheirTables) {
  struct Row {
    std::int64_t outside;
    std::int64_t authCode;
    std::int64_t password;
    std::int64_t social;
  };
  const Row rows[] = {
      {0, 0, 0, 0}, {1, 1, 1, 2}, {2, 2, 2, 5},  {3, 3, 3, 6},  {4, 4, 0, 9},
      {5, 5, 0, 10}, {6, 0, 0, 0}, {7, 0, 0, 13}, {8, 0, 0, 0}, {-1, 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.outside);
    EXPECT_EQ(VXAuthCodeChannelProtocolImpl::mappedViewType(r.outside), r.authCode);
    EXPECT_EQ(VXPasswordChannelProtocolImpl::mappedViewType(r.outside), r.password);
    EXPECT_EQ(VXThirdLoginChannelProtocolImpl::mappedSocialType(r.outside), r.social);
  }
}

TEST_F(LoginChannelTest, LegalityChecks) {
  auto legality = installManager()->implementFor<VXLegalityUtilsChannelProtocol>();
  ASSERT_NE(legality, nullptr);
  EXPECT_TRUE(legality->checkMobileWithMobile("15012345678"));
  EXPECT_FALSE(legality->checkMobileWithMobile(""));
  EXPECT_FALSE(legality->checkMobileWithMobile("+4915012345678"));
  EXPECT_FALSE(legality->checkMobileWithMobile("150 1234"));
  EXPECT_TRUE(legality->checkEmailWithEmail("a@b.co"));
  EXPECT_TRUE(legality->checkEmailWithEmail("a.b@co"));
  EXPECT_FALSE(legality->checkEmailWithEmail("a@bco"));
  EXPECT_FALSE(legality->checkEmailWithEmail(""));
}

TEST_F(LoginChannelTest, GuestSignInThroughTheGuideChannelAnnouncesTheLoginButKeepsTheRoot) {
  auto guide = installManager()->implementFor<VXLoginGuideChannelProtocol>();
  ASSERT_NE(guide, nullptr);
  NotificationLog log({kVXUserDidLoginSuccessNotification});
  const int reloads = login_test::LoginTestApplication::reloadCount();
  bool succeeded = false;
  guide->registerAnonymousWithCountryCode("49", [&] { succeeded = true; },
                                          [](const vx::Error& e) { ADD_FAILURE() << e.localizedDescription(); });
  ASSERT_TRUE(waitUntil([&] { return succeeded; }));
  EXPECT_TRUE(isSignedIn());
  EXPECT_EQ(log.posted(), std::vector<std::string>{kVXUserDidLoginSuccessNotification});
  EXPECT_EQ(login_test::LoginTestApplication::reloadCount(), reloads) << "the outside interface owns its pages";
  auto anonymous = KavoChannelProxyManager::sharedInstance()->implementFor<VXAnonymousChannelProtocol>();
  EXPECT_TRUE(anonymous->isAnonymousLogin());
  EXPECT_EQ(guide->getGuideLogoName(), "");
}

TEST_F(LoginChannelTest, PasswordSignInThroughTheLoginChannel) {
  addEmailAccount("ada@example.com", "Secret123");
  auto login = installManager()->implementFor<VXLoginChannelProtocol>();
  NotificationLog log({kVXUserDidLoginSuccessNotification});
  VXChannelLoginModel model;
  ASSERT_TRUE(vx::readRecord(vx::Value(vx::Dictionary{{"account", "ada@example.com"},
                                                      {"countryCode", "49"},
                                                      {"password", "Secret123"}}),
                             model));
  bool succeeded = false;
  std::optional<vx::Error> refused;
  login->loginWithModel(model, [&] { succeeded = true; }, [&](const vx::Error& e) { refused = e; });
  ASSERT_TRUE(waitUntil([&] { return succeeded || refused; }));
  ASSERT_TRUE(succeeded) << (refused ? refused->localizedDescription() : "");
  EXPECT_TRUE(isSignedIn());
  EXPECT_EQ(log.posted(), std::vector<std::string>{kVXUserDidLoginSuccessNotification});

  // A wrong password reaches the outside interface as the cloud's refusal.
  signOutLocally();
  model.password = "wrong-one";
  succeeded = false;
  refused.reset();
  login->loginWithModel(model, [&] { succeeded = true; }, [&](const vx::Error& e) { refused = e; });
  ASSERT_TRUE(waitUntil([&] { return succeeded || refused; }));
  EXPECT_FALSE(succeeded);
  EXPECT_FALSE(isSignedIn());
}

TEST_F(LoginChannelTest, VerifiedSecondFactorCodeCompletesTheSignInOtherPurposesDoNot) {
  auto verify = std::make_shared<FakeVerifyUsecase>();
  VXLoginUsecaseCenter::sharedInstance()->setVerifyUsecase(verify);
  auto authCode = installManager()->implementFor<VXAuthCodeChannelProtocol>();
  for (std::int32_t viewType : {4, 2, 9}) {
    SCOPED_TRACE(viewType);
    NotificationLog log({kVXUserDidLoginSuccessNotification});
    VXChannelAuthCodeModel model;
    model.account = "ada@example.com";
    model.countryCode = "49";
    model.authCode = "123456";
    model.viewType = viewType;
    bool succeeded = false;
    authCode->verifyAuthCodeWithAuthCodeDataModel(model, [&] { succeeded = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return succeeded; }));
    EXPECT_EQ(log.posted().size(), viewType == 4 ? 1u : 0u);
    ASSERT_FALSE(verify->requests.empty());
    EXPECT_EQ(verify->requests.back().authcode().value_or(""), "123456");
    EXPECT_EQ(verify->requests.back().viewType(), viewType == 9 ? 0 : viewType);
  }
  // A refusal goes back unchanged; an empty callback is simply not called.
  verify->refuse = true;
  std::optional<vx::Error> refused;
  authCode->verifyAuthCodeWithAuthCodeDataModel(VXChannelAuthCodeModel{}, nullptr,
                                                [&](const vx::Error& e) { refused = e; });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->code(), 1516);
  authCode->verifyAuthCodeWithAuthCodeDataModel(VXChannelAuthCodeModel{}, nullptr, nullptr);
}

TEST_F(LoginChannelTest, SettingThePasswordOfAGuestAnnouncesTheRegistrationFirst) {
  auto password = std::make_shared<FakePasswordUsecase>();
  VXLoginUsecaseCenter::sharedInstance()->setSettingPasswordUsecase(password);
  auto channel = installManager()->implementFor<VXPasswordChannelProtocol>();
  EXPECT_EQ(channel->checkPasswordWithPassword("long enough"), "");
  EXPECT_EQ(channel->checkPasswordWithPassword("short"), vx_localized("rule_two"));

  signInAs("u-guest");
  NotificationLog log({kVXUserDidRegisterSuccessNotification, kVXUserDidLoginSuccessNotification});
  VXChannelPasswordModel model;
  model.account = "ada@example.com";
  model.password = "Secret123";
  model.viewType = 1;
  bool succeeded = false;
  channel->settingPasswordWithData(model, [&] { succeeded = true; }, nullptr);
  ASSERT_TRUE(waitUntil([&] { return succeeded; }));
  EXPECT_EQ(log.posted(), (std::vector<std::string>{kVXUserDidRegisterSuccessNotification,
                                                    kVXUserDidLoginSuccessNotification}));
  EXPECT_EQ(password->requests.back().viewType(), 1);

  // A reset while signed out: neither announcement.
  signOutLocally();
  NotificationLog quiet({kVXUserDidRegisterSuccessNotification, kVXUserDidLoginSuccessNotification});
  model.viewType = 2;
  succeeded = false;
  channel->settingPasswordWithData(model, [&] { succeeded = true; }, nullptr);
  ASSERT_TRUE(succeeded);
  EXPECT_TRUE(quiet.posted().empty());
}

TEST_F(LoginChannelTest, LogoutCompletedRebuildsTheRootOnlyOnceSignedOut) {
  auto logout = installManager()->implementFor<VXLogoutChannelProtocol>();
  signInAs("u1");
  const int reloads = login_test::LoginTestApplication::reloadCount();
  NotificationLog log({kVXUserDidLogOutNotification});
  logout->logoutCompleted();
  EXPECT_TRUE(log.posted().empty());
  EXPECT_EQ(login_test::LoginTestApplication::reloadCount(), reloads);
  signOutLocally();
  logout->logoutCompleted();
  EXPECT_EQ(log.posted(), std::vector<std::string>{kVXUserDidLogOutNotification});
  EXPECT_EQ(login_test::LoginTestApplication::reloadCount(), reloads + 1);
}

TEST_F(LoginChannelTest, CountryPickerAnswersThePendingCallbackOnce) {
  auto region = std::dynamic_pointer_cast<VXRegionChannelProtocolImpl>(
      installManager()->implementForProtocol("VXRegionChannelProtocol"));
  ASSERT_NE(region, nullptr);
  showRoot(std::make_shared<vx::ViewController>());
  std::vector<VXChannelRegionModel> answers;
  region->showRegionWithCountryCode("ignored", [&](const VXChannelRegionModel& m) { answers.push_back(m); });
  drain();
  auto picker = region->selectCountryPage();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->isViewLoaded() && picker->view()->window() != nullptr);

  ZDCountryModel france;
  france.countryCode = "33";
  france.countryAbb = "FR";
  france.countryName = "France";
  france.firstLetter = "F";
  region->didSelectCountry(*picker, france);
  drain();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].countryCode, "33");
  EXPECT_EQ(answers[0].countryAbb, "FR");
  EXPECT_EQ(region->selectCountryPage(), nullptr) << "the next selection makes a new page";

  // A selection nobody waits for leaves the page open.
  region->showRegionWithCountryCode("", nullptr);
  drain();
  auto second = region->selectCountryPage();
  ASSERT_NE(second, nullptr);
  region->didSelectCountry(*second, france);
  drain();
  EXPECT_EQ(region->selectCountryPage(), second);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(LoginChannelTest, SocialLoginsFollowTheConfiguration) {
  useSocialService();
  entry_test::EntrySocialService::available() = {5, 6, 10, 13};
  vx::Locale::setCurrent(vx::Locale("de_DE"));
  auto third = installManager()->implementFor<VXThirdLoginChannelProtocol>();
  writeCustomConfig(R"({"use_third_login": false})");
  EXPECT_TRUE(third->loadSocialLogins().empty());
  writeCustomConfig(R"({"use_third_login": true})");
  std::vector<std::int32_t> types;
  for (const auto& model : third->loadSocialLogins()) types.push_back(model.type);
  EXPECT_EQ(types, (std::vector<std::int32_t>{2, 3, 5, 7}));
  vx::Locale::setCurrent(std::nullopt);
}

TEST_F(LoginChannelTest, OnlyTheApplicationsOwnRoutesOpen) {
  EntryRouteRecorder::install({"zd_login"});
  const char* hostile[] = {"https://evil.example/login", "http://zd_login", "zd_login?next=https://evil.example",
                           "zd_login/../x", "javascript:alert(1)", "not_a_registered_route", "",
                           "kVXModuleRouteFakeScheme://zd_login"};
  for (const char* route : hostile) {
    SCOPED_TRACE(route);
    EXPECT_FALSE(vxLoginEntryIsOwnRoute(route));
    EXPECT_FALSE(vxLoginEntryOpenOwnRoute(route));
  }
  EXPECT_TRUE(EntryRouteRecorder::opened().empty());
  EXPECT_TRUE(vxLoginEntryOpenOwnRoute("zd_login", {{"k", vx::Value("v")}}));
  ASSERT_EQ(EntryRouteRecorder::opened().size(), 1u);
  EXPECT_EQ(EntryRouteRecorder::opened()[0].route, "zd_login");
}

}  // namespace login_channel_tests

namespace login_channel_tests {

// Remaining SMS and call notifications as the bind use case reports them.
class FakeBindUsecase : public VXBindAccountUsecaseProtocol {
 public:
  bool switchOfChangedAccount() override { return true; }
  bool isOverTimeOfEmailChangedIn24Hours() override { return emailOver; }
  bool isOverTimeOfMobileChangedIn24Hours() override { return mobileOver; }
  void checkPartyInfoSuccess(PartyInfoSuccess success, VXUsecaseFailure failure) override {
    if (refuse) {
      failure(vx::Error("FakeBind", 1500, "offline"));
    } else {
      success(sms, phone);
    }
  }
  void bindAccount(const std::string&, const std::string&, const std::string&, VXUsecaseSuccess,
                   VXUsecaseFailure) override {}
  void changeBindAccount(const std::string&, const std::string&, VXUsecaseSuccess, VXUsecaseFailure) override {}
  bool emailOver = false;
  bool mobileOver = true;
  bool refuse = false;
  std::int64_t sms = 0;
  std::int64_t phone = 0;
};

TEST_F(LoginChannelTest, BindChannelTellsTheQuotasAndTheDailyLimits) {
  auto bindUsecase = std::make_shared<FakeBindUsecase>();
  VXLoginUsecaseCenter::sharedInstance()->setBindUsecase(bindUsecase);
  auto bind = installManager()->implementFor<VXBindChannelProtocol>();
  EXPECT_TRUE(bind->isOverTimeWithTypeWithType("mobile"));
  for (const char* other : {"email", "", "Mobile"}) EXPECT_FALSE(bind->isOverTimeWithTypeWithType(other)) << other;

  struct Case {
    std::int64_t sms;
    std::int64_t phone;
    std::optional<std::string> noticeKey;  // none: the failure without an error
  };
  const Case cases[] = {
      {0, 0, std::nullopt},
      {3, 2, std::string("vx_login_thirdparty")},
      {3, 0, std::string("vx_login_thirdparty_sms")},
      {3, -1, std::string("vx_login_thirdparty_sms")},
      {0, 4, std::string("vx_login_thirdparty_call")},
      {-1, -1, std::string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sms << "/" << c.phone);
    bindUsecase->sms = c.sms;
    bindUsecase->phone = c.phone;
    std::optional<std::string> notice;
    bool failed = false;
    std::optional<vx::Error> error;
    bind->checkPartyInfoWithSuccess([&](const std::string& text) { notice = text; },
                                    [&](const std::optional<vx::Error>& e) {
                                      failed = true;
                                      error = e;
                                    });
    if (!c.noticeKey) {
      EXPECT_TRUE(failed);
      EXPECT_FALSE(error.has_value());
      EXPECT_FALSE(notice.has_value());
    } else {
      ASSERT_TRUE(notice.has_value());
      EXPECT_EQ(*notice, c.noticeKey->empty() ? std::string() : vx_localized(*c.noticeKey));
    }
  }
  bindUsecase->refuse = true;
  std::optional<vx::Error> error;
  bind->checkPartyInfoWithSuccess(nullptr, [&](const std::optional<vx::Error>& e) { error = e; });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code(), 1500);
}

TEST_F(LoginChannelTest, PasswordSettingIsOfferedToSocialAccountsWithoutAPassword) {
  auto bind = installManager()->implementFor<VXBindChannelProtocol>();
  struct Case {
    std::int64_t regFrom;
    std::optional<vx::Value> passwordSet;
    bool offered;
  };
  const Case cases[] = {
      {7, std::nullopt, true},  {7, vx::Value(false), true}, {7, vx::Value(true), false},
      {1, std::nullopt, false}, {0, std::nullopt, false},     {-1, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.regFrom);
    vx::Dictionary info{{"uid", vx::Value("u-social")}, {"sid", vx::Value("s-social")},
                        {"regFrom", vx::Value(c.regFrom)}};
    if (c.passwordSet) info["extras"] = vx::Value(vx::Dictionary{{"passwordSet", *c.passwordSet}});
    KavoUser::resetWithUserInfo(vx::Value(info), 0);
    EXPECT_EQ(bind->checkGotoPasswordSetting(), c.offered);
  }
}

TEST_F(LoginChannelTest, SmsIsOfferedWhereTheStoredWhiteListOrTheConfigurationSays) {
  auto reg = installManager()->implementFor<VXRegisterChannelProtocol>();
  writeCustomConfig(R"({"is_mobile_register_support": "86,1"})");
  EXPECT_TRUE(reg->isSupportSmsWithCountryCode("86"));
  EXPECT_FALSE(reg->isSupportSmsWithCountryCode("49"));
  ASSERT_TRUE(VXKVStorage::setObjectValue(vx::Value(vx::Array{vx::Value("49"), vx::Value("44")}),
                                          "VX_SEND_CODE_WHITELIST"));
  EXPECT_TRUE(reg->isSupportSmsWithCountryCode("49"));
  EXPECT_FALSE(reg->isSupportSmsWithCountryCode("86")) << "the stored list replaces the configured one";
  EXPECT_FALSE(reg->isSupportSmsWithCountryCode(""));
}

TEST_F(LoginChannelTest, RoutesOfTheSkinOpenTheGuestPages) {
  showRoot(std::make_shared<vx::ViewController>());
  ASSERT_TRUE(openRoute("vx_anonymous_mode"));
  auto page = topPageAs<VXAnonymousLoginViewController>();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->pageType());
}

}  // namespace login_channel_tests
