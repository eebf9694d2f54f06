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
#include "SourceResources.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/SdkCloudFixture.h"

namespace services_test {

using business_test::sourceResources;

class SandboxFixture : public vx::testing::SdkSandboxFixture {
 protected:
  // The library's packaged files, as the application carries them.
  void fillBundle() override {
    std::filesystem::copy(sourceResources() / "VXSmartBusinessLibrary", bundleDir_ / "VXSmartBusinessLibrary",
                          std::filesystem::copy_options::recursive);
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
};

// The sandbox plus the cloud client talking to the stand-in.
class CloudFixture : public vx::testing::SdkCloudFixture<SandboxFixture> {};

}  // namespace services_test
