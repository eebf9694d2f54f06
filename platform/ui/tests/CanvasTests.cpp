#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "ImageTestSupport.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/TextLayout.h"

namespace vx {
namespace {

using testing::kBlack;
using testing::kBlue;
using testing::kClear;
using testing::kGreen;
using testing::kRed;
using testing::kWhite;
using testing::pixelNear;
using testing::solid;
using testing::TempFolder;

constexpr double kPi = std::numbers::pi;

// ---- paths --------------------------------------------------------------------

TEST(Path, LengthsOfBasicShapes) {
  Path line;
  line.moveTo({0, 0});
  line.addLineTo({3, 4});
  EXPECT_DOUBLE_EQ(line.length(), 5);
  EXPECT_DOUBLE_EQ(Path::rect({0, 0, 10, 20}).length(), 60);
  EXPECT_NEAR(Path::ellipse({0, 0, 20, 20}).length(), 2 * kPi * 10, 2 * kPi * 10 * 1e-3);
  EXPECT_NEAR(Path::arc({0, 0}, 10, 0, 2 * kPi, true).length(), 2 * kPi * 10, 2 * kPi * 10 * 1e-3);
  // A radius too large for the rectangle shrinks to half its height.
  EXPECT_NEAR(Path::roundedRect({0, 0, 20, 10}, 100).length(), 2 * 10 + kPi * 10, 0.05);
  EXPECT_TRUE(approxEqual(Path::roundedRect({0, 0, 20, 10}, 100).bounds(), Rect{0, 0, 20, 10}, 1e-9));
  EXPECT_EQ(Path().length(), 0);
  EXPECT_EQ(Path().bounds(), Rect::zero());
}

TEST(Path, ArcsFollowTheScreenSense) {
  // y points down: clockwise from 0 to a quarter turn passes below the centre.
  const Path clockwise = Path::arc({0, 0}, 10, 0, kPi / 2, true);
  EXPECT_TRUE(approxEqual(clockwise.currentPoint(), Point{0, 10}, 1e-9));
  EXPECT_NEAR(clockwise.length(), 2 * kPi * 10 / 4, 0.01);
  EXPECT_GT(clockwise.bounds().maxY(), 9);
  // The other way round, the same ends are three quarters apart, over the top.
  const Path counter = Path::arc({0, 0}, 10, 0, kPi / 2, false);
  EXPECT_NEAR(counter.length(), 2 * kPi * 10 * 3 / 4, 0.03);
  EXPECT_LT(counter.bounds().minY(), -9);
}

TEST(Path, SegmentsStartSubpathsWhereNeeded) {
  Path path;
  path.addLineTo({5, 5});  // nothing current: starts at the origin
  ASSERT_EQ(path.elements().size(), 2u);
  EXPECT_EQ(path.elements()[0].type, Path::ElementType::MoveTo);
  path.close();
  EXPECT_EQ(path.currentPoint(), (Point{0, 0}));
  // After a close, an arc is joined by a line from the closed subpath's start.
  path.addArc({10, 0}, 2, 0, kPi, true);
  EXPECT_EQ(path.elements()[3].type, Path::ElementType::MoveTo);
  EXPECT_EQ(path.elements()[3].points[0], (Point{0, 0}));
  EXPECT_EQ(path.elements()[4].type, Path::ElementType::LineTo);
  EXPECT_TRUE(approxEqual(path.elements()[4].points[0], Point{12, 0}));
  EXPECT_TRUE(approxEqual(path.currentPoint(), Point{8, 0}, 1e-9));
}

TEST(Path, TrimmedCutsByLength) {
  const Path square = Path::rect({0, 0, 10, 10});
  struct Case {
    double start, end;
    double length;
    Point first, last;
  };
  const std::vector<Case> cases = {
      {0.25, 0.75, 20, {10, 0}, {0, 10}},
      {0.1, 0.2, 4, {4, 0}, {8, 0}},
      {0.9, 1.0, 4, {0, 4}, {0, 0}},  // the closing edge counts as a line
      {-1, 0.125, 5, {0, 0}, {5, 0}}, // fractions are limited to 0..1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
    const Path part = square.trimmed(c.start, c.end);
    EXPECT_NEAR(part.length(), c.length, 1e-9);
    ASSERT_FALSE(part.isEmpty());
    EXPECT_TRUE(approxEqual(part.elements().front().points[0], c.first, 1e-9));
    EXPECT_TRUE(approxEqual(part.currentPoint(), c.last, 1e-9));
  }
  EXPECT_TRUE(square.trimmed(0.5, 0.5).isEmpty());
  EXPECT_TRUE(square.trimmed(0.7, 0.2).isEmpty());
  EXPECT_EQ(square.trimmed(0, 1).elements().size(), square.elements().size()) << "whole path kept as it is";

  Path styled = Path::ellipse({0, 0, 20, 20});
  styled.setLineWidth(6);
  styled.setLineCap(LineCap::Round);
  const Path half = styled.trimmed(0, 0.5);
  EXPECT_EQ(half.lineWidth(), 6);
  EXPECT_EQ(half.lineCap(), LineCap::Round);
  // The ellipse starts at the right-hand point and runs clockwise on
  // screen, so half of it ends at the left-hand point, curves split exactly.
  EXPECT_TRUE(approxEqual(half.currentPoint(), Point{0, 10}, 0.02)) << toString(half.currentPoint());
  EXPECT_NEAR(half.length(), kPi * 10, 0.05);
}

TEST(Path, TransformAndAppend) {
  Path path = Path::rect({0, 0, 2, 2});
  path.apply(AffineTransform::makeTranslation(5, 1));
  EXPECT_EQ(path.bounds(), (Rect{5, 1, 2, 2}));
  Path both = Path::rect({0, 0, 1, 1});
  both.append(path);
  EXPECT_EQ(both.bounds(), (Rect{0, 0, 7, 3}));
  EXPECT_DOUBLE_EQ(both.length(), 4 + 8);
}

// ---- canvas basics ------------------------------------------------------------

TEST(Canvas, SizeScaleAndValidity) {
  Canvas canvas({10.5, 3}, 2);
  EXPECT_TRUE(canvas.isValid());
  EXPECT_EQ(canvas.pixelWidth(), 21);
  EXPECT_EQ(canvas.pixelHeight(), 6);
  auto image = canvas.makeImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->pixelAt(0, 0), kClear);

