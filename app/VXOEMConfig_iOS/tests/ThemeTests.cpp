#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "OEMTestSupport.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeColorConfig.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Application.h"
#include "vx/ui/Button.h"
#include "vx/ui/Screen.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace {

class ThemeTest : public oemtest::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    resetUI();
    observer_ = vx::NotificationCenter::defaultCenter().addObserver(
        kVXThemeChangedNotification, [this](const vx::Notification& note) { posted_.push_back(note.object.asInt()); });
  }
  void TearDown() override {
    observer_ = {};
    resetUI();
    BundleFixture::TearDown();
  }
  static void resetUI() {
    VXTheme::resetForTesting();
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    vx::RunLoop::main().resetForTesting();
  }

  void configure(const std::string& json, std::optional<std::int64_t> storedPattern = std::nullopt) {
    writeFile("custom.json", json);
    VXCustomConfig::resetForTesting();
    if (storedPattern) vx::UserDefaults::standard()->setInteger(*storedPattern, kVXThemePatternKey);
  }

  // The system switches its appearance; windows hear it at the layout pass.
  void systemAppearance(vx::UserInterfaceStyle style) {
    auto traits = vx::TraitCollection::current();
    traits.userInterfaceStyle = style;
    vx::TraitCollection::setCurrent(traits);
    vx::View::layoutPendingViews();
    vx::RunLoop::main().runUntilIdle();
    for (const auto& window : vx::Window::windows()) window->updateTraitsIfNeeded();
  }

  static std::shared_ptr<vx::Window> showWindow() {
    auto window = std::make_shared<vx::Window>();
    window->makeKeyAndVisible();
    return window;
  }

  std::vector<std::int64_t> posted_;
  vx::ObserverToken observer_;
};

class AppDelegate : public vx::ApplicationDelegate {
 public:
  std::shared_ptr<vx::Window> mainWindow;
  std::shared_ptr<vx::Window> window() const override { return mainWindow; }
};

using oemtest::expectComponents;

