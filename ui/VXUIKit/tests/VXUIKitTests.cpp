#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "VXUIKit/VXColorHelpers.h"
#include "VXUIKit/VXSearchAppearance.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/runtime/Class.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Application.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/Window.h"

namespace {

struct HexCase {
  std::string text;
  std::optional<std::uint32_t> value;  // nullopt: the text does not qualify
};

class HexColorTextTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexColorTextTest, ReadsTheNumberOrRefuses) {
  const auto& c = GetParam();
  EXPECT_EQ(vx_hexValueOfColorString(c.text), c.value) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HexColorTextTest,
    ::testing::Values(HexCase{"#FF5A28", 0xFF5A28}, HexCase{"FF5A28", 0xFF5A28},
                      HexCase{"  #ff5a28 \n", 0xFF5A28},           // trimmed, case ignored
                      HexCase{"#80FF5A28", 0x80FF5A28},            // alpha byte
                      HexCase{"#00FF5A28", 0x00FF5A28},            // alpha byte 0
                      HexCase{"#FFF", std::nullopt},               // too short
                      HexCase{"#FFFFF", 0xFFFFF},                  // 6 characters with "#": 5 digits
                      HexCase{"#80FF5A2800", std::nullopt},        // too long
                      HexCase{"FF5A28ZZ", 0xFF5A28},               // stops at a non-hex digit
                      HexCase{"#GGGGGG", 0},                       // nothing readable: 0
                      HexCase{"##FF5A28", 0},                      // only one "#" dropped
                      HexCase{"123456789", 0xFFFFFFFF},            // nine digits saturate
                      HexCase{"", std::nullopt},
                      HexCase{"      ", std::nullopt},             // blank once trimmed
                      HexCase{"#\xC3\xA9\xC3\xA9\xC3\xA9", std::nullopt},  // 4 characters, 7 bytes
                      HexCase{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 0}));  // 6 characters

struct ColorCase {
  std::uint32_t hex;
  double red, green, blue, alpha;
};

class HexColorValueTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(HexColorValueTest, ChannelsAndAlpha) {
  const auto& c = GetParam();
  auto comps = vx_colorWithHex(c.hex).components();
  EXPECT_NEAR(comps.red, c.red, 1e-9);
  EXPECT_NEAR(comps.green, c.green, 1e-9);
  EXPECT_NEAR(comps.blue, c.blue, 1e-9);
  EXPECT_NEAR(comps.alpha, c.alpha, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Values, HexColorValueTest,
                         ::testing::Values(ColorCase{0xFF5A28, 1, 90 / 255.0, 40 / 255.0, 1},
                                           ColorCase{0x80FF0000, 1, 0, 0, 128 / 255.0},
                                           ColorCase{0xFF000000, 0, 0, 0, 1}, ColorCase{0, 0, 0, 0, 1}));

TEST(HexColor, StringFormsAgreeAndRefuseNonStrings) {
  auto a = vx_colorWithHexString(std::string_view("#FF5A28"));
  auto b = vx_colorWithHexString(vx::Value("ff5a28 "));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  EXPECT_FALSE(vx_colorWithHexString(vx::Value(std::int64_t{0xFF5A28})));
  EXPECT_FALSE(vx_colorWithHexString(vx::Value()));
  // The explicit-alpha form takes six-digit texts only: an eight-digit one
  // carries an alpha of its own and is refused.
  EXPECT_FALSE(vx_colorWithHexString(std::string_view("#80FF0000"), 1.0));
  auto c = vx_colorWithHexString(std::string_view("#FF0000"), 1.0);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->components(), (vx::Color::Components{1, 0, 0, 1}));
}

