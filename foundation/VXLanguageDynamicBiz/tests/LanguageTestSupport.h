#pragma once
// A fresh world per test: a temporary sandbox (user defaults and key-value
// store inside it), the fixture bundle of tests/data as the main bundle
// (English, German, French and Chinese texts and a configuration), the
// module registry empty, and the hook hub not yet the delegate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXLanguageDynamicBiz/VXAppLanguage.h"
#include "VXLanguageDynamicBiz/VXLanguagePackCache.h"
#include "VXLanguageDynamicBiz/VXLocalizedHookHub.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

inline std::filesystem::path languageFixture(const std::string& name) {
  const char* root = std::getenv("VX_SOURCE_DIR");
  std::filesystem::path base = root ? std::filesystem::path(root) : std::filesystem::path(VX_TEST_SOURCE_FALLBACK);
  return base / "foundation" / "VXLanguageDynamicBiz" / "tests" / "data" / name;
}

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    vx::Bundle::setMainBundlePath(languageFixture("bundle").string());
    resetAll();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    resetAll();
    vx::Bundle::setMainBundlePath("");
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }
  static void resetAll() {
    vx::UserDefaults::resetForTesting();
    vx::Bundle::resetForTesting();
    VXKVInstance::resetForTesting();
    VXCustomConfig::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    VXModuleLoader::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXLocalizedBundleManager::sharedInstance()->resetForTesting();
    VXLocalizedHookHub::resetForTesting();
    auto& cloudPack = VXDynamicLanguagePackCache::sharedInstance();
    cloudPack->localized()->refreshMemoryLocalizedCache();
    cloudPack->localized()->setAppLanguage();
  }

  vx::TemporarySandbox sandbox_;
};
