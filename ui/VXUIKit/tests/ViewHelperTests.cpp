#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "UIKitFixture.h"
#include "VXUIKit/VXColorHelpers.h"
#include "VXUIKit/VXEmptyView.h"
#include "VXUIKit/VXHapticFeedback.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXSpacingLabel.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/ui/Haptics.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/TestDriver.h"

namespace view_helper_test {

struct GeometryCase {
  const char* name;
  std::function<void(vx::View&)> change;
  vx::Rect expected;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class GeometrySetters : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometrySetters, KeepTheRestOfTheFrame) {
  vx::View view(vx::Rect{10, 20, 100, 50});
  GetParam().change(view);
  EXPECT_EQ(view.frame(), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, GeometrySetters,
    ::testing::Values(GeometryCase{"left", [](vx::View& v) { setVx_left(v, 5); }, {5, 20, 100, 50}},
                      GeometryCase{"top", [](vx::View& v) { setVx_top(v, 7); }, {10, 7, 100, 50}},
                      GeometryCase{"right", [](vx::View& v) { setVx_right(v, 300); }, {200, 20, 100, 50}},
                      GeometryCase{"bottom", [](vx::View& v) { setVx_bottom(v, 60); }, {10, 10, 100, 50}},
                      GeometryCase{"width", [](vx::View& v) { setVx_width(v, 30); }, {10, 20, 30, 50}},
                      GeometryCase{"height", [](vx::View& v) { setVx_height(v, 5); }, {10, 20, 100, 5}},
                      GeometryCase{"size", [](vx::View& v) { setVx_size(v, {1, 2}); }, {10, 20, 1, 2}},
                      GeometryCase{"centerX", [](vx::View& v) { setVx_centerX(v, 0); }, {-50, 20, 100, 50}},
                      GeometryCase{"centerY", [](vx::View& v) { setVx_centerY(v, 100); }, {10, 75, 100, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewGeometry, GettersReadTheFrame) {
  vx::View view(vx::Rect{10, 20, 100, 50});
  EXPECT_EQ(vx_left(view), 10);
  EXPECT_EQ(vx_top(view), 20);
  EXPECT_EQ(vx_right(view), 110);
  EXPECT_EQ(vx_bottom(view), 70);
  EXPECT_EQ(vx_width(view), 100);
  EXPECT_EQ(vx_height(view), 50);
  EXPECT_EQ(vx_centerX(view), 60);
  EXPECT_EQ(vx_centerY(view), 45);
}

// A subview that, as it leaves, adds another view to its old superview:
// removing "all" subviews must not leave that one behind.
class Clingy : public vx::View {
 public:
  void willMoveToSuperview(vx::View* newSuperview) override {
    if (!newSuperview && superview() && !spawned_) {
      spawned_ = true;
      superview()->addSubview(std::make_shared<vx::View>());
    }
  }

 private:
  bool spawned_ = false;
};

TEST(ViewGeometry, RemoveAllSubviewsEmptiesEvenWhenLeavingViewsAddOthers) {
  auto parent = std::make_shared<vx::View>();
  for (int i = 0; i < 3; ++i) parent->addSubview(std::make_shared<vx::View>());
  parent->addSubview(std::make_shared<Clingy>());
  vx_removeAllSubviews(*parent);
  EXPECT_TRUE(parent->subviews().empty());
}

TEST(ViewGeometry, EmptyViewIsKeptButNotAdded) {
  auto list = std::make_shared<vx::View>();
  EXPECT_EQ(vx_emptyView(*list), nullptr);
  std::weak_ptr<vx::View> weak;
  {
    auto empty = std::make_shared<VXEmptyView>();
    weak = empty;
    setVx_emptyView(*list, empty);
  }
  EXPECT_EQ(vx_emptyView(*list), weak.lock());
  EXPECT_TRUE(list->subviews().empty());
  setVx_emptyView(*list, nullptr);
  EXPECT_TRUE(weak.expired());
}

class HitExtendTest : public uikit_test::UIKitTest {};

TEST_F(HitExtendTest, ExtendedAreaTakesTheTapOutsideTheBounds) {
  auto window = makeWindow();
  auto button = std::make_shared<vx::View>(vx::Rect{100, 100, 10, 10});
  window->addSubview(button);
  drain();
  EXPECT_NE(window->hitTest({95, 105}, nullptr), button);
  setVx_hitExtend(*button, {10, 10, 10, 10});
  EXPECT_EQ(vx_hitExtend(*button), (vx::EdgeInsets{10, 10, 10, 10}));
  EXPECT_EQ(window->hitTest({95, 105}, nullptr), button);
  EXPECT_NE(window->hitTest({85, 105}, nullptr), button);
}

class ScreenMetricsTest : public uikit_test::UIKitTest {};

TEST_F(ScreenMetricsTest, ScalingRoundsToDevicePixels) {
  EXPECT_EQ(vxScreenWidth(), 375);
  EXPECT_EQ(vxScreenHeight(), 812);
  EXPECT_DOUBLE_EQ(vxScaledByScreenWidth(100), 100);
  vx::Screen::main()->setSize({414, 896});
  // 100 * 414 / 375 = 110.4 -> 331.2 pixels at scale 3 -> 331 -> 110.333...
  EXPECT_DOUBLE_EQ(vxScaledByScreenWidth(100), 331.0 / 3);
  vx::Screen::main()->setScale(2);
  EXPECT_DOUBLE_EQ(vxScaledByScreenWidth(100), 110.5);
  EXPECT_DOUBLE_EQ(vxScaledByScreenWidth(0), 0);
}

TEST_F(ScreenMetricsTest, NotchDecidesStatusBarHeight) {
  makeWindow();
  drain();
  EXPECT_TRUE(vxIsNotchScreen());
  EXPECT_EQ(vxStatusBarHeight(), 44);
  EXPECT_EQ(vxSafeAreaBottom(), 34);
  vx::Screen::main()->setSafeAreaInsets({20, 0, 0, 0});
  drain();
  EXPECT_FALSE(vxIsNotchScreen());
  EXPECT_EQ(vxStatusBarHeight(), 20);
  EXPECT_EQ(vxSafeAreaBottom(), 0);
}

struct HexTextCase {
  vx::Color color;
  const char* rgb;
  const char* argb;
};

void PrintTo(const HexTextCase& c, std::ostream* os) { *os << c.argb; }

class ColorTexts : public ::testing::TestWithParam<HexTextCase> {};

TEST_P(ColorTexts, RgbAndArgbTexts) {
  EXPECT_EQ(vx_RGBHexString(GetParam().color), GetParam().rgb);
  EXPECT_EQ(vx_ARGBHexString(GetParam().color), GetParam().argb);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, ColorTexts,
    ::testing::Values(HexTextCase{vx::Color::rgba(1, 90 / 255.0, 40 / 255.0, 1), "#ff5a28", "#ffff5a28"},
                      HexTextCase{vx::Color::rgba(0, 0, 0, 0), "#000000", "#00000000"},
                      HexTextCase{vx::Color::rgba(0.5, 0.5, 0.5, 0.5), "#7f7f7f", "#7f7f7f7f"},  // truncated
                      HexTextCase{vx::Color::rgba(1, 1, 1, 1), "#ffffff", "#ffffffff"}));

TEST(ColorHelpers, RgbClampsAndHexAlphaIgnoresHighBits) {
  EXPECT_EQ(vxColorFromRGB(255, 0, 128).components(), (vx::Color::Components{1, 0, 128 / 255.0, 1}));
  EXPECT_EQ(vxColorFromRGB(300, -5, 0).components(), (vx::Color::Components{1, 0, 0, 1}));
  EXPECT_EQ(vxColorFromHexAlpha(0xFF00FF00, 0.5).components(), (vx::Color::Components{0, 1, 0, 0.5}));
  // A text of a colour reads back as the same colour.
  auto color = vx_colorWithHexString(vx_ARGBHexString(vxColorFromHexAlpha(0x336699, 0.8)));
  ASSERT_TRUE(color);
  EXPECT_EQ(vx_ARGBHexString(*color), vx_ARGBHexString(vxColorFromHexAlpha(0x336699, 0.8)));
}

TEST(SpacingLabel, InsetsAddToEverySizeItReports) {
  vx::Label plain("Badge");
  VXSpacingLabel padded("Badge");
  padded.setVx_edgeInsets({2, 6, 4, 8});
  const auto base = plain.intrinsicContentSize();
  EXPECT_EQ(padded.intrinsicContentSize(), (vx::Size{base.width + 14, base.height + 6}));
  EXPECT_EQ(padded.sizeThatFits({0, 0}), (vx::Size{base.width + 14, base.height + 6}));
  padded.setVx_edgeInsets({});
  EXPECT_EQ(padded.intrinsicContentSize(), base);
}

class EmptyViewTest : public uikit_test::UIKitTest {};

TEST_F(EmptyViewTest, ShowsOnlyWhatIsGiven) {
  auto window = makeWindow();
  auto empty = std::make_shared<VXEmptyView>(window->bounds());
  window->addSubview(empty);
  vx::TestDriver driver(window);
  drain();
  EXPECT_FALSE(driver.isShowing("No devices"));
  EXPECT_FALSE(empty->title());
  empty->setTitle("No devices");
  drain();
  EXPECT_TRUE(driver.isShowing("No devices"));
  EXPECT_EQ(empty->title(), "No devices");
  EXPECT_TRUE(empty->imageView()->isHidden());
  empty->setImage(vx::Image::withColor(vx::Color::red(), {40, 40}));
  drain();
  EXPECT_FALSE(empty->imageView()->isHidden());
  // Picture above the text, both centred.
  EXPECT_LT(vx_bottom(*empty->imageView()), vx_top(*empty->titleLabel()));
  EXPECT_DOUBLE_EQ(vx_centerX(*empty->imageView()), window->bounds().size.width / 2);
  empty->setTitle(std::string());
  drain();
  EXPECT_FALSE(driver.isShowing("No devices"));
  empty->setImage(nullptr);
  EXPECT_TRUE(empty->imageView()->isHidden());
}

class HapticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VXHapticFeedback::resetForTesting();
    vx::HapticRecorder::shared().clear();
  }
};

TEST_F(HapticTest, StylesMapToKindsAndOthersPlayNothing) {
  for (std::int64_t style : {0, 1, 2, 3, 4, 5, 6, 7, -1}) VXHapticFeedback::impactWithStyle(style);
  EXPECT_EQ(vx::HapticRecorder::shared().descriptions(),
            (std::vector<std::string>{"impact(light)", "impact(medium)", "impact(heavy)", "selection",
                                      "notification(success)", "notification(warning)", "notification(error)"}));
}

}  // namespace view_helper_test