  EXPECT_EQ(Canvas({3, 3}, 1, true).makeImage()->pixelAt(1, 1), kBlack) << "opaque canvases start black";

  for (Size bad : {Size{0, 10}, Size{10, -1}, Size{NAN, 4}, Size{1e9, 1e9}, Size{20000, 1}}) {
    Canvas invalid(bad);
    EXPECT_FALSE(invalid.isValid()) << toString(bad);
    invalid.fill(Rect{0, 0, 5, 5}, Color::red());  // harmless
    invalid.restore();
    EXPECT_EQ(invalid.makeImage(), nullptr);
    EXPECT_FALSE(invalid.writePng("/tmp/never-written.png").ok());
  }
}

TEST(Canvas, FillRectInPoints) {
  Canvas canvas({10, 10}, 2);
  canvas.fill(Rect{2, 2, 4, 4}, Color::red());
  auto image = canvas.makeImage();
  EXPECT_EQ(image->pixelAt(5, 5), kRed);    // point 2.5
  EXPECT_EQ(image->pixelAt(11, 11), kRed);  // point 5.5
  EXPECT_EQ(image->pixelAt(3, 3), kClear);  // point 1.5
  EXPECT_EQ(image->pixelAt(12, 12), kClear);
}

TEST(Canvas, RoundedRectPerCorner) {
  Canvas canvas({20, 20});
  CornerRadii radii;
  radii.topLeft = 10;
  radii.bottomRight = 4;
  canvas.fill(Path::roundedRect({0, 0, 20, 20}, radii), Color::white());
  auto image = canvas.makeImage();
  EXPECT_EQ(image->pixelAt(0, 0).a, 0);
  EXPECT_EQ(image->pixelAt(1, 1).a, 0);
  EXPECT_EQ(image->pixelAt(19, 0), kWhite);
  EXPECT_EQ(image->pixelAt(0, 19), kWhite);
  EXPECT_EQ(image->pixelAt(19, 19).a, 0);
  EXPECT_EQ(image->pixelAt(17, 17), kWhite);
}

TEST(Canvas, ClipLastsUntilRestore) {
  Canvas canvas({10, 10});
  canvas.save();
  canvas.clip(Rect{0, 0, 5, 10});
  canvas.fill(Rect{0, 0, 10, 10}, Color::red());
  canvas.restore();
  auto clipped = canvas.makeImage();
  EXPECT_EQ(clipped->pixelAt(2, 5), kRed);
  EXPECT_EQ(clipped->pixelAt(7, 5), kClear);
  canvas.fill(Rect{0, 0, 10, 10}, Color::blue());
  EXPECT_EQ(canvas.makeImage()->pixelAt(7, 5), kBlue);
  EXPECT_EQ(clipped->pixelAt(7, 5), kClear) << "snapshots are independent of later drawing";
}

TEST(Canvas, ClipToPath) {
  Canvas canvas({20, 20});
  canvas.clip(Path::ellipse({0, 0, 20, 20}));
  canvas.fill(Rect{0, 0, 20, 20}, Color::green());
  auto image = canvas.makeImage();
  EXPECT_EQ(image->pixelAt(0, 0).a, 0);
  EXPECT_EQ(image->pixelAt(10, 10), kGreen);
}

TEST(Canvas, TransformsNestWithSaveAndRestore) {
  Canvas canvas({10, 10});
  canvas.save();
  canvas.translate(5, 0);
  canvas.scaleBy(2, 2);
  EXPECT_EQ(canvas.transform(), (AffineTransform{2, 0, 0, 2, 5, 0}));
  canvas.fill(Rect{0, 0, 1, 1}, Color::red());  // points 5..7
  canvas.restore();
  canvas.restore();  // one too many: ignored
  EXPECT_TRUE(canvas.transform().isIdentity());
  canvas.fill(Rect{0, 0, 1, 1}, Color::green());
  auto image = canvas.makeImage();
  EXPECT_EQ(image->pixelAt(6, 1), kRed);
  EXPECT_EQ(image->pixelAt(0, 0), kGreen);
  EXPECT_EQ(image->pixelAt(8, 1), kClear);
}

TEST(Canvas, RotationTurnsXTowardsY) {
  Canvas canvas({10, 10});
  canvas.rotate(kPi / 2);
  canvas.fill(Rect{0, -4, 4, 4}, Color::red());  // lands on x 0..4, y 0..4
  EXPECT_EQ(canvas.makeImage()->pixelAt(2, 2), kRed);
}

TEST(Canvas, SingularTransformDrawsNothingUntilRestore) {
  Canvas canvas({10, 10});
  canvas.save();
  canvas.scaleBy(0, 1);
  canvas.fill(Rect{0, 0, 10, 10}, Color::red());
  EXPECT_EQ(canvas.makeImage()->pixelAt(5, 5), kClear);
  canvas.restore();
  canvas.fill(Rect{0, 0, 10, 10}, Color::red());
  EXPECT_EQ(canvas.makeImage()->pixelAt(5, 5), kRed);
}

TEST(Canvas, StrokeEndDrawsPartOfARing) {
  Path ring = Path::arc({50, 50}, 40, -kPi / 2, 3 * kPi / 2, true);
  ring.setLineWidth(4);
  auto painted = [](const ImageRef& image, double angle) {
    const int x = static_cast<int>(std::lround(50 + 40 * std::cos(angle)));
    const int y = static_cast<int>(std::lround(50 + 40 * std::sin(angle)));
    return image->pixelAt(x, y).a > 200;
  };
  Canvas quarter({100, 100});
  quarter.stroke(ring, Color::black(), 0, 0.25);
  auto image = quarter.makeImage();
  EXPECT_TRUE(painted(image, -kPi / 2 + 0.1));  // just after the top
  EXPECT_TRUE(painted(image, -kPi / 4));        // upper right
  EXPECT_FALSE(painted(image, kPi / 4));        // lower right
  EXPECT_FALSE(painted(image, kPi));            // left
  EXPECT_FALSE(painted(image, -kPi / 2 - 0.2)); // just before the top

  Canvas full({100, 100});
  full.stroke(ring, Color::black());
  for (double angle : {0.0, kPi / 2, kPi, -kPi / 2}) EXPECT_TRUE(painted(full.makeImage(), angle)) << angle;

  Canvas none({100, 100});
  none.stroke(ring, Color::black(), 0, 0);
  EXPECT_EQ(none.makeImage()->pixelAt(50, 10), kClear);
}

TEST(Canvas, StrokeWithDashesAndWidth) {
  Path line;
  line.moveTo({0, 5});
  line.addLineTo({20, 5});
  line.setLineWidth(2);
  line.setLineDash({2, 2});
  Canvas canvas({20, 10});
  canvas.stroke(line, Color::black());
  auto image = canvas.makeImage();
  EXPECT_EQ(image->pixelAt(0, 5), kBlack);
  EXPECT_EQ(image->pixelAt(2, 5), kClear);
  EXPECT_EQ(image->pixelAt(4, 5), kBlack);
  EXPECT_EQ(image->pixelAt(4, 2), kClear) << "width 2 covers y 4..6 only";

  // A pattern the drawing library would refuse is drawn solid instead.
  line.setLineDash({-1, 2});
  Canvas solidLine({20, 10});
  solidLine.stroke(line, Color::black());
  EXPECT_EQ(solidLine.makeImage()->pixelAt(2, 5), kBlack);
  solidLine.fill(Rect{0, 0, 1, 1}, Color::red());
  EXPECT_EQ(solidLine.makeImage()->pixelAt(0, 0), kRed) << "the canvas still draws";
}

TEST(Canvas, StrokeRectAndClear) {
  Canvas canvas({10, 10});
  canvas.fill(Rect{0, 0, 10, 10}, Color::red());
  canvas.clear(Rect{2, 2, 6, 6});
  canvas.stroke(Rect{1, 1, 8, 8}, Color::blue(), 2);
  auto image = canvas.makeImage();
  EXPECT_EQ(image->pixelAt(0, 0), kBlue);  // the stroke straddles the edge: 0..2
  EXPECT_EQ(image->pixelAt(5, 5), kClear);
  EXPECT_EQ(image->pixelAt(5, 0), kBlue);
}

TEST(Canvas, LinearAndRadialGradients) {
  Canvas linear({100, 1});
  linear.drawLinearGradient({{Color::red(), 0}, {Color::blue(), 1}}, {0, 0}, {100, 0});
  auto image = linear.makeImage();
  EXPECT_TRUE(pixelNear(image->pixelAt(0, 0), kRed, 4));
  EXPECT_TRUE(pixelNear(image->pixelAt(99, 0), kBlue, 4));
  EXPECT_TRUE(pixelNear(image->pixelAt(50, 0), {127, 0, 127, 255}, 4));

  Canvas bounded({100, 1});
  bounded.drawLinearGradient({{Color::red(), 0}, {Color::blue(), 1}}, {25, 0}, {75, 0}, false);
  EXPECT_EQ(bounded.makeImage()->pixelAt(5, 0).a, 0);
  EXPECT_EQ(bounded.makeImage()->pixelAt(95, 0).a, 0);
  Canvas padded({100, 1});
  padded.drawLinearGradient({{Color::blue(), 1}, {Color::red(), 0}}, {25, 0}, {75, 0});  // stops in any order
  EXPECT_EQ(padded.makeImage()->pixelAt(5, 0), kRed);
  EXPECT_EQ(padded.makeImage()->pixelAt(95, 0), kBlue);

  Canvas radial({21, 21});
  radial.drawRadialGradient({{Color::white(), 0}, {Color::black(), 1}}, {10.5, 10.5}, 0, {10.5, 10.5}, 10);
  auto disc = radial.makeImage();
  EXPECT_GT(disc->pixelAt(10, 10).r, 230);
  EXPECT_EQ(disc->pixelAt(0, 0), kBlack);
}

TEST(Canvas, GlobalAlphaAndTransparencyLayers) {
  Canvas faded({10, 10});
  faded.setAlpha(0.5);
  faded.fill(Rect{0, 0, 10, 10}, Color::red());
  EXPECT_TRUE(pixelNear(faded.makeImage()->pixelAt(5, 5), {255, 0, 0, 128}, 1));

  // Piece by piece, overlapping halves show through each other; as a layer
  // the overlap is the top colour at the layer's alpha.
  Canvas layered({10, 10});
  layered.beginTransparencyLayer(0.5);
  layered.fill(Rect{0, 0, 6, 10}, Color::red());
  layered.fill(Rect{4, 0, 6, 10}, Color::blue());
  layered.endTransparencyLayer();
  auto image = layered.makeImage();
  EXPECT_TRUE(pixelNear(image->pixelAt(5, 5), {0, 0, 255, 128}, 1));
  EXPECT_TRUE(pixelNear(image->pixelAt(1, 5), {255, 0, 0, 128}, 1));

  // State changed inside a layer ends with it, and a stray end is ignored.
  layered.beginTransparencyLayer();
  layered.save();
  layered.translate(100, 100);
  layered.endTransparencyLayer();
  layered.endTransparencyLayer();
  EXPECT_TRUE(layered.transform().isIdentity());
}

TEST(Canvas, ShadowsFallBesideTheShape) {
  Canvas hard({40, 40});
  hard.setShadow({5, 5}, 0, Color::black());
  hard.fill(Rect{10, 10, 10, 10}, Color::red());
  auto image = hard.makeImage();
  EXPECT_EQ(image->pixelAt(15, 15), kRed);
  EXPECT_EQ(image->pixelAt(22, 22), kBlack);
  EXPECT_EQ(image->pixelAt(8, 8), kClear);
  EXPECT_EQ(image->pixelAt(26, 26), kClear);

  Canvas soft({40, 40}, 2);
  soft.setShadow({5, 5}, 6, Color::black());
  soft.fill(Rect{10, 10, 10, 10}, Color::red());
  soft.clearShadow();
  soft.fill(Rect{0, 0, 2, 2}, Color::blue());
  auto blurred = soft.makeImage();
  EXPECT_EQ(blurred->pixelAt(30, 30), kRed);
  const int edge = blurred->pixelAt(2 * 25, 2 * 18).a;  // the shadow's right edge
  EXPECT_GT(edge, 40);
  EXPECT_LT(edge, 215);
  EXPECT_EQ(blurred->pixelAt(70, 70).a, 0);
  EXPECT_EQ(blurred->pixelAt(3, 3), kBlue) << "no shadow after clearShadow";
  EXPECT_EQ(blurred->pixelAt(6, 6).a, 0);

  // A shadow on a whole layer, and one drawn inside a layer, land in the
  // same place as on the canvas itself.
  for (bool shadowInside : {false, true}) {
    SCOPED_TRACE(shadowInside ? "shadow inside the layer" : "shadow on the layer");
    Canvas layered({40, 40}, 2);
    if (!shadowInside) layered.setShadow({5, 5}, 0, Color::black());
    layered.beginTransparencyLayer();
    if (shadowInside) layered.setShadow({5, 5}, 0, Color::black());
    layered.fill(Rect{10, 10, 10, 10}, Color::red());
    layered.endTransparencyLayer();
    auto image = layered.makeImage();
    EXPECT_EQ(image->pixelAt(30, 30), kRed);
    EXPECT_EQ(image->pixelAt(44, 44), kBlack);
    EXPECT_EQ(image->pixelAt(52, 52), kClear);
  }
}

// ---- images on the canvas --------------------------------------------------------

TEST(Canvas, DrawImageByContentModeAndClip) {
  auto wide = solid(200, 100, kRed);
  Canvas unclipped({100, 100});
  unclipped.drawImage(*wide, Rect{0, 0, 50, 50}, ContentMode::ScaleAspectFill, false);
  EXPECT_EQ(unclipped.makeImage()->pixelAt(60, 25), kRed);
  Canvas clipped({100, 100});
  clipped.drawImage(*wide, Rect{0, 0, 50, 50}, ContentMode::ScaleAspectFill, true);
  EXPECT_EQ(clipped.makeImage()->pixelAt(60, 25), kClear);
  EXPECT_EQ(clipped.makeImage()->pixelAt(25, 25), kRed);

  Canvas atPoint({10, 10}, 2);
  atPoint.drawImage(*solid(4, 4, kBlue, 2), Point{3, 3});  // 2 x 2 points
  auto image = atPoint.makeImage();
  EXPECT_EQ(image->pixelAt(7, 7), kBlue);
  EXPECT_EQ(image->pixelAt(11, 11), kClear);
}

TEST(Canvas, ResizableImagesKeepTheirCaps) {
  // 30 x 30: a 10-pixel red frame around blue.
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool frame = x < 10 || x >= 20 || y < 10 || y >= 20;
      rgba.insert(rgba.end(), {std::uint8_t(frame ? 255 : 0), 0, std::uint8_t(frame ? 0 : 255), 255});
    }
  }
  auto framed = Image::fromRgba(30, 30, rgba.data()).value()->resizable({10, 10, 10, 10});
  Canvas canvas({90, 30});
  canvas.drawImage(*framed, Rect{0, 0, 90, 30});
  auto image = canvas.makeImage();
  EXPECT_EQ(image->pixelAt(9, 15), kRed);
  EXPECT_EQ(image->pixelAt(11, 15), kBlue) << "the left cap is not stretched";
  EXPECT_EQ(image->pixelAt(45, 15), kBlue);
  EXPECT_EQ(image->pixelAt(78, 15), kBlue);
  EXPECT_EQ(image->pixelAt(81, 15), kRed);
  EXPECT_EQ(image->pixelAt(45, 5), kRed);

  // Too small for both caps: they shrink together.
  Canvas small({10, 30});
  small.drawImage(*framed, Rect{0, 0, 10, 30});
  EXPECT_EQ(small.makeImage()->pixelAt(2, 15), kRed);
  EXPECT_EQ(small.makeImage()->pixelAt(8, 15), kRed);
}

