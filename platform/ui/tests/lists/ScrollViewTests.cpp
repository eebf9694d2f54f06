#include <gtest/gtest.h>

#include "ListsTestSupport.h"
#include "vx/ui/ScrollView.h"

namespace vx {
namespace {

using testing::ListsTest;
using testing::ScrollRecorder;

class ScrollViewTest : public ListsTest {
 protected:
  // A 300 x 500 pager over three pages, not in a window (no safe area).
  std::shared_ptr<ScrollView> makePager() {
    auto sv = std::make_shared<ScrollView>(Rect{0, 0, 300, 500});
    sv->setContentSize({900, 500});
    sv->setPagingEnabled(true);
    sv->setDelegate(recorder_);
    return sv;
  }
  std::shared_ptr<ScrollRecorder> recorder_ = std::make_shared<ScrollRecorder>();
};

TEST_F(ScrollViewTest, PagedDragCallsTheDelegateInThePhonesOrderAndSnapsToThePage) {
  auto sv = makePager();
  ASSERT_TRUE(sv->simulateDrag({250, 250}, {50, 250}));
  EXPECT_TRUE(sv->isDecelerating());
  EXPECT_FALSE(sv->isDragging());
  EXPECT_EQ(sv->contentOffset(), (Point{300, 0}));  // the animation's model value
  drain();
  EXPECT_FALSE(sv->isDecelerating());
  std::vector<std::string> expected{"willBeginDragging", "scroll", "scroll", "scroll", "scroll",
                                    "willEndDragging {300, 0}", "didEndDragging decelerate",
                                    "willBeginDecelerating", "scroll", "didEndDecelerating {300, 0}"};
  EXPECT_EQ(recorder_->log, expected);
}

TEST_F(ScrollViewTest, PagingTargets) {
  struct Case {
    const char* name;
    double startPage;
    double fingerDx;
    double fingerVelocity;
    double expectedOffset;
  };
  const Case cases[] = {
      {"short drag falls back", 0, -100, 0, 0},
      {"past half a page goes on", 0, -160, 0, 300},
      {"short flick goes on", 0, -40, -1.5, 300},
      {"flick back", 1, 40, 1.5, 0},
      {"one page per swipe", 0, -450, -5, 300},
      {"no page beyond the content", 2, -200, -3, 600},
      {"no page before the first", 0, 200, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sv = makePager();
    sv->setContentOffset({c.startPage * 300, 0});
    sv->simulateDrag({150, 250}, {150 + c.fingerDx, 250}, {c.fingerVelocity, 0});
    drain();
    EXPECT_DOUBLE_EQ(sv->contentOffset().x, c.expectedOffset);
    EXPECT_EQ(sv->contentOffset().y, 0);  // content as tall as the view: no vertical scrolling
  }
}

TEST_F(ScrollViewTest, DelegateMayMoveTheTargetOffset) {
  auto sv = std::make_shared<ScrollView>(Rect{0, 0, 300, 500});
  sv->setContentSize({300, 2000});
  sv->setDelegate(recorder_);
  recorder_->redirectTarget = Point{0, 120};
  sv->scrollBy({0, 300}, {0, -2});
  drain();
  EXPECT_EQ(sv->contentOffset(), (Point{0, 120}));
}

TEST_F(ScrollViewTest, DragWithoutVelocityStopsWhereItIsWithoutDecelerating) {
  auto sv = std::make_shared<ScrollView>(Rect{0, 0, 300, 500});
  sv->setContentSize({300, 2000});
  sv->setDelegate(recorder_);
  recorder_->recordScrolls = false;
  sv->scrollBy({0, 200});
  EXPECT_EQ(sv->contentOffset(), (Point{0, 200}));
  EXPECT_EQ(recorder_->log,
            (std::vector<std::string>{"willBeginDragging", "willEndDragging {0, 200}", "didEndDragging"}));
}

TEST_F(ScrollViewTest, OverscrollRubberBandsAndBouncesBack) {
  auto sv = std::make_shared<ScrollView>(Rect{0, 0, 300, 500});
  sv->setContentSize({300, 2000});
  ASSERT_TRUE(sv->beginDrag());
  sv->dragBy({0, 100});  // finger down: pulls past the top
  EXPECT_EQ(sv->contentOffset().y, -50);
  sv->endDrag();
  EXPECT_TRUE(sv->isDecelerating());
  drain();
  EXPECT_EQ(sv->contentOffset().y, 0);

  sv->setBounces(false);
  sv->beginDrag();
  sv->dragBy({0, 100});
  EXPECT_EQ(sv->contentOffset().y, 0);
  sv->endDrag();
  EXPECT_FALSE(sv->isDecelerating());
}

TEST_F(ScrollViewTest, ScrollingDisabledRefusesDrags) {
  auto sv = makePager();
  sv->setScrollEnabled(false);
  EXPECT_FALSE(sv->simulateDrag({250, 250}, {50, 250}));
  EXPECT_TRUE(recorder_->log.empty());
  EXPECT_EQ(sv->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, AnimatedOffsetEndsOnTheClock) {
  Animation::setImmediate(false);
  auto sv = makePager();
  recorder_->recordScrolls = false;
  sv->setContentOffset({600, 0}, true);
  EXPECT_EQ(sv->contentOffset(), (Point{600, 0}));
  advance(ScrollView::kScrollAnimationDuration - 0.01);
  EXPECT_TRUE(recorder_->log.empty());
  advance(0.02);
  EXPECT_EQ(recorder_->log, (std::vector<std::string>{"didEndScrollingAnimation {600, 0}"}));

  // The same offset again animates nothing.
  sv->setContentOffset({600, 0}, true);
  advance(1);
  EXPECT_EQ(recorder_->log.size(), 1u);
}

TEST_F(ScrollViewTest, AdjustedInsetAddsTheSafeAreaUnlessTurnedOff) {
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  auto sv = std::make_shared<ScrollView>(window->bounds());
  window->addSubview(sv);
  sv->setContentSize({375, 2000});
  sv->setContentInset({10, 0, 5, 0});
  EXPECT_EQ(sv->adjustedContentInset(), (EdgeInsets{54, 0, 39, 0}));
  EXPECT_EQ(sv->contentOffset(), (Point{0, -54}));  // resting at the top, it follows the edge
  EXPECT_EQ(sv->minimumContentOffset(), (Point{0, -54}));
  EXPECT_EQ(sv->maximumContentOffset(), (Point{0, 2000 + 39 - 812}));
  sv->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::never);
  EXPECT_EQ(sv->adjustedContentInset(), (EdgeInsets{10, 0, 5, 0}));
  EXPECT_EQ(sv->contentOffset(), (Point{0, -10}));
  sv->setContentOffset({0, 300});  // scrolled away: stays put
  sv->setContentInset({20, 0, 5, 0});
  EXPECT_EQ(sv->contentOffset(), (Point{0, 300}));
  sv->setContentInset({10, 0, 5, 0});
  sv->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::scrollableAxes);
  sv->setContentSize({375, 100});  // not scrollable: nothing added
  EXPECT_EQ(sv->adjustedContentInset(), (EdgeInsets{10, 0, 5, 0}));
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesTheLeastDistance) {
  auto sv = std::make_shared<ScrollView>(Rect{0, 0, 300, 500});
  sv->setContentSize({300, 2000});
  sv->scrollRectToVisible({0, 600, 300, 100}, false);
  EXPECT_EQ(sv->contentOffset().y, 200);  // bottom edge brought up
  sv->scrollRectToVisible({0, 250, 300, 100}, false);
  EXPECT_EQ(sv->contentOffset().y, 200);  // already visible
  sv->scrollRectToVisible({0, 50, 300, 100}, false);
  EXPECT_EQ(sv->contentOffset().y, 50);  // top edge brought down
  sv->scrollRectToVisible({0, 1990, 300, 100}, false);
  EXPECT_EQ(sv->contentOffset().y, 1500);  // never past the end
}

TEST_F(ScrollViewTest, ScrollToTopAsksTheDelegate) {
  class Refuser : public ScrollViewDelegate {
   public:
    bool allow = false;
    bool scrollViewShouldScrollToTop(ScrollView&) override { return allow; }
  };
  auto refuser = std::make_shared<Refuser>();
  auto sv = std::make_shared<ScrollView>(Rect{0, 0, 300, 500});
  sv->setContentSize({300, 2000});
  sv->setContentOffset({0, 700});
  sv->setDelegate(refuser);
  EXPECT_FALSE(sv->scrollToTop());
  EXPECT_EQ(sv->contentOffset().y, 700);
  refuser->allow = true;
  EXPECT_TRUE(sv->scrollToTop());
  EXPECT_EQ(sv->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, DelegateIsWeak) {
  auto sv = makePager();
  recorder_.reset();
  EXPECT_EQ(sv->delegate(), nullptr);
  EXPECT_TRUE(sv->simulateDrag({250, 250}, {50, 250}));  // no one to tell, no crash
  drain();
}

}  // namespace
}  // namespace vx
