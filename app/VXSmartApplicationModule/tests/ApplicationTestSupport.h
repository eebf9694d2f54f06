#pragma once
// Shared set-up of the application service tests: a temporary sandbox, a
// manual clock, queues that run on the main loop, a main bundle of the
// test's choosing, and every singleton the launch touches reset.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXAPMLibrary/VXAPMServices.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "Fakes.h"
#include "VXMessageCenterModule/VXUserNotificationCenter.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartApplicationModule/VXSmartApplicationModuleImpl.h"
#include "vx/runtime/Message.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Application.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/Window.h"

inline std::filesystem::path sourcePath(const std::string& relative) {
  const char* root = std::getenv("VX_SOURCE_DIR");
  std::filesystem::path base = root ? std::filesystem::path(root) : std::filesystem::path(VX_TEST_SOURCE_FALLBACK);
  return base / relative;
}

// Records the analytics events the application sends.
class RecordingAnalytics : public vx::Object, public VXAnalyticsEventProtocol {
  VX_DECLARE_CLASS(RecordingAnalytics, vx::Object)
 public:
  struct Event {
    std::string id;
    vx::Dictionary attributes;
  };
  static std::vector<Event>& events() {
    static std::vector<Event> list;
    return list;
  }
  void event(std::string_view eventId, const vx::Dictionary& attributes) override {
    events().push_back({std::string(eventId), attributes});
  }
  void forceUpload() override {}
  static std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (const auto& e : events()) out.push_back(e.id);
    return out;
  }
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    resetAll();
    ASSERT_TRUE(vx::registerUIClasses().ok());
    auto prepared = vxPrepareApplication();
    ASSERT_TRUE(prepared.ok());
    delegate_ = prepared.value();
    ASSERT_TRUE(FakeLoginModuleRegisterClasses().ok());
    RecordingAnalytics::events().clear();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    resetAll();
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
    vx::Clock::setShared(nullptr);
  }
  static void resetAll() {
    VXModuleLoader::resetForTesting();
    VXModuleLoader::setKeyWindowHandler(nullptr);
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXModuleMixBridge::shareInstance().resetForTesting();
    VXRouteService::oneInstance()->resetForTesting();
    VXModuleConfigProviderRegistry::shareManager().resetForTesting();
    VXSmartApplicationModuleImpl::resetForTesting();
    VXNaviBarAppearance::shareAppearance().resetForTesting();
    VXUserNotificationCenter::currentNotificationCenter().resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    VXKVInstance::resetForTesting();
    VXCustomConfig::resetForTesting();
    VXTheme::resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Bundle::setMainBundlePath("");
    vx::Bundle::resetForTesting();
    vx::RunLoop::main().resetForTesting();
  }

  // The packaged resources as the main bundle, with the module list cut to
  // the modules this test binary carries (the program's own test launches
  // the whole list).
  void usePackagedResources() {
    useModuleList(R"({"application": "VXSmartApplicationModule", "login": "FakeLoginModule",
                      "modules": ["VXSmartApplicationModule", "FakeLoginModule"]})");
    for (const auto& entry : std::filesystem::directory_iterator(sourcePath("resources"))) {
      if (entry.path().filename() == "config_modules.json") continue;
      std::filesystem::copy(entry.path(), bundleDir_ / entry.path().filename(),
                            std::filesystem::copy_options::recursive);
    }
    vx::Bundle::setMainBundlePath(bundleDir_.string());
  }
  // A bundle of the test's own with this module list.
  void useModuleList(const std::string& json) {
    static std::atomic<int> counter{0};
    bundleDir_ = sandbox_.root() / ("bundle" + std::to_string(counter++));
    std::filesystem::create_directories(bundleDir_);
    std::ofstream(bundleDir_ / "config_modules.json") << json;
    vx::Bundle::setMainBundlePath(bundleDir_.string());
  }
  // The application configuration of that bundle.
  void writeCustomConfig(const std::string& json) { std::ofstream(bundleDir_ / "custom.json") << json; }
  void signIn(const std::string& uid = "u1") {
    KavoSmartUser::sharedInstance()->setUid(uid);
    KavoSmartUser::sharedInstance()->setSid("sid-" + uid);
  }
  bool launch() {
    const bool launched = vx::Application::shared()->launch();
    vx::RunLoop::main().runUntilIdle();
    return launched;
  }
  // Registered before launch, so the launch finds it.
  template <class I, class C>
  static void registerService() {
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<C>().ok());
    VXModuleCenter::registService(&C::staticClass(), vx::protocolOf<I>());
  }
  static std::shared_ptr<VXSmartApplicationModuleImpl> service() {
    return std::dynamic_pointer_cast<VXSmartApplicationModuleImpl>(VXModuleCenter::applicationService());
  }
  static std::shared_ptr<vx::ViewController> root() {
    auto window = vx::Window::keyWindow();
    return window ? window->rootViewController() : nullptr;
  }
  // The screen the root shows (the top of the navigation stack it wraps).
  static std::shared_ptr<vx::ViewController> rootScreen();

  vx::TemporarySandbox sandbox_;
  std::filesystem::path bundleDir_;
  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<AppDelegate> delegate_;
};

inline std::shared_ptr<vx::ViewController> ApplicationTest::rootScreen() {
  auto controller = root();
  if (auto nav = std::dynamic_pointer_cast<vx::NavigationController>(controller)) return nav->topViewController();
  return controller;
}
