#include <gtest/gtest.h>

#include <functional>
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
#include "vx/ui/TextField.h"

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
      // Offsets set by code are no drag: the hiding third counts.
      {"moved back from the header without a finger", h, h * 0.4, h},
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

// An overlay that notes what its screen tells it.
class RecordingReady : public VXSearchReadyViewController {
 public:
  std::vector<std::string> heard;
  void viewControllerWillAppearWithAnimation(bool animated) override {
    heard.push_back(animated ? "willAppear animated" : "willAppear");
    VXSearchReadyViewController::viewControllerWillAppearWithAnimation(animated);
  }
  void viewControllerWillDisappearWithAnimation(bool animated) override {
    heard.push_back(animated ? "willDisappear animated" : "willDisappear");
    VXSearchReadyViewController::viewControllerWillDisappearWithAnimation(animated);
  }
  void viewControllerDidAppear() override { heard.push_back("didAppear"); }
  void viewControllerDidDisappear() override { heard.push_back("didDisappear"); }
};

TEST_F(SearchOverlayTest, OverlayHearsEachComingAndGoingOnce) {
  auto ready = std::make_shared<RecordingReady>();
  screen_->setSearchReadyController(ready);
  vx::TestDriver driver(window_);
  auto field = screen_->searchBar()->searchTextField();
  using Heard = std::vector<std::string>;
  struct Step {
    const char* name;
    std::function<void()> act;
    Heard heard;
  } steps[] = {
      {"start with an empty field", [&] { ASSERT_TRUE(driver.tap(field).ok()); },
       {"willAppear animated", "didAppear"}},
      {"type the first character", [&] { ASSERT_TRUE(driver.typeText(field, "B").ok()); },
       {"willDisappear", "didDisappear"}},
      {"type another", [&] { ASSERT_TRUE(driver.typeText(field, "e").ok()); }, {}},
      {"erase everything", [&] { ASSERT_TRUE(vx::Keyboard::shared().deleteBackward(2)); },
       {"willAppear", "didAppear"}},
      {"cancel while dimmed", [&] { ASSERT_TRUE(driver.tap("search_cancel").ok()); },
       {"willDisappear animated", "didDisappear"}},
      {"start with text already there",
       [&] {
         screen_->searchBar()->setText("Bed");
         ASSERT_TRUE(driver.tap(field).ok());
       },
       {}},
      {"cancel while searching", [&] { ASSERT_TRUE(driver.tap("search_cancel").ok()); }, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ready->heard.clear();
    step.act();
    drain();
    EXPECT_EQ(ready->heard, step.heard);
  }
}

// A finger on the list: where the header settles when it lets go, just
// short of and just past the third that decides (a third of the header
// while hiding it, two thirds while revealing it).
TEST_F(SearchOverlayTest, HeaderSettlesWhereAFingerLeavesIt) {
  screen_->items.assign(40, "Room");
  screen_->tableView()->reloadData();
  window_->layoutIfNeeded();
  vx::TestDriver driver(window_);
  auto& table = *screen_->tableView();
  const double h = screen_->searchContainerHeight();
  ASSERT_GT(h, 12);
  struct Case {
    const char* name;
    double from;     // where the list rests when the finger goes down
    double to;       // where the finger leaves it
    double settled;  // where the header snaps to
  } cases[] = {
      {"hiding, just short of a third", 0, h / 3 - 2, 0},
      {"hiding, just past a third", 0, h / 3 + 2, h},
      {"hiding, past two thirds", 0, h * 2 / 3 + 2, h},
      {"revealing, just past two thirds", h, h * 2 / 3 + 2, h},
      {"revealing, just short of two thirds", h, h * 2 / 3 - 2, 0},
      {"revealing, past a third only", h, h / 3 + 2, 0},
      {"hiding past the header: left where it is", 0, h + 30, h + 30},
  };
  auto dragList = [&](double by) {
    // From a row, not the bar: drags that start on the bar stay with it.
    auto row = driver.findByText("Room");
    ASSERT_TRUE(row);
    ASSERT_TRUE(driver.drag(row, {0, -by}).ok());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table.setContentOffset({0, 0});
    if (c.from > 0) dragList(c.from);
    ASSERT_DOUBLE_EQ(table.contentOffset().y, c.from) << "a drag to the header's end stays there";
    dragList(c.to - c.from);
    EXPECT_NEAR(table.contentOffset().y, c.settled, 0.5);
    EXPECT_EQ(screen_->dragDirection(), 0) << "reset after every drag";
  }

  // While the bar is being typed into, the list rests where it is let go.
  table.setContentOffset({0, 0});
  ASSERT_TRUE(driver.typeText(screen_->searchBar()->searchTextField(), "Room").ok());
  ASSERT_TRUE(screen_->searchBar()->isFirstResponder());
  dragList(h / 2);
  EXPECT_NEAR(table.contentOffset().y, h / 2, 0.5);
}

// A screen that hears the keyboard hooks.
class KeyboardHookScreen : public RoomsScreen {
 public:
  struct Heard {
    std::string hook;
    vx::Rect keyboardEnd;
  };
  std::vector<Heard> heard;

  void searchControllerKeyboardWillShow(const vx::Notification& notification) override {
    record("willShow", notification);
  }
  void searchControllerKeyboardDidHide(const vx::Notification& notification) override {
    record("didHide", notification);
  }

 private:
  void record(const char* hook, const vx::Notification& notification) {
    auto end = notification.userInfo.find(vx::Keyboard::kFrameEndKey);
    heard.push_back({hook, vx::Keyboard::rectFromValue(end != notification.userInfo.end() ? end->second : vx::Value())});
  }
};

TEST_F(SearchOverlayTest, KeyboardHooksHearTheKeyboardComeAndGo) {
  vx::Keyboard::shared().resetForTesting();
  auto screen = std::make_shared<KeyboardHookScreen>();
  nav_ = std::make_shared<vx::NavigationController>(screen);
  window_->setRootViewController(nav_);
  drain();
  auto other = std::make_shared<vx::TextField>(vx::Rect{0, 300, 200, 30});
  screen->view()->addSubview(other);
  const double screenHeight = vx::Screen::main()->bounds().size.height;
  const double keyboardTop = screenHeight - vx::Keyboard::kDefaultHeight;
  vx::TestDriver driver(window_);
  struct Case {
    const char* name;
    std::function<void()> focus, unfocus;
  } cases[] = {
      {"the search bar, tapped and cancelled",
       [&] { ASSERT_TRUE(driver.tap(screen->searchBar()->searchTextField()).ok()); },
       [&] { ASSERT_TRUE(driver.tap("search_cancel").ok()); }},
      {"another field of the screen",
       [&] { ASSERT_TRUE(other->becomeFirstResponder()); },
       [&] { ASSERT_TRUE(other->resignFirstResponder()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen->heard.clear();
    const double inset = screen->tableView()->contentInset().bottom;
    c.focus();
    drain();
    ASSERT_EQ(screen->heard.size(), 1u) << "will show, once";
    EXPECT_EQ(screen->heard[0].hook, "willShow");
    EXPECT_DOUBLE_EQ(screen->heard[0].keyboardEnd.minY(), keyboardTop) << "with the keyboard's final frame";
    EXPECT_DOUBLE_EQ(screen->tableView()->contentInset().bottom, inset + vx::Keyboard::kDefaultHeight);

    c.unfocus();
    drain();
    ASSERT_EQ(screen->heard.size(), 2u) << "did hide, once";
    EXPECT_EQ(screen->heard[1].hook, "didHide");
    EXPECT_DOUBLE_EQ(screen->heard[1].keyboardEnd.minY(), screenHeight) << "below the screen";
    EXPECT_DOUBLE_EQ(screen->tableView()->contentInset().bottom, inset);
  }
}

}  // namespace search_overlay_test
