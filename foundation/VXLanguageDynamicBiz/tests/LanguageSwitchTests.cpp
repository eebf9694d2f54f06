// The language switch, the code map, and the packs answering lookups.
#include <vector>

#include "LanguageTestSupport.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "vx/sys/NotificationCenter.h"

namespace {

TEST(LanguageCodeMap, BothDirections) {
  struct Case {
    const char* local;
    const char* server;
  } toServer[] = {{"zh-Hans", "zh"}, {"zh-Hant", "zh_tw"}, {"nb", "no"}, {"nn", "no"}, {"fil", "tl"},
                  {"pt-BR", "pt_BR"}, {"de", "de"},    {"", ""}},
    toLocal[] = {{"zh-Hans", "zh"}, {"zh-Hant", "zh_tw"}, {"fil", "tl"}, {"pt-BR", "pt_BR"}, {"en", "en"}, {"", ""}};
  for (const auto& c : toServer) EXPECT_EQ(VXLanguageCodeMap::serverLanguageFromLocal(c.local), c.server) << c.local;
  for (const auto& c : toLocal) EXPECT_EQ(VXLanguageCodeMap::localLanguageFromServer(c.server), c.local) << c.server;
  // Either of the two names sharing the code is acceptable.
  std::string no = VXLanguageCodeMap::localLanguageFromServer("no");
  EXPECT_TRUE(no == "nb" || no == "nn") << no;
  EXPECT_EQ(VXLanguageCodeMap::languageMap().size(), 5u);
}

class LanguageSwitchTest : public LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    token_ = vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kVXAppLanguageChanged), [this](const vx::Notification& n) {
          posted_.push_back(vx::Value(n.userInfo)[kVXAppLanguageChangedLanguageKey].asString());
        });
  }
  static std::string registeredFolder() {
    return std::filesystem::path(VXLocalizedBundleManager::sharedInstance()->localizedBundle()->bundlePath())
        .filename()
        .string();
  }
  std::vector<std::string> posted_;
  vx::ObserverToken token_;
};

TEST_F(LanguageSwitchTest, ForcingALanguageStoresRegistersAndAnnounces) {
  VXAppLanguage::languageSwitchTo("de");
  EXPECT_EQ(vx::UserDefaults::standard()->stringForKey(kDefaultLangSelect), "de");
  EXPECT_EQ(registeredFolder(), "de.lproj");
  EXPECT_EQ(VXLocalizedBundleManager::sharedInstance()->defaultLanguage(), "en");
  EXPECT_EQ(vx_systemLanguage(), "de");
  EXPECT_EQ(vx_localized("greeting"), "Hallo");
  EXPECT_EQ(vx_localized("only_en"), "English only");
  EXPECT_EQ(KavoSmartSDK::sharedInstance()->lang(), "de");
  EXPECT_EQ(posted_, std::vector<std::string>{"de"});

  // The configuration follows the language.
  VXAppLanguage::languageSwitchTo("zh-Hans");
  EXPECT_EQ(VXCustomConfig::sharedInstance()->companyName(), "公司");

  // After a relaunch the stored language is applied before the first lookup.
  VXLocalizedBundleManager::sharedInstance()->resetForTesting();
  KavoSmartSDK::sharedInstance()->resetForTesting();
  VXAppLanguage::load();
  EXPECT_EQ(registeredFolder(), "zh-Hans.lproj");
  EXPECT_EQ(KavoSmartSDK::sharedInstance()->lang(), "zh-Hans");
}

TEST_F(LanguageSwitchTest, FollowingThePhoneAgain) {
  VXAppLanguage::languageSwitchTo("fr");
  VXAppLanguage::languageSwitchTo(std::nullopt);
  EXPECT_FALSE(vx::UserDefaults::standard()->objectForKey(kDefaultLangSelect).isString());
  EXPECT_FALSE(VXAppLanguage::currentAppForceLanguage());
  EXPECT_EQ(VXLocalizedBundleManager::sharedInstance()->localizedBundle(), vx::Bundle::main());
  EXPECT_EQ(KavoSmartSDK::sharedInstance()->lang(), std::nullopt);
  EXPECT_EQ(posted_, (std::vector<std::string>{"fr", "system"}));
  // An empty name means the same.
  VXAppLanguage::languageSwitchTo("");
  EXPECT_EQ(posted_.back(), "system");
}

