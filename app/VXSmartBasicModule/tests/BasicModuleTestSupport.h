#pragma once
// A fresh installation per test: its own sandbox and main bundle with a
// custom.json, a manual clock, every queue on the main loop, a cloud
// transport answering by API name, a started configuration hub, and every
// singleton the start touches reset.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartUtil/KavoSmartUtil.h"
#include "VXBLEInterfaceImpl/VXBleService.h"
#include "VXConfigHub/VXConfigHubCenter.h"
#include "VXConfigHub/VXConfigHubSettings.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXSmartBasicModule/VXAppService.h"
#include "VXSmartBasicModule/VXBasicModuleDebugConfig.h"
#include "VXSmartBasicModule/VXSmartBasicModuleImpl.h"
#include "VXSmartBasicModule/VXSmartBasicTask.h"
#include "VXSmartBusinessLibrary/VXIconfontService.h"
#include "vx/device/LocationAuthorization.h"
#include "vx/loc/LocationProvider.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Keychain.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Application.h"
#include "vx/ui/WebView.h"
#include "vx/ui/Window.h"
#include "vx/device/SystemVersion.h"
#include "vx/runtime/Message.h"

namespace vx {
inline void PrintTo(const Value& value, std::ostream* out) { *out << value.description(); }
}  // namespace vx

class BasicModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv(VXCustomConfigSettings::kAppKeyEnvironmentVariable);
    ::unsetenv(VXCustomConfigSettings::kAppSecretEnvironmentVariable);
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    resetAll();
    static std::atomic<int> counter{0};
    bundleDir_ = sandbox_.root() / ("bundle" + std::to_string(counter++));
    std::filesystem::create_directories(bundleDir_);
    std::ofstream(bundleDir_ / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>CFBundleIdentifier</key><string>com.example.home</string>"
        << "<key>CFBundleShortVersionString</key><string>3.2.1</string></dict></plist>\n";
    vx::Bundle::setMainBundlePath(bundleDir_.string());
    ASSERT_TRUE(VXSmartBasicModuleRegisterClasses().ok());
    VXModuleCenter::initialize();
    VXConfigHubSettings::setDataKeySalt("");
    VXConfigHub::start();
    drain();
  }

  void TearDown() override {
    drain();
    VXSmartBasicTask::setSDKOptionTapForTesting(nullptr);
    resetAll();
    vx::RunLoop::main().resetForTesting();
    vx::Bundle::setMainBundlePath("");
    vx::Clock::setShared(nullptr);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }

  static void resetAll() {
    VXAppService::resetForTesting();
    VXConfigHubCenter::resetForTesting();
    drain();
    VXModuleLoader::resetForTesting();
    vx::Window::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXRouteService::oneInstance()->resetForTesting();
    VXCustomConfig::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    VXBleService::sharedInstance()->resetForTesting();
    VXIconfontService::shareInstance()->resetForTesting();
    VXBasicModuleDebugConfig::shareInstance().setDebugBundldID(false);
    VXKVInstance::resetForTesting();
    vx::Keychain::resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Application::resetForTesting();
    vx::WebView::setDefaultBridgeFactory(nullptr);
    vx::LocationProvider::setShared(nullptr);
    vx::LocationAuthorization::resetForTesting();
    vxsdk_setDeviceNameString("");
    vx::Bundle::resetForTesting();
  }

  static void drain() { vx::RunLoop::main().runUntilIdle(); }
  static void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }

  // The packaged configuration (file keys).
  void writeCustomConfig(const vx::Dictionary& config) {
    std::ofstream(bundleDir_ / "custom.json", std::ios::binary)
        << vx::toJson(vx::Value::dict({{"config", vx::Value(config)}}));
    VXCustomConfig::resetForTesting();
  }

  // Remote values as the hub stores them (texts).
  static void setRemote(const std::string& group, const std::string& name, const vx::Dictionary& data) {
    VXConfigHubCenter::sharedInstance()->setConfig(
        *VXConfigMetaData::createMetaDataWithGroup(group, name, 1, std::nullopt), data);
    drain();
  }

  // Runs the start as the launch task service does: one instance, start.
  std::shared_ptr<VXSmartBasicTask> runStart() {
    auto task = std::dynamic_pointer_cast<VXSmartBasicTask>(
        vx::ClassRegistry::shared().createInstance("VXSmartBasicTask"));
    EXPECT_TRUE(task);
    if (task) task->start();
    drain();
    return task;
  }

  vx::TemporarySandbox sandbox_;
  std::filesystem::path bundleDir_;
  std::shared_ptr<vx::ManualClock> clock_;
  VXApiTestTransport transport_;
};