TEST(Canvas, TintedImageUsesTheShape) {
  std::vector<std::uint8_t> rgba = {255, 255, 255, 255, 255, 255, 255, 0};  // opaque, transparent
  auto shape = Image::fromRgba(2, 1, rgba.data()).value();
  Canvas canvas({2, 1});
  canvas.fill(Rect{0, 0, 2, 1}, Color::blue());
  canvas.drawImage(*shape, Rect{0, 0, 2, 1}, Color::red());
  auto image = canvas.makeImage();
  EXPECT_EQ(image->pixelAt(0, 0), kRed);
  EXPECT_EQ(image->pixelAt(1, 0), kBlue);
}

TEST(Canvas, InterpolationNoneKeepsHardEdges) {
  const std::uint8_t rgba[] = {0, 0, 0, 255, 255, 255, 255, 255};
  auto pair = Image::fromRgba(2, 1, rgba).value();
  Canvas canvas({20, 1});
  canvas.setInterpolation(Interpolation::None);
  canvas.drawImage(*pair, Rect{0, 0, 20, 1});
  auto image = canvas.makeImage();
  EXPECT_EQ(image->pixelAt(9, 0), kBlack);
  EXPECT_EQ(image->pixelAt(10, 0), kWhite);
}

TEST(Canvas, BlendModes) {
  Canvas canvas({2, 1});
  canvas.fill(Rect{0, 0, 2, 1}, Color::rgba(1, 0.5, 0));
  canvas.setBlendMode(BlendMode::Multiply);
  canvas.fill(Rect{0, 0, 1, 1}, Color::rgba(0.5, 1, 1));
  canvas.setBlendMode(BlendMode::Copy);
  canvas.fill(Rect{1, 0, 1, 1}, Color::rgba(0, 0, 1, 0.5));
  auto image = canvas.makeImage();
  EXPECT_TRUE(pixelNear(image->pixelAt(0, 0), {128, 128, 0, 255}, 2));
  EXPECT_TRUE(pixelNear(image->pixelAt(1, 0), {0, 0, 255, 128}, 2));
}

