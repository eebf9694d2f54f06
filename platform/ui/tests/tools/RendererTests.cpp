#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ToolsTestFixture.h"
#include "vx/ui/Layer.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/Screen.h"

namespace vx::testing {
namespace {

const RenderOptions kOnePixelPerPoint{.scale = 1, .backgroundColor = std::nullopt};

class RendererTest : public ToolsTest {
 protected:
  // A white 40 x 40 root to draw on.
  std::shared_ptr<View> root_ = box({0, 0, 40, 40}, Color::white());

  ImageRef render() {
    auto image = renderView(*root_, kOnePixelPerPoint);
    EXPECT_NE(image, nullptr);
    return image;
  }
};

TEST_F(RendererTest, ImageHasTheViewSizeAtTheScreenScaleByDefault) {
  auto image = renderView(*root_);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 120);
  EXPECT_EQ(image->pixelHeight(), 120);
  EXPECT_EQ(image->scale(), Screen::main()->scale());
  EXPECT_EQ(image->pixelAt(60, 60), kWhite);

  EXPECT_EQ(renderView(*std::make_shared<View>()), nullptr) << "an empty view has nothing to draw";
}

TEST_F(RendererTest, BackgroundsAreDrawnInTheirFramesInTreeOrder) {
  auto red = box({5, 5, 20, 10}, Color::red(), root_);
  box({15, 0, 10, 10}, Color::blue(), red);  // at (20, 5) in the root, partly outside red
  auto image = render();
  EXPECT_EQ(image->pixelAt(6, 6), kRed);
  EXPECT_EQ(image->pixelAt(21, 6), kBlue) << "the subview is drawn over its superview";
  EXPECT_EQ(image->pixelAt(27, 6), kBlue) << "an unclipped subview draws outside its superview";
  EXPECT_EQ(image->pixelAt(4, 4), kWhite);
  EXPECT_EQ(image->pixelAt(6, 16), kWhite);
}

TEST_F(RendererTest, BoundsOriginShiftsTheSubviews) {
  auto scroller = box({0, 0, 40, 40}, Color::clear(), root_);
  box({0, 20, 40, 10}, Color::green(), scroller);
  scroller->setBounds({0, 15, 40, 40});  // scrolled down by 15
  auto image = render();
  EXPECT_EQ(image->pixelAt(10, 6), kGreen);
  EXPECT_EQ(image->pixelAt(10, 22), kWhite);
}

TEST_F(RendererTest, CornerRadiusRoundsTheBackgroundAndClipsSubviewsOnlyWhenAsked) {
  struct Case {
    bool clips;
    PixelColor corner;
  };
  for (const Case& c : {Case{true, kWhite}, Case{false, kGreen}}) {
    SCOPED_TRACE(c.clips ? "clipping" : "not clipping");
    root_ = box({0, 0, 40, 40}, Color::white());
    auto rounded = box({0, 0, 40, 40}, Color::blue(), root_);
    rounded->layer().setCornerRadius(20);
    rounded->setClipsToBounds(c.clips);
    box({0, 0, 40, 10}, Color::green(), rounded);
    auto image = render();
    EXPECT_EQ(image->pixelAt(1, 1), c.corner);
    EXPECT_EQ(image->pixelAt(20, 5), kGreen);
    EXPECT_EQ(image->pixelAt(1, 38), kWhite) << "the background itself is always rounded";
    EXPECT_EQ(image->pixelAt(20, 30), kBlue);
  }
}

TEST_F(RendererTest, BorderLiesInsideTheBoundsOverTheSubviews) {
  auto framed = box({10, 10, 20, 20}, Color::white(), root_);
  box({0, 0, 20, 20}, Color::green(), framed);
  framed->layer().setBorderWidth(4);
  framed->layer().setBorderColor(Color::red());
  auto image = render();
  EXPECT_EQ(image->pixelAt(10, 20), kRed);
  EXPECT_EQ(image->pixelAt(13, 20), kRed);
  EXPECT_EQ(image->pixelAt(14, 20), kGreen);
  EXPECT_EQ(image->pixelAt(29, 29), kRed);
  EXPECT_EQ(image->pixelAt(9, 20), kWhite) << "nothing outside the bounds";
  EXPECT_EQ(image->pixelAt(30, 20), kWhite);
}

TEST_F(RendererTest, AlphaComposesTheSubtreeAsOnePicture) {
  auto group = box({0, 0, 40, 40}, Color::clear(), root_);
  group->setAlpha(0.5);
  box({0, 0, 30, 30}, Color::red(), group);
  box({10, 10, 30, 30}, Color::green(), group);
  auto image = render();
  EXPECT_TRUE(pixelNear(image->pixelAt(5, 5), {255, 128, 128, 255}, 2));
  // Where the children overlap only the top one shows, at half strength:
  // drawing each child at half alpha would let red through.
  EXPECT_TRUE(pixelNear(image->pixelAt(20, 20), {128, 255, 128, 255}, 2));
}

TEST_F(RendererTest, HiddenAndTransparentViewsDrawNothing) {
  box({0, 0, 10, 10}, Color::red(), root_)->setHidden(true);
  box({10, 0, 10, 10}, Color::red(), root_)->setAlpha(0);
  auto hiddenParent = box({20, 0, 20, 10}, Color::clear(), root_);
  hiddenParent->setHidden(true);
  box({0, 0, 20, 10}, Color::red(), hiddenParent);
  auto image = render();
  for (int x : {5, 15, 25, 35}) EXPECT_EQ(image->pixelAt(x, 5), kWhite) << x;
}

TEST_F(RendererTest, SnapshotOfAViewIgnoresItsOwnHiddenFlagButNotItsSubviews) {
  box({0, 0, 10, 10}, Color::red(), root_)->setHidden(true);
  root_->setHidden(true);
  auto image = root_->snapshotImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelAt(15, 15), kWhite);
  EXPECT_EQ(image->pixelAt(1, 1), kWhite);
}

