#pragma once
// Shared set-up of the login facade tests: a sandbox and main bundle whose
// module list builds a small application module of the test's own and this
// module, a manual clock, queues on the main loop, and recording fakes of
// the services the facade talks to (mall, message centre, social, route
// catcher). Every singleton the tests touch is reset afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleBizKitImpl.h"
#include "VXMessageCenterModule/VXMessageCenterProtocols.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleConfig.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/Message.h"
#include "vx/sys/Clock.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/testing/SdkCloudFixture.h"
#include "vx/ui/Application.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/Window.h"

namespace vx_login_test {

// What happened, in order, across the fakes and the observed notifications.
inline std::vector<std::string>& events() {
  static std::vector<std::string> list;
  return list;
}

// The application module of the tests: it records each rebuild of the root.
class LoginTestApplication : public vx::Object {
  VX_DECLARE_CLASS(LoginTestApplication, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<LoginTestApplication>& c) {
    c.method("reloadRootViewController", [](LoginTestApplication&, const vx::Array&) {
      events().push_back("reloadRoot");
      return vx::Value();
    });
  }
};

// The mall: keeps its callback until the test answers.
class LoginTestMall : public vx::Object, public VXHybridMallProtocol {
  VX_DECLARE_CLASS(LoginTestMall, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<LoginTestMall>& c) { c.adopts<VXHybridMallProtocol>(); }
  void checkIfMallEnableForCurrentUser(std::function<void()> done) override {
    ++asked;
    pending = std::move(done);
    if (answerAtOnce) answer();
  }
  void answer() {
    auto done = std::move(pending);
    pending = nullptr;
    if (done) done();
  }
  static inline bool answerAtOnce = true;
  int asked = 0;
  std::function<void()> pending;
};

// The message centre's consent status: answered by the test.
class LoginTestMessageCenter : public vx::Object, public VXMessageCenterProtocol {
  VX_DECLARE_CLASS(LoginTestMessageCenter, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<LoginTestMessageCenter>& c) { c.adopts<VXMessageCenterProtocol>(); }
  bool isShowAuthorityManagementPage() override { return false; }
  std::shared_ptr<vx::ViewController> authorityManagementViewController() override { return nullptr; }
  bool userHasEnteredAuthorityManagementPage() override { return enteredPage; }
  void getAuthorityManagementStatusDataFastPrivacySetting(bool fast, std::function<void(const vx::Value&)> success,
                                                          std::function<void(const vx::Error&)> failure) override {
    ++asked;
    askedFast = fast;
    pendingSuccess = std::move(success);
    pendingFailure = std::move(failure);
    if (answerAtOnce) answer(true);
  }
  void answer(bool succeed) {
    auto success = std::move(pendingSuccess);
    auto failure = std::move(pendingFailure);
    pendingSuccess = nullptr;
    pendingFailure = nullptr;
    if (succeed && success) success(vx::Value());
    if (!succeed && failure) failure(vx::Error("test", 1));
  }
  static inline bool enteredPage = false;
  static inline bool answerAtOnce = true;
  int asked = 0;
  bool askedFast = true;
  std::function<void(const vx::Value&)> pendingSuccess;
  std::function<void(const vx::Error&)> pendingFailure;
};

// The social module: which types are available, and the scripted result
// of a platform sign-in.
class LoginTestSocial : public vx::Object, public VXSocialModuleProtocol {
  VX_DECLARE_CLASS(LoginTestSocial, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<LoginTestSocial>& c) { c.adopts<VXSocialModuleProtocol>(); }
  void registerWithType(int, std::string_view, std::string_view) override {}
  bool openURL(const vx::Value&, std::string_view, const vx::Dictionary&) override { return true; }
  bool continueUserActivity(const vx::Value&, const vx::Value&) override { return true; }
  bool avaliableForType(int type) override {
    for (int t : available()) {
      if (t == type) return true;
    }
    return false;
  }
  void loginAction(int type, std::function<void(const ZDSocialLoginModel&)> success,
                   std::function<void(const vx::Error&)>) override {
    events().push_back("social:" + std::to_string(type));
    if (success) success(result());
  }
  static std::vector<int>& available() {
    static std::vector<int> types;
    return types;
  }
  static ZDSocialLoginModel& result() {
    static ZDSocialLoginModel model;
    return model;
  }
};

// Catches a route with its parameters.
class LoginTestRouteCatcher : public vx::Object {
  VX_DECLARE_CLASS(LoginTestRouteCatcher, vx::Object)
 public:
  struct Opened {
    std::string host;
    vx::Dictionary params;
  };
  static void defineClass(vx::ClassBuilder<LoginTestRouteCatcher>& c) {
    c.method("handleRouteWithScheme:host:path:params:", [](LoginTestRouteCatcher& self, const vx::Array& args) {
      Opened opened;
      opened.host = args.size() > 1 && args[1].isString() ? args[1].asString() : "";
      if (args.size() > 3 && args[3].isDictionary()) opened.params = args[3].asDictionary();
      self.opened.push_back(opened);
      events().push_back("route:" + opened.host);
      return vx::Value(true);
    });
  }
  std::vector<Opened> opened;
};

// Stands in for the log library, so that log records are posted and the
// tests can read every line written.
class VXLoggerService : public vx::Object {
  VX_DECLARE_CLASS(VXLoggerService, vx::Object)
};

template <class Base = vx::testing::SdkSandboxFixture>
class LoginBizTest : public Base {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    Base::SetUp();
    events().clear();
    LoginTestMall::answerAtOnce = true;
    LoginTestMessageCenter::answerAtOnce = true;
    LoginTestMessageCenter::enteredPage = false;
    LoginTestSocial::available().clear();
    LoginTestSocial::result() = {};
    auto& registry = vx::ClassRegistry::shared();
    ASSERT_TRUE(vx::registerUIClasses().ok());
    ASSERT_TRUE(VXLoginModuleBizKitRegisterClasses().ok());
    ASSERT_TRUE(registry.registerClass<LoginTestApplication>().ok());
    ASSERT_TRUE(registry.registerClass<LoginTestMall>().ok());
    ASSERT_TRUE(registry.registerClass<LoginTestMessageCenter>().ok());
    ASSERT_TRUE(registry.registerClass<LoginTestSocial>().ok());
    ASSERT_TRUE(registry.registerClass<LoginTestRouteCatcher>().ok());
    ASSERT_TRUE(registry.registerClass<VXLoggerService>().ok());
    vxLogResetLibraryCheckForTesting();

