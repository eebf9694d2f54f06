#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "vx/ui/Geometry.h"

namespace vx {
namespace {

TEST(RectTest, EdgesOfNegativeSizesAreStandardized) {
  const Rect r{10, 20, -4, -6};
  EXPECT_EQ(r.minX(), 6);
  EXPECT_EQ(r.maxX(), 10);
  EXPECT_EQ(r.minY(), 14);
  EXPECT_EQ(r.maxY(), 20);
  EXPECT_EQ(r.midX(), 8);
  EXPECT_EQ(r.midY(), 17);
  EXPECT_EQ(r.width(), 4);
  EXPECT_EQ(r.height(), 6);
  EXPECT_EQ(r.standardized(), (Rect{6, 14, 4, 6}));
}

TEST(RectTest, NullAndEmpty) {
  EXPECT_TRUE(Rect::null().isNull());
  EXPECT_TRUE(Rect::null().isEmpty());
  EXPECT_FALSE(Rect::zero().isNull());
  EXPECT_TRUE(Rect::zero().isEmpty());
  EXPECT_TRUE((Rect{0, 0, 5, 0}).isEmpty());
  EXPECT_FALSE((Rect{0, 0, -5, 1}).isEmpty());
  EXPECT_TRUE(Rect::null().offsetBy(3, 3).isNull());
  EXPECT_TRUE(Rect::null().integral().isNull());
  EXPECT_TRUE(Rect::null().standardized().isNull());
}

TEST(RectTest, Inset) {
  struct Case {
    Rect rect;
    double dx, dy;
    Rect expected;
  };
  const Case cases[] = {
      {{0, 0, 100, 50}, 10, 5, {10, 5, 80, 40}},
      {{0, 0, 100, 50}, -10, 0, {-10, 0, 120, 50}},
      {{10, 10, -20, -20}, 5, 5, {-5, -5, 10, 10}},  // standardized first
      {{0, 0, 100, 50}, 50, 25, {50, 25, 0, 0}},
      {{0, 0, 100, 50}, 51, 0, Rect::null()},  // nothing left
  };
  for (const Case& c : cases) {
    const Rect got = c.rect.insetBy(c.dx, c.dy);
    if (c.expected.isNull()) {
      EXPECT_TRUE(got.isNull()) << toString(c.rect);
    } else {
      EXPECT_EQ(got, c.expected) << toString(c.rect);
    }
  }
  EXPECT_EQ((Rect{0, 0, 100, 50}).insetBy(EdgeInsets{1, 2, 3, 4}), (Rect{2, 1, 94, 46}));
  EXPECT_TRUE((Rect{0, 0, 10, 10}).insetBy(EdgeInsets{6, 0, 6, 0}).isNull());
}

TEST(RectTest, IntersectionAndUnion) {
  struct Case {
    Rect a, b;
    Rect intersection;  // null: disjoint
    Rect unionRect;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {10, 0, 5, 10}, {10, 0, 0, 10}, {0, 0, 15, 10}},  // touching edge
      {{0, 0, 10, 10}, {20, 20, 5, 5}, Rect::null(), {0, 0, 25, 25}},
      {{10, 10, -10, -10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
  };
  for (const Case& c : cases) {
    const Rect i = c.a.intersection(c.b);
    if (c.intersection.isNull()) {
      EXPECT_TRUE(i.isNull()) << toString(c.a) << " " << toString(c.b);
      EXPECT_FALSE(c.a.intersects(c.b));
    } else {
      EXPECT_EQ(i, c.intersection) << toString(c.a) << " " << toString(c.b);
      EXPECT_TRUE(c.a.intersects(c.b));
    }
    EXPECT_EQ(c.a.unionWith(c.b), c.unionRect);
    EXPECT_EQ(c.b.unionWith(c.a), c.unionRect);
  }
  const Rect r{1, 2, 3, 4};
  EXPECT_TRUE(r.intersection(Rect::null()).isNull());
  EXPECT_EQ(r.unionWith(Rect::null()), r);
  EXPECT_EQ(Rect::null().unionWith(r), r);
  EXPECT_TRUE(Rect::null().unionWith(Rect::null()).isNull());
}

TEST(RectTest, ContainsPointIsHalfOpen) {
  const Rect r{0, 0, 10, 10};
  struct Case {
    Point p;
    bool inside;
  };
  const Case cases[] = {
      {{0, 0}, true}, {{9.999, 9.999}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-0.001, 5}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << toString(c.p);
  EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
}

TEST(RectTest, ContainsRect) {
  const Rect r{0, 0, 10, 10};
  EXPECT_TRUE(r.contains(Rect{0, 0, 10, 10}));
  EXPECT_TRUE(r.contains(Rect{2, 2, 0, 0}));
  EXPECT_FALSE(r.contains(Rect{5, 5, 6, 1}));
  EXPECT_FALSE(r.contains(Rect::null()));
}

TEST(RectTest, Integral) {
  EXPECT_EQ((Rect{0.5, 1.2, 10.1, 3.3}).integral(), (Rect{0, 1, 11, 4}));
  EXPECT_EQ((Rect{-0.5, -0.5, 1, 1}).integral(), (Rect{-1, -1, 2, 2}));
  EXPECT_EQ((Rect{3, 4, 5, 6}).integral(), (Rect{3, 4, 5, 6}));
}

TEST(AffineTransformTest, ApplyAndCompose) {
  const double quarter = std::numbers::pi / 2;
  EXPECT_TRUE(approxEqual(AffineTransform::makeRotation(quarter).apply(Point{1, 0}), Point{0, 1}));
  EXPECT_EQ(AffineTransform::makeScale(2, 3).apply(Point{1, 1}), (Point{2, 3}));

  // concat applies the receiver first.
  const auto translateThenScale =
      AffineTransform::makeTranslation(1, 0).concat(AffineTransform::makeScale(2, 2));
  EXPECT_EQ(translateThenScale.apply(Point{0, 0}), (Point{2, 0}));
  // translatedBy applies the translation before the receiver.
  const auto scaledThenMoved = AffineTransform::makeScale(2, 2).translatedBy(1, 0);
  EXPECT_EQ(scaledThenMoved.apply(Point{0, 0}), (Point{2, 0}));
  const auto movedThenScaled = AffineTransform::makeTranslation(1, 0).scaledBy(2, 2);
  EXPECT_EQ(movedThenScaled.apply(Point{1, 0}), (Point{3, 0}));
  EXPECT_TRUE(approxEqual(AffineTransform::identity().rotatedBy(quarter).apply(Point{0, 2}), Point{-2, 0}));
  EXPECT_TRUE(AffineTransform::identity().isIdentity());
  EXPECT_EQ(AffineTransform::makeScale(2, 3).apply(Size{1, 1}), (Size{2, 3}));
}

TEST(AffineTransformTest, Inverse) {
  const auto t = AffineTransform::makeRotation(0.3).concat(AffineTransform::makeScale(2, 0.5)).translatedBy(4, -7);
  const auto inv = t.inverted();
  ASSERT_TRUE(inv.has_value());
  EXPECT_TRUE(approxEqual(t.concat(*inv), AffineTransform::identity()));
  const Point p{3, 9};
  EXPECT_TRUE(approxEqual(inv->apply(t.apply(p)), p));
  EXPECT_FALSE(AffineTransform::makeScale(0, 1).inverted().has_value());
}

TEST(AffineTransformTest, RectBoundingBox) {
  const auto rotated = AffineTransform::makeRotation(std::numbers::pi / 4).apply(Rect{0, 0, 2, 2});
  const double diagonal = 2 * std::sqrt(2.0);
  EXPECT_TRUE(approxEqual(rotated, Rect{-diagonal / 2, 0, diagonal, diagonal}, 1e-12));
  EXPECT_TRUE(AffineTransform::makeScale(2, 2).apply(Rect::null()).isNull());
}

TEST(RangeTest, Operations) {
  const Range r{5, 10};
  EXPECT_EQ(r.end(), 15u);
  EXPECT_TRUE(r.contains(5));
  EXPECT_TRUE(r.contains(14));
  EXPECT_FALSE(r.contains(15));
  EXPECT_EQ(r.intersection({10, 20}), (Range{10, 5}));
  EXPECT_EQ(r.intersection({20, 5}), (Range{20, 0}));
  EXPECT_EQ(r.unionWith({0, 2}), (Range{0, 15}));
  EXPECT_TRUE(Range::notFound().isNotFound());
}

TEST(GeometryTest, Text) {
  EXPECT_EQ(toString(Rect{1, 2.5, 3, 4}), "{{1, 2.5}, {3, 4}}");
  EXPECT_EQ(toString(EdgeInsets{1, 2, 3, 4}), "{1, 2, 3, 4}");
  EXPECT_EQ(toString(Range{3, 4}), "{3, 4}");
}

}  // namespace
}  // namespace vx