TEST(Canvas, WritePngRoundTrips) {
  TempFolder folder;
  Canvas canvas({4, 4}, 2);
  canvas.fill(Rect{0, 0, 2, 2}, Color::green());
  ASSERT_TRUE(canvas.writePng(folder.file("out@2x.png")).ok());
  auto image = Image::fromFile(folder.file("out@2x.png"));
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image.value()->size(), (Size{4, 4}));
  EXPECT_EQ(image.value()->pixelAt(1, 1), kGreen);
  EXPECT_EQ(image.value()->pixelAt(6, 6), kClear);
}

TEST(Canvas, DynamicColoursResolveAgainstCurrentTraits) {
  const Color adaptive = Color::dynamic([](const TraitCollection& traits) {
    return traits.userInterfaceStyle == UserInterfaceStyle::dark ? Color::white() : Color::black();
  });
  TraitCollection dark = TraitCollection::phoneDefault();
  dark.userInterfaceStyle = UserInterfaceStyle::dark;
  Canvas canvas({1, 1});
  TraitCollection::performAsCurrent(dark, [&] { canvas.fill(Rect{0, 0, 1, 1}, adaptive); });
  EXPECT_EQ(canvas.makeImage()->pixelAt(0, 0), kWhite);
}

// ---- text ---------------------------------------------------------------------------