TEST_F(RendererTest, TransformsTurnAndScaleAboutTheCentre) {
  auto bar = box({0, 15, 40, 10}, Color::red(), root_);
  bar->setTransform(AffineTransform::makeRotation(std::numbers::pi / 2));
  auto image = render();
  EXPECT_EQ(image->pixelAt(20, 2), kRed);
  EXPECT_EQ(image->pixelAt(20, 37), kRed);
  EXPECT_EQ(image->pixelAt(2, 20), kWhite);

  bar->setTransform(AffineTransform::makeScale(0.5, 1));
  image = render();
  EXPECT_EQ(image->pixelAt(11, 20), kRed);
  EXPECT_EQ(image->pixelAt(8, 20), kWhite);
}

TEST_F(RendererTest, ShapeLayerStrokesOnlyUpToItsStrokeEnd) {
  auto shape = std::make_shared<ShapeLayer>();
  shape->setFrame({0, 0, 40, 40});
  Path line;
  line.moveTo({0, 20});
  line.addLineTo({40, 20});
  shape->setPath(line);
  shape->setFillColor(std::nullopt);
  shape->setStrokeColor(Color::blue());
  shape->setLineWidth(4);
  shape->setStrokeEnd(0.5);
  root_->layer().addSublayer(shape);
  auto image = render();
  EXPECT_EQ(image->pixelAt(10, 20), kBlue);
  EXPECT_EQ(image->pixelAt(19, 20), kBlue);
  EXPECT_EQ(image->pixelAt(25, 20), kWhite);
  EXPECT_EQ(image->pixelAt(10, 25), kWhite);

  shape->setStrokeStart(0.5);
  shape->setStrokeEnd(1);
  image = render();
  EXPECT_EQ(image->pixelAt(10, 20), kWhite);
  EXPECT_EQ(image->pixelAt(30, 20), kBlue);
}

TEST_F(RendererTest, FreeSublayersGoUnderTheSubviewsAddedBeforeThem) {
  auto gradient = std::make_shared<GradientLayer>();
  gradient->setFrame({0, 0, 40, 40});
  gradient->setColors({Color::red(), Color::blue()});
  box({0, 0, 40, 10}, Color::green(), root_);
  root_->layer().insertSublayer(gradient, 0);
  auto image = render();
  EXPECT_EQ(image->pixelAt(20, 5), kGreen);
  auto top = image->pixelAt(20, 12);
  auto bottom = image->pixelAt(20, 39);
  EXPECT_GT(top.r, top.b);
  EXPECT_GT(bottom.b, bottom.r);

  // Added last, the gradient covers the subview.
  root_->layer().addSublayer(gradient);
  image = render();
  EXPECT_NE(image->pixelAt(20, 5), kGreen);
}

