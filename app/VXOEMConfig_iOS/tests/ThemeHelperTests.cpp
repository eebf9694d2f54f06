#include <gtest/gtest.h>

#include "OEMTestSupport.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/ui/Application.h"
#include "vx/ui/Button.h"
#include "vx/ui/Screen.h"
#include "vx/ui/Window.h"

namespace {

class ThemeHelperTest : public oemtest::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    reset();
    writeFile("custom.json", R"({"is_darkMode_support":true,"ui_theme":{"color_alpha":{"N1":0.9,"N8":0.4}}})");
    theme_ = VXTheme::theme();
  }
  void TearDown() override {
    theme_.reset();
    reset();
    BundleFixture::TearDown();
  }
  static void reset() {
    VXTheme::resetForTesting();
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
  }
  std::shared_ptr<VXTheme> theme_;
};

using oemtest::expectComponents;

TEST(ThemeColorReading, HexTextsAndAlpha) {
  const auto orange = vx_themeColorWithHexString("#FF5A28");
  ASSERT_TRUE(orange);
  for (const char* same : {"FF5A28", "  ff5a28\n"}) EXPECT_EQ(vx_themeColorWithHexString(same), orange) << same;
  EXPECT_FALSE(vx_themeColorWithHexString("#FFF"));
  EXPECT_FALSE(vx_themeColorWithHexString(vx::Value(12)));
  EXPECT_NEAR(vx_themeColorWithHexString("#80FF5A28")->components().alpha, 128 / 255.0, 1e-9);
  EXPECT_EQ(vx_themeColorWithHexString("#00FF5A28"), orange);
  EXPECT_EQ(vx_themeColorWithHex(0x80FF0000, 1).components(), (vx::Color::Components{1, 0, 0, 1}));
}

TEST(ThemeColorReading, DarknessTable) {
  struct Case {
    vx::Color color;
    bool dark;
  };
  const Case cases[] = {
      {vx::Color::white(), false},
      {vx::Color::fromWhite(0.8), false},
      {*vx_themeColorWithHexString("#FF5A28"), true},
      {vx::Color::black(), true},
      {vx::Color::fromHSB(0.5, 0.4, 0.6), false},
      {vx::Color::fromHSB(0.5, 0.41, 0.9), true},
  };
  for (const auto& c : cases) EXPECT_EQ(vx_isDarkcolor(c.color), c.dark) << c.color.description();
}

TEST(ThemeColorReading, InterpolationIsClamped) {
  struct Case {
    double from, to, percent, result;
  };
  for (const auto& c : {Case{10, 20, 1.5, 20}, Case{10, 20, -0.5, 10}, Case{10, 20, 0.25, 12.5}}) {
    EXPECT_DOUBLE_EQ(interpolationFrom(c.from, c.to, c.percent), c.result);
  }
  auto mid = interpolationColorFrom(vx::Color::rgba(0, 0, 0, 0.3), vx::Color::white(), 0.5);
  EXPECT_EQ(mid.components(), (vx::Color::Components{0.5, 0.5, 0.5, 1}));
}

TEST(ThemeColorReading, LayingColoursOver) {
  auto half = vx_colorWithForwordColor(vx::Color::rgba(0, 0, 1, 1), vx::Color::rgba(1, 0, 0, 0.5));
  expectComponents(half, 0.5, 0, 0.5, 1);
  auto overClear = vx_colorWithForwordColor(vx::Color::clear(), vx::Color::rgba(1, 0, 0, 0.5));
  expectComponents(overClear, 1, 0, 0, 0.5);
  expectComponents(vx_colorWithForwordColor(vx::Color::clear(), vx::Color::clear()), 0, 0, 0, 0);
  expectComponents(vx_DisableColor(vx::Color::red()), 1, 0, 0, 0.2);
}

TEST_F(ThemeHelperTest, TextColoursPerBackground) {
  expectComponents(N1(vx::Color::white()), 0, 0, 0, 0.9);
  expectComponents(N1(vx::Color::black()), 1, 1, 1, 0.9);
  expectComponents(N1(theme_->M1()), 1, 1, 1, 1);  // the theme's own button colour
  expectComponents(N1(*vx_themeColorWithHexString("#FF5A28")), 1, 1, 1, 0.9);  // same colour, not the object
  expectComponents(N8(vx::Color::black()), 0, 0, 0, 0.4);
  EXPECT_TRUE(vx_isBtnThemeColor(theme_->M3()));
  EXPECT_FALSE(vx_isBtnThemeColor(theme_->B1()));
}

TEST_F(ThemeHelperTest, HighlightOfWhiteIsOpaqueLightGrey) {
  expectComponents(vx_highlyColor(vx::Color::white()), 0.9, 0.9, 0.9, 1);
  expectComponents(vx_highlyColor(vx::Color::black()), 0.1, 0.1, 0.1, 1);
}

TEST_F(ThemeHelperTest, TextColoursFollowThemeChanges) {
  const auto text = N1(theme_->B1());
  expectComponents(text, 0, 0, 0, 0.9);  // light B1
  VXThemeManager::shareInstance()->changeThemePattern(1);
  expectComponents(text, 1, 1, 1, 1);  // dark B1, dark set's N1
}

