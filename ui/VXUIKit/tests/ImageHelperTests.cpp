#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "UIKitFixture.h"
#include "VXUIKit/VXImageHelpers.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/Label.h"
#include "vx/ui/Screen.h"
#include "vx/ui/View.h"

namespace image_helper_test {

constexpr vx::PixelColor kRed{255, 0, 0, 255};
constexpr vx::PixelColor kBlue{0, 0, 255, 255};
constexpr vx::PixelColor kClear{0, 0, 0, 0};

// Left half red, right half blue, `size` points at `scale`.
vx::ImageRef halves(vx::Size size, double scale) {
  vx::Canvas canvas(size, scale);
  canvas.fill(vx::Rect{0, 0, size.width / 2, size.height}, vx::Color::red());
  canvas.fill(vx::Rect{size.width / 2, 0, size.width / 2, size.height}, vx::Color::blue());
  return canvas.makeImage();
}

// Top half red, bottom half blue.
vx::ImageRef rows(vx::Size size, double scale) {
  vx::Canvas canvas(size, scale);
  canvas.fill(vx::Rect{0, 0, size.width, size.height / 2}, vx::Color::red());
  canvas.fill(vx::Rect{0, size.height / 2, size.width, size.height / 2}, vx::Color::blue());
  return canvas.makeImage();
}

bool near(const vx::PixelColor& a, const vx::PixelColor& b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

class ImageHelpersTest : public uikit_test::UIKitTest {};

TEST_F(ImageHelpersTest, ColourAndRoundedRectangleMakers) {
  auto dot = vx_imageWithColor(vx::Color::red());
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->size(), (vx::Size{1, 1}));
  EXPECT_EQ(dot->scale(), 1);
  EXPECT_EQ(dot->pixelAt(0, 0), kRed);

  EXPECT_FALSE(vx_imageWithCornerRadius(4, {0, 10}, vx::Color::red()));
  EXPECT_FALSE(vx_imageWithCornerRadius(4, {10, 0}, vx::Color::red()));
  EXPECT_FALSE(vx_imageWithCornerRadius(4, {10, 10}, std::nullopt));
  auto pill = vx_imageWithCornerRadius(10, {40, 20}, vx::Color::blue());
  ASSERT_TRUE(pill);
  EXPECT_EQ(pill->scale(), vx::Screen::main()->scale()) << "screen scale";
  EXPECT_EQ(pill->size(), (vx::Size{40, 20}));
  EXPECT_EQ(pill->pixelAt(0, 0).a, 0) << "rounded corner";
  EXPECT_EQ(pill->pixelAt(60, 30), kBlue) << "middle";
  EXPECT_TRUE(vx_imageWithCornerRadius(2, {-10, -10}, vx::Color::blue())) << "a negative size still draws";
}

TEST_F(ImageHelpersTest, GradientIgnoresLocationsAndSpreadsColoursEvenly) {
  const vx::Size size{10, 100};
  auto a = vx_imageWithGradient("axial", {vx::Color::red(), vx::Color::blue()}, {0.9, 1.0}, {0.5, 0}, {0.5, 1}, size);
  auto b = vx_imageWithGradient("", {vx::Color::red(), vx::Color::blue()}, {}, {0.5, 0}, {0.5, 1}, size);
  ASSERT_TRUE(a && b);
  const int h = a->pixelHeight();
  EXPECT_TRUE(near(a->pixelAt(5, 0), kRed, 8));
  EXPECT_TRUE(near(a->pixelAt(5, h - 1), kBlue, 8));
  const auto middle = a->pixelAt(5, h / 2);
  EXPECT_NEAR(middle.r, 128, 10) << "half way at the middle, whatever locations were passed";
  for (int y : {0, h / 4, h / 2, h - 1}) EXPECT_EQ(a->pixelAt(5, y), b->pixelAt(5, y)) << y;
  EXPECT_EQ(a->pixelAt(0, h / 4), a->pixelAt(a->pixelWidth() - 1, h / 4)) << "vertical: rows are uniform";
}

TEST_F(ImageHelpersTest, LayerAndViewSnapshots) {
  vx::View view(vx::Rect{50, 50, 30, 20});
  view.setBackgroundColor(vx::Color::red());
  auto child = std::make_shared<vx::View>(vx::Rect{15, 0, 15, 20});
  child->setBackgroundColor(vx::Color::blue());
  view.addSubview(child);
  auto shot = vx_imageWithView(view);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->size(), (vx::Size{30, 20}));
  const double s = shot->scale();
  EXPECT_EQ(shot->pixelAt(static_cast<int>(5 * s), static_cast<int>(10 * s)), kRed);
  EXPECT_EQ(shot->pixelAt(static_cast<int>(25 * s), static_cast<int>(10 * s)), kBlue);
}

