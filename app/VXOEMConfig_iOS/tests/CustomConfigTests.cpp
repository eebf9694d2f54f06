#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "OEMTestSupport.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "vx/runtime/Json.h"
#include "vx/sys/FileUtil.h"

namespace {

using oemtest::BundleFixture;
using Strings = std::vector<std::string>;

class CustomConfigTest : public BundleFixture {
 protected:
  std::shared_ptr<VXCustomConfig> load(const std::string& json) {
    writeFile("custom.json", json);
    VXCustomConfig::resetForTesting();
    return VXCustomConfig::sharedInstance();
  }
};

TEST_F(CustomConfigTest, WrappedAndPlainFilesGiveTheSameObject) {
  const std::string body = R"({"appEncryptKeyProd":"k","appId":"42","is_scene_support":1,"app_scheme":"vx",
                              "userRegion":{"mobileApiUrl":"a.example"},"countryCodes":{"EU":["44"]}})";
  auto wrapped = load(R"({"config":)" + body + "}");
  auto plain = load(body);
  for (const auto& c : {wrapped, plain}) {
    EXPECT_EQ(c->vxAppKey(), "k");
    EXPECT_EQ(c->appId(), 42);  // a number given as text converts
    EXPECT_TRUE(c->needScene());
    EXPECT_EQ(c->appScheme(), "vx");
    EXPECT_EQ(c->rawConfig(), vx::parseJson(body).value().asDictionary());
  }
  EXPECT_EQ(VXCustomConfig::loadedInstance(), plain);
  EXPECT_EQ(VXCustomConfig::sharedInstance(), plain);  // kept, not rebuilt
}

TEST_F(CustomConfigTest, CredentialsFromTheEnvironmentReplaceThePlaceholders) {
  ::setenv(VXCustomConfigSettings::kAppKeyEnvironmentVariable, "real-key", 1);
  ::setenv(VXCustomConfigSettings::kAppSecretEnvironmentVariable, "", 1);  // empty: not an override
  auto c = load(R"({"appEncryptKeyProd":"placeholder","appEncryptSecretProd":"placeholder-secret"})");
  ::unsetenv(VXCustomConfigSettings::kAppKeyEnvironmentVariable);
  ::unsetenv(VXCustomConfigSettings::kAppSecretEnvironmentVariable);
  EXPECT_EQ(c->vxAppKey(), "real-key");
  EXPECT_EQ(c->vxAppSecret(), "placeholder-secret");
  c->updateConfig({{"app_scheme", "x"}});
  EXPECT_EQ(VXCustomConfig::sharedInstance()->vxAppKey(), "real-key");  // kept through overrides
}

TEST_F(CustomConfigTest, AbsentKeysLeaveSwitchesOffAndTextsEmpty) {
  auto c = load("{}");
  EXPECT_FALSE(c->needScene());
  EXPECT_FALSE(c->is_darkMode_support());
  EXPECT_EQ(c->appId(), 0);
  EXPECT_TRUE(c->vxAppKey().empty());
  EXPECT_TRUE(c->userRegion().empty());
  EXPECT_TRUE(c->supportMobileRegisterCountryCodes().empty());
  EXPECT_EQ(c->photoSavePathForMultiPlay(), "1");
  EXPECT_EQ(c->gitCommitHash(), "");
  EXPECT_EQ(c->apSsidPrefixs(), Strings{"HomeNexus"});
}

