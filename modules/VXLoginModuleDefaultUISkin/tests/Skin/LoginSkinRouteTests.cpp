// The login module as the module framework sees it: its services, routes
// and launch task, the first page of someone signed out, and what each
// route does to the navigation stack.
#include <gtest/gtest.h>

#include "../LoginTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXLoginModuleDefaultUISkin/Guide/VXGuideViewController.h"
#include "VXLoginModuleDefaultUISkin/PasswordLogin/VXLoginViewController.h"
#include "VXLoginModuleDefaultUISkin/Register/VXRegisterTabViewController.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffConfirmViewController.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffViewController.h"
#include "VXLoginModuleDefaultUISkin/Service/VXLoginProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/VXLoginModuleDefaultUISkinImpl.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXModuleServices/VXPrivacyAndServiceModuleProtocol.h"

namespace {

using login_test::LoginUITest;

// A plain page of a test's stack.
class SkinTestPage : public vx::ViewController {
  VX_DECLARE_CLASS(SkinTestPage, vx::ViewController)
 public:
  explicit SkinTestPage(std::string name) { setTitle(std::move(name)); }
};

std::vector<std::string>& skinCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// An outside page provider answering one route with a page of its own.
class SkinTestPageProvider : public vx::Object, public VXLoginPageProviderProtocol {
  VX_DECLARE_CLASS(SkinTestPageProvider, vx::Object)
 public:
  static std::string& answeredRoute() {
    static std::string route;
    return route;
  }
  std::shared_ptr<vx::ViewController> pageViewControllerWithRoute(std::string_view route,
                                                                 const vx::Dictionary&) override {
    skinCalls().push_back("provider " + std::string(route));
    if (route == answeredRoute()) return std::make_shared<SkinTestPage>("provided");
    return nullptr;
  }
  static void defineClass(vx::ClassBuilder<SkinTestPageProvider>& c) { c.adopts<VXLoginPageProviderProtocol>(); }
};

class SkinTestPrivacy : public vx::Object, public VXPrivacyAndServiceModuleProtocol {
  VX_DECLARE_CLASS(SkinTestPrivacy, vx::Object)
 public:
  void pushPrivacyVC() override { skinCalls().push_back("privacy"); }
  void pushServiceVC() override { skinCalls().push_back("service"); }
  void presentPrivacyAgreementVC(std::function<void()> agreed) override {
    skinCalls().push_back("agreement");
    if (agreed) agreed();
  }
  static void defineClass(vx::ClassBuilder<SkinTestPrivacy>& c) { c.adopts<VXPrivacyAndServiceModuleProtocol>(); }
};

class SkinTestDomain : public vx::Object, public VXDomainQueryProtocol {
  VX_DECLARE_CLASS(SkinTestDomain, vx::Object)
 public:
  void gotoWebViewWithKey(std::string key, std::string title, std::function<void()>,
                          std::function<void(const vx::Error&)>) override {
    skinCalls().push_back("web " + key + " " + title);
  }
  static void defineClass(vx::ClassBuilder<SkinTestDomain>& c) { c.adopts<VXDomainQueryProtocol>(); }
};

class LoginSkinTest : public LoginUITest {
 protected:
  void SetUp() override {
    LoginUITest::SetUp();
    skinCalls().clear();
    SkinTestPageProvider::answeredRoute().clear();
  }
  std::shared_ptr<VXLoginModuleDefaultUISkinImpl> module() {
    return std::dynamic_pointer_cast<VXLoginModuleDefaultUISkinImpl>(
        VXModuleCenter::moduleImplOfClass(&VXLoginModuleDefaultUISkinImpl::staticClass()));
  }
  // A stack of plain pages A, B, C.
  void showStackABC() {
    showRoot(std::make_shared<SkinTestPage>("A"));
    pushPage(std::make_shared<SkinTestPage>("B"));
    pushPage(std::make_shared<SkinTestPage>("C"));
  }
  static void kvStoreWhiteList(const std::vector<std::string>& codes) {
    vx::Array list;
    for (const auto& code : codes) list.emplace_back(code);
    VXKVStorage::setObjectValue(vx::Value(list), kVXSendCodeWhiteListKey);
  }
  void setUserRecord(const std::string& email, const std::string& phone, const std::string& countryCode,
                     bool passwordSet) {
    vx::Dictionary record{{"sid", vx::Value("sid-u1")},
                          {"uid", vx::Value("u1")},
                          {"phoneCode", vx::Value(countryCode)},
                          {"extras", vx::Value(vx::Dictionary{{"passwordSet", vx::Value(passwordSet)}})}};
    if (!email.empty()) record["email"] = vx::Value(email);
    if (!phone.empty()) record["mobile"] = vx::Value(phone);
    signInWithRecord(record);
  }
  std::vector<std::string> stackTitles() {
    std::vector<std::string> titles;
    if (auto nav = topNavigation()) {
      for (const auto& page : nav->viewControllers()) {
        titles.push_back(dynamic_cast<SkinTestPage*>(page.get()) ? page->title() : page->classInfo().name());
      }
    }
    return titles;
  }
};

TEST_F(LoginSkinTest, DeclaresItsServicesRoutesAndLaunchTask) {
  auto impl = module();
  ASSERT_TRUE(impl);
  const auto services = impl->registModuleServices();
  ASSERT_EQ(services.size(), 2u);
  auto first = services[0].asObjectOf<VXModuleServiceInfo>();
  auto second = services[1].asObjectOf<VXModuleServiceInfo>();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->implClass(), &VXLoginProtocolImpl::staticClass());
  EXPECT_EQ(second->implClass(), &VXLoginModuleDefaultUISkinImpl::staticClass());

