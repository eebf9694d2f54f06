#include "BasicModuleTestSupport.h"

#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXSettingsModule/VXSettingsProtocol.h"
#include "VXSmartBusinessLibrary/VXUserLocationInfo.h"
#include "VXSmartBusinessLibrary/ZDWebViewController.h"
#include "vx/ui/NavigationController.h"

namespace {

class RouteTest : public BasicModuleTest {
 protected:
  void SetUp() override {
    BasicModuleTest::SetUp();
    window_ = std::make_shared<vx::Window>();
    navigation_ = std::make_shared<vx::NavigationController>(std::make_shared<vx::ViewController>());
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }
  bool route(const std::string& host, const vx::Dictionary& params) {
    auto module = std::make_shared<VXSmartBasicModuleImpl>();
    return vx::send(module, "handleRouteWithScheme:host:path:params:",
                    {vx::Value("vxsmart"), vx::Value(host), vx::Value(""), vx::Value(params)})
        .asBool();
  }
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<vx::NavigationController> navigation_;
};

TEST_F(RouteTest, DeclaresTheTaskAndTheRoute) {
  auto module = vx::ClassRegistry::shared().createInstance("VXSmartBasicModuleImpl");
  ASSERT_TRUE(module);
  EXPECT_EQ(vx::send(module, "registLaunchTasks", {}), vx::Value::array({"VXSmartBasicTask"}));
  EXPECT_EQ(vx::send(module, "registModuleRoutes", {}), vx::Value::array({"browser"}));
  const auto* task = vx::ClassRegistry::shared().classNamed("VXSmartBasicTask");
  ASSERT_TRUE(task);
  EXPECT_EQ(task->classValue("runMode"), vx::Value(666));
  EXPECT_FALSE(task->classValue("priority")) << "the default priority applies";
}

TEST_F(RouteTest, BrowserOpensAWebPageOrTheSystemBrowser) {
  vx::Application::shared()->setOpenURLHandler([](const std::string&, const vx::Dictionary&) { return true; });
  struct Case {
    const char* name;
    bool signedIn;
    std::string host;
    vx::Dictionary params;
    bool answer;
    const char* pushed;  // address of the pushed web page, or null
    const char* opened;  // address handed to the system, or null
  } cases[] = {
      {"web page", true, "browser", {{"url", "https%3A%2F%2Fexample.com%2Fa%3Fb%3D1"}, {"isSystem", false}}, true,
       "https://example.com/a?b=1", nullptr},
      {"system", true, "browser", {{"url", "https%3A%2F%2Fexample.com%2Fx"}, {"isSystem", true}}, true, nullptr,
       "https://example.com/x"},
      {"signed out", false, "browser", {{"url", "https%3A%2F%2Fexample.com"}}, false, nullptr, nullptr},
      {"empty address", true, "browser", {{"url", ""}}, true, nullptr, nullptr},
      {"no address", true, "browser", {}, true, nullptr, nullptr},
      {"other host", true, "browsers", {{"url", "https%3A%2F%2Fexample.com"}}, false, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.signedIn) {
      KavoSmartUser::sharedInstance()->setSid("sid-1");
    } else {
      KavoSmartUser::sharedInstance()->clearSession();
    }
    navigation_->popToRootViewController(false);
    const auto openedBefore = vx::Application::shared()->openedURLs().size();

    EXPECT_EQ(route(c.host, c.params), c.answer);
    drain();

    auto top = std::dynamic_pointer_cast<ZDWebViewController>(navigation_->topViewController());
    if (c.pushed) {
      ASSERT_TRUE(top);
      EXPECT_EQ(top->urlString(), c.pushed);
    } else {
      EXPECT_FALSE(top);
    }
    const auto& opened = vx::Application::shared()->openedURLs();
    if (c.opened) {
      ASSERT_EQ(opened.size(), openedBefore + 1);
      EXPECT_EQ(opened.back().url, c.opened);
    } else {
      EXPECT_EQ(opened.size(), openedBefore);
    }
  }
}

// Stand-ins for the services the set-up calls.
std::vector<std::string>& serviceLog() {
  static std::vector<std::string> log;
  return log;
}

class FakeSocial : public vx::Object, public VXSocialModuleProtocol {
  VX_DECLARE_CLASS(FakeSocial, vx::Object)
 public:
  void registerWithType(int type, std::string_view appKey, std::string_view appSecret) override {
    serviceLog().push_back("social " + std::to_string(type) + " " + std::string(appKey) + "/" +
                           std::string(appSecret));
  }
  void application(const vx::Value&, const vx::Value& launchOptions) override {
    serviceLog().push_back("launch " + vx::toJson(launchOptions));
  }
  bool openURL(const vx::Value&, std::string_view, const vx::Dictionary&) override { return true; }
  bool continueUserActivity(const vx::Value&, const vx::Value&) override { return true; }
};

class FakeHybrid : public vx::Object, public VXHybridContainerProtocol {
  VX_DECLARE_CLASS(FakeHybrid, vx::Object)
 public:
  void updateWhiteList() override { serviceLog().push_back("whitelist"); }
};

class FakeSettings : public vx::Object, public VXSettingsProtocol {
  VX_DECLARE_CLASS(FakeSettings, vx::Object)
 public:
  void appUpgradeViewCheckVersion() override { serviceLog().push_back("upgrade"); }
};

class AppServiceTest : public BasicModuleTest {
 protected:
  void SetUp() override {
    BasicModuleTest::SetUp();
    serviceLog().clear();
  }
  static std::shared_ptr<VXNotifyService> notify() {
    return std::dynamic_pointer_cast<VXNotifyService>(VXModuleCenter::notifyService());
  }
};

TEST_F(AppServiceTest, ConfigAppRunsEveryStep) {
  writeCustomConfig({{"wxAppKey", "wx-k"}, {"wxAppSecret", "wx-s"}, {"lineAppKey", "line-k"}});
  VXModuleCenter::registService(&FakeSocial::staticClass(), vx::protocolOf<VXSocialModuleProtocol>());
  VXModuleCenter::registService(&FakeHybrid::staticClass(), vx::protocolOf<VXHybridContainerProtocol>());
  VXModuleCenter::registService(&FakeSettings::staticClass(), vx::protocolOf<VXSettingsProtocol>());
  vx::WebView::setDefaultBridgeFactory([] {
    auto bridge = std::make_shared<vx::RecordingWebContentBridge>();
    bridge->setScriptAnswerer([](const std::string& script) -> vx::Result<vx::Value> {
      if (script == "navigator.userAgent") return vx::Value("Mozilla/5.0 (Phone)");
      return vx::Error("test", 1, "unknown script");
    });
    return bridge;
  });
  vx::SystemVersion::setMajorVersion(17);
  vx::Application::shared()->setApplicationIconBadgeNumber(5);

  const auto* cls = vx::ClassRegistry::shared().classNamed("VXAppService");
  ASSERT_TRUE(cls);
  vx::sendClass(*cls, "configApp:launchOptions:", {vx::Value(), vx::Value::dict({{"k", 1}})});
  drain();

  EXPECT_EQ(vx::Application::shared()->applicationIconBadgeNumber(), 0);
  auto keyboard = VXAppService::keyboardManagerSettings();
  EXPECT_TRUE(keyboard.enable);
  EXPECT_FALSE(keyboard.enableAutoToolbar);
  EXPECT_TRUE(keyboard.shouldResignOnTouchOutside);
  EXPECT_EQ(vx::UserDefaults::standard()->objectForKey("UserAgent"),
            vx::Value("Mozilla/5.0 (Phone) KavoSmart/3.2.1 KavoSmartH5/1.0.0 KavoHybrid/1.0.0 For IOS/17"));
  const std::vector<std::string> expected = {
      "social 0 wx-k/wx-s", "social 2 /", "social 4 /",  "social 5 /", "social 6 /", "social 10 /",
      "social 13 line-k/",  "launch {\"k\":1}", "whitelist"};
  EXPECT_EQ(serviceLog(), expected);
  EXPECT_EQ(VXIconfontService::shareInstance()->updateRequestCount(), 1u);

  advance(0.4);
  EXPECT_EQ(serviceLog().size(), expected.size()) << "the upgrade check waits half a second";
  advance(0.1);
  EXPECT_EQ(serviceLog().back(), "upgrade");
  vx::SystemVersion::resetForTesting();
}

TEST_F(AppServiceTest, FailedUserAgentScriptLeavesNoAgent) {
  VXAppService::sharedInstance()->setUserAgent();  // the default bridge has no engine
  drain();
  EXPECT_TRUE(vx::UserDefaults::standard()->objectForKey("UserAgent").isNull());
}

TEST_F(AppServiceTest, LoginNotificationsAreDroppedAfterTheFirstSignIn) {
  auto service = VXAppService::sharedInstance();
  service->setupPush();
  const vx::Selector login("userDidLoginSuccess"), autoLogin("userDidAutoLoginSuccess");
  EXPECT_EQ(notify()->responderCount(login), 1u);
  EXPECT_EQ(notify()->responderCount(autoLogin), 1u);

  KavoSmartUser::sharedInstance()->setSid("sid-1");
  notify()->triggerNotify(login, vx::Value());
  EXPECT_EQ(notify()->responderCount(login), 0u);
  EXPECT_EQ(notify()->responderCount(autoLogin), 0u);
}

TEST_F(AppServiceTest, ScheduledLocationStartsOnceAndStoresFixes) {
  auto provider = std::make_shared<vx::ManualLocationProvider>();
  vx::LocationProvider::setShared(provider);
  vx::LocationAuthorization::setLocationServicesEnabled(true);
  auto service = VXAppService::sharedInstance();

  service->scheduledLocation();
  auto manager = service->slm();
  auto locationManager = service->locationManager();
  ASSERT_TRUE(manager);
  EXPECT_TRUE(locationManager->whenInUseAuthorizationRequested());
  EXPECT_DOUBLE_EQ(manager->interval(), 170) << "200 s asked, bounded";
  service->scheduledLocation();
  EXPECT_EQ(service->slm(), manager) << "a second call creates nothing";
  EXPECT_EQ(service->locationManager(), locationManager);
  EXPECT_EQ(provider->requestCount(), 1u);

  provider->deliver({30.25, 120.5, 5, {}});
  drain();
  EXPECT_DOUBLE_EQ(KavoSmartSDK::sharedInstance()->latitude(), 30.25);
  EXPECT_DOUBLE_EQ(KavoSmartSDK::sharedInstance()->longitude(), 120.5);
  auto stored = VXUserLocationInfo::locationInfo();
  EXPECT_EQ(stored["latitude"], vx::Value("30.250000"));
  EXPECT_EQ(stored["longitude"], vx::Value("120.500000"));

  advance(170);
  provider->fail(vx::Error(vx::kLocationErrorDomain, vx::kLocationErrorLocationUnknown, "no fix"));
  drain();
  EXPECT_DOUBLE_EQ(KavoSmartSDK::sharedInstance()->latitude(), 30.25) << "a failure changes nothing";
  advance(170);
  EXPECT_EQ(provider->requestCount(), 3u) << "later fixes are still taken";
}

}  // namespace