struct InkCount {
  int inside = 0;
  int outside = 0;
};

// Pixels with any ink, inside and outside `box` (points) grown by `margin`.
InkCount countInk(const Image& image, const Rect& box, double margin) {
  InkCount count;
  const Rect grown = box.insetBy(-margin, -margin);
  for (int y = 0; y < image.pixelHeight(); ++y) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      if (image.pixelAt(x, y).a < 32) continue;
      const Point center{(x + 0.5) / image.scale(), (y + 0.5) / image.scale()};
      (grown.contains(center) ? count.inside : count.outside)++;
    }
  }
  return count;
}

TEST(CanvasText, InkStaysInTheMeasuredBox) {
  const Font font = Font::systemFont(20);
  const TextLayout layout = TextLayout::make("Hello, world", font, {});
  ASSERT_EQ(layout.lines().size(), 1u);
  Canvas canvas({200, 60}, 2);
  const Point origin{10, 15};
  canvas.drawText(layout, origin, Color::black());
  auto image = canvas.makeImage();
  const Rect box = layout.lines()[0].rect.offsetBy(origin.x, origin.y);
  const InkCount ink = countInk(*image, box, 1);
  EXPECT_GT(ink.inside, 200) << "the glyphs are drawn";
  EXPECT_EQ(ink.outside, 0) << "nothing beyond the measured line";
  // The last glyph ends near where the layout said the line ends.
  int rightmost = 0;
  for (int y = 0; y < image->pixelHeight(); ++y) {
    for (int x = 0; x < image->pixelWidth(); ++x) {
      if (image->pixelAt(x, y).a >= 128) rightmost = std::max(rightmost, x);
    }
  }
  EXPECT_NEAR(rightmost / 2.0, box.maxX(), 3.0);
}

