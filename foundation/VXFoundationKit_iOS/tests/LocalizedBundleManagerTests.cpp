#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Locale.h"
#include "vx/sys/Sandbox.h"

namespace {

// Remembers what the hooks were asked and answers what the test sets.
class RecordingHooks : public VXLocalizedBundleManagerDelegate {
 public:
  struct AfterCall {
    std::string key;
    bool isFound = false;
    bool isCurrent = false;
    std::string text;
  };

  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override {
    beforeKeys.emplace_back(key);
    if (auto it = beforeAnswers.find(std::string(key)); it != beforeAnswers.end()) return it->second;
    return std::nullopt;
  }
  std::optional<std::string> afterLocalizedWithKey(std::string_view key, bool isFound, bool isCurrent,
                                                   std::string_view text) override {
    afterCalls.push_back({std::string(key), isFound, isCurrent, std::string(text)});
    return afterAnswer;
  }

  std::map<std::string, std::string> beforeAnswers;
  std::optional<std::string> afterAnswer;
  std::vector<std::string> beforeKeys;
  std::vector<AfterCall> afterCalls;
};

class LocalizedBundleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = sandbox_.root() / "App";
    writeTable("en", R"("hello" = "Hello";
"only_en" = "Only English";
"marker_de" = "English text";
"marker_both" = "@_UNFIND_@";
)");
    writeTable("de", R"(/* German */
"hello" = "Hallo";
"marker_de" = "@_UNFIND_@";
"marker_both" = "@_UNFIND_@";
)");
    writeTable("fr", R"("hello" = "Bonjour";)");
    writeTable("zh-Hans", R"("hello" = "你好";)");
    writeTable("zh-Hant", R"("hello" = "妳好";)");
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(app_.string());
    vx::Locale::setPreferredLanguages({"de-DE"});
    VXLocalizedBundleManager::sharedInstance()->resetForTesting();
  }

  void TearDown() override {
    vx::Locale::setPreferredLanguages({});
    vx::Bundle::setMainBundlePath({});
    vx::Bundle::resetForTesting();
    VXLocalizedBundleManager::sharedInstance()->resetForTesting();
  }

  void writeTable(const std::string& language, std::string_view contents) {
    const auto folder = app_ / (language + ".lproj");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Localizable.strings", std::ios::binary) << contents;
  }

  std::shared_ptr<vx::Bundle> languageBundle(const std::string& language) {
    return vx::Bundle::bundleWithPath((app_ / (language + ".lproj")).string());
  }

  vx::TemporarySandbox sandbox_;
  std::filesystem::path app_;
};

TEST_F(LocalizedBundleManagerTest, LooksUpCurrentThenDefaultThenKeyAndTellsTheAfterHookWhere) {
  struct Case {
    const char* key;
    const char* expected;
    bool found;
    bool current;
  } cases[] = {
      {"hello", "Hallo", true, true},
      {"only_en", "Only English", true, false},
      {"nowhere", "nowhere", false, false},
      // A table value equal to the missing marker counts as missing.
      {"marker_de", "English text", true, false},
      {"marker_both", "marker_both", false, false},
      {"", "", false, false},
  };
  // The German folder registered as a forced language, and the main bundle
  // following a German phone, answer alike.
  for (auto bundle : {languageBundle("de"), vx::Bundle::main()}) {
    SCOPED_TRACE(bundle->bundlePath());
    VXLocalizedBundleManager manager;
    manager.registerLocalizedBundle(bundle, "en");
    auto hooks = std::make_shared<RecordingHooks>();
    manager.setDelegate(hooks);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.key);
      hooks->afterCalls.clear();
      EXPECT_EQ(manager.localizedString(c.key), c.expected);
      ASSERT_EQ(hooks->afterCalls.size(), 1u);
      EXPECT_EQ(hooks->afterCalls[0].key, c.key);
      EXPECT_EQ(hooks->afterCalls[0].isFound, c.found);
      EXPECT_EQ(hooks->afterCalls[0].isCurrent, c.current);
      EXPECT_EQ(hooks->afterCalls[0].text, c.expected);
      hooks->afterCalls.clear();
      EXPECT_EQ(manager.isExistLocalized(c.key), c.found);
      EXPECT_TRUE(hooks->afterCalls.empty()) << "isExistLocalized must not ask the delegate";
    }
  }
}

TEST_F(LocalizedBundleManagerTest, BeforeHookAnswersOrStepsAside) {
  VXLocalizedBundleManager manager;
  auto hooks = std::make_shared<RecordingHooks>();
  hooks->beforeAnswers["hello"] = "from pack";
  manager.setDelegate(hooks);

  // A before answer skips the bundles and the after-hook.
  EXPECT_EQ(manager.localizedString("hello"), "from pack");
  EXPECT_TRUE(hooks->afterCalls.empty());
  // No before answer: the bundles are read and the after-hook is asked.
  EXPECT_EQ(manager.localizedString("only_en"), "Only English");
  EXPECT_EQ(hooks->beforeKeys, (std::vector<std::string>{"hello", "only_en"}));
  EXPECT_EQ(hooks->afterCalls.size(), 1u);
  // The hooks never change what the bundles hold.
  EXPECT_TRUE(manager.isExistLocalized("hello"));
  EXPECT_FALSE(manager.isExistLocalized("from pack"));
}

