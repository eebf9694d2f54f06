#include <gtest/gtest.h>

#include <filesystem>

#include "Guide/EntryTestSupport.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousLoginPopupView.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Guide/VXGuideViewController.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/device/Telephony.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Locale.h"
#include "vx/ui/Image.h"

namespace guide_page_tests {

using entry_test::EntryPrivacyService;
using entry_test::EntryRouteRecorder;

class GuidePageTest : public entry_test::EntryUITest {
 protected:
  std::shared_ptr<VXGuideViewController> showGuide() {
    auto guide = std::make_shared<VXGuideViewController>();
    showRoot(guide);
    wait(1.0);  // the entrance: background, then the buttons
    return guide;
  }
};

TEST_F(GuidePageTest, SignInAndRegisterOpenTheirRoutesOnlyAfterConsent) {
  usePrivacyService();
  EntryRouteRecorder::install({"zd_login", "registernew"});
  showGuide();

  tap("start_login");
  ASSERT_TRUE(consentShown());
  EXPECT_TRUE(EntryRouteRecorder::opened().empty()) << "nothing opens before the person agrees";
  tapAlertButton("privacy_agree");
  ASSERT_EQ(EntryRouteRecorder::opened().size(), 1u);
  EXPECT_EQ(EntryRouteRecorder::opened()[0].route, "zd_login");
  EXPECT_TRUE(EntryRouteRecorder::opened()[0].params.empty());

  tap("start_register");
  ASSERT_TRUE(consentShown());
  tapAlertButton("privacy_agree");
  ASSERT_EQ(EntryRouteRecorder::opened().size(), 2u);
  EXPECT_EQ(EntryRouteRecorder::opened()[1].route, "registernew");
}

TEST_F(GuidePageTest, DecliningConsentLeavesTheGuideAndStillPrefetchesTheCountryList) {
  usePrivacyService();
  EntryRouteRecorder::install({"zd_login", "registernew"});
  auto guide = showGuide();

  tap("start_register");
  ASSERT_TRUE(consentShown());
  tapAlertButton("privacy_disagree");
  EXPECT_FALSE(consentShown());
  EXPECT_TRUE(EntryRouteRecorder::opened().empty());
  EXPECT_EQ(topPage(), guide);
  ASSERT_TRUE(waitUntil([&] { return callCount("kavo.m.country.list") == 1; }));

  tap("start_login");
  tapAlertButton("privacy_disagree");
  EXPECT_TRUE(EntryRouteRecorder::opened().empty());
  EXPECT_EQ(topPage(), guide);
  drain();
  EXPECT_EQ(callCount("kavo.m.country.list"), 1u) << "only the create-account button prefetches";
}

TEST_F(GuidePageTest, WithoutThePrivacyServiceTheAccountButtonsOpenNothing) {
  EntryRouteRecorder::install({"zd_login", "registernew"});
  auto guide = showGuide();
  tap("start_login");
  tap("start_register");
  EXPECT_FALSE(alertShown());
  EXPECT_TRUE(EntryRouteRecorder::opened().empty());
  EXPECT_EQ(topPage(), guide);
  ASSERT_TRUE(waitUntil([&] { return callCount("kavo.m.country.list") == 1; }));
}

TEST_F(GuidePageTest, GuestButtonFollowsTheConfigurationAndOpensTheSheetWithoutConsent) {
  usePrivacyService();
  {
    writeCustomConfig(R"({"support_anonymous": false})");
    auto guide = showGuide();
    EXPECT_TRUE(guide->anonymousBtn()->isHidden());
    EXPECT_NE(guide->anonymousBtn()->superview(), nullptr) << "hidden, not removed";
  }
  writeCustomConfig(R"({"support_anonymous": true})");
  auto guide = showGuide();
  ASSERT_FALSE(guide->anonymousBtn()->isHidden());
  ASSERT_TRUE(driver_.tap(guide->anonymousBtn()).ok());
  EXPECT_EQ(EntryPrivacyService::presented(), 0);
  auto popup = VXAnonymousLoginPopupView::currentPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->superview(), guide->view().get());
  EXPECT_TRUE(driver_.isVisible(*popup->continueButton()));
}