TEST_F(ThemeHelperTest, PrimaryButtonOnAWideScreen) {
  vx::Screen::main()->setSize({414, 896});
  auto button = std::make_shared<vx::Button>();
  vx_setPrimaryButtonTheme(*button);
  EXPECT_NEAR(button->layer().cornerRadius(), 26.496, 1e-9);
  EXPECT_TRUE(button->layer().masksToBounds());
  ASSERT_TRUE(button->backgroundImage(vx::ControlState::normal));
  EXPECT_EQ(button->backgroundImage(vx::ControlState::normal)->pixelAt(0, 0), (vx::PixelColor{0xFF, 0x5A, 0x28, 255}));
  ASSERT_TRUE(button->backgroundImage(vx::ControlState::disabled));
  EXPECT_NEAR(button->backgroundImage(vx::ControlState::disabled)->pixelAt(0, 0).a, 51, 1);
  EXPECT_EQ(button->titleColor(vx::ControlState::normal).resolvedColor(), vx::Color::white());
  auto actions = themeUIActionMap(*button);
  EXPECT_EQ(actions.size(), 3u);
  EXPECT_TRUE(actions.count("BackgroundImage_0") && actions.count("BackgroundImage_4") &&
              actions.count("BackgroundImage_2"));
}

TEST_F(ThemeHelperTest, ActionsReplaceByKeyAndRerunAfterChanges) {
  auto view = std::make_shared<vx::View>();
  std::vector<std::string> log;
  addThemeUIAction(*view, [&log] { log.push_back("first"); }, "k");
  addThemeUIAction(*view, [&log] { log.push_back("second"); }, "k");
  addThemeUIAction(*view, nullptr, "k");  // ignored
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  VXThemeManager::shareInstance()->changeThemePattern(1);
  EXPECT_EQ(log.back(), "second");
  EXPECT_EQ(log.size(), 3u);
  removeThemeUIActionForKey(*view, "k");
  removeThemeUIActionForKey(*view, "absent");
  VXThemeManager::shareInstance()->changeThemePattern(0);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(VXThemeManager::shareInstance()->cacheViews().size(), 1u);  // still registered
  view.reset();
  EXPECT_TRUE(VXThemeManager::shareInstance()->cacheViews().empty());  // released views leave
}

TEST_F(ThemeHelperTest, BackgroundColourAndImageShareTheirKeyAcrossChanges) {
  auto button = std::make_shared<vx::Button>();
  auto shape = vx::Image::withColor(vx::Color::black(), {4, 4});
  vx_setBackgroundImage(*button, shape, vx::Color::blue(), vx::ControlState::normal);
  vx_setBackgroundColor(*button, vx::Color::red(), vx::ControlState::normal);
  VXThemeManager::shareInstance()->changeThemePattern(1);
  auto image = button->backgroundImage(vx::ControlState::normal);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (vx::Size{1, 1}));  // the colour image won
  EXPECT_EQ(image->pixelAt(0, 0), (vx::PixelColor{255, 0, 0, 255}));
}

TEST_F(ThemeHelperTest, ActionsOfAReleasedButtonDoNothing) {
  auto button = std::make_shared<vx::Button>();
  vx_setImage(*button, vx::Image::withColor(vx::Color::black(), {2, 2}), vx::Color::red(), vx::ControlState::selected);
  auto action = themeUIActionMap(*button).at("Image_4");
  button.reset();
  action();  // must not touch the released button
}

TEST_F(ThemeHelperTest, RecolouringKeepsTheShape) {
  // A 4 x 4 opaque square in a transparent 8 x 8 image.
  std::vector<std::uint8_t> rgba(8 * 8 * 4, 0);
  for (int y = 2; y < 6; ++y) {
    for (int x = 2; x < 6; ++x) {
      auto* p = &rgba[(y * 8 + x) * 4];
      p[0] = p[1] = p[2] = 128;
      p[3] = 255;
    }
  }
  auto image = vx::Image::fromRgba(8, 8, rgba.data(), 1);
  ASSERT_TRUE(image);
  auto recoloured = vx_imageChangeColor(image.value(), vx::Color::red());
  ASSERT_TRUE(recoloured);
  EXPECT_EQ(recoloured->size(), (vx::Size{8, 8}));
  const int scale = static_cast<int>(recoloured->scale());
  EXPECT_EQ(recoloured->pixelAt(0, 0).a, 0);  // outside the shape stays transparent
  const auto inside = recoloured->pixelAt(4 * scale, 4 * scale);
  EXPECT_EQ(inside.a, 255);
  EXPECT_GT(inside.r, 200);
  EXPECT_LT(inside.g, 60);
  EXPECT_FALSE(vx_imageChangeColor(nullptr, vx::Color::red()));
}

TEST_F(ThemeHelperTest, ColourImageIsOnePixel) {
  auto image = vx_convertToImage(vx::Color::rgba(0, 1, 0, 1));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 1);
  EXPECT_EQ(image->pixelAt(0, 0), (vx::PixelColor{0, 255, 0, 255}));
}

}  // namespace