TEST_F(ThemeTest, CornerRadiiFollowTheCornerTypes) {
  struct Case {
    const char* uiTheme;
    std::vector<double> radii;  // C1_1 C1_2 C1_3 C2 C3_1 C3_2 C3_3 C3_4
  };
  const Case cases[] = {
      {R"({})", {24, 20, 15, 16, 16, 12, 8, 4}},
      {R"({"corner":{"button_corner_type":"straight"}})", {4, 4, 4, 16, 16, 12, 8, 4}},
      {R"({"corner":{"alert_corner_type":"straight","card_corner_type":"angle"}})", {24, 20, 15, 4, 16, 12, 8, 4}},
      {R"({"corner":{"card_corner_type":"straight"}})", {24, 20, 15, 16, 4, 4, 4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uiTheme);
    resetUI();
    configure(std::string(R"({"ui_theme":)") + c.uiTheme + "}");
    auto t = VXTheme::theme();
    EXPECT_EQ((std::vector<double>{t->C1_1(), t->C1_2(), t->C1_3(), t->C2(), t->C3_1(), t->C3_2(), t->C3_3(),
                                   t->C3_4()}),
              c.radii);
  }
}

TEST_F(ThemeTest, FontsNamePackagedFilesAndBoldFallsBackToRegular) {
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", bundleDir_ / "Brand.ttf");
  configure(R"({"ui_theme":{"font":{"app_font":"Brand","app_bold_font":""}}})");
  auto t = VXTheme::theme();
  EXPECT_EQ(t->appFont(), "DejaVuSans");
  EXPECT_EQ(t->appBoldFont(), "DejaVuSans");
  EXPECT_EQ(vx_themeSystemFontOfSize(14).fontName(), "DejaVuSans");
  EXPECT_EQ(vx_themeBoldSystemFontOfSize(14).pointSize(), 14);
  EXPECT_EQ(vx_appFontNameFromFileName("Missing"), "");

  resetUI();
  configure(R"({"ui_theme":{"font":{"app_font":"Nope.ttf"}}})");
  EXPECT_EQ(VXTheme::theme()->appFont(), "");
  // No product font: the system's own font of that size and weight.
  EXPECT_EQ(vx_themeSystemFontOfSize(12, vx::FontWeight::bold), vx::Font::systemFont(12, vx::FontWeight::bold));
}

TEST_F(ThemeTest, InstalledThemeFontsAnswerEverySystemFontRequest) {
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", bundleDir_ / "Brand.ttf");
  configure(R"({"ui_theme":{"font":{"app_font":"Brand","app_bold_font":""}}})");
  const std::string platformFont = vx::Font::systemFont(14).fontName();
  ASSERT_EQ(VXTheme::theme()->appFont(), "DejaVuSerif");
  ASSERT_NE(platformFont, "DejaVuSerif");
  vx_installThemeFonts();
  const std::string plain = vx::Font::systemFont(14).fontName();
  const std::string bold = vx::Font::boldSystemFont(14).fontName();
  vx::Font::setSystemFontResolver(nullptr);
  EXPECT_EQ(plain, "DejaVuSerif");
  EXPECT_EQ(bold, "DejaVuSerif");  // no bold font named: bold falls back to the app font
  EXPECT_EQ(vx::Font::systemFont(14).fontName(), platformFont);
}

TEST_F(ThemeTest, StoredDarkPatternIsResetWhenDarkModeIsNotOffered) {
  configure(R"({"is_darkMode_support":false})", 1);
  auto manager = VXThemeManager::shareInstance();
  EXPECT_EQ(manager->pattern(), 0u);
  EXPECT_EQ(vx::UserDefaults::standard()->integerForKey(kVXThemePatternKey), 0);
  EXPECT_EQ(VXThemeColorConfig::currentColorTheme(), VXThemeColorConfig::configNormal());
  EXPECT_FALSE(VXTheme::theme()->isDarkMode());
}

TEST_F(ThemeTest, StoredPatternSetsWindowsAndColourSetAtStart) {
  configure(R"({"is_darkMode_support":true})", 1);
  auto window = showWindow();
  auto manager = VXThemeManager::shareInstance();
  EXPECT_EQ(manager->currentUserInterfaceStyle(), 2);
  EXPECT_EQ(window->overrideUserInterfaceStyle(), vx::UserInterfaceStyle::dark);
  EXPECT_EQ(VXThemeColorConfig::currentColorTheme(), VXThemeColorConfig::configBlack());
  EXPECT_TRUE(VXTheme::theme()->isDarkMode());
}

TEST_F(ThemeTest, ChangingThePatternSwitchesColoursRerunsActionsAndPosts) {
  configure(R"({"is_darkMode_support":true,"ui_theme":{"colors":{"B1":"#F0F0F0"},
               "black_theme":{"colors":{"B1":"#101010"}}}})");
  auto window = showWindow();
  auto theme = VXTheme::theme();
  auto view = std::make_shared<vx::View>();
  int runs = 0;
  addThemeUIAction(*view, [&runs] { ++runs; }, "count");
  EXPECT_EQ(runs, 1);  // runs once at once
  expectComponents(theme->B1(), 0xF0 / 255.0, 0xF0 / 255.0, 0xF0 / 255.0, 1);

  VXThemeManager::shareInstance()->changeThemePattern(1);
  EXPECT_TRUE(theme->isDarkMode());
  EXPECT_EQ(window->overrideUserInterfaceStyle(), vx::UserInterfaceStyle::dark);
  expectComponents(theme->B1(), 0x10 / 255.0, 0x10 / 255.0, 0x10 / 255.0, 1);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(vx::UserDefaults::standard()->integerForKey(kVXThemePatternKey), 1);

  VXThemeManager::shareInstance()->changeThemePattern(0);
  EXPECT_FALSE(theme->isDarkMode());
  EXPECT_EQ(window->overrideUserInterfaceStyle(), vx::UserInterfaceStyle::light);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(posted_, (std::vector<std::int64_t>{2, 1}));

  // A pattern beyond the three changes nothing but is posted and stored.
  VXThemeManager::shareInstance()->changeThemePattern(7);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(posted_.back(), 1);
  EXPECT_EQ(VXThemeManager::themPattern(), 7u);
}

