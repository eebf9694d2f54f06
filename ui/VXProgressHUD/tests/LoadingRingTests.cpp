#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "HUDTestSupport.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXProgressHUD/VXHUDLoadingView.h"
#include "vx/ui/DisplayLink.h"

namespace ring_test {

constexpr double kPi = std::numbers::pi;

std::shared_ptr<VXHUDLoadingView> ring(double radius, std::optional<vx::Color> color = std::nullopt) {
  return VXHUDLoadingView::initWithBuilder(std::make_shared<VXLoadingIndicatorBuilder>(radius, color));
}

// The angle of a point on the ring, clockwise on screen from the right.
double angleOf(vx::Point p, vx::Point centre) { return std::atan2(p.y - centre.y, p.x - centre.x); }

using RingTest = hud_test::HUDTest;

TEST(RingArc, HeadAndTailOverOneCycle) {
  struct Case {
    double p, head, tail;
  };
  const Case cases[] = {
      {0, -kPi / 2, -kPi / 2},                  // empty at the top
      {0.25, kPi / 6, -kPi / 2},                // grown to 120 degrees, tail still at the top
      {0.5, 5 * kPi / 6, kPi / 6},              // travelling
      {0.75, 3 * kPi / 2, 5 * kPi / 6},         // head rests at the top, one turn on
      {0.999, 3 * kPi / 2, 3 * kPi / 2 - 0.00837758},  // almost nothing left
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(VXHUDLoadingView::headAngle(c.p), c.head, 1e-6) << c.p;
    EXPECT_NEAR(VXHUDLoadingView::tailAngle(c.p), c.tail, 1e-6) << c.p;
  }
  EXPECT_TRUE(VXHUDLoadingView::arcPath(0, {42, 42}, 20).isEmpty());
}

TEST(RingArc, PathRunsFromHeadBackToTailAroundTheCentre) {
  const vx::Point centre{21, 21};
  const auto quarter = VXHUDLoadingView::arcPath(0.25, {42, 42}, 20);
  ASSERT_FALSE(quarter.isEmpty());
  const auto& first = quarter.elements().front();
  EXPECT_NEAR(angleOf(first.points[0], centre), kPi / 6, 1e-6);     // starts at the head
  EXPECT_NEAR(angleOf(quarter.currentPoint(), centre), -kPi / 2, 1e-6);  // ends at the top
  EXPECT_NEAR(quarter.length(), 20 * 2 * kPi / 3, 0.05);               // 120 degrees of a radius-20 circle
  // Both ends on the circle of the builder's radius.
  for (const auto p : {first.points[0], quarter.currentPoint()}) {
    EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), 20, 1e-9);
  }
}

TEST_F(RingTest, SizeAndIdleState) {
  auto view = ring(20);
  EXPECT_EQ(view->frame(), (vx::Rect{0, 0, 42, 42}));
  EXPECT_EQ(view->width(), 40);
  EXPECT_EQ(view->height(), 40);
  EXPECT_EQ(view->animatLayer()->frame(), (vx::Rect{0, 0, 42, 42}));
  EXPECT_EQ(view->animatLayer()->lineWidth(), 2);
  EXPECT_EQ(view->animatLayer()->lineCap(), vx::ShapeLineCap::round);
  // Never started: nothing drawn, nothing ticking.
  EXPECT_FALSE(view->animatLayer()->path());
  EXPECT_FALSE(view->isAnimating());
  EXPECT_EQ(VXHUDLoadingView::initWithBuilder(nullptr)->width(), 0);
}

TEST_F(RingTest, RunsOnTheClockFromItsOwnFirstFrame) {
  auto view = ring(20);
  view->beginAnimation();
  auto link = view->link();
  view->beginAnimation();  // a second call makes no second link
  EXPECT_EQ(view->link(), link);
  ASSERT_TRUE(view->isAnimating());

  wait(1.0 / 60);
  const double start = view->startMSeconds();
  EXPECT_NEAR(start, clock_->wallTime().secondsSince1970 * 1000, 20);
  EXPECT_NEAR(view->progress(), 0, 1e-9);
  ASSERT_TRUE(view->animatLayer()->path());

  wait(0.325);
  EXPECT_NEAR(view->progress(), 0.25, 0.02);
  wait(1.3);  // a whole cycle on: same place
  EXPECT_NEAR(view->progress(), 0.25, 0.02);
  EXPECT_EQ(view->startMSeconds(), start);
}