TEST_F(ImageHelpersTest, ScaleSizeAndCropRefuseEmptyResults) {
  auto image = vx::Image::withColor(vx::Color::red(), {100, 60}, 2);
  auto half = vx_imageApplyingScale(image, 0.5);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->size(), (vx::Size{50, 30}));
  EXPECT_EQ(half->scale(), 2);
  EXPECT_FALSE(vx_imageApplyingScale(image, 0));
  EXPECT_FALSE(vx_imageApplyingScale(image, -1));
  EXPECT_FALSE(vx_imageApplyingSize(image, {0, 10}));
  EXPECT_FALSE(vx_imageApplyingSize(image, {10, -1}, vx::ContentMode::ScaleAspectFit));
  EXPECT_FALSE(vx_imageApplyingScale(nullptr, 2));

  auto crop = vx_imageApplyingCropRect(halves({100, 60}, 2), {50, 0, 50, 60});
  ASSERT_TRUE(crop);
  EXPECT_EQ(crop->size(), (vx::Size{50, 60}));
  EXPECT_EQ(crop->pixelAt(0, 0), kBlue);
  EXPECT_FALSE(vx_imageApplyingCropRect(image, {0, 0, 0, 10}));
}

TEST_F(ImageHelpersTest, ContentModesFitAndFill) {
  auto wide = halves({200, 100}, 1);
  auto fit = vx_imageApplyingSize(wide, {100, 100}, vx::ContentMode::ScaleAspectFit);
  ASSERT_TRUE(fit);
  EXPECT_EQ(fit->size(), (vx::Size{100, 100}));
  EXPECT_EQ(fit->pixelAt(50, 10), kClear) << "transparent band above";
  EXPECT_EQ(fit->pixelAt(50, 90), kClear) << "and below";
  EXPECT_EQ(fit->pixelAt(10, 50), kRed);
  EXPECT_EQ(fit->pixelAt(90, 50), kBlue);

  auto fill = vx_imageApplyingSize(wide, {100, 100}, vx::ContentMode::ScaleAspectFill);
  ASSERT_TRUE(fill);
  // The picture is 200 x 100 centred: its outer quarters are cut away, so
  // the result shows the inner halves only, top to bottom.
  EXPECT_EQ(fill->pixelAt(10, 5), kRed);
  EXPECT_EQ(fill->pixelAt(90, 95), kBlue);

  auto stretched = vx_imageApplyingSize(wide, {20, 20});
  ASSERT_TRUE(stretched);
  EXPECT_EQ(stretched->pixelAt(2, 2), kRed);
  EXPECT_EQ(stretched->pixelAt(18, 18), kBlue);
}

TEST_F(ImageHelpersTest, RoundingBordersAndNamedCorners) {
  auto square = vx::Image::withColor(vx::Color::red(), {40, 40}, 1);
  auto rounded = vx_imageApplyingCornerRadius(square, 10);
  ASSERT_TRUE(rounded);
  EXPECT_EQ(rounded->pixelAt(0, 0), kClear);
  EXPECT_EQ(rounded->pixelAt(20, 20), kRed);

  auto gone = vx_imageApplyingCornerRadius(square, 5, 20, vx::Color::blue());
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->size(), square->size());
  for (int p : {0, 20, 39}) EXPECT_EQ(gone->pixelAt(p, p), kClear) << "a border of half the side leaves nothing";

  auto bordered = vx_imageApplyingCornerRadius(square, 0, 4, vx::Color::blue());
  ASSERT_TRUE(bordered);
  EXPECT_EQ(bordered->pixelAt(20, 20), kRed);
  EXPECT_TRUE(near(bordered->pixelAt(5, 20), kBlue, 40)) << "border stroked inside the edge";

  auto topLeft = vx_imageApplyingRoundCornerRadius(square, 12, vx::RectCorner::TopLeft, 0, std::nullopt,
                                                   vx::LineJoin::Miter);
  ASSERT_TRUE(topLeft);
  EXPECT_EQ(topLeft->pixelAt(0, 0), kClear) << "the visible top-left corner is rounded";
  EXPECT_EQ(topLeft->pixelAt(39, 0), kRed);
  EXPECT_EQ(topLeft->pixelAt(0, 39), kRed);
  EXPECT_EQ(topLeft->pixelAt(39, 39), kRed);
}

