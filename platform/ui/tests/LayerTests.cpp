#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CoreTestFixture.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/Layer.h"
#include "vx/ui/View.h"

namespace vx {
namespace {

using testing::UICoreTest;

class LayerGeometryTest : public UICoreTest {};

TEST_F(LayerGeometryTest, FrameFollowsPositionAnchorAndTransform) {
  auto layer = std::make_shared<Layer>();
  layer->setFrame({10, 10, 100, 50});
  EXPECT_EQ(layer->position(), (Point{60, 35}));
  layer->setAnchorPoint({0, 0});  // the position stays, the frame moves
  EXPECT_EQ(layer->frame(), (Rect{60, 35, 100, 50}));
  layer->setAffineTransform(AffineTransform::makeScale(2, 2));  // grows from the top left anchor
  EXPECT_EQ(layer->frame(), (Rect{60, 35, 200, 100}));
  layer->setFrame({0, 0, 10, 10});  // under a transform only the centre follows
  EXPECT_EQ(layer->bounds().size, (Size{100, 50}));
  EXPECT_TRUE(approxEqual(Point{layer->frame().midX(), layer->frame().midY()}, Point{5, 5}));
}

TEST_F(LayerGeometryTest, ConvertsBetweenLayersOfOneTree) {
  auto root = std::make_shared<Layer>();
  auto a = std::make_shared<Layer>();
  auto b = std::make_shared<Layer>();
  root->setFrame({0, 0, 300, 300});
  a->setFrame({10, 20, 100, 100});
  b->setFrame({5, 5, 10, 10});
  root->addSublayer(a);
  a->addSublayer(b);
  EXPECT_EQ(b->convertPoint({0, 0}, root.get()), (Point{15, 25}));
  EXPECT_EQ(root->convertPoint({15, 25}, b.get()), (Point{0, 0}));
  EXPECT_EQ(b->convertRect(b->bounds(), nullptr), (Rect{15, 25, 10, 10}));
}

TEST_F(LayerGeometryTest, CornerRadiiAreLimitedAndMasked) {
  auto layer = std::make_shared<Layer>();
  layer->setBounds({0, 0, 40, 20});
  layer->setCornerRadius(30);
  EXPECT_EQ(layer->effectiveCornerRadii(), CornerRadii::all(10));
  layer->setMaskedCorners(kCornerMinXMinY | kCornerMaxXMinY);
  EXPECT_EQ(layer->effectiveCornerRadii(), (CornerRadii{10, 10, 0, 0}));
  layer->setCornerRadius(-1);
  EXPECT_TRUE(layer->effectiveCornerRadii().isZero());
}

TEST_F(LayerGeometryTest, ValuesAreClamped) {
  auto layer = std::make_shared<Layer>();
  layer->setOpacity(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(layer->opacity(), 0.0);
  layer->setShadowOpacity(4);
  EXPECT_EQ(layer->shadowOpacity(), 1.0);
  layer->setBorderWidth(-2);
  EXPECT_EQ(layer->borderWidth(), 0.0);
  EXPECT_FALSE(layer->hasVisibleShadow() && layer->shadowColor().components().alpha == 0);
  layer->setShadowColor(Color::clear());
  EXPECT_FALSE(layer->hasVisibleShadow());
}

class LayerTreeTest : public UICoreTest {};

TEST_F(LayerTreeTest, InsertRemoveReplaceAndMask) {
  auto root = std::make_shared<Layer>();
  auto a = std::make_shared<Layer>(), b = std::make_shared<Layer>(), c = std::make_shared<Layer>();
  root->addSublayer(a);
  root->insertSublayer(b, 0);
  root->insertSublayerAbove(c, b.get());
  EXPECT_EQ(root->sublayers(), (std::vector<LayerRef>{b, c, a}));
  root->insertSublayerBelow(a, b.get());
  EXPECT_EQ(root->sublayers(), (std::vector<LayerRef>{a, b, c}));
  auto d = std::make_shared<Layer>();
  root->replaceSublayer(b.get(), d);
  EXPECT_EQ(root->sublayers(), (std::vector<LayerRef>{a, d, c}));
  EXPECT_EQ(b->superlayer(), nullptr);
  a->addSublayer(root);  // a cycle is refused
  EXPECT_EQ(root->superlayer(), nullptr);
  c->removeFromSuperlayer();
  EXPECT_EQ(root->sublayers().size(), 2u);

  auto mask = std::make_shared<ShapeLayer>();
  root->addSublayer(mask);
  root->setMask(mask);  // a mask is no sublayer
  EXPECT_EQ(root->sublayers().size(), 2u);
  EXPECT_EQ(mask->superlayer(), root.get());
  root->setMask(nullptr);
  EXPECT_EQ(mask->superlayer(), nullptr);

  root.reset();
  EXPECT_EQ(a->superlayer(), nullptr);
}

TEST_F(LayerTreeTest, ViewLayersBelongToTheirViews) {
  auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
  auto layer = view->layerRef();
  EXPECT_EQ(layer->delegateView(), view.get());
  layer->setFrame({1, 2, 30, 40});  // the view sees what its layer does
  EXPECT_EQ(view->frame(), (Rect{1, 2, 30, 40}));
  EXPECT_TRUE(view->needsLayout());
  view.reset();
  EXPECT_EQ(layer->delegateView(), nullptr);
}

TEST_F(LayerTreeTest, ViewsCanHaveALayerOfTheirOwnKind) {
  class GradientView : public View {
   public:
    GradientView() : View(std::make_shared<GradientLayer>(), Rect{0, 0, 10, 10}) {}
    GradientLayer& gradient() { return static_cast<GradientLayer&>(layer()); }
  };
  auto view = std::make_shared<GradientView>();
  view->gradient().setColors({Color::red(), Color::blue()});
  EXPECT_TRUE(view->layer().isKindOf<GradientLayer>());
  EXPECT_EQ(view->frame(), (Rect{0, 0, 10, 10}));
}

// ---- Drawing

PixelColor pixel(const Canvas& canvas, int x, int y) { return canvas.makeImage()->pixelAt(x, y); }

class ShapeLayerTest : public UICoreTest {};

TEST_F(ShapeLayerTest, FillsAndStrokesTheTrimmedPath) {
  auto shape = std::make_shared<ShapeLayer>();
  shape->setBounds({0, 0, 20, 10});
  Path line;
  line.moveTo({0, 5});
  line.addLineTo({20, 5});
  shape->setPath(line);
  shape->setFillColor(std::nullopt);
  shape->setStrokeColor(Color::red());
  shape->setLineWidth(4);
  shape->setStrokeEnd(0.5);
  Canvas canvas(Size{20, 10});
  shape->drawContent(canvas);
  EXPECT_EQ(pixel(canvas, 4, 5).r, 255);
  EXPECT_EQ(pixel(canvas, 15, 5).a, 0);  // beyond strokeEnd
  shape->setStrokeEnd(3);
  EXPECT_EQ(shape->strokeEnd(), 1.0);
}

TEST_F(ShapeLayerTest, FillsByDefaultAndAnswersContainment) {
  auto shape = std::make_shared<ShapeLayer>();
  shape->setPath(Path::ellipse({0, 0, 20, 20}));
  Canvas canvas(Size{20, 20});
  shape->drawContent(canvas);
  EXPECT_EQ(pixel(canvas, 10, 10), (PixelColor{0, 0, 0, 255}));
  EXPECT_EQ(pixel(canvas, 0, 0).a, 0);
  EXPECT_TRUE(shape->pathContains({10, 10}));
  EXPECT_FALSE(shape->pathContains({1, 1}));
  EXPECT_FALSE(shape->pathContains({30, 30}));
}

class GradientLayerTest : public UICoreTest {};

TEST_F(GradientLayerTest, SpreadsColoursEvenlyUnlessEachHasALocation) {
  auto gradient = std::make_shared<GradientLayer>();
  gradient->setColors({Color::red(), Color::green(), Color::blue()});
  auto stops = gradient->stops();
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_EQ(stops[1].location, 0.5);
  gradient->setLocations({0, 0.2, 1});
  EXPECT_EQ(gradient->stops()[1].location, 0.2);
  gradient->setLocations({0, 1});  // not one per colour: ignored
  EXPECT_EQ(gradient->stops()[1].location, 0.5);
}

TEST_F(GradientLayerTest, DrawsFromStartToEndPoint) {
  auto gradient = std::make_shared<GradientLayer>();
  gradient->setBounds({0, 0, 100, 10});
  gradient->setColors({Color::red(), Color::blue()});
  gradient->setStartPoint({0, 0.5});
  gradient->setEndPoint({1, 0.5});
  Canvas canvas(Size{100, 10});
  gradient->drawContent(canvas);
  auto left = pixel(canvas, 0, 5), right = pixel(canvas, 99, 5);
  EXPECT_GT(left.r, 240);
  EXPECT_LT(left.b, 15);
  EXPECT_GT(right.b, 240);
  EXPECT_LT(right.r, 15);
}

// ---- Explicit animations

class LayerAnimationTest : public UICoreTest {};

TEST_F(LayerAnimationTest, CompletesOnTheClockWhenStepping) {
  Animation::setImmediate(false);
  auto layer = std::make_shared<ShapeLayer>();
  auto spin = std::make_shared<LayerAnimation>("strokeEnd");
  spin->setDuration(0.5);
  spin->setRepeatCount(2);
  std::vector<bool> done;
  spin->setCompletion([&done](bool finished) { done.push_back(finished); });
  layer->addAnimation(spin, "draw");
  EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"draw"}));
  advance(0.99);
  EXPECT_TRUE(done.empty());
  advance(0.02);
  EXPECT_EQ(done, (std::vector<bool>{true}));
  EXPECT_EQ(layer->animationForKey("draw"), nullptr);  // removed on completion
}

