#pragma once
// Test support for the guides: a temporary sandbox and main bundle, a fresh
// key-value store, theme, module registry and signed-in user, the SDK's
// cloud client pointed at the cloud stand-in on 127.0.0.1 (trusted through
// its throw-away CA), and a tab bar application in a key window. Background
// queues run on the main loop; waits drive it against a wall-clock guard
// while the stand-in answers on its own threads.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "vx/net/HttpClient.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Keychain.h"
#include "vx/sys/Locale.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/SdkCloudFixture.h"

namespace mask_test {

using SandboxFixture = vx::testing::SdkSandboxFixture;
class CloudFixture : public vx::testing::SdkCloudFixture<> {};

}  // namespace mask_test

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessMaskModule/VXSmartBusinessMaskModuleImpl.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

// The home page and another screen, by class (the add-device guide checks
// the top screen's class by name).
class VXMaskTestHomeScreen : public vx::ViewController {
  VX_DECLARE_CLASS(VXMaskTestHomeScreen, vx::ViewController)
};
class VXMaskTestSceneScreen : public vx::ViewController {
  VX_DECLARE_CLASS(VXMaskTestSceneScreen, vx::ViewController)
};

namespace mask_test {

class GuideAppFixture : public CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    resetUi();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXLeadTipRequest::resetForTesting();
    KavoSmartUser::sharedInstance()->setUid(std::string("u1"));
    home_ = std::make_shared<VXMaskTestHomeScreen>();
    scene_ = std::make_shared<VXMaskTestSceneScreen>();
    tabs_ = std::make_shared<vx::TabBarController>();
    tabs_->setViewControllers({home_, scene_});
    window_ = std::make_shared<vx::Window>();
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    drain();
    service_ = std::make_shared<VXSmartBussniessMaskProtocolImpl>();
  }
  void TearDown() override {
    service_.reset();
    drain();
    window_.reset();
    resetUi();
    VXLeadTipRequest::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    CloudFixture::TearDown();
  }
  static void resetUi() {
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    vx::Screen::main()->resetToDefaults();
    VXTheme::resetForTesting();
  }
  void drain() { vx::RunLoop::main().runUntilIdle(); }
  void selectTab(std::size_t index) {
    tabs_->setSelectedIndex(index);
    drain();
  }
  // Taps the visible confirmation button.
  void tapGotIt() {
    auto button = driver_.find([](const vx::View& v) {
      return v.accessibilityIdentifier() == "vxmask_got_it" && v.isVisibleOnScreen();
    });
    ASSERT_TRUE(button);
    ASSERT_TRUE(driver_.tap(button).ok());
    drain();
  }
  void writeBundleFile(const std::string& relative, const std::string& contents) {
    const auto path = bundleDir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    resetBundles();
  }
  std::vector<std::string> storedIds(const char* key) {
    std::vector<std::string> ids;
    const auto list = VXKVStorage::arrayValueForKey(key);
    for (const auto& v : list.asArray()) ids.push_back(v.asString());
    return ids;
  }

  std::shared_ptr<VXMaskTestHomeScreen> home_;
  std::shared_ptr<VXMaskTestSceneScreen> scene_;
  std::shared_ptr<vx::TabBarController> tabs_;
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<VXSmartBussniessMaskProtocolImpl> service_;
  vx::TestDriver driver_;
};

}  // namespace mask_test
