#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchTestSupport.h"
#include "UIKitFixture.h"
#include "VXUIKit/VXSearchAppearance.h"
#include "VXUIKit/VXSearchReadyViewController.h"
#include "VXUIKit/VXSearchViewController.h"
#include "vx/ui/Button.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/TestDriver.h"

namespace search_overlay_test {

// Rooms filtered by the search text, one cell per visible room.
class RoomsScreen : public search_test_support::FilteringSearchScreen {
 public:
  RoomsScreen() : FilteringSearchScreen({"Kitchen", "Bedroom", "Bathroom"}) {}
  int rightButtonInitials = 0;

  void searchControllerRightButtonInitial() override { ++rightButtonInitials; }
};

class SearchOverlayTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    VXSearchAppearance::resetForTesting();
    screen_ = std::make_shared<RoomsScreen>();
    window_ = makeWindow();
    nav_ = std::make_shared<vx::NavigationController>(screen_);
    window_->setRootViewController(nav_);
    drain();
  }
  void TearDown() override {
    nav_.reset();
    window_.reset();
    VXSearchAppearance::resetForTesting();
    UIKitTest::TearDown();
  }
  double overlayAlpha() const { return screen_->searchReadyController()->view()->alpha(); }
  std::shared_ptr<RoomsScreen> screen_;
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<vx::NavigationController> nav_;
};

TEST_F(SearchOverlayTest, OverlayDimsTheListUntilTextIsTypedAndCancelRestores) {
  vx::TestDriver driver(window_);
  EXPECT_TRUE(screen_->vx_naviPopGestureShouldBegin());
  ASSERT_TRUE(driver.tap(screen_->searchBar()->searchTextField()).ok());
  drain();
  EXPECT_EQ(screen_->searchStatus(), 1u);
  EXPECT_DOUBLE_EQ(overlayAlpha(), 0.8) << "dimmed while the field is empty";
  EXPECT_FALSE(screen_->vx_naviPopGestureShouldBegin()) << "no swipe back while searching";
  ASSERT_TRUE(driver.findById("search_cancel")) << "the cancel button carries the appearance's identifier";
  EXPECT_EQ(screen_->rightButtonInitials, 1);

  ASSERT_TRUE(driver.typeText(screen_->searchBar()->searchTextField(), "room").ok());
  drain();
  EXPECT_EQ(screen_->searchStatus(), 2u);
  EXPECT_DOUBLE_EQ(overlayAlpha(), 0) << "typing lifts the overlay at once";
  EXPECT_TRUE(driver.isShowing("Bedroom"));
  EXPECT_TRUE(driver.isShowing("Bathroom"));
  EXPECT_FALSE(driver.isShowing("Kitchen"));

  // Erasing the text dims the list again.
  screen_->searchBar()->setText("");
  screen_->searchBarTextDidChange(*screen_->searchBar(), "");
  EXPECT_EQ(screen_->searchStatus(), 1u);
  EXPECT_DOUBLE_EQ(overlayAlpha(), 0.8);

  ASSERT_TRUE(driver.tap("search_cancel").ok());
  drain();
  EXPECT_EQ(screen_->searchStatus(), 0u);
  EXPECT_DOUBLE_EQ(overlayAlpha(), 0);
  EXPECT_TRUE(driver.isShowing("Kitchen"));
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  EXPECT_TRUE(screen_->vx_naviPopGestureShouldBegin());
}

TEST_F(SearchOverlayTest, StartingWithTextSearchesWithoutTheOverlay) {
  vx::TestDriver driver(window_);
  screen_->searchBar()->setText("Bed");
  ASSERT_TRUE(driver.tap(screen_->searchBar()->searchTextField()).ok());
  drain();
  EXPECT_EQ(screen_->searchStatus(), 2u);
  EXPECT_DOUBLE_EQ(overlayAlpha(), 0);
  EXPECT_FALSE(screen_->vx_naviPopGestureShouldBegin());
}

TEST_F(SearchOverlayTest, TappingTheOverlayEndsTheSearch) {
  vx::TestDriver driver(window_);
  ASSERT_TRUE(driver.tap(screen_->searchBar()->searchTextField()).ok());
  drain();
  ASSERT_EQ(screen_->searchStatus(), 1u);
  auto ready = std::dynamic_pointer_cast<VXSearchReadyViewController>(screen_->searchReadyController());
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->searchController(), screen_);
  ASSERT_TRUE(driver.tap(ready->view()).ok());
  drain();
  EXPECT_EQ(screen_->searchStatus(), 0u);
  EXPECT_TRUE(screen_->searchBar()->text().empty());
  EXPECT_DOUBLE_EQ(overlayAlpha(), 0);
}

TEST_F(SearchOverlayTest, ReplacingTheOverlayMovesTheScreenToTheNewOne) {
  auto old = std::dynamic_pointer_cast<VXSearchReadyViewController>(screen_->searchReadyController());
  auto fresh = std::make_shared<VXSearchReadyViewController>();
  screen_->setSearchReadyController(fresh);
  EXPECT_FALSE(old->searchController());
  EXPECT_EQ(fresh->searchController(), screen_);
}

TEST_F(SearchOverlayTest, KeyboardGrowsTheBottomInsetAndGivesItBack) {
  vx::Screen::main()->setSize({375, 800});
  const double before = screen_->tableView()->contentInset().bottom;
  vx::Notification shown;
  shown.name = vx::Keyboard::kDidShowNotification;
  shown.userInfo[vx::Keyboard::kFrameEndKey] = vx::Keyboard::valueFromRect({0, 500, 375, 300});
  vx::NotificationCenter::defaultCenter().post(shown);
  EXPECT_DOUBLE_EQ(screen_->tableView()->contentInset().bottom, before + 300);
  vx::NotificationCenter::defaultCenter().post(shown);
  EXPECT_DOUBLE_EQ(screen_->tableView()->contentInset().bottom, before + 300) << "counted once";
  vx::Notification hidden;
  hidden.name = vx::Keyboard::kWillHideNotification;
  vx::NotificationCenter::defaultCenter().post(hidden);
  EXPECT_DOUBLE_EQ(screen_->tableView()->contentInset().bottom, before);
  EXPECT_EQ(screen_->keyboardInset(), 0);
}

TEST_F(SearchOverlayTest, HeaderSnapsOpenOrShutAfterADrag) {
  screen_->items.assign(40, "Room");
  screen_->tableView()->reloadData();
  window_->layoutIfNeeded();
  auto& table = *screen_->tableView();
  const double h = screen_->searchContainerHeight();
  ASSERT_GT(h, 0);
  struct Case {
    const char* name;
    double from, to;  // offsets the drag passes through
    double expected;
  } cases[] = {
      {"hiding past a third", 0, h * 0.55, h},
      {"hiding less than a third", 0, h * 0.25, 0},
      {"back from the header, past a third", h, h * 0.4, h},
      {"past the header, left alone", 0, h + 40, h + 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table.setContentOffset({0, c.from});
    screen_->scrollViewDidScroll(table);
    // The end of a drag that leaves no deceleration behind.
    table.setContentOffset({0, c.to});
    screen_->scrollViewDidScroll(table);
    screen_->scrollViewDidEndDragging(table, false);
    EXPECT_NEAR(table.contentOffset().y, c.expected, 0.5);
    EXPECT_EQ(screen_->dragDirection(), 0) << "reset after every drag";
  }
}

}  // namespace search_overlay_test