TEST_F(LocalizedBundleManagerTest, AfterHookReplacesTheAnswer) {
  VXLocalizedBundleManager manager;
  auto hooks = std::make_shared<RecordingHooks>();
  hooks->afterAnswer = "[replaced]";
  manager.setDelegate(hooks);
  EXPECT_EQ(manager.localizedString("hello"), "[replaced]");
  EXPECT_EQ(manager.localizedString("nowhere"), "[replaced]");
}

TEST_F(LocalizedBundleManagerTest, DelegateIsHeldWeakly) {
  VXLocalizedBundleManager manager;
  auto hooks = std::make_shared<RecordingHooks>();
  hooks->afterAnswer = "[replaced]";
  manager.setDelegate(hooks);
  EXPECT_EQ(manager.delegate(), hooks);
  hooks.reset();
  EXPECT_EQ(manager.delegate(), nullptr);
  EXPECT_EQ(manager.localizedString("hello"), "Hallo");
}

TEST_F(LocalizedBundleManagerTest, RegistrationChoosesTheDefaultLanguageFolder) {
  struct Case {
    const char* defaultLanguage;
    const char* storedLanguage;
    const char* defaultFolder;  // "" when there is no default bundle
    const char* onlyEnglishKey;  // what "only_en" answers
  } cases[] = {
      {"", "en", "en.lproj", "Only English"},
      {"en", "en", "en.lproj", "Only English"},
      {"fr", "fr", "fr.lproj", "only_en"},
      // No such folder: the registered bundle is read alone.
      {"ja", "ja", "", "only_en"},
  };
  for (auto bundle : {languageBundle("de"), vx::Bundle::main()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(bundle->bundlePath()) + " / " + c.defaultLanguage);
      VXLocalizedBundleManager manager;
      manager.registerLocalizedBundle(bundle, c.defaultLanguage);
      EXPECT_EQ(manager.localizedBundle(), bundle);
      EXPECT_EQ(manager.defaultLanguage(), c.storedLanguage);
      auto fallback = manager.defaultBundle();
      if (*c.defaultFolder) {
        ASSERT_NE(fallback, nullptr);
        EXPECT_EQ(std::filesystem::path(fallback->bundlePath()).filename(), c.defaultFolder);
      } else {
        EXPECT_EQ(fallback, nullptr);
      }
      EXPECT_EQ(manager.localizedString("only_en"), c.onlyEnglishKey);
      EXPECT_EQ(manager.localizedString("hello"), "Hallo");
    }
  }
}

TEST_F(LocalizedBundleManagerTest, LanguageRootBundle) {
  auto main = vx::Bundle::main();
  EXPECT_EQ(VXLocalizedBundleManager::languageRootBundle(languageBundle("fr")), main);
  EXPECT_EQ(VXLocalizedBundleManager::languageRootBundle(main), main);
  EXPECT_EQ(VXLocalizedBundleManager::languageRootBundle(nullptr), nullptr);
}

TEST_F(LocalizedBundleManagerTest, SystemLanguageFollowsTheRegisteredBundle) {
  struct Case {
    const char* forcedLanguage;  // "" registers the main bundle
    const char* phoneLanguage;
    const char* expected;
    bool chinese;
  } cases[] = {
      {"fr", "de-DE", "fr", false},         {"", "de-DE", "de", false},
      {"", "zh-Hans-CN", "zh-Hans", true},  {"zh-Hant", "en-US", "zh-Hant", true},
      {"", "en-GB", "en", false},           {"", "ja-JP", "en", false},
  };
  auto& manager = *VXLocalizedBundleManager::sharedInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.forcedLanguage) + " / " + c.phoneLanguage);
    vx::Locale::setPreferredLanguages({c.phoneLanguage});
    manager.registerLocalizedBundle(*c.forcedLanguage ? languageBundle(c.forcedLanguage) : vx::Bundle::main(), "en");
    EXPECT_EQ(vx_systemLanguage(), c.expected);
    EXPECT_EQ(vxSystemLanguageCode(), c.expected);
    EXPECT_EQ(vx_isChineseLanguate(), c.chinese);
    EXPECT_EQ(vxIsChineseLanguage(), c.chinese);
  }
}

TEST_F(LocalizedBundleManagerTest, VxLocalizedUsesTheSharedManager) {
  auto& manager = *VXLocalizedBundleManager::sharedInstance();
  EXPECT_EQ(vx_localized("hello"), "Hallo");
  manager.registerLocalizedBundle(languageBundle("zh-Hans"), {});
  EXPECT_EQ(vx_localized("hello"), "你好");
  EXPECT_EQ(vx_localized("only_en"), "Only English");
}

TEST_F(LocalizedBundleManagerTest, LookupsDuringRegistrationSeeOneWholeRegistration) {
  VXLocalizedBundleManager manager;
  auto german = languageBundle("de");
  auto french = languageBundle("fr");
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    while (!done.load()) {
      const std::string text = manager.localizedString("hello");
      if (text != "Hallo" && text != "Bonjour") ++bad;
    }
  });
  for (int i = 0; i < 500; ++i) manager.registerLocalizedBundle(i % 2 ? german : french, i % 3 ? "en" : "fr");
  done = true;
  reader.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