TEST_F(GuidePageTest, PaletteFollowsTheLoginStyle) {
  struct Case {
    const char* config;
    bool second;
  };
  const Case cases[] = {
      {R"({"hub_page_button_style": "2"})", true},
      {R"({"hub_page_button_style": "1"})", false},
      {R"({"hub_page_button_style": ""})", false},
      {R"({})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    writeCustomConfig(c.config);
    auto guide = showGuide();
    const vx::Color loginTitle = guide->loginBtn()->titleColor();
    const vx::Color regTitle = guide->regBtn()->titleColor();
    if (c.second) {
      EXPECT_EQ(loginTitle, vx::Color::white());
      EXPECT_EQ(regTitle, vx::Color::fromRGB255(0x49, 0x50, 0x54));
    } else {
      EXPECT_EQ(loginTitle, vx::Color::fromRGB255(0x22, 0x24, 0x2C));
      EXPECT_EQ(regTitle, vx::Color::white());
    }
  }
}

TEST_F(GuidePageTest, AccountButtonsSlideUpAndFadeInOnce) {
  auto guide = std::make_shared<VXGuideViewController>();
  showRoot(guide);
  EXPECT_DOUBLE_EQ(guide->loginButtonBottomOffset(), 95);
  EXPECT_DOUBLE_EQ(guide->loginBtn()->alpha(), 0);
  EXPECT_FALSE(driver_.isTappable(*guide->loginBtn())) << "invisible buttons take no taps";
  wait(1.0);
  EXPECT_DOUBLE_EQ(guide->loginButtonBottomOffset(), vxSafeAreaBottom() + 142);
  EXPECT_DOUBLE_EQ(guide->loginBtn()->alpha(), 1);
  EXPECT_DOUBLE_EQ(guide->regBtn()->alpha(), 1);
  EXPECT_DOUBLE_EQ(guide->bgImage()->alpha(), 1);
  // Later layout passes neither move the buttons again nor keep timers
  // running (the loop goes idle, and the page is released with its root).
  guide->view()->setNeedsLayout();
  wait(2.0);
  EXPECT_DOUBLE_EQ(guide->loginButtonBottomOffset(), vxSafeAreaBottom() + 142);
  std::weak_ptr<VXGuideViewController> weak = guide;
  guide.reset();
  setRoot(nullptr);
  wait(1.0);
  EXPECT_TRUE(weak.expired());
}

}  // namespace guide_page_tests

namespace guide_page_tests {

// The main road from the first screen: the guide page is the main login
// page, the sign-in button asks for consent and opens the password login
// page, and a good password replaces the login pages with the tab bar.
TEST_F(GuidePageTest, FromTheGuidePageToTheTabBar) {
  usePrivacyService();
  addEmailAccount("ada@example.com", "Secret123", "49");
  // A phone in Germany whose country list was fetched before.
  vx::Telephony::setCarrierISOCountryCode("");
  vx::Locale::setCurrent(vx::Locale("de_DE"));
  auto countries = std::make_shared<ZDCountryService>();
  bool fetched = false;
  countries->getCountryList([&](const std::vector<ZDCountryModel>&) { fetched = true; },
                            [&](const vx::Error&) { fetched = true; });
  ASSERT_TRUE(waitUntil([&] { return fetched; }));
  reloadRoot();
  wait(1.0);
  ASSERT_NE(topPageAs<VXGuideViewController>(), nullptr);
  tap("start_login");
  tapAlertButton("privacy_agree");
  ASSERT_EQ(topPageAs<VXGuideViewController>(), nullptr) << "the password login page is pushed";
  type("login_account", "ada@example.com");
  type("login_pw", "Secret123");
  tap("login_login");
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); })) << testing::PrintToString(alertTexts()) << driver_.dump();
  EXPECT_TRUE(isSignedIn());
}

}  // namespace guide_page_tests

namespace guide_page_tests {

void writePicture(const std::string& name, int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0x80);
  auto image = vx::Image::fromRgba(width, height, rgba.data());
  ASSERT_TRUE(image.ok());
  const std::filesystem::path folder = vx::Bundle::main()->resourcePath();
  ASSERT_TRUE(image.value()->writePng((folder / (name + ".png")).string()).ok());
}

TEST_F(GuidePageTest, LogoFollowsThePictureTheApplicationShips) {
  struct Case {
    int width;
    int height;
    vx::Size frame;
    vx::ContentMode mode;
  };
  const Case cases[] = {
      {1, 1, {90, 90}, vx::ContentMode::ScaleAspectFit},       // a 1 x 1 picture means none: the app icon
      {200, 80, {114, 114}, vx::ContentMode::ScaleAspectFit},  // too large: fitted into 114 x 114
      {100, 100, {100, 100}, vx::ContentMode::Center},         // small enough: its own size
  };
  writePicture("AppIcon60x60", 60, 60);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    writePicture("login_icon", c.width, c.height);
    auto guide = std::make_shared<VXGuideViewController>();
    showRoot(guide);
    auto logo = guide->logoImage();
    EXPECT_EQ(logo->frame().size.width, c.frame.width);
    EXPECT_EQ(logo->frame().size.height, c.frame.height);
    EXPECT_EQ(logo->contentMode(), c.mode);
    EXPECT_EQ(logo->layer().cornerRadius(), 18);
    ASSERT_NE(logo->image(), nullptr);
    EXPECT_EQ(logo->image()->pixelWidth(), c.width == 1 ? 60 : c.width);
    EXPECT_DOUBLE_EQ(logo->center().x, guide->view()->bounds().size.width / 2);
  }
}

}  // namespace guide_page_tests