TEST_F(CustomConfigTest, MalformedFilesFallBackToAnEmptyConfigurationAndRetry) {
  struct Case {
    const char* name;
    std::optional<std::string> contents;  // nullopt: no file
    VXCustomConfigError code;
  };
  const Case cases[] = {
      {"missing", std::nullopt, VXCustomConfigError::FileMissing},
      {"not json", "{\"appId\": ", VXCustomConfigError::NotJSONObject},
      {"array", "[1,2]", VXCustomConfigError::NotJSONObject},
      {"config not object", R"({"config": "x"})", VXCustomConfigError::NotJSONObject},
      {"not utf8", "{\"a\":\"\xff\xfe\"}", VXCustomConfigError::NotUTF8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(bundleDir_ / "custom.json");
    if (c.contents) writeFile("custom.json", *c.contents);
    vx::Bundle::resetForTesting();
    VXCustomConfig::resetForTesting();
    auto config = VXCustomConfig::sharedInstance();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->vxAppKey().empty());
    EXPECT_FALSE(config->needScene());
    EXPECT_EQ(VXCustomConfig::loadedInstance(), nullptr);
    ASSERT_TRUE(VXCustomConfig::lastLoadError());
    EXPECT_EQ(VXCustomConfig::lastLoadError()->code(), static_cast<std::int64_t>(c.code));
  }
  // The next call reads the file again.
  writeFile("custom.json", R"({"is_scene_support": true})");
  EXPECT_TRUE(VXCustomConfig::sharedInstance()->needScene());
  EXPECT_FALSE(VXCustomConfig::lastLoadError());
}