TEST_F(RingTest, WallClockSetBackRestartsTheCycleInsteadOfGoingNegative) {
  auto view = ring(6);
  view->beginAnimation();
  wait(0.5);
  clock_->setWallTime(vx::Date{clock_->wallTime().secondsSince1970 - 100});
  wait(1.0 / 60);
  EXPECT_GE(view->progress(), 0);
  EXPECT_LT(view->progress(), 1);
}

TEST_F(RingTest, ReleasingTheViewStopsItsLink) {
  auto view = ring(5);
  view->beginAnimation();
  std::weak_ptr<vx::DisplayLink> link = view->link();
  view.reset();
  auto still = link.lock();
  EXPECT_TRUE(!still || !still->isValid());
  wait(0.1);  // frames after the release find nobody and do nothing
}

TEST_F(RingTest, ColoursFromTheBuilderOrTheThemeAndFollowThemeChanges) {
  auto red = ring(20, vx::Color::red());
  EXPECT_EQ(red->animatLayer()->strokeColor(), vx::Color::red());
  EXPECT_EQ(red->animatLayer()->fillColor(), vx::Color::clear());

  auto themed = ring(20);
  const auto expected = N1(N5(VXTheme::theme()->app_bg_color())).resolvedColor();
  EXPECT_EQ(themed->animatLayer()->strokeColor(), expected);
  VXThemeManager::shareInstance()->changeThemePattern(VXThemePatternDark);
  const auto dark = N1(N5(VXTheme::theme()->app_bg_color())).resolvedColor();
  EXPECT_EQ(themed->animatLayer()->strokeColor(), dark);
  VXThemeManager::shareInstance()->changeThemePattern(VXThemePatternLight);
}

TEST_F(RingTest, MarksAreCompleteFromCreation) {
  auto success = VXHUDSuccessAnimationView::create();
  auto warning = VXHUDWarningAnimationView::create();
  for (VXHUDMarkView* mark : {static_cast<VXHUDMarkView*>(success.get()), static_cast<VXHUDMarkView*>(warning.get())}) {
    EXPECT_EQ(mark->frame(), (vx::Rect{0, 0, 40, 40}));
    ASSERT_TRUE(mark->shapeLayer());
    EXPECT_EQ(mark->shapeLayer()->frame(), vx::Rect::zero());
    EXPECT_EQ(mark->shapeLayer()->lineJoin(), vx::ShapeLineJoin::bevel);
    EXPECT_EQ(mark->shapeLayer()->lineCap(), vx::ShapeLineCap::round);
    EXPECT_EQ(mark->shapeLayer()->fillColor(), vx::Color::clear());
    EXPECT_TRUE(mark->shapeLayer()->strokeColor());
    EXPECT_EQ(themeUIActionMap(*mark).count("strokeColor"), 1u);
    mark->beginAnimation();  // static: nothing changes
  }
  // The tick's corners at 40 x 40.
  std::vector<vx::Point> points;
  for (const auto& e : success->shapeLayer()->path()->elements()) {
    if (e.type == vx::Path::ElementType::MoveTo || e.type == vx::Path::ElementType::LineTo) points.push_back(e.points[0]);
  }
  ASSERT_GE(points.size(), 3u);
  const auto tail = std::vector<vx::Point>(points.end() - 3, points.end());
  EXPECT_EQ(tail[0], (vx::Point{11, 21}));
  EXPECT_EQ(tail[1], (vx::Point{17, 27}));
  EXPECT_NEAR(tail[2].x, 29, 1e-9);
  EXPECT_NEAR(tail[2].y, 14.3333333, 1e-6);
  // The exclamation's dot is a zero-length segment at (20, 26).
  const auto& last = warning->shapeLayer()->path()->elements().back();
  EXPECT_EQ(last.type, vx::Path::ElementType::LineTo);
  EXPECT_EQ(last.points[0], (vx::Point{20, 26}));
}

}  // namespace ring_test
