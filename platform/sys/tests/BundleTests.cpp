#include "vx/sys/Bundle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "vx/sys/Locale.h"
#include "vx/sys/PropertyList.h"
#include "vx/testing/SourcePath.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

const std::string& fixtureApp() {
  static const std::string path = (vx::testing::sourcePath(__FILE__).parent_path() / "data" / "bundle_app").string();
  return path;
}

// The fixture application: Info.plist; en (development), de (UTF-16 table),
// fr (no Localizable table), zh-Hans and Base localizations; a resource
// bundle VXDemo.bundle; root and localized copies of logo.png.
class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Bundle::resetForTesting();
    Bundle::setMainBundlePath(fixtureApp());
    Locale::setPreferredLanguages({"en-US"});
  }
  void TearDown() override {
    Locale::setPreferredLanguages({});
    Bundle::resetForTesting();
    Bundle::setMainBundlePath({});
  }
  static std::string relative(const std::string& path) {
    return path.empty() ? "" : fs::path(path).lexically_relative(fixtureApp()).string();
  }
};

TEST_F(BundleTest, ReadsTheInformationDictionary) {
  auto main = Bundle::main();
  EXPECT_EQ(main->bundlePath(), fixtureApp());
  EXPECT_EQ(main->bundleIdentifier(), "com.example.vxsmart");
  EXPECT_EQ(main->developmentLocalization(), "en");
  EXPECT_EQ(main->objectForInfoDictionaryKey("CFBundleShortVersionString"), Value("3.2.1"));
  EXPECT_EQ(main->objectForInfoDictionaryKey("VXModuleManager_Enable_Exception"), Value(true));
  EXPECT_TRUE(main->objectForInfoDictionaryKey("NoSuchKey").isNull());
}

TEST_F(BundleTest, LocalizedInfoEntriesWinInTheirLanguage) {
  auto main = Bundle::main();
  EXPECT_EQ(main->objectForInfoDictionaryKey("CFBundleDisplayName"), Value("Smart"));
  EXPECT_TRUE(main->localizedInfoDictionary().empty());
  Locale::setPreferredLanguages({"zh-Hans-CN"});
  EXPECT_EQ(main->objectForInfoDictionaryKey("CFBundleDisplayName"), Value("智能"));
  EXPECT_EQ(main->localizedInfoDictionary().at("CFBundleDisplayName"), Value("智能"));
  // The plain dictionary stays as written.
  EXPECT_EQ(main->infoDictionary().at("CFBundleDisplayName"), Value("Smart"));
}

TEST_F(BundleTest, ListsAndChoosesLocalizations) {
  auto main = Bundle::main();
  EXPECT_EQ(main->localizations(), (std::vector<std::string>{"Base", "de", "en", "fr", "zh-Hans"}));
  struct Case {
    std::vector<std::string> preferences;
    std::vector<std::string> expected;
  } cases[] = {
      {{"zh-Hans-CN", "en-US"}, {"zh-Hans"}},
      {{"de-DE"}, {"de"}},
      {{"ja-JP", "fr-FR"}, {"fr"}},
      {{"ja-JP"}, {"en"}},             // nothing serves Japanese: the development language
      {{"zh-Hant-TW", "de"}, {"de"}},  // Traditional Chinese is not Simplified
  };
  for (const Case& c : cases) {
    Locale::setPreferredLanguages(c.preferences);
    EXPECT_EQ(main->preferredLocalizations(), c.expected) << c.preferences.front();
  }
}

