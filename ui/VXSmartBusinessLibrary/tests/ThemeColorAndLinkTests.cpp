#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CountryTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/VXCustomConfig+VXLinkedService.h"
#include "VXSmartBusinessLibrary/VXThemeColors.h"
#include "vx/ui/TraitCollection.h"

namespace theme_color_link_test {

class ThemeColorTest : public services_test::SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    configure(R"({"ui_theme":{"colors":{"M1":"#FF0000"}}})");
  }
  void TearDown() override {
    VXTheme::resetForTesting();
    VXCustomConfig::resetForTesting();
    SandboxFixture::TearDown();
  }
  void configure(const std::string& json) {
    writeBundleFile("custom.json", json);
    VXCustomConfig::resetForTesting();
    VXTheme::resetForTesting();
  }
  static void expectSame(const vx::Color& a, const vx::Color& b) {
    EXPECT_EQ(a.resolvedColor().components(), b.resolvedColor().components());
  }
};

TEST_F(ThemeColorTest, NamedColoursComeFromTheThemeWhenMade) {
  const auto theme = VXTheme::theme();
  VXThemeColors colors;
  expectSame(colors.statusColor(), theme->status_bg_color());
  expectSame(colors.buttonHighlightColor(), theme->primary_button_select_color());
  expectSame(colors.buttonNormalColor(), theme->primary_button_bg_color());
  expectSame(colors.cellBgColor(), theme->list_cell_bg_color());
  expectSame(colors.cellTitleColor(), N1(theme->list_cell_bg_color()));
  expectSame(colors.cellSubTitleColor(), N2(theme->list_cell_bg_color()));
  expectSame(colors.listBgColor(), theme->list_bg_color());
  expectSame(colors.secondaryButtonFontColor(), theme->secondary_button_font_color());
  expectSame(colors.secondaryButtonBgColor(), theme->secondary_button_bg_color());
  expectSame(colors.secondaryButtonSelectColor(), theme->secondary_button_select_color());

  EXPECT_EQ(colors.buttonNormalColorStr(), "#ffff0000") << "opaque pure red, alpha first";
  const auto& highlight = colors.buttonHighlightColorStr();
  ASSERT_EQ(highlight.size(), 9u);
  EXPECT_EQ(highlight.substr(0, 3), "#ff");
  EXPECT_NE(highlight, "#ffff0000") << "the highlighted button colour differs";
}

TEST_F(ThemeColorTest, TheSharedObjectIsOneAndItsChangesAreSeenEverywhere) {
  const auto& shared = VXThemeColors::sharedInstance();
  EXPECT_EQ(shared, VXThemeColors::sharedInstance());
  const auto before = shared->listBgColor();
  shared->setListBgColor(vx::Color::red());
  EXPECT_EQ(VXThemeColors::sharedInstance()->listBgColor().components(), vx::Color::red().components());
  shared->setListBgColor(before);
}

class LinkServiceTest : public services_test::SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    VXLinkedServiceHosts::resetForTesting();
    config_->setVxAppKey("appkey0123456789abcd");
  }
  void TearDown() override {
    VXLinkedServiceHosts::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    SandboxFixture::TearDown();
  }
  std::shared_ptr<VXCustomConfig> config_ = std::make_shared<VXCustomConfig>();
};

TEST_F(LinkServiceTest, AddressesUseTheReleaseHostOnlyInRelease) {
  setLanguage("en");
  const VXLinkedServiceHosts hosts;
  struct Case {
    std::int64_t env;
    std::string host;
  } cases[] = {{0, hosts.testHost}, {1, hosts.testHost}, {2, hosts.releaseHost}, {7, hosts.testHost}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    KavoSmartSDK::sharedInstance()->setEnv(c.env);
    const std::string base = "https://" + c.host + "/customapp/";
    EXPECT_EQ(getEchoUrl(*config_), base + "echo/appkey0123456789abcd?lang=en");
    EXPECT_EQ(getGoogleHomeUrl(*config_), base + "nest/appkey0123456789abcd?lang=en");
    EXPECT_EQ(getIftttUrl(*config_), base + "ifttt/appkey0123456789abcd?lang=en");
  }
}

TEST_F(LinkServiceTest, LanguageAndHostsAreReadForEachAddress) {
  KavoSmartSDK::sharedInstance()->setEnv(2);
  setLanguage("en");
  EXPECT_TRUE(getEchoUrl(*config_).ends_with("?lang=en"));
  setLanguage("de");
  EXPECT_TRUE(getEchoUrl(*config_).ends_with("?lang=de"));
  VXLinkedServiceHosts::setCurrent({"web.example.org", "web-test.example.org"});
  EXPECT_EQ(getIftttUrl(*config_), "https://web.example.org/customapp/ifttt/appkey0123456789abcd?lang=de");
  KavoSmartSDK::sharedInstance()->setEnv(1);
  EXPECT_EQ(getIftttUrl(*config_), "https://web-test.example.org/customapp/ifttt/appkey0123456789abcd?lang=de");
}

}  // namespace theme_color_link_test
