// Social bindings, cloud apps and the SMS white list: what each call sends
// and how the answers are read.
#include "UsecaseTestSupport.h"
#include "KavoSmartBaseKit/VXThirdPartyLoginService.h"
#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLoginModuleBizKit/UseCase/VXCloudAppUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXRegionUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXSocialLoginUsecase.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleServices/VXModuleServiceModels.h"

namespace vx_usecase_tests {
namespace {

using vx::testing::CloudAnswer;

// The platform sign-in of the social module: hands out a scripted result.
class UsecaseTestSocial : public vx::Object, public VXSocialModuleProtocol {
  VX_DECLARE_CLASS(UsecaseTestSocial, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<UsecaseTestSocial>& c) { c.adopts<VXSocialModuleProtocol>(); }
  void registerWithType(int, std::string_view, std::string_view) override {}
  bool openURL(const vx::Value&, std::string_view, const vx::Dictionary&) override { return true; }
  bool continueUserActivity(const vx::Value&, const vx::Value&) override { return true; }
  bool avaliableForType(int) override { return true; }
  void loginAction(int type, std::function<void(const ZDSocialLoginModel&)> success,
                   std::function<void(const vx::Error&)> failure) override {
    types().push_back(type);
    if (refuse()) {
      if (failure) failure(vx::Error("social", 42, "cancelled"));
      return;
    }
    ZDSocialLoginModel model;
    model.code = "wx-code";
    model.accessToken = "platform-token";
    if (success) success(model);
  }
  static std::vector<int>& types() {
    static std::vector<int> list;
    return list;
  }
  static bool& refuse() {
    static bool on = false;
    return on;
  }
};

class SocialLoginUsecaseTest : public UsecaseTest {
 protected:
  void SetUp() override {
    UsecaseTest::SetUp();
    UsecaseTestSocial::types().clear();
    UsecaseTestSocial::refuse() = false;
    VXModuleCenter::registService(&UsecaseTestSocial::staticClass(), vx::protocolOf<VXSocialModuleProtocol>());
  }
  void TearDown() override {
    vx::Locale::setCurrent(std::nullopt);
    KavoSmartUser::setSocialLoginCall(nullptr);
    VXModuleCenter::moduleService()->resetForTesting();
    UsecaseTest::TearDown();
  }
  std::shared_ptr<VXSocialLoginUsecase> social_ = std::make_shared<VXSocialLoginUsecase>();
};

TEST_F(SocialLoginUsecaseTest, BindInfoAsksForTheTypesTheApplicationBinds) {
  struct Case {
    const char* config;
    const char* types;  // null: nothing is sent
  };
  const Case cases[] = {
      {R"({"isBindedWechat": "3", "isBindedLine": "1"})", "wx"},
      {R"({"isBindedWechat": "2", "isBindedLine": "3"})", "wx,line"},
      {R"({"isBindedWechat": "0", "isBindedLine": "2"})", "line"},
      {R"({"isBindedWechat": "1"})", nullptr},
      {R"({})", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    writeCustomConfig(c.config);
    cloud_.clearCalls();
    cloud_.enqueueAnswer("kavo.m.user.third.bind.info", CloudAnswer::success(vx::Value::dict({{"wx", vx::Value(true)}})));
    Outcome outcome;
    social_->fetchSocailBindInfo(outcome.resultSuccess(), outcome.failure());
    settle();
    if (!c.types) {
      EXPECT_EQ(outcome.calls(), 0);
      EXPECT_EQ(cloud_.callCount("kavo.m.user.third.bind.info"), 0u);
      cloud_.clearAnswers();
      continue;
    }
    ASSERT_TRUE(finish(outcome));
    EXPECT_EQ(outcome.successes, 1) << outcome.describe();
    EXPECT_EQ(cloud_.lastCall("kavo.m.user.third.bind.info")->postData["types"].asString(), c.types);
  }
  writeCustomConfig(R"({"isBindedWechat": "2", "isBindedLine": "3"})");
  EXPECT_TRUE(social_->isAppBindWeChat());
  EXPECT_FALSE(social_->isAppBindLine());
}

TEST_F(SocialLoginUsecaseTest, BindSendsThePlatformTokenOfItsTypeAndUnbindTheType) {
  addEmailAccount();
  signInWithEmail();
  struct Case {
    std::int64_t type;
    const char* bindType;
    const char* token;
  };
  const Case cases[] = {
      {VXSocialTypeWeChat, "wx", "wx-code"},
      {VXSocialTypeLine, "line", "platform-token"},
      // Any other type still asks the platform, then sends empty texts.
      {VXSocialTypeFacebook, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    cloud_.enqueueAnswer("kavo.m.user.third.bind", CloudAnswer::success(vx::Value(true)));
    Outcome bound;
    social_->bindWithSocialType(c.type, bound.success(), bound.failure());
    ASSERT_TRUE(finish(bound));
    EXPECT_EQ(bound.successes, 1) << bound.describe();
    const auto call = cloud_.lastCall("kavo.m.user.third.bind");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->postData["type"].asString(), c.bindType);
    EXPECT_EQ(call->postData["accessToken"].asString(), c.token);
    EXPECT_EQ(call->postData["countryCode"].asString(), kCountry);

    cloud_.enqueueAnswer("kavo.m.user.third.unbind", CloudAnswer::error("1500", "down"));
    Outcome unbound;
    social_->unbindWithSocialType(c.type, unbound.success(), unbound.failure());
    ASSERT_TRUE(finish(unbound));
    EXPECT_EQ(unbound.code(), "1500");
    EXPECT_EQ(cloud_.lastCall("kavo.m.user.third.unbind")->postData["type"].asString(), c.bindType);
  }
  EXPECT_EQ(UsecaseTestSocial::types(), (std::vector<int>{0, 13, 5}));

  UsecaseTestSocial::refuse() = true;
  cloud_.clearCalls();
  Outcome cancelled;
  social_->bindWithSocialType(VXSocialTypeWeChat, cancelled.success(), cancelled.failure());
  ASSERT_TRUE(finish(cancelled));
  EXPECT_EQ(cancelled.error->code(), 42);
  EXPECT_EQ(cloud_.callCount("kavo.m.user.third.bind"), 0u);
}

TEST_F(SocialLoginUsecaseTest, CloudAppsListAndUnbindForTheSignedInUser) {
  const auto account = addEmailAccount();
  ASSERT_TRUE(accounts_.updateAccount(account.uid, [](vx::testing::CloudAccount& a) {
    a.cloudApps = {{"capp-1", "Speaker"}, {"capp-2", "Lights"}};
  }));
  signInWithEmail();
  auto apps = std::make_shared<VXCloudAppUsecase>();
  vx::Array listed;
  Outcome list;
  apps->getCloudAppBindListWithSuccess(
      [&](const vx::Array& records) {
        listed = records;
        ++list.successes;
      },
      list.failure());
  ASSERT_TRUE(finish(list));
  ASSERT_EQ(list.successes, 1) << list.describe();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(cloud_.lastCall("kavo.op.user.capp.list")->version, "1.0");

  Outcome unbound;
  apps->unbindCloudAppWithAppID(std::string("capp-1"), user().uid(), unbound.boolSuccess(), unbound.failure());
  ASSERT_TRUE(finish(unbound));
  EXPECT_EQ(unbound.successes, 1) << unbound.describe();
  const auto call = cloud_.lastCall("kavo.op.user.capp.unbind");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->postData["cappId"].asString(), "capp-1");
  EXPECT_EQ(call->postData["appUserId"].asString(), account.uid);
  EXPECT_EQ(accounts_.account(account.uid)->cloudApps.size(), 1u);

  // A missing id leaves its key out; a list answer that is no list is empty.
  cloud_.enqueueAnswer("kavo.op.user.capp.unbind", CloudAnswer::success(vx::Value(false)));
  Outcome partial;
  apps->unbindCloudAppWithAppID(std::nullopt, user().uid(), partial.boolSuccess(), partial.failure());
  ASSERT_TRUE(finish(partial));
  EXPECT_FALSE(cloud_.lastCall("kavo.op.user.capp.unbind")->postData.contains("cappId"));
  EXPECT_EQ(partial.result, vx::Value(false));
  cloud_.enqueueAnswer("kavo.op.user.capp.list", CloudAnswer::success(vx::Value::dict({{"x", vx::Value(1)}})));
  listed = {vx::Value(1)};
  Outcome odd;
  apps->getCloudAppBindListWithSuccess(
      [&](const vx::Array& records) {
        listed = records;
        ++odd.successes;
      },
      odd.failure());
  ASSERT_TRUE(finish(odd));
  EXPECT_TRUE(listed.empty());
}

TEST_F(SocialLoginUsecaseTest, WhiteListIsSplitAtCommasAndAFailureKeepsTheStoredOne) {
  auto regions = std::make_shared<VXRegionUsecase>();
  struct Case {
    const char* text;
    vx::Array stored;
  };
  const Case cases[] = {
      {"86,1", {vx::Value("86"), vx::Value("1")}},
      {"", {vx::Value("")}},
      {"86, 1,", {vx::Value("86"), vx::Value(" 1"), vx::Value("")}},
  };
  auto storedList = [] {
    return VXKVStorage::objectValueForKey(kVXSendCodeWhiteListKey, VXKVObjectClass::Array, vx::Value());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    cloud_.enqueueAnswer("kavo.m.user.mobile.sendcode.whitelist",
                         CloudAnswer::success(vx::Value::dict({{"countryCodes", vx::Value(c.text)}})));
    cloud_.clearCalls();
    regions->getWhiteList();
    ASSERT_TRUE(waitFor([&] { return cloud_.callCount("kavo.m.user.mobile.sendcode.whitelist") == 1; }));
    settle();
    EXPECT_EQ(storedList(), vx::Value(c.stored));
  }
  cloud_.enqueueAnswer("kavo.m.user.mobile.sendcode.whitelist", CloudAnswer::error("1500", "down"));
  regions->getWhiteList();
  settle();
  EXPECT_EQ(storedList(), vx::Value(cases[2].stored));
}

TEST_F(SocialLoginUsecaseTest, SocialSignInTakesThePlatformTokenThenSignsIn) {
  // The SDK's sign-in with another service's account, as the application
  // installs it.
  auto thirdParty = std::make_shared<VXThirdPartyLoginService>();
  KavoSmartUser::setSocialLoginCall([thirdParty](std::optional<std::string> type,
                                                 std::optional<std::string> countryCode,
                                                 std::optional<std::string> token,
                                                 std::optional<vx::Dictionary> extra, VXUserSuccess success,
                                                 VXUserFailure failure) {
    thirdParty->loginByAuth2WithType(std::move(type), std::move(countryCode), std::move(token), std::move(extra),
                                     std::move(success), std::move(failure));
  });
  // The sign-in goes out with the calling code of the phone's country.
  vx::Locale::setCurrent(vx::Locale("en_DE"));
  auto countries = std::make_shared<ZDCountryService>();
  bool listed = false;
  countries->getCountryList([&](const std::vector<ZDCountryModel>&) { listed = true; }, nullptr);
  ASSERT_TRUE(waitFor([&] { return listed; }));

  int tokens = 0;
  Outcome signedIn;
  social_->loginWithSocialType(VXSocialTypeWeChat, [&] { ++tokens; }, signedIn.success(), signedIn.failure());
  ASSERT_TRUE(finish(signedIn));
  EXPECT_EQ(tokens, 1);
  EXPECT_EQ(UsecaseTestSocial::types(), std::vector<int>{0});
  EXPECT_EQ(signedIn.successes, 1) << signedIn.describe();
  EXPECT_TRUE(user().isLogin());
  EXPECT_EQ(cloud_.lastCall("kavo.m.user.third.login")->postData["countryCode"].asString(), "49");

  // A refused platform sign-in reaches the caller; nothing is sent.
  UsecaseTestSocial::refuse() = true;
  cloud_.clearCalls();
  tokens = 0;
  Outcome refused;
  social_->loginWithSocialType(VXSocialTypeLine, [&] { ++tokens; }, refused.success(), refused.failure());
  ASSERT_TRUE(finish(refused));
  EXPECT_EQ(refused.error->code(), 42);
  EXPECT_EQ(tokens, 0);
  EXPECT_TRUE(cloud_.calls().empty());
}

TEST_F(SocialLoginUsecaseTest, CountriesAreGroupedByFirstLetterInListOrder) {
  auto regions = std::make_shared<VXRegionUsecase>();
  std::optional<std::map<std::string, std::vector<ZDCountryModel>>> grouped;
  regions->displayRegions([&](const auto& letters) { grouped = letters; });
  ASSERT_TRUE(waitFor([&] { return grouped.has_value(); }));
  ASSERT_FALSE(grouped->empty());
  for (const auto& [letter, countries] : *grouped) {
    for (const auto& country : countries) EXPECT_EQ(country.firstLetter, letter);
  }

  // Without the list nobody is called back.
  cloud_.enqueueAnswer("kavo.m.country.list", CloudAnswer::error("1500", "down"));
  bool called = false;
  regions->displayRegions([&](const auto&) { called = true; });
  settle();
  EXPECT_FALSE(called);

  const std::vector<ZDCountryModel> list{{"49", "DE", "Germany", "G"}, {"30", "GR", "Greece", "G"},
                                         {"33", "FR", "France", "F"}};
  const auto byLetter = VXRegionUsecase::groupedCountries(list);
  ASSERT_EQ(byLetter.at("G").size(), 2u);
  EXPECT_EQ(byLetter.at("G")[0].countryAbb, "DE");
  EXPECT_EQ(byLetter.at("G")[1].countryAbb, "GR");
  EXPECT_EQ(byLetter.at("F").size(), 1u);
}

}  // namespace
}  // namespace vx_usecase_tests