TEST(BundleMatchingTest, PrefersTheRegionThenTheGeneralForm) {
  struct Case {
    std::vector<std::string> available;
    std::vector<std::string> preferences;
    std::vector<std::string> expected;
  } cases[] = {
      {{"en", "en-GB"}, {"en-GB"}, {"en-GB", "en"}},
      {{"en", "en-GB"}, {"en-US"}, {"en"}},
      {{"en-GB"}, {"en-AU"}, {"en-GB"}},  // another region of the language when nothing closer exists
      {{"zh-Hans", "zh-Hant"}, {"zh-HK"}, {"zh-Hant"}},
      {{"zh-Hans", "zh-Hant"}, {"zh-TW"}, {"zh-Hant"}},
      {{"zh_CN", "zh_TW"}, {"zh-Hans-CN"}, {"zh_CN"}},
      {{"zh-Hant"}, {"zh-Hans-CN"}, {}},
      {{"pt-BR", "pt-PT"}, {"pt-PT"}, {"pt-PT"}},
      {{"de", "fr"}, {"it", "fr-CA", "de"}, {"fr"}},
      {{"Base", "en"}, {"Base"}, {}},
      {{}, {"en"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bundle::preferredLocalizationsFrom(c.available, c.preferences), c.expected)
        << c.preferences.front();
  }
}

TEST_F(BundleTest, FindsResourcesInLookupOrder) {
  auto main = Bundle::main();
  struct Case {
    const char* name;
    const char* type;
    const char* subdirectory;
    const char* localization;
    const char* expected;
  } cases[] = {
      {"logo", "png", "", "", "logo.png"},  // the root comes before any language folder
      {"logo.png", "", "", "", "logo.png"},
      {"logo", ".png", "", "", "logo.png"},
      {"config_modules", "json", "", "", "config_modules.json"},
      {"icon", "png", "images", "", "images/icon.png"},
      {"flag", "png", "images", "", "en.lproj/images/flag.png"},
      {"Shared", "strings", "", "", "en.lproj/Shared.strings"},
      {"Other", "strings", "", "fr", "fr.lproj/Other.strings"},
      {"Other", "strings", "", "", ""},  // fr is not preferred
      {"de", "lproj", "", "", "de.lproj"},
      {"VXDemo", "bundle", "", "", "VXDemo.bundle"},
      {"missing", "png", "", "", ""},
      {"", "png", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(relative(main->pathForResource(c.name, c.type, c.subdirectory, c.localization)), c.expected)
        << c.name << "." << c.type;
  }
}

TEST_F(BundleTest, LooksUpLocalizedTexts) {
  auto main = Bundle::main();
  struct Case {
    std::vector<std::string> preferences;
    const char* key;
    const char* value;
    const char* table;
    const char* expected;
  } cases[] = {
      {{"en-US"}, "greeting", "", "", "Hello"},
      {{"de-DE"}, "greeting", "", "", "Hallo"},  // a UTF-16 table
      {{"de-DE"}, "umlaut", "", "", "Grüße"},
      {{"zh-Hans-CN"}, "greeting", "", "", "你好"},
      {{"fr-FR"}, "greeting", "", "", "Hello"},          // fr has no Localizable table: the development one
      {{"de-DE"}, "only_en", "", "", "only_en"},         // the German table lacks it: the key
      {{"de-DE"}, "only_en", "Fallback", "", "Fallback"},  // or the value given
      {{"de-DE"}, "shared", "", "Shared", "Base text"},  // Base before the development language
      {{"en-US"}, "shared", "", "Shared", "English shared"},
      {{"en-US"}, "x", "", "Broken", "x"},  // an unreadable table has no keys
      {{"en-US"}, "k", "", "NoSuchTable", "k"},
      {{"en-US"}, "", "value", "", "value"},
      {{"en-US"}, "vx_marker", "", "", "@_UNFIND_@"},
  };
  for (const Case& c : cases) {
    Locale::setPreferredLanguages(c.preferences);
    EXPECT_EQ(main->localizedString(c.key, c.value, c.table), c.expected) << c.preferences.front() << " " << c.key;
  }
}

TEST_F(BundleTest, LooksUpTextsInANamedLanguage) {
  Locale::setPreferredLanguages({"de-DE"});
  auto main = Bundle::main();
  EXPECT_EQ(main->localizedString("greeting", "", "", "en"), "Hello");
  EXPECT_EQ(main->localizedString("greeting", "", "", "zh-Hans-CN"), "你好");
  EXPECT_EQ(main->localizedString("greeting", "", "", "de"), "Hallo");
  // Only that language's folder is read: no development-language fall-back.
  EXPECT_EQ(main->localizedString("greeting", "", "", "fr"), "greeting");
  EXPECT_EQ(main->localizedString("greeting", "none", "", "ja"), "none");
  // An empty language is the preferred one.
  EXPECT_EQ(main->localizedString("greeting", "", "", ""), "Hallo");
}

TEST_F(BundleTest, ResourceBundlesAndLanguageFolderBundles) {
  auto demo = Bundle::bundleNamed("VXDemo");
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(demo, Bundle::bundleWithPath(fixtureApp() + "/VXDemo.bundle/"));  // one object per folder
  EXPECT_EQ(demo->localizedString("title"), "Demo");
  EXPECT_TRUE(demo->infoDictionary().empty());
  Locale::setPreferredLanguages({"de"});
  EXPECT_EQ(demo->localizedString("title"), "Demo DE");
  EXPECT_EQ(Bundle::bundleNamed("NoSuchModule"), nullptr);
  EXPECT_EQ(Bundle::bundleWithPath(fixtureApp() + "/nowhere"), nullptr);
  EXPECT_EQ(Bundle::bundleWithPath(fixtureApp() + "/logo.png"), nullptr);

  // A language folder opened as a bundle finds its table in its own root,
  // whatever the preferences say.
  auto english = Bundle::bundleWithPath(Bundle::main()->pathForResource("en", "lproj"));
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->localizedString("greeting"), "Hello");
}

TEST_F(BundleTest, BinaryPropertyListResourceIsReadable) {
  const std::string path = Bundle::main()->pathForResource("customColor", "plist");
  ASSERT_FALSE(path.empty());
  Result<Value> colors = PropertyList::readFile(path);
  ASSERT_TRUE(colors) << colors.error().description();
  EXPECT_EQ(colors.value()["colors"]["M1"], Value("#FF5A28"));
  EXPECT_EQ(colors.value()["color_alpha"]["N8"], Value(0.4));
}

TEST_F(BundleTest, MainBundleOfAMissingFolderIsEmpty) {
  Bundle::setMainBundlePath(fixtureApp() + "/nowhere");
  auto main = Bundle::main();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->infoDictionary().empty());
  EXPECT_TRUE(main->localizations().empty());
  EXPECT_EQ(main->preferredLocalizations(), std::vector<std::string>{"en"});
  EXPECT_EQ(main->localizedString("greeting"), "greeting");
}

TEST_F(BundleTest, ConcurrentLookupsWhileLanguagesChange) {
  auto main = Bundle::main();
  std::vector<std::thread> readers;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        const std::string text = main->localizedString("greeting");
        if (text != "Hello" && text != "Hallo") ++wrong;
      }
    });
  }
  for (int i = 0; i < 200; ++i) Locale::setPreferredLanguages({i % 2 ? "de" : "en"});
  for (auto& r : readers) r.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace vx