TEST_F(LayerAnimationTest, EndlessAnimationsRunUntilRemoved) {
  auto layer = std::make_shared<Layer>();
  auto spin = std::make_shared<LayerAnimation>("transform.rotation.z");
  spin->setRepeatCount(std::numeric_limits<double>::infinity());
  std::vector<bool> done;
  spin->setCompletion([&done](bool finished) { done.push_back(finished); });
  layer->addAnimation(spin, "spin");
  drain();
  advance(100);
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(spin->isRunning());
  EXPECT_EQ(Animation::finishAll(), 0u);  // endless ones cannot be finished
  layer->removeAnimation("spin");
  EXPECT_EQ(done, (std::vector<bool>{false}));
}

TEST_F(LayerAnimationTest, SameKeyReplacesAndImmediateCompletesNextTurn) {
  auto layer = std::make_shared<Layer>();
  std::vector<std::string> log;
  auto first = std::make_shared<LayerAnimation>("opacity");
  first->setCompletion([&log](bool f) { log.push_back(std::string("first:") + (f ? "done" : "removed")); });
  auto second = std::make_shared<LayerAnimation>("opacity");
  second->setCompletion([&log](bool f) { log.push_back(std::string("second:") + (f ? "done" : "removed")); });
  layer->addAnimation(first, "fade");
  layer->addAnimation(second, "fade");
  EXPECT_EQ(log, (std::vector<std::string>{"first:removed"}));
  drain();
  EXPECT_EQ(log, (std::vector<std::string>{"first:removed", "second:done"}));
}

TEST_F(LayerAnimationTest, DestroyedLayerDropsItsAnimationsQuietly) {
  auto layer = std::make_shared<Layer>();
  auto fade = std::make_shared<LayerAnimation>("opacity");
  int calls = 0;
  fade->setCompletion([&calls](bool) { ++calls; });
  layer->addAnimation(fade, "fade");
  layer.reset();
  drain();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(fade->isRunning());
}

}  // namespace
}  // namespace vx