TEST(CanvasText, WrappedLinesAndRunColours) {
  AttributedString text;
  TextAttributes red;
  red.foregroundColor = Color::red();
  red.font = Font::systemFont(16);
  TextAttributes blue = red;
  blue.foregroundColor = Color::blue();
  blue.underlineStyle = UnderlineStyle::single;
  text.append("red words here ", red);
  text.append("blue words", blue);
  TextContainer container;
  container.size = {90, kUnboundedLength};
  const TextLayout layout = TextLayout::make(text, container);
  ASSERT_GE(layout.lines().size(), 2u);
  Canvas canvas({100, 100});
  canvas.drawText(layout, {5, 5});
  auto image = canvas.makeImage();
  int reds = 0, blues = 0;
  for (int y = 0; y < image->pixelHeight(); ++y) {
    for (int x = 0; x < image->pixelWidth(); ++x) {
      const PixelColor c = image->pixelAt(x, y);
      if (c.a < 200) continue;
      if (c.r > 200 && c.b < 50) ++reds;
      if (c.b > 200 && c.r < 50) ++blues;
    }
  }
  EXPECT_GT(reds, 30);
  EXPECT_GT(blues, 30);
  const Rect box = Rect{{0, 0}, layout.size()}.offsetBy(5, 5);
  EXPECT_EQ(countInk(*image, box, 1).outside, 0);
}

}  // namespace
}  // namespace vx