// Custom drawing comes after the layer's own sublayers and before subviews.
class DrawingView : public View {
 public:
  using View::View;
  void drawContent(Canvas& canvas, const Rect& rect) const override {
    ++draws;
    lastRect = rect;
    canvas.fill(Rect{0, 0, 10, 40}, Color::dynamic([](const TraitCollection& t) {
                  return t.userInterfaceStyle == UserInterfaceStyle::dark ? Color::black() : Color::red();
                }));
  }
  mutable int draws = 0;
  mutable Rect lastRect;
};

TEST_F(RendererTest, DrawContentRunsBetweenTheBackgroundAndTheSubviews) {
  auto drawing = std::make_shared<DrawingView>(Rect{0, 0, 40, 40});
  drawing->setBackgroundColor(Color::blue());
  root_->addSubview(drawing);
  box({0, 0, 40, 5}, Color::green(), drawing);
  auto image = render();
  EXPECT_EQ(drawing->draws, 1);
  EXPECT_EQ(drawing->lastRect, (Rect{0, 0, 40, 40}));
  EXPECT_EQ(image->pixelAt(5, 2), kGreen);
  EXPECT_EQ(image->pixelAt(5, 20), kRed);
  EXPECT_EQ(image->pixelAt(20, 20), kBlue);
}

TEST_F(RendererTest, DynamicColoursResolveAgainstTheViewsOwnStyle) {
  auto dynamicBlue = Color::dynamic([](const TraitCollection& t) {
    return t.userInterfaceStyle == UserInterfaceStyle::dark ? Color::blue() : Color::green();
  });
  auto light = box({0, 0, 20, 20}, dynamicBlue, root_);
  auto dark = box({20, 0, 20, 20}, dynamicBlue, root_);
  dark->setOverrideUserInterfaceStyle(UserInterfaceStyle::dark);
  auto drawing = std::make_shared<DrawingView>(Rect{0, 0, 20, 20});
  dark->addSubview(drawing);  // inherits dark: draws black
  auto image = render();
  EXPECT_EQ(image->pixelAt(15, 5), kGreen);
  EXPECT_EQ(image->pixelAt(35, 5), kBlue);
  EXPECT_EQ(image->pixelAt(25, 5), kBlack);
  (void)light;
}

TEST_F(RendererTest, ShadowsFollowTheContentOrTheShadowPath) {
  for (bool withPath : {false, true}) {
    SCOPED_TRACE(withPath ? "shadow path" : "content");
    root_ = box({0, 0, 40, 40}, Color::white());
    auto card = box({5, 5, 20, 20}, Color::white(), root_);
    card->layer().setShadowOpacity(1);
    card->layer().setShadowRadius(0);
    card->layer().setShadowOffset({10, 10});
    if (withPath) card->layer().setShadowPath(Path::rect({0, 0, 10, 10}));
    auto image = render();
    EXPECT_EQ(image->pixelAt(10, 10), kWhite) << "the card covers its shadow";
    if (withPath) {
      EXPECT_EQ(image->pixelAt(17, 17), kWhite);
      EXPECT_EQ(image->pixelAt(27, 27), kWhite) << "the path is smaller than the card";
    } else {
      EXPECT_EQ(image->pixelAt(27, 27), kBlack);
      EXPECT_EQ(image->pixelAt(36, 36), kWhite);
    }
  }
  // A path shadow shows outside the card.
  root_ = box({0, 0, 40, 40}, Color::white());
  auto card = box({5, 5, 10, 10}, Color::clear(), root_);
  card->layer().setShadowOpacity(0.5);
  card->layer().setShadowRadius(0);
  card->layer().setShadowOffset({10, 0});
  card->layer().setShadowPath(Path::rect({0, 0, 10, 10}));
  auto image = render();
  EXPECT_TRUE(pixelNear(image->pixelAt(20, 10), {128, 128, 128, 255}, 2));
  EXPECT_EQ(image->pixelAt(10, 10), kWhite) << "no shadow shows through a clear card";
}

