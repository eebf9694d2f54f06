#include <gtest/gtest.h>

#include "HoverTestSupport.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/UIClasses.h"

namespace paging_pan_test {

using hover_test::HoverFixture;
using hover_test::kPageWidth;

// A person's swipes on the hover page container, through the test driver's
// touches.
class PagingPanTest : public HoverFixture {
 protected:
  void SetUp() override {
    HoverFixture::SetUp();
    ASSERT_TRUE(vx::registerUIClasses().ok());
  }
};

TEST_F(PagingPanTest, SwipingSidewaysPagesAndTheSharedBarsFollow) {
  show({"Living room", "Kitchen", "Bedroom"});
  scrollList(120);
  const vx::Rect hoverBefore = onScreen(*hover);
  ASSERT_TRUE(driver.swipe(container, vx::SwipeDirection::left).ok());
  driver.runUntilIdle();
  EXPECT_EQ(container->currentIndex(), 1);
  EXPECT_TRUE(driver.isShowing("Kitchen"));
  EXPECT_FALSE(driver.isShowing("Living room"));
  EXPECT_EQ(container->hoverViewContainer()->superview(), current()->itemHoverContainer().get());
  EXPECT_EQ(onScreen(*hover), hoverBefore);
  EXPECT_DOUBLE_EQ(current()->itemScrollView()->contentOffset().y, 120);
  ASSERT_TRUE(driver.swipe(container, vx::SwipeDirection::left).ok());
  ASSERT_TRUE(driver.swipe(container, vx::SwipeDirection::left).ok());
  driver.runUntilIdle();
  EXPECT_EQ(container->currentIndex(), 2) << "no page past the last";
  ASSERT_TRUE(driver.swipe(container, vx::SwipeDirection::right).ok());
  driver.runUntilIdle();
  EXPECT_EQ(container->currentIndex(), 1);
  EXPECT_TRUE(driver.isShowing("Kitchen"));
}

TEST_F(PagingPanTest, VerticalSwipesAndSwipesOnAnInterceptStripDoNotPage) {
  show({"Living room", "Kitchen"});
  ASSERT_TRUE(driver.swipe(container, vx::SwipeDirection::up).ok());
  driver.runUntilIdle();
  EXPECT_EQ(container->currentIndex(), 0);
  EXPECT_EQ(pager().contentOffset().x, 0);

  auto strip = VXHoverPageItemScrollView::initWithFrame({0, 300, kPageWidth, 60}, current());
  current()->itemScrollView()->addSubview(strip);
  driver.runUntilIdle();
  const vx::Rect stripOnScreen = onScreen(*strip);
  const vx::Point start{stripOnScreen.midX() + 100, stripOnScreen.midY()};
  ASSERT_TRUE(driver.swipe(start, {start.x - 200, start.y}).ok());
  driver.runUntilIdle();
  EXPECT_EQ(container->currentIndex(), 0);
  // Scrolling the pager off lets nobody page.
  pager().setScrollEnabled(false);
  ASSERT_TRUE(driver.swipe(container, vx::SwipeDirection::left).ok());
  driver.runUntilIdle();
  EXPECT_EQ(container->currentIndex(), 0);
}

// Inside a navigation stack the edge swipe goes back; the pages stay put.
TEST_F(PagingPanTest, NavigationEdgeSwipeWinsOverPaging) {
  show({"Living room", "Kitchen"});
  auto first = std::make_shared<vx::ViewController>();
  first->setTitle("Rooms");
  auto navigation = std::make_shared<vx::NavigationController>(first);
  window->setRootViewController(navigation);
  driver.runUntilIdle();
  navigation->pushViewController(home, false);
  driver.runUntilIdle();
  container->setSuperVC(home);
  ASSERT_TRUE(VXPagingPanDriver::screenEdgePanGestureRecognizer(*home));
  ASSERT_TRUE(driver.swipeBack().ok());
  driver.runUntilIdle();
  EXPECT_EQ(navigation->topViewController(), first);
  EXPECT_EQ(pager().contentOffset().x, 0);
  EXPECT_EQ(container->currentIndex(), 0);
  EXPECT_FALSE(VXPagingPanDriver::dealScreenEdgePanGestureRecognizer(*container->panGestureRecognizer(),
                                                                     vx::ViewController()));
}

}  // namespace paging_pan_test
