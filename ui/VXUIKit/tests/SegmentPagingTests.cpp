#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "SegmentTestSupport.h"
#include "VXUIKit/VXSegmentCell.h"
#include "VXUIKit/VXSegmentView.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/TestDriver.h"

namespace segment_paging_test {

struct PagingTapRecorder : VXSegmentViewDelegate {
  std::vector<std::int64_t> taps;
  void segmentedControl(VXSegmentView&, std::int64_t index) override { taps.push_back(index); }
};

constexpr double kPage = 320;

// A control of four segments 60 wide (gap 20, insets 0) above a paging
// scroll view with four pages of 320 points; the underline follows the
// segment width (linear travel is set where a test needs exact frames).
class SegmentPagingTest : public segment_support::SegmentUITest {
 protected:
  void SetUp() override {
    SegmentUITest::SetUp();
    window_ = makeWindow();
    control_ = VXSegmentView::create({0, 100, kPage, 44});
    control_->setItemWidth(50);
    control_->setTitleSelectedFont(vx::Font::systemFont(18));
    control_->setIndicatorColor(vx::Color::blue());
    recorder_ = std::make_shared<PagingTapRecorder>();
    control_->setDelegate(recorder_);
    window_->addSubview(control_);
    page_ = std::make_shared<vx::ScrollView>(vx::Rect{0, 150, kPage, 300});
    page_->setPagingEnabled(true);
    page_->setContentSize({kPage * 4, 300});
    window_->addSubview(page_);
    control_->setContentScrollView(page_);
    control_->setTitles({"p0", "p1", "p2", "p3"});
    control_->layoutIfNeeded();
  }
  void TearDown() override {
    control_.reset();
    page_.reset();
    window_.reset();
    SegmentUITest::TearDown();
  }
  // Moves the finger so the content shows offset `x`, keeping the finger
  // down.
  void dragTo(double x) {
    if (!page_->isDragging()) {
      ASSERT_TRUE(page_->beginDrag());
    }
    page_->dragBy({page_->contentOffset().x - x, 0});
  }
  vx::Color titleColorOf(std::int64_t i) const {
    return control_->dataSource()[static_cast<std::size_t>(i)]->titleCurrentColor.value();
  }

  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<VXSegmentView> control_;
  std::shared_ptr<vx::ScrollView> page_;
  std::shared_ptr<PagingTapRecorder> recorder_;
};

TEST_F(SegmentPagingTest, HalfWayFromTheFirstPageBlendsBothSegmentsAndMovesTheUnderline) {
  control_->indicatorView()->setAnimation(VXSegmentIndicatorAnimationLinear);
  dragTo(kPage / 2);
  EXPECT_EQ(control_->selectedIndex(), 0);
  EXPECT_EQ(control_->scrollingTargetIndex(), 1);
  auto mix = titleColorOf(0).components();
  EXPECT_NEAR(mix.red, 0.5, 1e-9);
  EXPECT_NEAR(mix.green, 0, 1e-9);
  EXPECT_EQ(titleColorOf(0), titleColorOf(1));
  EXPECT_NEAR(control_->dataSource()[0]->titleLabelCurrentZoomScale, (1 + 18.0 / 15) / 2, 1e-9);
  EXPECT_NEAR(control_->dataSource()[1]->titleLabelCurrentZoomScale, (1 + 18.0 / 15) / 2, 1e-9);
  // The cells show it at once.
  EXPECT_EQ(control_->cellAtIndex(0)->titleLabel()->textColor(), titleColorOf(0));
  // Half way between x 0 and x 80.
  EXPECT_NEAR(control_->indicatorView()->frame().origin.x, 40, 1e-9);
  EXPECT_NEAR(control_->indicatorView()->frame().size.width, 60, 1e-9);

  // Letting go snaps to the next page: the selection follows, silently.
  page_->endDrag({-1, 0});
  vx::TestDriver(window_).runUntilIdle();
  EXPECT_EQ(page_->contentOffset().x, kPage);
  EXPECT_EQ(control_->selectedIndex(), 1);
  EXPECT_EQ(control_->scrollingTargetIndex(), -1);
  EXPECT_TRUE(recorder_->taps.empty());
  vx::TestDriver(window_).wait(0.5);
  EXPECT_EQ(control_->indicatorView()->frame().origin.x, 80);
}

TEST_F(SegmentPagingTest, DraggingBackFromAPageBlendsTowardsThePreviousSegment) {
  control_->selectAtIndex(2);
  page_->setContentOffset({2 * kPage, 0});
  dragTo(1.75 * kPage);
  EXPECT_EQ(control_->selectedIndex(), 2);
  EXPECT_EQ(control_->scrollingTargetIndex(), 1);
  // Left segment 1 at f = 0.75: a quarter of the way to the selected look.
  auto left = titleColorOf(1).components();
  EXPECT_NEAR(left.red, 0.25, 1e-9);
  dragTo(1.25 * kPage);
  EXPECT_NEAR(titleColorOf(1).components().red, 0.75, 1e-9) << "gains the selected look as f falls";
  page_->endDrag({1, 0});
  vx::TestDriver(window_).runUntilIdle();
  EXPECT_EQ(control_->selectedIndex(), 1);
}

TEST_F(SegmentPagingTest, SettlingBackOnTheSelectedPageKeepsTheSelection) {
  dragTo(0.3 * kPage);
  EXPECT_EQ(control_->scrollingTargetIndex(), 1);
  dragTo(0);
  page_->endDrag();
  vx::TestDriver(window_).runUntilIdle();
  EXPECT_EQ(control_->selectedIndex(), 0);
  EXPECT_EQ(control_->scrollingTargetIndex(), -1);
  EXPECT_TRUE(recorder_->taps.empty());
}

TEST_F(SegmentPagingTest, AFastFlingCatchesTheSelectionUpAtOnce) {
  control_->contentOffsetOfContentScrollViewDidChanged({2.5 * kPage, 0});
  EXPECT_EQ(control_->selectedIndex(), 2);
  EXPECT_EQ(control_->scrollingTargetIndex(), 3);
  EXPECT_TRUE(recorder_->taps.empty());

  control_->selectAtIndex(3);
  control_->contentOffsetOfContentScrollViewDidChanged({0.5 * kPage, 0});
  EXPECT_EQ(control_->selectedIndex(), 1) << "from 3 back to 0.5 pages: b + 1";
  EXPECT_EQ(control_->scrollingTargetIndex(), 0);
}

TEST_F(SegmentPagingTest, OffsetsSetByCodeOrBouncingChangeNothing) {
  auto indicator = control_->indicatorView()->frame();
  page_->setContentOffset({kPage * 2, 0});
  page_->setContentOffset({kPage * 1.5, 0}, true);
  EXPECT_EQ(control_->lastContentViewContentOffset().x, kPage * 1.5) << "only remembered";
  vx::TestDriver(window_).runUntilIdle();
  EXPECT_EQ(control_->selectedIndex(), 0);
  EXPECT_EQ(control_->scrollingTargetIndex(), -1);
  EXPECT_EQ(control_->indicatorView()->frame(), indicator);

  page_->setContentOffset({0, 0});
  dragTo(-40);  // bounce before the first page
  EXPECT_LT(page_->contentOffset().x, 0);
  EXPECT_EQ(control_->selectedIndex(), 0);
  EXPECT_EQ(control_->scrollingTargetIndex(), -1);
  EXPECT_EQ(control_->indicatorView()->frame(), indicator);
  page_->endDrag();
  vx::TestDriver(window_).runUntilIdle();
}

TEST_F(SegmentPagingTest, ThePageViewFollowsTheSelectionAtEveryLayout) {
  control_->selectAtIndex(2);
  control_->setNeedsLayout();
  control_->layoutIfNeeded();
  EXPECT_EQ(page_->contentOffset().x, 2 * kPage);
  EXPECT_EQ(control_->selectedIndex(), 2);
  EXPECT_TRUE(page_->scrollsToTop() == false);
}

TEST_F(SegmentPagingTest, ASelectionElsewhereResetsTheSegmentADragWasHeadingFor) {
  dragTo(0.6 * kPage);
  ASSERT_EQ(control_->scrollingTargetIndex(), 1);
  ASSERT_NE(titleColorOf(1), vx::Color::black());
  page_->endDrag();
  control_->selectAtIndex(3);
  EXPECT_EQ(control_->scrollingTargetIndex(), -1);
  const auto& target = *control_->dataSource()[1];
  EXPECT_FALSE(target.selected);
  EXPECT_EQ(titleColorOf(1), vx::Color::black());
  EXPECT_EQ(target.titleLabelCurrentZoomScale, 1);
  EXPECT_TRUE(control_->dataSource()[3]->selected);
  EXPECT_FALSE(control_->dataSource()[0]->selected);
}

// What the screens do: a tap jumps the page container without animation;
// a person's swipe of the pages moves the selection and the underline.
struct PageJumper : VXSegmentViewDelegate {
  std::weak_ptr<vx::ScrollView> page;
  std::vector<std::int64_t> taps;
  void segmentedControl(VXSegmentView&, std::int64_t index) override {
    taps.push_back(index);
    if (auto p = page.lock()) p->setContentOffset({p->bounds().width() * static_cast<double>(index), 0});
  }
};

TEST_F(SegmentPagingTest, TapsJumpThePagesAndSwipesOfThePagesMoveTheSelection) {
  auto jumper = std::make_shared<PageJumper>();
  jumper->page = page_;
  control_->setDelegate(jumper);
  vx::TestDriver driver(window_);

  auto tapped = driver.tap("p2");
  ASSERT_TRUE(tapped.ok()) << tapped.error().localizedDescription();
  EXPECT_EQ(control_->selectedIndex(), 2);
  EXPECT_EQ(page_->contentOffset().x, 2 * kPage);
  EXPECT_THAT(jumper->taps, ::testing::ElementsAre(2));
  driver.wait(0.5);

  // A flick of the pages to the left (the driver's swipes go to gesture
  // recognizers; a scroll view is dragged as a person's finger drags it).
  ASSERT_TRUE(page_->simulateDrag({250, 150}, {50, 150}, {-1, 0}));
  driver.wait(0.5);
  EXPECT_EQ(page_->contentOffset().x, 3 * kPage);
  EXPECT_EQ(control_->selectedIndex(), 3);
  EXPECT_EQ(control_->indicatorView()->frame().origin.x, control_->getTargetCellFrame(3).origin.x);
  EXPECT_EQ(control_->cellAtIndex(3)->titleLabel()->textColor(), vx::Color::red());
  EXPECT_EQ(control_->cellAtIndex(2)->titleLabel()->textColor(), vx::Color::black());

  ASSERT_TRUE(page_->simulateDrag({50, 150}, {250, 150}, {1, 0}));
  driver.wait(0.5);
  EXPECT_EQ(control_->selectedIndex(), 2);
  EXPECT_THAT(jumper->taps, ::testing::ElementsAre(2)) << "page follows are not taps";
}

struct BlendCase {
  const char* name;
  bool zoom, zoomGradient, stroke, colourGradient, backgroundGradient;
  double ratio;
  // Expected of the left and the right model.
  double leftZoom, rightZoom;
  double leftStroke, rightStroke;
  double leftRed, rightRed;
  double leftBackgroundBlue, rightBackgroundBlue;
};

TEST(SegmentBlend, TwoNeighboursBlendByPositionAsTheSettingsAllow) {
  // Zoom 2 (selected 30 over 15), stroke -4, red over black, blue selected
  // background over clear.
  const BlendCase cases[] = {
      {"all on at the left page", true, true, true, true, true, 0, 2, 1, -4, 0, 1, 0, 1, 0},
      {"all on a quarter", true, true, true, true, true, 0.25, 1.75, 1.25, -3, -1, 0.75, 0.25, 0.75, 0.25},
      {"all on half way", true, true, true, true, true, 0.5, 1.5, 1.5, -2, -2, 0.5, 0.5, 0.5, 0.5},
      {"zoom gradient off keeps the zoom", true, false, false, true, false, 0.5, 9, 9, 9, 9, 0.5, 0.5, 9, 9},
      {"colour gradient off keeps the colour", false, true, true, false, false, 0.5, 9, 9, -2, -2, 9, 9, 9, 9},
  };
  for (const auto& c : cases) {
    auto control = VXSegmentView::create({0, 0, 320, 44});
    control->setTitleSelectedFont(vx::Font::systemFont(30));
    control->setTitleLabelZoomEnabled(c.zoom);
    control->setTitleLabelZoomScrollGradientEnabled(c.zoomGradient);
    control->setTitleLabelStrokeWidthEnabled(c.stroke);
    control->setTitleLabelSelectedStrokeWidth(-4);
    control->setTitleColorGradientEnabled(c.colourGradient);
    control->setItemWidthZoomScrollGradientEnabled(c.backgroundGradient);
    control->setCellBackgroundSelectedColor(vx::Color::blue());
    control->setTitles({"a", "b"});
    VXSegmentCellModel left = *control->dataSource()[0];
    VXSegmentCellModel right = *control->dataSource()[1];
    // Sentinels show what a disabled blend leaves alone.
    left.titleLabelCurrentZoomScale = right.titleLabelCurrentZoomScale = 9;
    left.titleLabelCurrentStrokeWidth = right.titleLabelCurrentStrokeWidth = 9;
    left.titleCurrentColor = right.titleCurrentColor = vx::Color::rgba(9, 9, 9);
    left.cellBackgroundSelectedColor = right.cellBackgroundUnselectedColor = vx::Color::rgba(0, 0, 9);
    control->refreshLeftCellModel(left, right, c.ratio);
    EXPECT_NEAR(left.titleLabelCurrentZoomScale, c.leftZoom, 1e-9) << c.name;
    EXPECT_NEAR(right.titleLabelCurrentZoomScale, c.rightZoom, 1e-9) << c.name;
    EXPECT_NEAR(left.titleLabelCurrentStrokeWidth, c.leftStroke, 1e-9) << c.name;
    EXPECT_NEAR(right.titleLabelCurrentStrokeWidth, c.rightStroke, 1e-9) << c.name;
    EXPECT_NEAR(left.titleCurrentColor->components().red, c.leftRed, 1e-9) << c.name;
    EXPECT_NEAR(right.titleCurrentColor->components().red, c.rightRed, 1e-9) << c.name;
    // Segment 0 is selected (its shown slot is the selected one), segment 1
    // is not (its shown slot is the unselected one).
    EXPECT_NEAR(left.cellBackgroundSelectedColor->components().blue, c.leftBackgroundBlue, 1e-9) << c.name;
    EXPECT_NEAR(right.cellBackgroundUnselectedColor->components().blue, c.rightBackgroundBlue, 1e-9) << c.name;
    if (c.backgroundGradient) {
      EXPECT_EQ(left.cellBackgroundUnselectedColor, vx::Color::clear()) << c.name;
      EXPECT_EQ(right.cellBackgroundSelectedColor, vx::Color::blue()) << c.name;
    }
  }
}

struct ProgressCase {
  const char* name;
  double pages;  // offset in pages
  bool moves;    // the underline moves
  double x;      // expected x of the underline (linear travel)
  double width;
};

TEST_F(SegmentPagingTest, DragStepProgressTable) {
  const ProgressCase cases[] = {
      {"first page exactly", 0, true, 0, 60},
      {"a quarter into the first gap", 0.25, true, 20, 60},
      {"between the second and third", 1.5, true, 120, 60},
      {"just before the last page", 2.9, true, 232, 60},
      {"on the last page: no right neighbour", 3, false, 0, 0},
      {"beyond the last page", 3.2, false, 0, 0},
      {"before the first page", -0.1, false, 0, 0},
      {"no number", std::numeric_limits<double>::quiet_NaN(), false, 0, 0},
      {"far beyond any page", 1e300, false, 0, 0},
  };
  control_->indicatorView()->setAnimation(VXSegmentIndicatorAnimationLinear);
  for (const auto& c : cases) {
    control_->indicatorView()->setFrame({-999, 41, 1, 3});
    control_->contentOffsetForIndicatorViewDidChange({c.pages * kPage, 0});
    auto f = control_->indicatorView()->frame();
    if (c.moves) {
      EXPECT_NEAR(f.origin.x, c.x, 1e-6) << c.name;
      EXPECT_NEAR(f.size.width, c.width, 1e-6) << c.name;
    } else {
      EXPECT_EQ(f.origin.x, -999) << c.name;
    }
  }
}

TEST(SegmentPagingCounts, NoSegmentsOrOneSegmentNeverMoveAnything) {
  for (int count : {0, 1}) {
    auto control = VXSegmentView::create({0, 0, kPage, 44});
    auto page = std::make_shared<vx::ScrollView>(vx::Rect{0, 0, kPage, 300});
    page->setContentSize({kPage * 2, 300});
    control->setContentScrollView(page);
    if (count == 1) control->setTitles({"only"});
    else control->reloadData();
    auto before = control->indicatorView()->frame();
    for (double pages : {0.0, 0.5, 1.0, 1.5}) {
      control->contentOffsetOfContentScrollViewDidChanged({pages * kPage, 0});
      control->contentOffsetForIndicatorViewDidChange({pages * kPage, 0});
    }
    EXPECT_EQ(control->indicatorView()->frame(), before) << count;
    EXPECT_EQ(control->selectedIndex(), count == 1 ? 0 : -1) << count;
    EXPECT_EQ(control->scrollingTargetIndex(), -1) << count;
  }
}

TEST_F(SegmentPagingTest, OffsetsThatAreNoPlaceLeaveTheSelectionAlone) {
  for (double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
                   -1e300}) {
    control_->contentOffsetOfContentScrollViewDidChanged({x, 0});
    EXPECT_EQ(control_->selectedIndex(), 0) << x;
    EXPECT_EQ(control_->scrollingTargetIndex(), -1) << x;
  }
}