TEST_F(LanguageSwitchTest, LanguageWithoutFolderKeepsTheBundle) {
  VXAppLanguage::languageSwitchTo("de");
  VXAppLanguage::languageSwitchTo("ja");
  EXPECT_EQ(registeredFolder(), "de.lproj");
  EXPECT_EQ(KavoSmartSDK::sharedInstance()->lang(), "ja");
  EXPECT_EQ(VXAppLanguage::currentAppForceLanguage(), "ja");
  EXPECT_EQ(posted_.back(), "ja");
}

// ---- The packs as they answer lookups

class LanguagePackTest : public LanguageSwitchTest {
 protected:
  void SetUp() override {
    LanguageSwitchTest::SetUp();
    VXLocalizedHookHub::load();
  }
  // Put in place as the hub would ask it: the hub is the delegate, the
  // pack cache answers directly here.
  std::shared_ptr<VXLanguagePackCache> pack_ = std::make_shared<VXLanguagePackCache>();
};

// A delegate that asks one pack, as the hub does for a service that has one.
class PackDelegate : public VXLocalizedBundleManagerDelegate {
 public:
  explicit PackDelegate(std::shared_ptr<VXLanguagePackCache> pack) : pack_(std::move(pack)) {}
  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override {
    return pack_->beforeLocalizedWithKey(key);
  }
  std::optional<std::string> afterLocalizedWithKey(std::string_view key, bool isFound, bool isCurrent,
                                                   std::string_view text) override {
    return pack_->afterLocalizedWithKey(key, isFound, isCurrent, text);
  }

 private:
  std::shared_ptr<VXLanguagePackCache> pack_;
};

TEST_F(LanguagePackTest, PackTextsAgainstPackagedTexts) {
  auto delegate = std::make_shared<PackDelegate>(pack_);
  VXLocalizedBundleManager::sharedInstance()->setDelegate(delegate);
  ASSERT_TRUE(pack_->setCache(vx::Dictionary{
      {"de", vx::Value::dict({{"greeting", "Servus"}, {"number", 5}})},
      {"en", vx::Value::dict({{"greeting", "Hi"}, {"only_pack", "From pack"}, {"empty", ""}})},
      {"fr", "not a dictionary"},
  }));
  struct Case {
    const char* language;
    const char* key;
    const char* expected;
  } cases[] = {
      // The current language's pack text wins over the packaged one.
      {"de", "greeting", "Servus"},
      // A value that is not a text is not shown; the bundles answer.
      {"de", "number", "number"},
      // Nothing of German in the pack or bundle: the English pack text
      // replaces the packaged English text.
      {"de", "only_en", "English only"},
      {"de", "only_pack", "From pack"},
      // French has a packaged text: it stays.
      {"fr", "greeting", "Bonjour"},
      {"fr", "only_fr", "Seulement"},
      // Found only in English: the pack's English text replaces it.
      {"fr", "only_en", "English only"},
      // An empty pack text is not used.
      {"fr", "empty", "empty"},
  };
  for (const auto& c : cases) {
    VXAppLanguage::languageSwitchTo(c.language);
    EXPECT_EQ(vx_localized(c.key), c.expected) << c.language << " " << c.key;
  }
  // The French entry of the pack is not a dictionary: the before-hook
  // answers nothing and the bundle answers.
  VXAppLanguage::languageSwitchTo("fr");
  EXPECT_FALSE(pack_->beforeLocalizedWithKey("greeting"));

  // Removing the pack deletes it from the store; both hooks answer nothing.
  ASSERT_TRUE(pack_->setCache(nullptr));
  EXPECT_FALSE(pack_->hasEntries());
  EXPECT_TRUE(VXKVStorage::objectValueForKey(pack_->cacheKey(), VXKVObjectClass::Dictionary).isNull());
  VXAppLanguage::languageSwitchTo("de");
  EXPECT_EQ(vx_localized("greeting"), "Hallo");
  EXPECT_EQ(vx_localized("only_pack"), "only_pack");
}

