#pragma once
// Fixtures for the tests of modules that call the cloud through the SDK:
// a temporary sandbox and main bundle, a fresh key-value store, user
// defaults and keychain, English as the preferred language, and the SDK's
// cloud client pointed at the cloud stand-in on 127.0.0.1 (trusted through
// its throw-away CA). Background queues run on the main loop; waits drive
// it against a wall-clock guard while the stand-in answers on its own
// threads. Header-only: the test targets that include it link the SDK.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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
#include "vx/testing/SdkCloudStart.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/Wait.h"

namespace vx::testing {

class SdkSandboxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DispatchQueue::setRunAllOnMainForTesting(true);
    sandbox_ = std::make_unique<TemporarySandbox>();
    bundleDir_ = sandbox_->root() / "bundle";
    std::filesystem::create_directories(bundleDir_);
    std::ofstream(bundleDir_ / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>CFBundleIdentifier</key><string>com.example.smart</string></dict></plist>\n";
    fillBundle();
    resetBundles();
    Locale::setPreferredLanguages({"en"});
    VXKVInstance::resetForTesting();
    UserDefaults::resetForTesting();
    Keychain::resetForTesting();
  }
  void TearDown() override {
    RunLoop::main().runUntilIdle();
    VXLocalizedBundleManager::sharedInstance()->resetForTesting();
    VXKVInstance::resetForTesting();
    UserDefaults::resetForTesting();
    Keychain::resetForTesting();
    Locale::setPreferredLanguages({});
    Bundle::setMainBundlePath("");
    Bundle::resetForTesting();
    RunLoop::main().resetForTesting();
    DispatchQueue::setRunAllOnMainForTesting(false);
    sandbox_.reset();
  }

  // What a fixture packages into the main bundle before it is read.
  virtual void fillBundle() {}

  void resetBundles() {
    Bundle::resetForTesting();
    Bundle::setMainBundlePath(bundleDir_.string());
    VXLocalizedBundleManager::sharedInstance()->resetForTesting();
  }

  // Drives the main loop until the condition holds; false after the guard.
  static bool waitFor(const std::function<bool()>& condition, std::chrono::seconds guard = std::chrono::seconds(15)) {
    return vx::testing::waitFor(condition, guard);
  }

  std::unique_ptr<TemporarySandbox> sandbox_;
  std::filesystem::path bundleDir_;
};

// The sandbox (or a fixture built on it) plus the cloud client talking to
// the stand-in.
template <class Sandbox = SdkSandboxFixture>
class SdkCloudFixture : public Sandbox {
 protected:
  void SetUp() override {
    Sandbox::SetUp();
    resetSdk();
    ASSERT_TRUE(cloud_.start().ok());
    ASSERT_TRUE(startSdkAgainst(cloud_).ok());
    RunLoop::main().runUntilIdle();
    cloud_.clearCalls();
  }
  void TearDown() override {
    cloud_.stop();
    Sandbox::waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    TrustAnchors::removeAll();
    resetSdk();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    Sandbox::TearDown();
  }
  static void resetSdk() {
    VXAppEnvConfig::resetForTesting();
    KavoUser::resetForTesting();
    VXAppKeyStore::sharedInstance()->resetForTesting();
  }

  CloudStandIn cloud_;
};

}  // namespace vx::testing