TEST_F(CustomConfigTest, DerivedLists) {
  struct Case {
    const char* json;
    Strings prefixes;
    Strings codes;
  };
  const Case cases[] = {
      {R"({})", {"HomeNexus"}, {}},
      {R"({"ap_mode_ssid":"Lamp|Plug","is_mobile_register_support":"86,1"})", {"Lamp", "Plug"}, {"86", "1"}},
      {R"({"ap_mode_ssid":"","is_mobile_register_support":""})", {""}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto config = load(c.json);
    EXPECT_EQ(config->apSsidPrefixs(), c.prefixes);
    EXPECT_EQ(config->supportMobileRegisterCountryCodes(), c.codes);
  }
}

TEST_F(CustomConfigTest, GitHashSourceVersionAndPhotoPath) {
  writeFile("Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
      <key>CFBundleShortVersionString</key><string>3.2.1</string>
      <key>CFBundleIdentifier</key><string>com.example.app.Ruz</string></dict></plist>)");
  auto c = load(R"({"_archive_config":{"git_hash":"abc123"},"photoSavePath":"2","packageName":"com.example.app"})");
  EXPECT_EQ(c->gitCommitHash(), "abc123");
  EXPECT_EQ(c->sourceVersion(), "3.2.1");  // from the bundle when the file gives none
  EXPECT_EQ(c->photoSavePathForMultiPlay(), "2");
  EXPECT_TRUE(c->isEnterpriseApp());

  c = load(R"({"_archive_config":{"other":1},"source_version":"9.9","packageName":"com.example.other"})");
  EXPECT_EQ(c->gitCommitHash(), "");
  EXPECT_EQ(c->sourceVersion(), "9.9");
  EXPECT_FALSE(c->isEnterpriseApp());
}

TEST_F(CustomConfigTest, AppGroupComesFromTheBundleIdWhenTheAppCarriesExtensions) {
  auto c = load(R"({"packageName":"com.example.app","appGroupName":"group.file"})");
  EXPECT_EQ(c->appGroupName(), "group.file");
  writeFile("PlugIns/Widget.appex/Info.plist", "<plist version=\"1.0\"><dict/></plist>");
  c = load(R"({"packageName":"com.example.app","appGroupName":"group.file"})");
  EXPECT_EQ(c->appGroupName(), "group.com.example.app");

  // Inside the extension, the containing application decides.
  vx::Bundle::setMainBundlePath((bundleDir_ / "PlugIns/Widget.appex").string());
  writeFile("PlugIns/Widget.appex/custom.json", R"({"packageName":"com.example.app"})");
  vx::Bundle::setMainBundlePath((bundleDir_ / "PlugIns/Widget.appex").string());
  VXCustomConfig::resetForTesting();
  EXPECT_EQ(VXCustomConfig::sharedInstance()->appGroupName(), "group.com.example.app");
}

TEST_F(CustomConfigTest, DerivedThemeDataTakesPrimaryAndTabColours) {
  writeFile("customColor.plist", R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
      <key>colors</key><dict><key>M1</key><string>#111111</string><key>B1</key><string>#222222</string></dict>
      <key>corner</key><dict><key>card_corner_type</key><string>straight</string></dict></dict></plist>)");
  struct Case {
    const char* json;
    const char* m1;
    const char* m5;
  };
  const Case cases[] = {
      {R"({})", "#111111", "#111111"},
      {R"({"colors":{"primary_button_bg_color":"#ABCDEF"}})", "#ABCDEF", "#ABCDEF"},
      {R"({"colors":{"primary_button_bg_color":"#ABCDEF"},"tab_selected_color":"#123456"})", "#ABCDEF", "#123456"},
      // The tab colour is read at the top level only, the primary colour in "colors" only.
      {R"({"primary_button_bg_color":"#ABCDEF","colors":{"tab_selected_color":"#123456"}})", "#111111", "#111111"},
      {R"({"colors":{"primary_button_bg_color":""}})", "#111111", "#111111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    vx::Value theme(load(c.json)->themeConfigurationDic());
    EXPECT_EQ(theme["colors"]["M1"].asString(), c.m1);
    EXPECT_EQ(theme["colors"]["M5"].asString(), c.m5);
    EXPECT_EQ(theme["colors"]["B1"].asString(), "#222222");
    EXPECT_EQ(theme["corner"]["card_corner_type"].asString(), "straight");
  }
  // Given theme data is kept as it is.
  vx::Value given(load(R"({"ui_theme":{"colors":{"M1":"#000001"}}})")->themeConfigurationDic());
  EXPECT_EQ(given["colors"]["M1"].asString(), "#000001");
  EXPECT_TRUE(given["colors"]["M5"].isNull());
}

TEST_F(CustomConfigTest, MalformedColorListLeavesDefaultThemeEmpty) {
  for (const char* bad : {"not a plist", "<plist version=\"1.0\"><array/></plist>", ""}) {
    SCOPED_TRACE(bad);
    writeFile("customColor.plist", bad);
    auto c = load(R"({"colors":{"primary_button_bg_color":"#ABCDEF"}})");
    EXPECT_TRUE(c->defaultThemeConfig().empty());
    vx::Value theme(c->themeConfigurationDic());
    EXPECT_EQ(theme["colors"]["M1"].asString(), "#ABCDEF");
    EXPECT_EQ(theme["colors"]["M5"].asString(), "#ABCDEF");
  }
}

// Seconds since 1970 of a civil time in UTC+8.
double shanghai(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return static_cast<double>(timegm(&tm)) - 8 * 3600;
}

TEST_F(CustomConfigTest, ReviewWindowCoversTheWholeEndDayInShanghai) {
  const std::string json =
      R"({"apple_review_end_date":"20261216","ui_theme":{"colors":{"M1":"#000001"},"color_alpha":{"N1":0.5},"corner":{}}})";
  struct Case {
    double now;
    bool review;
  };
  const Case cases[] = {
      {shanghai(2026, 12, 16, 0, 0), true},
      {shanghai(2026, 12, 16, 23, 59), true},
      {shanghai(2026, 12, 17, 0, 0), false},
      {shanghai(2026, 12, 18, 12, 0), false},
  };
  for (const auto& c : cases) {
    clock_->setWallTime(vx::Date{c.now});
    auto config = load(json);
    EXPECT_EQ(config->inAppleReviewMode(), c.review) << c.now;
    vx::Value theme(config->themeConfigurationDic());
    // In review the theme shows its built-in colours; the rest stays.
    EXPECT_EQ(theme["colors"].asDictionary().empty(), c.review);
    EXPECT_EQ(theme["color_alpha"].asDictionary().empty(), c.review);
    EXPECT_TRUE(theme["corner"].isDictionary());
  }
  clock_->setWallTime(vx::Date{shanghai(2026, 12, 16, 12, 0)});
  EXPECT_FALSE(load(R"({"apple_review_end_date":"not a date"})")->inAppleReviewMode());
  EXPECT_FALSE(load(R"({"apple_review_end_date":""})")->inAppleReviewMode());
}

TEST_F(CustomConfigTest, ApiDomainFollowsTheSdkEnvironment) {
  auto c = load(R"({"userRegion":{"mobileApiUrl":"rel.example"},"userRegionPrepar":{},
                   "userRegionDaily":{"mobileApiUrl":"daily.example"}})");
  struct Case {
    std::int64_t env;
    const char* domain;
  };
  for (const auto& e : {Case{0, "daily.example"}, Case{1, "rel.example"}, Case{2, "rel.example"},
                        Case{7, "rel.example"}}) {
    KavoSmartSDK::sharedInstance()->setEnv(e.env);
    EXPECT_EQ(c->HTTPAPIDomain(), e.domain) << e.env;
  }
  KavoSmartSDK::sharedInstance()->setEnv(0);
  c->resetHTTPAPIDomain();
  EXPECT_EQ(KavoSmartSDK::sharedInstance()->valueForKey("baseApiUrl").asString(), "daily.example");
}

TEST_F(CustomConfigTest, ResetHandsRegionCodesToTheSdkAndSkipsAnEmptyDomain) {
  auto c = load(R"({"countryCodes":{"EU":["44", 49]}})");
  c->resetHTTPAPIDomain();
  EXPECT_TRUE(KavoSmartSDK::sharedInstance()->valueForKey("baseApiUrl").isNull());
  EXPECT_EQ(KavoSmartSDK::regionCodeForCountryCode("49"), "EU");
  EXPECT_EQ(KavoSmartSDK::regionCodeForCountryCode("44"), "EU");
}

TEST_F(CustomConfigTest, UpdateConfigBuildsANewSharedObjectFromTheMergedFile) {
  auto first = load(R"({"is_scene_support":false,"app_scheme":"vx","ap_mode_ssid":"A|B"})");
  first->updateConfig({{"is_scene_support", true}});
  auto second = VXCustomConfig::sharedInstance();
  ASSERT_NE(second, first);
  EXPECT_TRUE(second->needScene());
  EXPECT_EQ(second->appScheme(), "vx");
  EXPECT_EQ(second->apSsidPrefixs(), (Strings{"A", "B"}));  // derivations run again
  EXPECT_FALSE(first->needScene());                      // a kept object keeps its values
  EXPECT_TRUE(vx::Value(second->rawConfig())["is_scene_support"].asBool());
}

TEST_F(CustomConfigTest, UpdateConfigDoesNotRepeatTheReviewEmptying) {
  clock_->setWallTime(vx::Date{shanghai(2026, 12, 16, 12, 0)});
  auto c = load(R"({"apple_review_end_date":"20261216","ui_theme":{"colors":{"M1":"#000001"}}})");
  EXPECT_TRUE(vx::Value(c->themeConfigurationDic())["colors"].asDictionary().empty());
  c->updateConfig({{"app_scheme", "x"}});
  EXPECT_EQ(vx::Value(VXCustomConfig::sharedInstance()->themeConfigurationDic())["colors"]["M1"].asString(), "#000001");
}

TEST_F(CustomConfigTest, RegisterSetsPropertiesByNameAndIgnoresEmptyScalars) {
  auto c = load(R"({"is_scene_support":true,"appId":5})");
  VXCustomConfig::registeCustomConfig({{"needScene", ""},
                                       {"appId", vx::Value()},
                                       {"appScheme", "reg"},
                                       {"is_scene_support", false},  // a file key, not a property
                                       {"noSuchProperty", 1},
                                       {"needBle", true}});
  EXPECT_TRUE(c->needScene());
  EXPECT_EQ(c->appId(), 5);
  EXPECT_EQ(c->appScheme(), "reg");
  EXPECT_TRUE(c->needBle());
}

TEST_F(CustomConfigTest, PropertyMapperListsOnlyRenamedKeys) {
  auto mapper = VXCustomConfig::modelCustomPropertyMapper();
  EXPECT_EQ(mapper["vxAppKey"].asString(), "appEncryptKeyProd");
  EXPECT_EQ(mapper["needScene"].asString(), "is_scene_support");
  EXPECT_EQ(mapper["photoSavePathForMultiPlay"].asString(), "photoSavePath");
  EXPECT_FALSE(mapper.count("is_geofence_support"));
  EXPECT_FALSE(mapper.count("qqAppKey"));
}

TEST_F(CustomConfigTest, LanguageDependentPagesAndCompany) {
  writeFile("factory_info_en.html", "<p>about</p>");
  writeFile("factory_info_cn.html", "");
  writeFile("zh-Hans.lproj/Localizable.strings", "\"a\" = \"b\";");
  writeFile("en.lproj/Localizable.strings", "\"a\" = \"b\";");
  auto c = load(R"({"company_name_cn":"公司","company_name_en":"Company"})");
  EXPECT_EQ(c->factoryInfoUrl(), (bundleDir_ / "factory_info_en.html").string());
  EXPECT_EQ(c->companyName(), "Company");

  vx::Locale::setPreferredLanguages({"zh-Hans"});
  c->updateLanguageConfig();
  EXPECT_EQ(c->companyName(), "公司");
  // The empty Chinese page is not taken; the value stays.
  EXPECT_EQ(c->factoryInfoUrl(), (bundleDir_ / "factory_info_en.html").string());

  // Links in the file win, even an empty one for the other language.
  c = load(R"({"custom_manufactory_intro_link":"https://cn.example"})");
  EXPECT_EQ(c->factoryInfoUrl(), "https://cn.example");
  vx::Locale::setPreferredLanguages({"en"});
  c->updateLanguageConfig();
  EXPECT_EQ(c->factoryInfoUrl(), "");
}

TEST_F(CustomConfigTest, NoticesPageAndEntitlements) {
  auto c = load(R"({"need_open_source":true,"rightUrl":"https://r.example"})");
  EXPECT_EQ(c->rightUrl(), "");  // the packaged page is missing
  EXPECT_FALSE(c->getAppEntitlements());
  writeFile("copyRight.html", "<p>notices</p>");
  writeFile("entitlements.plist", R"(<plist version="1.0"><dict><key>signin</key><true/></dict></plist>)");
  c = load(R"({"need_open_source":true,"rightUrl":"https://r.example"})");
  EXPECT_EQ(c->rightUrl(), (bundleDir_ / "copyRight.html").string());
  ASSERT_TRUE(c->getAppEntitlements());
  EXPECT_TRUE(vx::Value(*c->getAppEntitlements())["signin"].asBool());
}

TEST_F(CustomConfigTest, EditionChecksCompareExactKeys) {
  struct Case {
    const char* key;
    bool kavo;
    bool homeNexus;
  };
  const Case cases[] = {
      {VXCustomConfigSettings::kKavoAppKeys[0], true, false},
      {VXCustomConfigSettings::kKavoAppKeys[1], true, false},
      {VXCustomConfigSettings::kHomeNexusAppKeys[1], false, true},
      {"placeholder", false, false},
  };
  for (const auto& c : cases) {
    auto config = load(std::string(R"({"appEncryptKeyProd":")") + c.key + "\"}");
    EXPECT_EQ(config->isKavoApp(), c.kavo) << c.key;
    EXPECT_EQ(config->isHomeNexusApp(), c.homeNexus) << c.key;
  }
}

TEST(PackagedConfiguration, ResourcesOfThisBuildAreReadable) {
  const char* source = std::getenv("VX_SOURCE_DIR");
  const std::string root = source ? source : VX_TEST_SOURCE_FALLBACK;
  auto dict = VXCustomConfig::configurationFromFile(root + "/resources/custom.json");
  ASSERT_TRUE(dict) << dict.error().description();
  auto config = VXCustomConfig::modelWithDictionary(dict.value());
  EXPECT_FALSE(config->vxAppKey().empty());
  EXPECT_FALSE(config->vxAppSecret().empty());
  EXPECT_FALSE(config->userRegion().empty());
  auto plist = vx::readFile(root + "/resources/customColor.plist");
  ASSERT_TRUE(plist);
  auto theme = VXCustomConfig::themeConfigFromPlistData(plist.value());
  ASSERT_TRUE(theme);
  EXPECT_TRUE(vx::Value(theme.value())["colors"].isDictionary());
}

}  // namespace