TEST(SegmentPagingCounts, APageViewWithoutWidthIsIgnored) {
  auto control = VXSegmentView::create({0, 0, kPage, 44});
  auto page = std::make_shared<vx::ScrollView>();
  control->setContentScrollView(page);
  control->setTitles({"a", "b"});
  control->contentOffsetOfContentScrollViewDidChanged({10, 0});
  EXPECT_EQ(control->selectedIndex(), 0);
}

TEST(SegmentPagingLifetime, ReplacingOrDestroyingTheControlStopsFollowing) {
  auto page = std::make_shared<vx::ScrollView>(vx::Rect{0, 0, kPage, 300});
  page->setContentSize({kPage * 3, 300});
  auto other = std::make_shared<vx::ScrollView>(vx::Rect{0, 0, kPage, 300});
  other->setContentSize({kPage * 3, 300});
  auto control = VXSegmentView::create({0, 0, kPage, 44});
  control->setTitles({"a", "b", "c"});
  control->setContentScrollView(page);
  control->setContentScrollView(other);
  ASSERT_TRUE(page->beginDrag());
  page->dragBy({-kPage * 1.5, 0});
  EXPECT_EQ(control->scrollingTargetIndex(), -1) << "the old page view is no longer followed";
  page->endDrag();
  ASSERT_TRUE(other->beginDrag());
  other->dragBy({-kPage * 0.5, 0});
  EXPECT_EQ(control->scrollingTargetIndex(), 1);
  other->endDrag();
  control.reset();
  ASSERT_TRUE(other->beginDrag());
  other->dragBy({-10, 0});  // no listener left to reach a destroyed control
  other->endDrag();
}

}  // namespace segment_paging_test