// Where the shown language has no packaged text, the lookup falls back to
// the default language; the pack's text of that language replaces the
// packaged one. Everything the current language answers stays.
TEST_F(LanguagePackTest, PackReplacesOnlyTheDefaultLanguageFallback) {
  auto delegate = std::make_shared<PackDelegate>(pack_);
  VXLocalizedBundleManager::sharedInstance()->setDelegate(delegate);
  auto en = [](vx::Value entry) { return vx::Dictionary{{"en", std::move(entry)}}; };
  struct Case {
    const char* name;
    vx::Dictionary pack;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"the pack replaces the packaged default text", en(vx::Value::dict({{"only_en", "Pack English"}})), "only_en",
       "Pack English"},
      {"the pack lacks the key", en(vx::Value::dict({{"other", "x"}})), "only_en", "English only"},
      {"an empty pack text", en(vx::Value::dict({{"only_en", ""}})), "only_en", "English only"},
      {"a pack value that is no text", en(vx::Value::dict({{"only_en", 3}})), "only_en", "English only"},
      {"no entry for the default language", {{"de", vx::Value::dict({{"only_en", "Deutsch"}})}}, "only_en",
       "English only"},
      {"a default-language entry that is no dictionary", en(vx::Value("Pack English")), "only_en", "English only"},
      {"a packaged text of the shown language stays", en(vx::Value::dict({{"greeting", "Pack Hello"}})), "greeting",
       "Bonjour"},
      {"the shown language's pack text comes first",
       {{"fr", vx::Value::dict({{"only_en", "Pack Francais"}})}, {"en", vx::Value::dict({{"only_en", "Pack English"}})}},
       "only_en", "Pack Francais"},
      {"the shown language's entry lacks the key",
       {{"fr", vx::Value::dict({{"other", "y"}})}, {"en", vx::Value::dict({{"only_en", "Pack English"}})}}, "only_en",
       "Pack English"},
      {"a key no bundle holds", en(vx::Value::dict({{"only_pack", "From pack"}})), "only_pack", "From pack"},
      {"a key held nowhere", en(vx::Value::dict({{"only_pack", "From pack"}})), "nowhere", "nowhere"},
  };
  VXAppLanguage::languageSwitchTo("fr");
  for (const auto& c : cases) {
    ASSERT_TRUE(pack_->setCache(c.pack)) << c.name;
    EXPECT_EQ(vx_localized(c.key), c.expected) << c.name;
  }

  // The default language is the bundle manager's, looked up in the pack by
  // its cloud code.
  auto french = vx::Bundle::bundleWithPath((languageFixture("bundle") / "fr.lproj").string());
  VXLocalizedBundleManager::sharedInstance()->registerLocalizedBundle(french, "zh-Hans");
  ASSERT_TRUE(pack_->setCache(vx::Dictionary{{"zh", vx::Value::dict({{"only_zh", "Pack Chinese"}})},
                                             {"zh-Hans", vx::Value::dict({{"only_zh", "local name"}})},
                                             {"en", vx::Value::dict({{"only_zh", "Pack English"}})}}));
  EXPECT_EQ(vx_localized("only_zh"), "Pack Chinese");
  ASSERT_TRUE(pack_->setCache(nullptr));
  EXPECT_EQ(vx_localized("only_zh"), "只有中文") << "the packaged default text once the pack is gone";
}

TEST_F(LanguagePackTest, PackIsReadFromTheStoreOnlyWhenReloaded) {
  VXAppLanguage::languageSwitchTo("de");
  auto cloud = VXDynamicLanguagePackCache::sharedInstance();
  ASSERT_TRUE(VXKVStorage::setObjectValue(vx::Value::dict({{"de", vx::Value::dict({{"k", "stored"}})}}),
                                          kVXLanguageDynamicUpdateCacheKey));
  EXPECT_FALSE(cloud->beforeLocalizedWithKey("k"));
  cloud->localized()->refreshMemoryLocalizedCache();
  EXPECT_EQ(cloud->beforeLocalizedWithKey("k"), "stored");
  // A pack that is not a dictionary counts as none.
  ASSERT_TRUE(VXKVStorage::setObjectValue(vx::Value::array({"x"}), kVXLanguageDynamicUpdateCacheKey));
  cloud->localized()->refreshMemoryLocalizedCache();
  EXPECT_FALSE(cloud->hasEntries());
  EXPECT_FALSE(cloud->beforeLocalizedWithKey("k"));
}

TEST_F(LanguagePackTest, LocalizerFollowsTheLanguageSwitch) {
  auto localizer = pack_->localized();
  VXAppLanguage::languageSwitchTo("zh-Hant");
  EXPECT_EQ(localizer->currentLanguage(), "zh_tw");
  VXAppLanguage::languageSwitchTo("de");
  EXPECT_EQ(localizer->currentLanguage(), "de");
}

}  // namespace