TEST_F(ThemeTest, FollowingTheSystemReactsToAppearanceChangesOnce) {
  configure(R"({"is_darkMode_support":true})");
  auto delegate = std::make_shared<AppDelegate>();
  vx::Application::shared()->setDelegate(delegate);
  delegate->mainWindow = showWindow();
  auto manager = VXThemeManager::shareInstance();
  (void)VXTheme::theme();
  vx::NotificationCenter::defaultCenter().post(kVXWindowDidBecomeVisibleNotification, vx::Value(delegate->mainWindow));
  ASSERT_TRUE(manager->styleObserveWindow());

  auto view = std::make_shared<vx::View>();
  int runs = 0;
  addThemeUIAction(*view, [&runs] { ++runs; }, "count");
  manager->changeThemePattern(2);
  EXPECT_EQ(manager->currentUserInterfaceStyle(), 1);
  EXPECT_EQ(delegate->mainWindow->overrideUserInterfaceStyle(), vx::UserInterfaceStyle::unspecified);
  posted_.clear();
  runs = 0;

  systemAppearance(vx::UserInterfaceStyle::dark);
  EXPECT_EQ(manager->currentUserInterfaceStyle(), 2);
  EXPECT_EQ(VXThemeColorConfig::currentColorTheme(), VXThemeColorConfig::configBlack());
  EXPECT_TRUE(VXTheme::theme()->isDarkMode());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(posted_, (std::vector<std::int64_t>{2}));

  // The same style again changes and posts nothing.
  manager->styleObserveWindow()->traitCollectionDidChange(manager->styleObserveWindow()->traitCollection());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(posted_.size(), 1u);
}

TEST_F(ThemeTest, SystemChangesAreIgnoredUnlessFollowingTheSystem) {
  configure(R"({"is_darkMode_support":true})", 0);
  auto delegate = std::make_shared<AppDelegate>();
  vx::Application::shared()->setDelegate(delegate);
  delegate->mainWindow = showWindow();
  auto manager = VXThemeManager::shareInstance();
  vx::NotificationCenter::defaultCenter().post(kVXWindowDidBecomeVisibleNotification, vx::Value(delegate->mainWindow));
  systemAppearance(vx::UserInterfaceStyle::dark);
  EXPECT_EQ(manager->currentUserInterfaceStyle(), 1);
  EXPECT_TRUE(posted_.empty());
}

TEST_F(ThemeTest, NewWindowsTakeTheStyleInForce) {
  configure(R"({"is_darkMode_support":true})", 1);
  auto manager = VXThemeManager::shareInstance();
  auto window = showWindow();
  window->setOverrideUserInterfaceStyle(vx::UserInterfaceStyle::light);
  vx::NotificationCenter::defaultCenter().post(kVXWindowDidBecomeVisibleNotification, vx::Value(window));
  EXPECT_EQ(window->overrideUserInterfaceStyle(), vx::UserInterfaceStyle::dark);
  EXPECT_FALSE(manager->styleObserveWindow());  // only the delegate's window makes the observer
}

TEST_F(ThemeTest, StatusBarStyleFromTheStatusTextBrightness) {
  struct Case {
    const char* b2;
    vx::StatusBarStyle style;
  };
  // Status text is N5 on B2: black at 0.7 on a light bar, white on a dark one.
  const Case cases[] = {{"#FFFFFF", vx::StatusBarStyle::darkContent}, {"#1A1A1A", vx::StatusBarStyle::lightContent}};
  for (const auto& c : cases) {
    resetUI();
    configure(std::string(R"({"ui_theme":{"colors":{"B2":")") + c.b2 + "\"}}}");
    EXPECT_EQ(VXTheme::theme()->preferredStatusBarStyle(), c.style) << c.b2;
  }
}

TEST_F(ThemeTest, DerivedSlotsFromTheCurrentSet) {
  configure(R"({"ui_theme":{"colors":{"B1":"#000000","M1":"#FF0000"},"color_alpha":{"N1":0.5,"N2":0.25}}})");
  auto t = VXTheme::theme();
  EXPECT_DOUBLE_EQ(t->N1(), 0.5);
  // B6 on a dark B1 is B1 with white at 0.1 over it.
  expectComponents(t->B6(), 0.1, 0.1, 0.1, 1);
  expectComponents(t->M1_1(), 1, 0, 0, 0.2);
  expectComponents(t->primary_button_bg_color(), 1, 0, 0, 1);
  expectComponents(t->primary_button_font_color(), 1, 1, 1, 1);  // text on the brand colour is plain white
  expectComponents(t->list_primary_color(), 1, 1, 1, 0.5);        // white at N1 on the dark B6
  expectComponents(t->secondary_button_bg_color(), 0, 0, 0, 0);
  expectComponents(t->status_disable_color(), 0, 0, 0, 0.2);
  EXPECT_EQ(t->tab_selected_color(), t->M5());
}

}  // namespace