  const std::vector<std::string> expected = {
      "registernew",        "zd_login",         "vx_auth_code_login", "modifyPassword", "vx_forget_password",
      "vx_signout",         "vx_mobile_bind",   "qrLogin",            "vx_anonymous_mode",
      "complete_user_information", "vx_twice_vertify", "user_logoff", "resetToHome", "notReceiveCodepage",
      "privacyPage",        "userProtocalPage", "popBefroeCount",     "resetToLogin"};
  std::vector<std::string> routes;
  for (const auto& route : impl->registModuleRoutes()) routes.push_back(route.asString());
  EXPECT_EQ(routes, expected);

  const auto tasks = impl->registLaunchTasks();
  ASSERT_EQ(tasks.size(), 1u);
  const auto* task = vxClassFromValue(tasks[0]);
  ASSERT_EQ(task, &VXLoginSkinLaunchTask::staticClass());
  EXPECT_EQ(VXLaunchTaskService::runModeOf(*task), 666u);
  EXPECT_EQ(VXLaunchTaskService::priorityOf(*task), 250u);

  // Every call is answered as handled, also a name the module does not know
  // or a name in other letter case.
  EXPECT_TRUE(impl->handleRouteWithScheme(vx::Value(), "no_such_route", "", {}));
  EXPECT_TRUE(impl->handleRouteWithScheme(vx::Value(), "ZD_LOGIN", "", {}));
}

TEST_F(LoginSkinTest, FirstPageIsTheGuideOrThePasswordPageOrTheProvidersPage) {
  struct Case {
    bool hideGuide;
    bool provider;
    std::string providerAnswers;
    std::string expectedClass;
    std::string expectedAsk;
  };
  const Case cases[] = {
      {false, false, "", "VXGuideViewController", ""},
      {true, false, "", "VXLoginViewController", ""},
      {false, true, "", "VXGuideViewController", "provider login_guide"},
      {true, true, "", "VXLoginViewController", "provider zd_login"},
      {false, true, "login_guide", "SkinTestPage", "provider login_guide"},
      {true, true, "zd_login", "SkinTestPage", "provider zd_login"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedClass + (c.provider ? " with provider" : "") + (c.hideGuide ? " guide hidden" : ""));
    skinCalls().clear();
    hideLoginGuidePage(c.hideGuide);
    if (c.provider) registerService<VXLoginPageProviderProtocol, SkinTestPageProvider>();
    SkinTestPageProvider::answeredRoute() = c.providerAnswers;
    auto page = module()->mainLoginViewController().asObjectOf<vx::ViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->classInfo().name(), c.expectedClass);
    if (c.expectedAsk.empty()) {
      EXPECT_TRUE(skinCalls().empty());
    } else {
      EXPECT_EQ(skinCalls(), std::vector<std::string>{c.expectedAsk});
    }
    VXModuleCenter::moduleService()->unregistServiceOfProtocol(vx::protocolOf<VXLoginPageProviderProtocol>());
  }
}