TEST(ImageHelpers, ColorImageAndRoundedCopy) {
  auto image = vx_imageWithColor(vx::Color::red());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (vx::Size{1, 1}));
  EXPECT_EQ(image->pixelAt(0, 0), (vx::PixelColor{255, 0, 0, 255}));
  EXPECT_FALSE(vx_imageWithColor(vx::Color::red(), {0, 0}));

  auto square = vx_imageWithColor(vx::Color::blue(), {20, 20});
  auto rounded = vx_imageApplyingCornerRadius(square, 10);
  ASSERT_TRUE(rounded);
  EXPECT_EQ(rounded->size(), square->size());
  EXPECT_EQ(rounded->pixelAt(0, 0).a, 0);      // the corner is cut away
  EXPECT_EQ(rounded->pixelAt(10, 10).a, 255);  // the middle stays
  EXPECT_FALSE(vx_imageApplyingCornerRadius(nullptr, 4));
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    reset();
  }
  void TearDown() override {
    reset();
    vx::Clock::setShared(nullptr);
  }
  static void reset() {
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::RunLoop::main().resetForTesting();
  }
  static std::shared_ptr<vx::Window> show(double level = vx::WindowLevel::normal) {
    auto window = std::make_shared<vx::Window>();
    window->setWindowLevel(level);
    window->makeKeyAndVisible();
    return window;
  }
  std::shared_ptr<vx::ManualClock> clock_;
};

class DelegateWithWindow : public vx::ApplicationDelegate {
 public:
  explicit DelegateWithWindow(std::shared_ptr<vx::Window> w) : window_(std::move(w)) {}
  std::shared_ptr<vx::Window> window() const override { return window_; }

 private:
  std::shared_ptr<vx::Window> window_;
};

TEST_F(WindowTest, MainWindowPrefersDelegateThenOnlyThenNormalLevel) {
  EXPECT_EQ(vxMainWindow(), nullptr);
  auto alert = show(vx::WindowLevel::alert);
  EXPECT_EQ(vxMainWindow(), alert);  // the only window, whatever its level
  auto normal = show(vx::WindowLevel::normal);
  auto other = show(vx::WindowLevel::normal);
  EXPECT_EQ(vxMainWindow(), normal);  // first at the normal level
  vx::Application::shared()->setDelegate(std::make_shared<DelegateWithWindow>(other));
  EXPECT_EQ(vxMainWindow(), other);
}

TEST_F(WindowTest, TopControllerWalksNavigationTabsAndPresentations) {
  EXPECT_EQ(vxTopViewController(), nullptr);
  auto window = show();
  auto first = std::make_shared<vx::ViewController>();
  auto second = std::make_shared<vx::ViewController>();
  auto nav = std::make_shared<vx::NavigationController>(first);
  auto other = std::make_shared<vx::ViewController>();
  auto tabs = std::make_shared<vx::TabBarController>();
  tabs->setViewControllers({nav, other});
  window->setRootViewController(tabs);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(vxTopViewController(), first);
  nav->pushViewController(second, false);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(vxTopViewController(), second);
  auto modal = std::make_shared<vx::ViewController>();
  second->present(modal, false);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(vxTopViewController(), modal);
  auto overModal = std::make_shared<vx::ViewController>();
  modal->present(overModal, false);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(vxTopViewController(), overModal);
}

TEST(SearchAppearance, SharedSettingsAndResultListByName) {
  auto appearance = VXSearchAppearance::appearance();
  EXPECT_EQ(appearance, VXSearchAppearance::appearance());
  appearance->searchBarAppearance()->setTintColor(vx::Color::red());
  // Search screens have a bar appearance of their own, kept across reads.
  EXPECT_EQ(appearance->searchBarAppearance()->tintColor(), vx::Color::red());
  EXPECT_NE(appearance->searchBarAppearance(), VXSearchBarAppearance::appearance());
  appearance->setSearchTableClass(&VXSearchListViewController::staticClass());
  ASSERT_TRUE(VXUIKitRegisterClasses());
  EXPECT_EQ(vx::ClassRegistry::shared().classNamed("VXSearchListViewController"), appearance->searchTableClass());
  // Made by name, it is a table provider the search screens can use.
  auto made = vx::ClassRegistry::shared().createInstance("VXSearchListViewController");
  EXPECT_TRUE(std::dynamic_pointer_cast<VXSearchTableProviderProtocol>(made));
  appearance->setSearchTableClass(nullptr);
  appearance->searchBarAppearance()->setTintColor(std::nullopt);
}

}  // namespace