TEST_F(RendererTest, MaskLayerCutsAwayWhereItIsTransparent) {
  auto masked = box({0, 0, 40, 40}, Color::red(), root_);
  auto mask = std::make_shared<Layer>();
  mask->setFrame({0, 0, 20, 40});
  mask->setBackgroundColor(Color::black());
  masked->layer().setMask(mask);
  auto image = render();
  EXPECT_EQ(image->pixelAt(10, 20), kRed);
  EXPECT_EQ(image->pixelAt(30, 20), kWhite);
}

TEST_F(RendererTest, LayoutRunsBeforeDrawing) {
  class Stretching : public View {
   public:
    using View::View;
    void layoutSubviews() override { subviews().front()->setFrame(bounds()); }
  };
  auto parent = std::make_shared<Stretching>(Rect{0, 0, 40, 40});
  root_->addSubview(parent);
  box({0, 0, 1, 1}, Color::blue(), parent);
  parent->setNeedsLayout();
  auto image = render();
  EXPECT_EQ(image->pixelAt(30, 30), kBlue);
}

TEST_F(RendererTest, ScreenShowsTheWindowsByLevelOverBlack) {
  auto main = makeWindow();
  main->setBackgroundColor(Color::white());
  auto alertWindow = std::make_shared<Window>(Rect{0, 400, 375, 100});
  alertWindow->setWindowLevel(WindowLevel::alert);
  alertWindow->setBackgroundColor(Color::red());
  alertWindow->setHidden(false);
  auto normalAgain = std::make_shared<Window>(Rect{0, 0, 100, 100});
  normalAgain->setBackgroundColor(Color::green());
  normalAgain->setHidden(false);  // shown later, but below the alert level
  auto image = renderScreen(kOnePixelPerPoint);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 375);
  EXPECT_EQ(image->pixelAt(200, 200), kWhite);
  EXPECT_EQ(image->pixelAt(50, 50), kGreen);
  EXPECT_EQ(image->pixelAt(50, 450), kRed);

  main->setHidden(true);
  image = renderScreen(kOnePixelPerPoint);
  EXPECT_EQ(image->pixelAt(200, 200), kBlack);
}

TEST_F(RendererTest, ScreenshotAndPngFilesDecodeBack) {
  TempFolder folder;
  auto window = makeWindow();
  window->setBackgroundColor(Color::blue());
  const std::string shot = (folder.path() / "shot.png").string();
  ASSERT_TRUE(renderScreenshot(shot).ok());
  auto decoded = Image::fromFile(shot, 1);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value()->pixelWidth(), 375 * 3);
  EXPECT_EQ(decoded.value()->pixelAt(10, 10), kBlue);

  const std::string viewFile = (folder.path() / "view.png").string();
  ASSERT_TRUE(renderToPng(*root_, viewFile, kOnePixelPerPoint).ok());
  auto view = Image::fromFile(viewFile, 1);
  ASSERT_TRUE(view.ok());
  EXPECT_EQ(view.value()->pixelWidth(), 40);

  auto bad = renderToPng(*root_, (folder.path() / "missing" / "x.png").string());
  EXPECT_FALSE(bad.ok());
  EXPECT_FALSE(renderToPng(*std::make_shared<View>(), viewFile).ok());
}

TEST_F(RendererTest, LongListsOnlyDrawWhatTheClipLetsThrough) {
  auto list = box({0, 0, 40, 40}, Color::clear(), root_);
  list->setClipsToBounds(true);
  std::vector<std::shared_ptr<DrawingView>> rows;
  for (int i = 0; i < 20; ++i) {
    rows.push_back(std::make_shared<DrawingView>(Rect{0, i * 10.0, 40, 10}));
    list->addSubview(rows.back());
  }
  render();
  EXPECT_EQ(rows[0]->draws, 1);
  EXPECT_EQ(rows[3]->draws, 1);
  EXPECT_EQ(rows[5]->draws, 0);
  EXPECT_EQ(rows[19]->draws, 0);
}

}  // namespace
}  // namespace vx::testing