    // The tests build no tab bar; the framework only reports its absence.
    std::ofstream(this->bundleDir_ / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>CFBundleIdentifier</key><string>com.example.smart</string>"
        << "<key>VXModuleManager_Enable_Exception</key><false/></dict></plist>\n";
    std::ofstream(this->bundleDir_ / "config_modules.json")
        << R"({"application": "LoginTestApplication", "modules": ["LoginTestApplication", "VXLoginModuleBizKit"]})";
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(this->bundleDir_.string());
    VXModuleLoader::sharedInstance().loadConfig();
    vx::RunLoop::main().runUntilIdle();

    for (const char* name : {kVXUserDidLoginSuccessNotification, kVXUserDidRegisterSuccessNotification,
                             kVXUserDidLogOutNotification, kVXUserDidForcedLogOutNotification,
                             kVXUserDidCompleteInfoNotification, "VXAlertRemoveAllAlertNotification",
                             "kNotificationLoginSuccess"}) {
      observers_.push_back(vx::NotificationCenter::defaultCenter().addObserver(
          name, [](const vx::Notification& n) { events().push_back(n.name); }));
    }
    observers_.push_back(vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kKavoSmartLogNotification),
        [this](const vx::Notification& n) { logLines_.push_back(vx::toJson(vx::Value(n.userInfo))); }));
  }

  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    observers_.clear();
    VXLoginModuleBiz::resetForTesting();
    VXModuleLoader::resetForTesting();
    VXModuleLoader::setKeyWindowHandler(nullptr);
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXModuleMixBridge::shareInstance().resetForTesting();
    VXRouteService::oneInstance()->resetForTesting();
    VXModuleConfigProviderRegistry::shareManager().resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    KavoUser::resetForTesting();
    VXCustomConfig::resetForTesting();
    vxLogResetLibraryCheckForTesting();
    Base::TearDown();
    vx::Clock::setShared(nullptr);
  }

  // A session as the SDK holds it after a sign-in (not stored).
  static void signIn() {
    KavoSmartUser::sharedInstance()->setUid("u1");
    KavoSmartUser::sharedInstance()->setSid("sid-u1");
  }

  static void registerPreparations() {
    VXModuleCenter::registService(&LoginTestMall::staticClass(), vx::protocolOf<VXHybridMallProtocol>());
    VXModuleCenter::registService(&LoginTestMessageCenter::staticClass(), vx::protocolOf<VXMessageCenterProtocol>());
  }
  static std::shared_ptr<LoginTestMall> mall() {
    return std::dynamic_pointer_cast<LoginTestMall>(VXModuleCenter::serviceOf<VXHybridMallProtocol>());
  }
  static std::shared_ptr<LoginTestMessageCenter> messageCenter() {
    return std::dynamic_pointer_cast<LoginTestMessageCenter>(VXModuleCenter::serviceOf<VXMessageCenterProtocol>());
  }
  static std::shared_ptr<VXLoginModuleBizKitImpl> moduleImpl() {
    return std::dynamic_pointer_cast<VXLoginModuleBizKitImpl>(
        VXModuleCenter::moduleImplOfClass(&VXLoginModuleBizKitImpl::staticClass()));
  }
  std::shared_ptr<LoginTestRouteCatcher> catchRoute(const std::string& route) {
    auto catcher = std::make_shared<LoginTestRouteCatcher>();
    VXRouteService::oneInstance()->registRoute(route, catcher);
    catchers_.push_back(catcher);
    return catcher;
  }

  // The application configuration the bundle carries.
  void writeCustomConfig(const std::string& json) {
    std::ofstream(this->bundleDir_ / "custom.json", std::ios::trunc) << json;
    VXCustomConfig::resetForTesting();
  }

  void advance(std::chrono::milliseconds by) {
    clock_->advance(by);
    vx::RunLoop::main().runUntilIdle();
  }
  static std::size_t count(const std::string& event) {
    std::size_t n = 0;
    for (const auto& e : events()) n += e == event ? 1 : 0;
    return n;
  }
  // Whether any log record so far mentions the text.
  bool logMentions(const std::string& text) const {
    for (const auto& line : logLines_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::shared_ptr<vx::ManualClock> clock_;
  std::vector<vx::ObserverToken> observers_;
  std::vector<std::shared_ptr<LoginTestRouteCatcher>> catchers_;
  std::vector<std::string> logLines_;
};

}  // namespace vx_login_test
