#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "VXUIKit/VXColorHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/device/SystemVersion.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Screen.h"

namespace metrics_test {

// Straight components of an optional colour, or all -1 for none, so a
// table can state "no colour" beside real ones.
vx::Color::Components componentsOf(const std::optional<vx::Color>& color) {
  if (!color) return {-1, -1, -1, -1};
  return color->components();
}

void expectNear(const vx::Color::Components& actual, const vx::Color::Components& expected, const std::string& what) {
  EXPECT_NEAR(actual.red, expected.red, 1e-9) << what;
  EXPECT_NEAR(actual.green, expected.green, 1e-9) << what;
  EXPECT_NEAR(actual.blue, expected.blue, 1e-9) << what;
  EXPECT_NEAR(actual.alpha, expected.alpha, 1e-9) << what;
}

constexpr vx::Color::Components kNone{-1, -1, -1, -1};
constexpr vx::Color::Components kOpaqueRed{1, 0, 0, 1};

struct HexStringCase {
  const char* text;
  vx::Color::Components expected;
};

void PrintTo(const HexStringCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class HexStringReading : public ::testing::TestWithParam<HexStringCase> {};

TEST_P(HexStringReading, GivesTheColourOrNothing) {
  expectNear(componentsOf(vx_colorWithHexString(GetParam().text)), GetParam().expected, GetParam().text);
  // The dynamic-value form reads a string value the same way.
  expectNear(componentsOf(vx_colorWithHexString(vx::Value(std::string(GetParam().text)))), GetParam().expected,
             GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HexStringReading,
    ::testing::Values(HexStringCase{"#FF0000", kOpaqueRed}, HexStringCase{"ff0000", kOpaqueRed},
                      HexStringCase{" #ff0000\n", kOpaqueRed}, HexStringCase{"\t\tFF0000  ", kOpaqueRed},
                      HexStringCase{"#80FF0000", {1, 0, 0, 128 / 255.0}},
                      HexStringCase{"80FF0000", {1, 0, 0, 128 / 255.0}},
                      // An alpha byte of 0 reads as opaque: full transparency cannot be written.
                      HexStringCase{"#00FF0000", kOpaqueRed},
                      HexStringCase{"#336699", {0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1}},
                      // The scanner's 0x prefix is accepted.
                      HexStringCase{"0xFF0000", kOpaqueRed},
                      // Reading stops at the first non-digit.
                      HexStringCase{"#FF00zz", {0, 1, 0, 1}},
                      // Six characters with the "#" qualify: five digits are read.
                      HexStringCase{"#FF000", {0x0F / 255.0, 0xF0 / 255.0, 0, 1}},
                      // Short forms and out-of-range lengths are refused.
                      HexStringCase{"#F00", kNone}, HexStringCase{"F00", kNone}, HexStringCase{"", kNone},
                      HexStringCase{"     ", kNone}, HexStringCase{"FF000", kNone},
                      HexStringCase{"#FFFF00000", kNone}, HexStringCase{"FF00000000", kNone}));

TEST(HexStringReading, NonStringValuesGiveNothing) {
  for (const auto& value : {vx::Value(), vx::Value(std::int64_t{0xFF0000}), vx::Value(1.5), vx::Value(true)}) {
    EXPECT_FALSE(vx_colorWithHexString(value));
    EXPECT_FALSE(vx_colorWithHexString(value, 0.5));
  }
  EXPECT_FALSE(vx_colorWithHexString(static_cast<const char*>(nullptr)));
}

struct HexAlphaCase {
  const char* text;
  double alpha;
  vx::Color::Components expected;
};

void PrintTo(const HexAlphaCase& c, std::ostream* os) { *os << '"' << c.text << "\" @" << c.alpha; }

class HexStringWithAlpha : public ::testing::TestWithParam<HexAlphaCase> {};

TEST_P(HexStringWithAlpha, TakesOnlySixDigitForms) {
  expectNear(componentsOf(vx_colorWithHexString(GetParam().text, GetParam().alpha)), GetParam().expected,
             GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, HexStringWithAlpha,
                         ::testing::Values(HexAlphaCase{"#FF0000", 0.5, {1, 0, 0, 0.5}},
                                           HexAlphaCase{" ff0000 ", 0.3, {1, 0, 0, 0.3}},
                                           HexAlphaCase{"#0000FF", 0, {0, 0, 1, 0}},
                                           // An eight-digit text carries an alpha of its own: refused.
                                           HexAlphaCase{"#80FF0000", 0.5, kNone},
                                           HexAlphaCase{"80FF0000", 0.5, kNone}, HexAlphaCase{"#F00", 0.5, kNone}));

TEST(HexNumbers, AlphaByteAndGivenAlpha) {
  expectNear(vx_colorWithHex(0x000000).components(), {0, 0, 0, 1}, "0x000000 is opaque black");
  expectNear(vxColorFromHex(0x01000000).components(), {0, 0, 0, 1 / 255.0}, "alpha byte 1");
  expectNear(vx_colorWithHex(0x80FF0000).components(), {1, 0, 0, 128 / 255.0}, "alpha byte 0x80");
  // The alpha forms ignore the top byte and pass the alpha through unclamped.
  expectNear(vx_colorWithHex(0x80FF0000, 0.3).components(), {1, 0, 0, 0.3}, "given alpha wins");
  expectNear(vxColorFromHexAlpha(0x80FF0000, 0.3).components(), {1, 0, 0, 0.3}, "free function form");
}

TEST(ComponentColours, ChannelsAndAlphaAreClamped) {
  expectNear(vxColorFromRGB(300, 0, 0).components(), kOpaqueRed, "red above 255");
  expectNear(vxColorFromRGB(51, 102, 153).components(), {0.2, 0.4, 0.6, 1}, "bytes over 255");
  expectNear(vxColorFromRGBA(0, 0, 255, 1.5).components(), {0, 0, 1, 1}, "alpha above 1");
  expectNear(vxColorFromRGBA(0, 0, 255, -0.5).components(), {0, 0, 1, 0}, "alpha below 0");
  expectNear(vxColorFromRGBA(255, 255, 255, 0.25).components(), {1, 1, 1, 0.25}, "alpha kept");
}

TEST(ColourTexts, RoundTripOfByteColours) {
  EXPECT_EQ(vx_RGBHexString(vx_colorWithHex(0xFF0000)), "#ff0000");
  EXPECT_EQ(vx_ARGBHexString(vx_colorWithHex(0xFFFFFF)), "#ffffffff");
  EXPECT_EQ(vx_ARGBHexString(vx_colorWithHex(0xFFFFFF, 0.5)), "#7fffffff");  // 127.5 truncates
  // Bytes go back to the same bytes, lower-case and zero-padded.
  for (std::uint32_t hex : {0x01020304u, 0x7F00FF10u, 0xFF0A0B0Cu}) {
    EXPECT_EQ(vx_colorWithHexString(vx_ARGBHexString(vx_colorWithHex(hex))).value().components(),
              vx_colorWithHex(hex).components())
        << std::hex << hex;
  }
}

class MetricsTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    vxResetNotchScreenForTesting();
    vx::SystemVersion::resetForTesting();
  }
  void TearDown() override {
    vx::SystemVersion::resetForTesting();
    vxResetNotchScreenForTesting();
    UIKitTest::TearDown();
  }
  // A phone of the given screen with a key window filling it.
  std::shared_ptr<vx::Window> phone(vx::Size size, double scale, vx::EdgeInsets insets) {
    vx::Screen::main()->setSize(size);
    vx::Screen::main()->setScale(scale);
    vx::Screen::main()->setSafeAreaInsets(insets);
    auto window = makeWindow();
    drain();
    return window;
  }
};

struct ScaleCase {
  double screenWidth;
  double scale;
  double length;
  double expected;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.length << " on " << c.screenWidth << "pt @" << c.scale << "x";
}

class ScalingTable : public MetricsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScalingTable, ScalesByWidthOnWholePixels) {
  const auto& c = GetParam();
  phone({c.screenWidth, 700}, c.scale, {20, 0, 0, 0});
  EXPECT_DOUBLE_EQ(vxScaledByScreenWidth(c.length), c.expected);
  // Heights of sizes and every inset scale by the width too.
  EXPECT_EQ(vxScaledSizeByScreenWidth(c.length, c.length), (vx::Size{c.expected, c.expected}));
  EXPECT_EQ(vxScaledInsetsByScreenWidth(c.length, c.length, c.length, c.length),
            (vx::EdgeInsets{c.expected, c.expected, c.expected, c.expected}));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScalingTable,
                         ::testing::Values(ScaleCase{375, 2, 15, 15},
                                           // 12.8 points are 25.6 pixels, rounded to 26.
                                           ScaleCase{320, 2, 15, 13},
                                           // 16.56 points are 49.68 pixels, rounded to 50.
                                           ScaleCase{414, 3, 15, 50.0 / 3},
                                           // A half pixel goes away from zero: 0.5 pt at 1x is 1.
                                           ScaleCase{375, 1, 0.5, 1}, ScaleCase{375, 1, -0.5, -1},
                                           ScaleCase{375, 3, 0, 0}));

TEST_F(MetricsTest, ScreenSizeFollowsTheScreen) {
  vx::Screen::main()->setSize({414, 896});
  EXPECT_EQ(vxScreenBounds(), (vx::Rect{0, 0, 414, 896}));
  EXPECT_EQ(vxScreenWidth(), 414);
  EXPECT_EQ(vxScreenHeight(), 896);
}

struct BarCase {
  const char* name;
  int systemVersion;
  vx::EdgeInsets insets;
  bool notch;
  double status;
  double tabBar;
  vx::EdgeInsets safeArea;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class BarHeights : public MetricsTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarHeights, FollowNotchAndSystem) {
  const auto& c = GetParam();
  vx::SystemVersion::setMajorVersion(c.systemVersion);
  phone({375, 812}, 3, c.insets);
  EXPECT_EQ(vxIsNotchScreen(), c.notch);
  EXPECT_EQ(vx_isNotchScreen(), c.notch);
  EXPECT_EQ(vxStatusBarHeight(), c.status);
  EXPECT_EQ(vxStatusAndNaviBarHeight(), c.status + 44);
  EXPECT_EQ(vxTabBarHeight(), c.tabBar);
  EXPECT_EQ(vxSafeAreaInsets(), c.safeArea);
  EXPECT_EQ(vxSafeAreaTop(), c.safeArea.top);
  EXPECT_EQ(vxSafeAreaBottom(), c.safeArea.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Phones, BarHeights,
    ::testing::Values(BarCase{"notched", 16, {44, 0, 34, 0}, true, 44, 83, {44, 0, 34, 0}},
                      // Without a notch the fixed 20 counts, not the top inset.
                      BarCase{"plain", 16, {24, 0, 0, 0}, false, 20, 49, {24, 0, 0, 0}},
                      // Before system 11 there are no safe areas at all.
                      BarCase{"old system", 10, {44, 0, 34, 0}, false, 20, 49, {}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (auto& ch : name) ch = ch == ' ' ? '_' : ch;
      return name;
    });

TEST_F(MetricsTest, NotchAnswerIsKeptWhileTheScreenStaysTheSame) {
  auto window = phone({375, 812}, 3, {44, 0, 34, 0});
  EXPECT_TRUE(vxIsNotchScreen());
  // Another key window (a sheet window, a second scene) does not change the
  // answer worked out at the first call.
  auto other = std::make_shared<vx::Window>(vx::Rect{0, 0, 375, 300});
  other->makeKeyAndVisible();
  drain();
  EXPECT_TRUE(vxIsNotchScreen());
  window.reset();
  other.reset();
  vx::Window::resetForTesting();
  EXPECT_TRUE(vxIsNotchScreen());
  // Without a key window the screen's insets stand in for the full-screen
  // window, so the status bar does not collapse to 0 under the notch.
  EXPECT_EQ(vxStatusBarHeight(), 44);
  EXPECT_EQ(vxTabBarHeight(), 83);
}

}  // namespace metrics_test