TEST_F(ImageHelpersTest, TintFlipsAndAlpha) {
  // A red disc on transparency: the tint colours the disc only.
  vx::Canvas canvas({20, 20}, 1);
  canvas.fillEllipse({0, 0, 20, 20}, vx::Color::red());
  auto disc = canvas.makeImage();
  auto tinted = vx_imageApplyingTintColor(disc, vx::Color::blue());
  ASSERT_TRUE(tinted);
  EXPECT_EQ(tinted->pixelAt(10, 10), kBlue);
  EXPECT_EQ(tinted->pixelAt(0, 0), kClear);

  auto mirrored = vx_imageApplyingHorizontalFlip(halves({20, 10}, 2));
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->scale(), 2);
  EXPECT_EQ(mirrored->pixelAt(2, 2), kBlue);
  EXPECT_EQ(mirrored->pixelAt(37, 2), kRed);
  auto upsideDown = vx_imageApplyingVerticalFlip(rows({10, 20}, 1));
  ASSERT_TRUE(upsideDown);
  EXPECT_EQ(upsideDown->pixelAt(5, 1), kBlue);
  EXPECT_EQ(upsideDown->pixelAt(5, 18), kRed);
  EXPECT_FALSE(vx_imageApplyingHorizontalFlip(nullptr));

  auto faded = vx_imageApplyingAlpha(vx::Image::withColor(vx::Color::red(), {4, 4}, 1), 0.5);
  ASSERT_TRUE(faded);
  EXPECT_EQ(faded->scale(), vx::Screen::main()->scale());
  EXPECT_NEAR(faded->pixelAt(1, 1).a, 128, 2);
}

TEST_F(ImageHelpersTest, DrawingInARectWithAndWithoutClipping) {
  auto wide = halves({200, 100}, 1);
  struct Case {
    vx::ContentMode mode;
    bool clip;
    vx::Point probe;  // in the canvas
    vx::PixelColor expected;
  };
  const Case cases[] = {
      // Aspect fill spills out of the 100 x 100 target at (50, 50) unless clipped.
      {vx::ContentMode::ScaleAspectFill, false, {10, 100}, kRed},
      {vx::ContentMode::ScaleAspectFill, true, {10, 100}, kClear},
      {vx::ContentMode::ScaleAspectFill, true, {60, 100}, kRed},
      // Top left: the image at its own size from the target's corner.
      {vx::ContentMode::TopLeft, false, {60, 60}, kRed},
      {vx::ContentMode::TopLeft, true, {160, 60}, kClear},
      {vx::ContentMode::TopLeft, false, {160, 60}, kBlue},
      // Centre of a 100 x 100 target: the middle of the image, red left of the centre.
      {vx::ContentMode::Center, true, {95, 100}, kRed},
      {vx::ContentMode::Center, true, {105, 100}, kBlue},
  };
  for (const auto& c : cases) {
    vx::Canvas canvas({200, 200}, 1);
    vx_drawInRect(*wide, canvas, {150, 150, -100, -100}, c.mode, c.clip);  // standardized to (50, 50, 100, 100)
    auto image = canvas.makeImage();
    EXPECT_EQ(image->pixelAt(static_cast<int>(c.probe.x), static_cast<int>(c.probe.y)), c.expected)
        << "mode " << static_cast<int>(c.mode) << " clip " << c.clip << " at " << c.probe.x << "," << c.probe.y;
  }
  vx::Canvas empty({10, 10}, 1);
  vx_drawInRect(*wide, empty, {0, 0, 0, 10}, vx::ContentMode::ScaleToFill, false);
  EXPECT_EQ(empty.makeImage()->pixelAt(0, 5), kClear) << "an empty placement draws nothing";
}

}  // namespace image_helper_test