TEST_F(LoginSkinTest, RegisterRouteReplacesTheTopPagesOrPushes) {
  struct Case {
    std::optional<int> resetVC;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {2, {"A", "VXRegisterTabViewController"}},
      {0, {"A", "B", "C", "VXRegisterTabViewController"}},
      {std::nullopt, {"A", "B", "C", "VXRegisterTabViewController"}},
      {9, {"VXRegisterTabViewController"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resetVC ? std::to_string(*c.resetVC) : std::string("none"));
    showStackABC();
    vx::Dictionary params{{"countryAbb", vx::Value("DE")}, {"account", vx::Value("new@example.com")}};
    if (c.resetVC) params["resetVC"] = vx::Value(*c.resetVC);
    ASSERT_TRUE(openRoute("registernew", params));
    EXPECT_EQ(stackTitles(), c.expected);
    auto page = topPageAs<VXRegisterTabViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->countryAbb(), "DE");
    EXPECT_EQ(page->account(), "new@example.com");
  }
}

TEST_F(LoginSkinTest, PopBeforeCountGoesBackOnlyWithinTheStack) {
  const std::pair<int, std::vector<std::string>> cases[] = {
      {2, {"A", "B"}}, {3, {"A"}}, {1, {"A", "B", "C"}}, {0, {"A", "B", "C"}}, {5, {"A", "B", "C"}}, {-1, {"A", "B", "C"}}};
  for (const auto& [count, expected] : cases) {
    SCOPED_TRACE(count);
    showStackABC();
    ASSERT_TRUE(openRoute("popBefroeCount", {{"count", vx::Value(count)}}));
    EXPECT_EQ(stackTitles(), expected);
  }
}

TEST_F(LoginSkinTest, PageRoutesPushTheirPages) {
  const std::pair<std::string, std::string> cases[] = {
      {"zd_login", "VXLoginViewController"},
      {"vx_auth_code_login", "VXAuthCodeRequestViewController"},
      {"modifyPassword", "VXAccountVerifyViewController"},
      {"vx_forget_password", "VXForgetPasswordViewController"},
      {"vx_mobile_bind", "VXAuthCodeRequestViewController"},
      {"qrLogin", "VXQRLoginViewController"},
      {"vx_anonymous_mode", "VXAnonymousLoginViewController"},
  };
  for (const auto& [route, pageClass] : cases) {
    SCOPED_TRACE(route);
    showRoot(std::make_shared<SkinTestPage>("A"));
    ASSERT_TRUE(openRoute(route));
    auto top = topPage();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->classInfo().name(), pageClass);
    EXPECT_EQ(topNavigation()->viewControllers().size(), 2u);
  }
  // Another letter case reaches the module but matches no handler.
  showRoot(std::make_shared<SkinTestPage>("A"));
  EXPECT_TRUE(openRoute("ZD_LOGIN"));
  EXPECT_EQ(stackTitles(), std::vector<std::string>{"A"});
}

TEST_F(LoginSkinTest, CompleteUserInfoOpensOnlyForAGuest) {
  showRoot(std::make_shared<SkinTestPage>("A"));
  signInAs("u1");
  ASSERT_TRUE(openRoute("complete_user_information"));
  EXPECT_EQ(stackTitles(), std::vector<std::string>{"A"});
}

TEST_F(LoginSkinTest, SecondFactorPageShowsWhereTheCodeWent) {
  struct Case {
    vx::Dictionary sendInfo;
    std::string attention;
  };
  const Case cases[] = {
      {{{"mobile", vx::Value("1512345")}, {"countryCode", vx::Value("49")}}, "code_has_send_to_phone 49-1512345"},
      {{{"mobile", vx::Value("1512345")}}, "code_has_send_to_phone 44-1512345"},
      {{{"mobile", vx::Value("")}, {"email", vx::Value("a@b.co")}}, "code_has_send_to_email a@b.co"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attention);
    showRoot(std::make_shared<SkinTestPage>("A"));
    ASSERT_TRUE(openRoute("vx_twice_vertify", {{"countryCode", vx::Value("44")},
                                               {"password", vx::Value("secret12")},
                                               {"account", vx::Value("a@b.co")},
                                               {"sendInfo", vx::Value(c.sendInfo)}}));
    auto page = topPageAs<VXAuthCodeVerifyViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->type(), 8);
    EXPECT_EQ(page->account(), "a@b.co");
    EXPECT_EQ(page->attentionText(), c.attention);
  }
}

