#pragma once
// Test support for the cloud-backed services (country list, icon font): a
// temporary sandbox and main bundle holding the library's packaged files, a
// fresh key-value store, and the SDK's cloud client pointed at the cloud
// stand-in on 127.0.0.1 (trusted through its throw-away CA). Background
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

namespace services_test {

// The project's packaged resources (the source tree's resources/ folder).
inline std::filesystem::path sourceResources() {
  if (const char* dir = std::getenv("VX_SOURCE_DIR")) return std::filesystem::path(dir) / "resources";
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "resources";
}

class SandboxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    sandbox_ = std::make_unique<vx::TemporarySandbox>();
    bundleDir_ = sandbox_->root() / "bundle";
    std::filesystem::create_directories(bundleDir_);
    std::ofstream(bundleDir_ / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>CFBundleIdentifier</key><string>com.example.smart</string></dict></plist>\n";
    std::filesystem::copy(sourceResources() / "VXSmartBusinessLibrary", bundleDir_ / "VXSmartBusinessLibrary",
                          std::filesystem::copy_options::recursive);
    resetBundles();
    vx::Locale::setPreferredLanguages({"en"});
    VXKVInstance::resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Keychain::resetForTesting();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    VXLocalizedBundleManager::sharedInstance()->resetForTesting();
    VXKVInstance::resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Keychain::resetForTesting();
    vx::Locale::setPreferredLanguages({});
    vx::Bundle::setMainBundlePath("");
    vx::Bundle::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
    sandbox_.reset();
  }

  void resetBundles() {
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(bundleDir_.string());
    VXLocalizedBundleManager::sharedInstance()->resetForTesting();
  }

  // The application shows `language` from now on (a language folder
  // registered as the localized bundle, as the in-app switch does).
  void setLanguage(const std::string& language) {
    const auto folder = bundleDir_ / (language + ".lproj");
    std::filesystem::create_directories(folder);
    VXLocalizedBundleManager::sharedInstance()->registerLocalizedBundle(vx::Bundle::bundleWithPath(folder.string()),
                                                                        "en");
  }

  void writeBundleFile(const std::string& relative, const std::string& contents) {
    const auto path = bundleDir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    resetBundles();
  }
  void removeBundleFile(const std::string& relative) {
    std::filesystem::remove(bundleDir_ / relative);
    resetBundles();
  }

  // Drives the main loop until the condition holds; false after the guard.
  static bool waitFor(const std::function<bool()>& condition, std::chrono::seconds guard = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + guard;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (vx::RunLoop::main().runUntilIdle() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::unique_ptr<vx::TemporarySandbox> sandbox_;
  std::filesystem::path bundleDir_;
};

// The sandbox plus the cloud client talking to the stand-in.
class CloudFixture : public SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    resetSdk();
    ASSERT_TRUE(cloud_.start().ok());
    ASSERT_TRUE(vx::TrustAnchors::addPemFile(cloud_.caCertificatePemPath()).ok());
    const auto& o = cloud_.options();
    VXAppEnvConfig::sharedInstance()->setBaseApiUrl(cloud_.apiBaseUrl());
    KavoSmartSDK::sharedInstance()->startWithAppKey(o.appKey, o.appSecret);
    auto store = VXAppKeyStore::sharedInstance();
    store->setAppKey(o.appKey);
    store->setSecretKey(o.appSecret);
    store->setBundleId(o.bundleId);
    store->setSecretPicKey(o.secretPicKey);
    vx::RunLoop::main().runUntilIdle();
    cloud_.clearCalls();
  }
  void TearDown() override {
    cloud_.stop();
    waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    vx::TrustAnchors::removeAll();
    resetSdk();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    SandboxFixture::TearDown();
  }
  static void resetSdk() {
    VXAppEnvConfig::resetForTesting();
    KavoUser::resetForTesting();
    VXAppKeyStore::sharedInstance()->resetForTesting();
  }

  vx::testing::CloudStandIn cloud_;
};

}  // namespace services_test
