// The build check that drops the language packs after a new build, and its
// place before the pack update among the launch tasks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLanguageDynamicBiz/VXLanguagePackCache.h"
#include "VXLanguageDynamicUpdate/VXLanguageDynamicUpdate.h"
#include "VXLanguageManager/VXLanguageManagerImpl.h"
#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXReleaseDebugger/VXReleaseDebugger.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

fs::path fixtureBundle() {
  const char* root = std::getenv("VX_SOURCE_DIR");
  fs::path base = root ? fs::path(root) : fs::path(VX_TEST_SOURCE_FALLBACK);
  return base / "foundation" / "VXLanguageDynamicBiz" / "tests" / "data" / "bundle";
}

class LanguageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    bundle_ = sandbox_.root() / "app";
    fs::create_directories(bundle_);
    for (const char* file : {"custom.json", "config_modules.json"}) fs::copy_file(fixtureBundle() / file, bundle_ / file);
    useBuild("41");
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
    VXKVInstance::resetForTesting();
    VXCustomConfig::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    VXModuleLoader::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXLocalizedBundleManager::sharedInstance()->resetForTesting();
    VXDynamicLanguagePackCache::sharedInstance()->localized()->refreshMemoryLocalizedCache();
    VXLanguageDebugPackCache::sharedInstance()->localized()->refreshMemoryLocalizedCache();
  }
  // The main bundle with this build number ("" for none).
  void useBuild(const std::string& build) {
    std::ofstream(bundle_ / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << (build.empty() ? "" : "<key>CFBundleVersion</key><string>" + build + "</string>") << "</dict></plist>\n";
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(bundle_.string());
  }
  static void registerLanguageServices() {
    VXModuleCenter::registService(&VXLanguageDynamicUpdateImpl::staticClass(),
                                  vx::protocolOf<VXLanguageDynamicUpdateProtocol>());
    VXModuleCenter::registService(&VXLanguageLocalizedDebugProtocolImpl::staticClass(),
                                  vx::protocolOf<VXLanguageLocalizedDebugProtocol>());
  }
  // A cloud pack with its bucket and a debug pack.
  static void holdPacks() {
    const vx::Dictionary pack{{"en", vx::Value::dict({{"a", "1"}})}};
    ASSERT_TRUE(VXDynamicLanguagePackCache::sharedInstance()->setCache(pack));
    ASSERT_TRUE(VXLanguageDebugPackCache::sharedInstance()->setCache(pack));
    ASSERT_TRUE(VXKVStorage::setStringValue(std::string("bucket-held"), kVXLanguageCurrentFlag));
  }
  static bool packsHeld() {
    bool cloud = VXDynamicLanguagePackCache::sharedInstance()->hasEntries();
    bool debug = VXLanguageDebugPackCache::sharedInstance()->hasEntries();
    bool bucket = VXKVStorage::stringValueForKey(kVXLanguageCurrentFlag).isString();
    EXPECT_TRUE(cloud == debug && debug == bucket) << cloud << debug << bucket;
    return cloud;
  }
  static vx::Value storedBuild() { return VXKVStorage::stringValueForKey(kVXLanguageCurrentBuildId); }

  vx::TemporarySandbox sandbox_;
  fs::path bundle_;
};

TEST_F(LanguageManagerTest, PacksAreDroppedOnlyWhenTheBuildChanged) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    std::string build;
    bool cleaned;
    std::string storedAfter;
  } cases[] = {
      {"first launch", std::nullopt, "41", false, "41"},
      {"same build", "41", "41", false, "41"},
      {"new build", "41", "42", true, "42"},
      {"no build number in the bundle", "41", "", true, "1"},
  };
  registerLanguageServices();
  for (const auto& c : cases) {
    holdPacks();
    if (c.stored) {
      VXKVStorage::setStringValue(*c.stored, kVXLanguageCurrentBuildId);
    } else {
      VXKVStorage::removeValueForKey(kVXLanguageCurrentBuildId);
    }
    useBuild(c.build);
    VXLanguageManagerImpl().start();
    EXPECT_EQ(packsHeld(), !c.cleaned) << c.name;
    EXPECT_EQ(storedBuild(), vx::Value(c.storedAfter)) << c.name;
  }
}

TEST_F(LanguageManagerTest, WithoutServicesOnlyTheBuildIsStored) {
  holdPacks();
  VXKVStorage::setStringValue(std::string("41"), kVXLanguageCurrentBuildId);
  useBuild("42");
  VXLanguageManagerImpl().start();
  EXPECT_TRUE(packsHeld());
  EXPECT_EQ(storedBuild(), vx::Value("42"));
}

TEST_F(LanguageManagerTest, BuildCheckRunsBeforeTheUpdateSoItAsksWithTheConfiguredBucket) {
  const auto& manager = VXLanguageManagerImpl::staticClass();
  EXPECT_EQ(VXLaunchTaskService::priorityOf(manager), 1000u);
  EXPECT_NE(VXLaunchTaskService::runModeOf(manager), kVXLaunchTaskRunModeSerialMain);
  EXPECT_NE(VXLaunchTaskService::runModeOf(manager), kVXLaunchTaskRunModeAsyncMain);
  ASSERT_EQ(VXLanguageManagerImpl().registLaunchTasks(), vx::Array{vx::Value("VXLanguageManagerImpl")});

  for (const auto* cls : {&manager, &VXLanguageDynamicUpdateTask::staticClass()}) {
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
  }
  registerLanguageServices();
  holdPacks();
  VXKVStorage::setStringValue(std::string("41"), kVXLanguageCurrentBuildId);
  useBuild("42");
  VXApiTestTransport transport;
  transport.hold(std::string(kVXLanguageUpdateApi));

  auto tasks = std::dynamic_pointer_cast<VXLaunchTaskService>(VXModuleCenter::taskService());
  ASSERT_TRUE(tasks);
  tasks->registLaunchTaskFromArray({"VXLanguageDynamicUpdateTask", "VXLanguageManagerImpl"});
  tasks->executeLaunchTasks();
  vx::RunLoop::main().runUntilIdle();

  auto calls = transport.callsOf(std::string(kVXLanguageUpdateApi));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(vx::Value(calls[0].postData)["languageBucket"], vx::Value("bucket-configured"));
  EXPECT_FALSE(packsHeld());
  EXPECT_EQ(storedBuild(), vx::Value("42"));
}

}  // namespace