TEST_F(LoginSkinTest, LogOffRouteChoosesThePageByTheAccount) {
  struct Case {
    std::string email;
    std::string phone;
    std::string countryCode;
    bool passwordSet;
    std::string pageClass;
    int type;
  };
  // "7" gets no codes by SMS in this test's white list.
  kvStoreWhiteList({"49", "86"});
  const Case cases[] = {
      {"a@b.co", "", "49", false, "VXLogOffViewController", 1},
      {"", "1512345", "49", false, "VXLogOffViewController", 2},
      {"", "1512345", "7", true, "VXLogOffViewController", 3},
      {"", "1512345", "7", false, "VXLogOffConfirmViewController", 0},
      {"", "", "49", true, "VXLogOffConfirmViewController", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageClass + " " + std::to_string(c.type));
    showRoot(std::make_shared<SkinTestPage>("A"));
    setUserRecord(c.email, c.phone, c.countryCode, c.passwordSet);
    ASSERT_TRUE(openRoute("user_logoff"));
    auto top = topPage();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->classInfo().name(), c.pageClass);
    if (auto logOff = std::dynamic_pointer_cast<VXLogOffViewController>(top)) {
      EXPECT_EQ(logOff->type(), c.type);
    }
  }
}

TEST_F(LoginSkinTest, ResetToLoginAndResetToHomeFollowTheSession) {
  hideLoginGuidePage(true);
  showRoot(std::make_shared<SkinTestPage>("A"));
  signInAs("u1");
  // Signed in: the login pages are refused and nothing changes.
  ASSERT_TRUE(openRoute("resetToLogin"));
  EXPECT_EQ(stackTitles(), std::vector<std::string>{"A"});
  EXPECT_EQ(login_test::LoginTestApplication::reloadCount(), 0);
  // Signed in: home is rebuilt.
  ASSERT_TRUE(openRoute("resetToHome"));
  EXPECT_TRUE(showsTabBar());

  signOutLocally();
  drain();
  showRoot(std::make_shared<SkinTestPage>("A"));
  const int reloads = login_test::LoginTestApplication::reloadCount();
  ASSERT_TRUE(openRoute("resetToHome"));
  EXPECT_EQ(login_test::LoginTestApplication::reloadCount(), reloads);
  ASSERT_TRUE(openRoute("resetToLogin"));
  EXPECT_TRUE(topPageAs<VXLoginViewController>());
}

TEST_F(LoginSkinTest, AgreementAndHelpRoutesUseTheirServices) {
  showRoot(std::make_shared<SkinTestPage>("A"));
  // Without the services nothing happens.
  ASSERT_TRUE(openRoute("privacyPage"));
  ASSERT_TRUE(openRoute("notReceiveCodepage", {{"account", vx::Value("a@b.co")}}));
  EXPECT_TRUE(skinCalls().empty());

  registerService<VXPrivacyAndServiceModuleProtocol, SkinTestPrivacy>();
  registerService<VXDomainQueryProtocol, SkinTestDomain>();
  ASSERT_TRUE(openRoute("privacyPage"));
  ASSERT_TRUE(openRoute("userProtocalPage"));
  ASSERT_TRUE(openRoute("notReceiveCodepage", {{"account", vx::Value("a@b.co")}, {"title", vx::Value("ignored")}}));
  ASSERT_TRUE(openRoute("notReceiveCodepage", {{"account", vx::Value("15123456")}}));
  EXPECT_EQ(skinCalls(), (std::vector<std::string>{"privacy", "service", "web not_receive_email_url vx_not_receive",
                                                   "web not_receive_message_url vx_not_receive"}));
}

TEST_F(LoginSkinTest, LaunchTaskStoresTheSmsWhiteList) {
  cloud_.setAnswer("kavo.m.user.mobile.sendcode.whitelist", vx::testing::CloudAnswer::success(vx::Value(vx::Dictionary{{"countryCodes", vx::Value("86,49,")}})));
  VXLoginSkinLaunchTask task;
  task.start();
  ASSERT_TRUE(waitUntil([] { return VXLoginModuleBiz::isSupportSmsWithCountryCode("49"); }));
  EXPECT_TRUE(VXLoginModuleBiz::isSupportSmsWithCountryCode("86"));
  EXPECT_FALSE(VXLoginModuleBiz::isSupportSmsWithCountryCode("7"));
}

}  // namespace
