// The release debugger's stubs, its debug-only settings and the two language
// debug aids, on their own and as the hook hub asks them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLanguageDynamicBiz/VXAppLanguage.h"
#include "VXLanguageDynamicBiz/VXLocalizedHookHub.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXReleaseDebugger/VXReleaseDebugger.h"
#include "vx/runtime/Message.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace {

std::filesystem::path fixtureBundle() {
  const char* root = std::getenv("VX_SOURCE_DIR");
  std::filesystem::path base = root ? std::filesystem::path(root) : std::filesystem::path(VX_TEST_SOURCE_FALLBACK);
  return base / "foundation" / "VXLanguageDynamicBiz" / "tests" / "data" / "bundle";
}

// Its presence marks a debug build.
class VXDebugHelper : public vx::Object {
  VX_DECLARE_CLASS(VXDebugHelper, vx::Object)
};

// The cloud pack service, as the update module registers it.
class CloudPack : public vx::Object, public VXLanguageDynamicUpdateProtocol {
  VX_DECLARE_CLASS(CloudPack, vx::Object)
 public:
  void updateLocalCacheWithSuccess(SuccessBlock, FailureBlock) override {}
  void cleanLocalCache() override {}
  bool hasCache() override { return VXDynamicLanguagePackCache::sharedInstance()->hasEntries(); }
  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override {
    return VXDynamicLanguagePackCache::sharedInstance()->beforeLocalizedWithKey(key);
  }
  std::optional<std::string> afterLocalizedWithKey(std::string_view key, bool f, bool c, std::string_view t) override {
    return VXDynamicLanguagePackCache::sharedInstance()->afterLocalizedWithKey(key, f, c, t);
  }
};

class ReleaseDebuggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    vx::Bundle::setMainBundlePath(fixtureBundle().string());
    resetAll();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    setDebugBuild(false);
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
    for (VXLanguagePackCache* pack : {static_cast<VXLanguagePackCache*>(VXDynamicLanguagePackCache::sharedInstance().get()),
                                      static_cast<VXLanguagePackCache*>(VXLanguageDebugPackCache::sharedInstance().get())}) {
      pack->localized()->refreshMemoryLocalizedCache();
      pack->localized()->setAppLanguage();
    }
  }
  static void setDebugBuild(bool debug) {
    if (debug) {
      ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<VXDebugHelper>().ok());
    } else {
      vx::ClassRegistry::shared().resetForTesting();
    }
  }
  // The module as the loader wires it: its services registered.
  static void registerModuleServices() {
    VXReleaseDebuggerModuleImpl module;
    for (const auto& info : module.registModuleServices()) {
      VXModuleCenter::moduleService()->registService(info.asObjectOf<VXModuleServiceInfo>());
    }
  }

  vx::TemporarySandbox sandbox_;
};

TEST_F(ReleaseDebuggerTest, LaunchPromptIsAStub) {
  VXReleaseDebuggerProtocolImpl debugger;
  EXPECT_FALSE(debugger.needShowLaunchDebugAlert());
  EXPECT_FALSE(debugger.debugAlertVC());
  EXPECT_FALSE(debugger.isShowingDebugAlertVC());
  bool ran = false;
  debugger.agreeTask([&ran] { ran = true; });
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(debugger.hasAgreeTask());
  EXPECT_FALSE(ran);
}

TEST_F(ReleaseDebuggerTest, DebugSettingsRunOnlyInDebugBuilds) {
  struct Case {
    bool debugBuild;
    std::optional<bool> setting;
    bool runs;
  } cases[] = {
      {false, true, false}, {true, true, true}, {true, false, false}, {true, std::nullopt, false},
  };
  for (const auto& c : cases) {
    setDebugBuild(c.debugBuild);
    auto defaults = vx::UserDefaults::standard();
    if (c.setting) {
      defaults->setBool(*c.setting, "debug_switch");
    } else {
      defaults->removeObjectForKey("debug_switch");
    }
    bool ran = false;
    VXDebugExecutor::debugSettingKey("debug_switch", [&ran] { ran = true; });
    EXPECT_EQ(ran, c.runs) << c.debugBuild << " " << c.setting.value_or(false);
    EXPECT_EQ(VXDebugModeDetector::isDebugMode(), c.debugBuild);
    setDebugBuild(false);
  }
}

