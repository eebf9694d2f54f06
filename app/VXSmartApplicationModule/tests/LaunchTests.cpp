// Launching the application as the process does: the packaged module list,
// the module loader, the application service's root screen.
#include "ApplicationTestSupport.h"
#include "VXNavigationController/VXAppNavigationController.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXSearchAppearance.h"
#include "vx/ui/TestDriver.h"

namespace {

class LaunchTest : public ApplicationTest {};

TEST_F(LaunchTest, PackagedResourcesLaunchToTheSignInScreen) {
  usePackagedResources();
  registerService<VXAnalyticsEventProtocol, RecordingAnalytics>();
  // The process entered 1.2345 s before the launch ends.
  vxSetProcessStartTime(clock_->wallTime().secondsSince1970 - 1.2345);

  ASSERT_TRUE(launch());
  EXPECT_FALSE(delegate_->launchError());

  vx::TestDriver driver;
  driver.runUntilIdle();
  EXPECT_TRUE(driver.isShowing("Welcome to vxsmart"));
  auto signIn = driver.findById(kFakeFirstSignInButtonId);
  ASSERT_TRUE(signIn);
  EXPECT_TRUE(driver.isTappable(*signIn));
  // The sign-in screen runs inside the application's navigation controller,
  // in the window the application delegate owns.
  EXPECT_TRUE(std::dynamic_pointer_cast<VXAppNavigationController>(root()));
  EXPECT_TRUE(std::dynamic_pointer_cast<FakeFirstSignInViewController>(rootScreen()));
  EXPECT_EQ(delegate_->window(), vx::Window::keyWindow());
  EXPECT_EQ(service()->currentRootViewController(), root());

  // The launch's two events, then those of becoming active for the first
  // time (with a language not seen before).
  ASSERT_EQ(RecordingAnalytics::ids(), (std::vector<std::string>{kVXEventLaunchFinished, kVXEventStartupTime,
                                                                 kVXEventBecameActive, kVXEventLanguageChanged}));
  EXPECT_TRUE(RecordingAnalytics::events()[0].attributes.empty());
  EXPECT_EQ(RecordingAnalytics::events()[1].attributes.at(kVXStartupTimeKey).asInt(), 1234);
}

TEST_F(LaunchTest, ConfigurationErrorsStopTheLaunchWithTheirReason) {
  struct Case {
    const char* name;
    const char* moduleList;
    std::string reason;
  };
  const Case cases[] = {
      {"no login module while signed out",
       R"({"application": "VXSmartApplicationModule", "modules": ["VXSmartApplicationModule"]})",
       kVXMainLoginMissingReason},
      {"application module not listed",
       R"({"application": "VXSmartApplicationModule", "modules": ["FakeLoginModule"]})",
       "Not found any impl class for specify application module VXSmartApplicationModule"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetAll();
    ASSERT_TRUE(vxPrepareApplication().ok());
    delegate_ = std::dynamic_pointer_cast<AppDelegate>(vx::Application::shared()->delegate());
    useModuleList(c.moduleList);
    EXPECT_FALSE(launch());
    ASSERT_TRUE(delegate_->launchError());
    EXPECT_EQ(*delegate_->launchError(), c.reason);
  }
}

TEST_F(LaunchTest, SharedBarsTakeTheThemeAtLaunch) {
  usePackagedResources();
  ASSERT_TRUE(launch());
  auto theme = VXTheme::theme();
  ASSERT_TRUE(theme);
  const auto& bar = VXNaviBarAppearance::shareAppearance();
  EXPECT_EQ(bar.naviBarBackgroundColor(), theme->status_bg_color());
  EXPECT_EQ(bar.naviBarSeparatorAlpha(), 0);
  EXPECT_EQ(bar.naviBarBackItem()->normalTintColor(), theme->status_font_color());
  EXPECT_EQ(bar.naviBarLeftItem()->disableTintColor(), theme->status_disable_color());
  // The centre item's colours follow light and dark mode: compared as shown.
  ASSERT_TRUE(bar.naviBarCenterItem()->normalTintColor() && bar.naviBarCenterItem()->selectTintColor());
  EXPECT_EQ(bar.naviBarCenterItem()->normalTintColor()->resolvedColor(), N1(theme->B2()).resolvedColor());
  EXPECT_EQ(bar.naviBarCenterItem()->selectTintColor()->resolvedColor(),
            N1(theme->B2()).withAlphaComponent(0.2).resolvedColor());
  EXPECT_EQ(VXSearchBarAppearance::appearance()->tintColor(), theme->M1());
  EXPECT_EQ(VXSearchAppearance::appearance()->searchTableClass(), &VXSearchListViewController::staticClass());
}

TEST_F(LaunchTest, KeyWindowIsTheApplicationServicesGreyWindow) {
  usePackagedResources();
  ASSERT_TRUE(launch());
  auto window = vx::Window::keyWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window, delegate_->window());
  EXPECT_EQ(window->backgroundColor(), vx::Color::fromRGB255(0xBF, 0xBF, 0xBF));
  // Asked again, the service answers the same window.
  EXPECT_EQ(vx::send(VXModuleCenter::applicationService(), "window").asObjectOf<vx::Window>(), window);
}

}  // namespace
