// The application as a person starts it: this build's modules, the packaged
// resources, a fresh sandbox; the launch ends on the main login page
// with every launch task of the module list run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>

#include "BuildModules.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "VXNavigationController/VXAppNavigationController.h"
#include "VXNavigationController/VXNaviBarView.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXTemplateSkeleton/VXJsonConfig.h"
#include "VXLoginModuleDefaultUISkin/Guide/VXGuideViewController.h"
#include "VXSmartApplicationModule/VXSmartApplicationModuleImpl.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/Application.h"
#include "vx/ui/Image.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/Window.h"

namespace packaged_launch_tests {

// The colour as drawn (0-255), for comparing with a pixel of the screen.
vx::PixelColor drawn(const vx::Color& color) {
  const auto c = color.resolvedColor().components();
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return {byte(c.red), byte(c.green), byte(c.blue), byte(c.alpha)};
}

bool near(const vx::PixelColor& a, const vx::PixelColor& b) {
  auto close = [](int x, int y) { return std::abs(x - y) <= 2; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// The application is launched once for the whole suite, as a person starts
// it; each test reads one side of the screen it ended on.
class PackagedLaunch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sandbox_ = std::make_unique<vx::TemporarySandbox>();
    vx::Clock::setShared(std::make_shared<vx::ManualClock>());
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    vx::Bundle::setMainBundlePath(VX_RESOURCES_DIR);
    launched_ = vx::registerUIClasses().ok() && vxRegisterBuildModules().ok() && vxPrepareApplication().ok() &&
                vx::Application::shared()->launch();
    vx::RunLoop::main().runUntilIdle();
  }

  static void TearDownTestSuite() {
    vx::RunLoop::main().runUntilIdle();
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
    vx::Clock::setShared(nullptr);
    sandbox_.reset();  // here, not among the static objects at exit
  }

  void SetUp() override {
    ASSERT_TRUE(launched_) << "the launch stopped";
    driver_.runUntilIdle();
  }

  // The sign-in screen's navigation controller and bar, when they are the
  // application's own kinds.
  static std::shared_ptr<VXAppNavigationController> navigation() {
    auto window = vx::Window::keyWindow();
    return window ? std::dynamic_pointer_cast<VXAppNavigationController>(window->rootViewController()) : nullptr;
  }

  static inline std::unique_ptr<vx::TemporarySandbox> sandbox_;
  static inline bool launched_ = false;
  vx::TestDriver driver_;
};

TEST_F(PackagedLaunch, BuildModulesLaunchFromTheResourcesToTheSignInScreen) {
  // The guide page is the main login page of this configuration; its
  // account buttons come in after it appears.
  driver_.wait(1.5);
  auto nav = navigation();
  ASSERT_TRUE(nav);
  EXPECT_TRUE(std::dynamic_pointer_cast<VXGuideViewController>(nav->topViewController()));
  for (const char* button : {"start_login", "start_register"}) {
    auto view = driver_.findById(button);
    ASSERT_TRUE(view) << button;
    EXPECT_TRUE(driver_.isTappable(*view)) << button;
  }

  // The start task of the basic module configured and started the SDK with
  // the packaged configuration's key; the log library opened its files.
  auto sdk = KavoSmartSDK::sharedInstance();
  EXPECT_TRUE(sdk->isStarted());
  EXPECT_EQ(sdk->channel(), "oem");
  EXPECT_FALSE(sdk->appKey().empty());
  bool logFiles = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox_->root())) {
    if (entry.path().string().find("Logs") != std::string::npos) logFiles = true;
  }
  EXPECT_TRUE(logFiles);
}

TEST_F(PackagedLaunch, MainLoginPageIsShownByTheApplicationsNavigationController) {
  auto nav = navigation();
  ASSERT_TRUE(nav) << "the root screen is not the application's navigation controller";
  auto* bar = dynamic_cast<VXNavigationBar*>(&nav->navigationBar());
  ASSERT_TRUE(bar) << "the navigation controller does not show the application's bar";
  // The guide page draws its own full-screen background, without a bar.
  EXPECT_FALSE(driver_.isVisible(*bar));
  auto top = nav->topViewController();
  ASSERT_TRUE(top && top->viewIfLoaded());
  auto logo = driver_.findById("login_guide_logo");
  ASSERT_TRUE(logo);
  EXPECT_TRUE(logo->isDescendantOf(top->viewIfLoaded().get()));
}

// The sign-in button of the guide page asks for consent, then pushes the
// password login page, whose bar is drawn by the per-screen rendering in the
// theme's colours. The screen stays on that page for the tests after it.
TEST_F(PackagedLaunch, PasswordLoginPageBarWearsTheThemesBarColour) {
  driver_.wait(1.5);
  ASSERT_TRUE(driver_.tap("start_login").ok());
  ASSERT_TRUE(driver_.tap("privacy_agree").ok());
  driver_.wait(1.0);
  auto nav = navigation();
  ASSERT_TRUE(nav);
  ASSERT_TRUE(driver_.findById("login_account")) << driver_.screenText();
  auto* bar = dynamic_cast<VXNavigationBar*>(&nav->navigationBar());
  ASSERT_TRUE(bar);
  EXPECT_TRUE(driver_.isVisible(*bar));
  auto theme = VXTheme::theme();
  ASSERT_TRUE(theme);
  EXPECT_EQ(bar->naviBackgroundColor().value_or(vx::Color::clear()).resolvedColor(),
            theme->status_bg_color().resolvedColor());

  auto screen = vx::renderScreen();
  ASSERT_TRUE(screen);
  // A point of the bar left of any title or button, just above its bottom
  // edge (the separator is transparent).
  const vx::Rect barFrame = bar->convertRectTo(bar->bounds(), nullptr);
  const vx::Rect windowFrame = vx::Window::keyWindow()->frame();
  const double scale = screen->scale();
  const int px = static_cast<int>((windowFrame.origin.x + barFrame.origin.x + 4) * scale);
  const int py = static_cast<int>((windowFrame.origin.y + barFrame.origin.y + barFrame.size.height - 3) * scale);
  const auto pixel = screen->pixelAt(px, py);
  const auto expected = drawn(theme->status_bg_color());
  EXPECT_TRUE(near(pixel, expected)) << "bar pixel (" << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b)
                                     << ") is not the theme's bar colour (" << int(expected.r) << ","
                                     << int(expected.g) << "," << int(expected.b) << ")";
}

TEST_F(PackagedLaunch, ScreenshotIsAPngOfTheScreen) {
  // What `vxsmart --screenshot` writes.
  const auto png = sandbox_->root() / "launch.png";
  ASSERT_TRUE(vx::renderScreenshot(png.string()).ok());
  std::ifstream file(png, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // It decodes to a picture of the whole screen.
  auto image = vx::Image::fromFile(png.string());
  ASSERT_TRUE(image.ok()) << image.error().description();
  auto screen = vx::renderScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(image.value()->pixelWidth(), screen->pixelWidth());
}

TEST_F(PackagedLaunch, PackagedPageConfigurationIsReadAtStartUp) {
  auto& pages = VXJsonConfigPageRegistry::shareInstance();
  pages.waitUntilLoadedForTesting();
  for (const auto& issue : pages.loadIssues()) ADD_FAILURE() << issue.description();
}

}  // namespace packaged_launch_tests