TEST_F(ReleaseDebuggerTest, KeyDisplayAnswersKeysButKeepsItsOwnTexts) {
  VXLanguageKeyDebugProtocolImpl keys;
  VXLanguageKeyDebugProtocolImpl::setShowLanguageKey(true);
  EXPECT_FALSE(keys.isShowLanguageKey());  // not a debug build
  setDebugBuild(true);
  EXPECT_TRUE(keys.isShowLanguageKey());
  EXPECT_EQ(keys.beforeLocalizedWithKey("greeting"), "greeting");
  EXPECT_FALSE(keys.beforeLocalizedWithKey("vx_debug_language_title"));
  VXLanguageKeyDebugProtocolImpl::setShowLanguageKey(false);
  EXPECT_FALSE(keys.isShowLanguageKey());
}

TEST_F(ReleaseDebuggerTest, DebugAidsAnswerThroughTheHubBeforeTheCloudPack) {
  VXAppLanguage::languageSwitchTo("de");
  registerModuleServices();
  ASSERT_TRUE(VXDynamicLanguagePackCache::sharedInstance()->setCache(
      vx::Dictionary{{"de", vx::Value::dict({{"greeting", "cloud"}, {"vx_debug_language_title", "cloud title"}})}}));
  VXModuleCenter::registService(&CloudPack::staticClass(), vx::protocolOf<VXLanguageDynamicUpdateProtocol>());
  VXLocalizedHookHub::load();

  auto debugPack = std::dynamic_pointer_cast<VXLanguageLocalizedDebugProtocolImpl>(
      VXModuleCenter::serviceOf<VXLanguageLocalizedDebugProtocol>());
  ASSERT_TRUE(debugPack);
  EXPECT_EQ(vx_localized("greeting"), "cloud");
  ASSERT_TRUE(debugPack->setDebugPack(vx::Dictionary{{"de", vx::Value::dict({{"greeting", "debug"}})}}));
  EXPECT_TRUE(debugPack->hasCache());
  EXPECT_EQ(vx_localized("greeting"), "debug");

  setDebugBuild(true);
  VXLanguageKeyDebugProtocolImpl::setShowLanguageKey(true);
  EXPECT_EQ(vx_localized("greeting"), "greeting");
  // The debug page's own texts go on to the packs.
  EXPECT_EQ(vx_localized("vx_debug_language_title"), "cloud title");
  VXLanguageKeyDebugProtocolImpl::setShowLanguageKey(false);

  debugPack->cleanLocalCache();
  EXPECT_FALSE(debugPack->hasCache());
  EXPECT_TRUE(VXKVStorage::objectValueForKey(kVXLanguageDebugDynamicUpdateCacheKey, VXKVObjectClass::Dictionary)
                  .isNull());
  EXPECT_EQ(vx_localized("greeting"), "cloud");
}

TEST_F(ReleaseDebuggerTest, ServicesAnswerByMessage) {
  registerModuleServices();
  auto keys = VXModuleCenter::serviceOf<VXLanguageKeyDebugProtocol>();
  EXPECT_EQ(vx::send(keys, kVXBeforeLocalizedSelector, {"greeting"}), vx::Value("greeting"));
  EXPECT_TRUE(vx::send(keys, kVXBeforeLocalizedSelector, {"vx_debug_language_x"}).isNull());
  auto debugPack = VXModuleCenter::serviceOf<VXLanguageLocalizedDebugProtocol>();
  EXPECT_EQ(vx::send(debugPack, "hasCache"), vx::Value(false));
  EXPECT_TRUE(VXModuleCenter::serviceOf<VXReleaseDebuggerProtocol>());
}

}  // namespace
