#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "HoverTestSupport.h"

namespace hover_container_test {

using hover_test::HoverFixture;
using hover_test::kHeaderHeight;
using hover_test::kHoverHeight;
using hover_test::kPageHeight;
using hover_test::kPageWidth;
using hover_test::RoomPage;
using Log = std::vector<std::string>;

class HoverPageContainerTest : public HoverFixture {};

TEST_F(HoverPageContainerTest, LoadShowsFirstRoomWithHeaderAndHoverInsideIt) {
  show({"Living room", "Kitchen", "Bedroom"});
  EXPECT_EQ(container->numOfItems(), 3u);
  EXPECT_EQ(container->currentIndex(), 0);
  EXPECT_EQ(pager().contentSize(), (vx::Size{kPageWidth * 3, kPageHeight}));
  ASSERT_TRUE(current());
  EXPECT_EQ(container->showingItems().size(), 1u);
  EXPECT_EQ(home->take(), (Log{"willDisplay 0", "current 0"}));
  // The holders sit in the page's own header and hover areas.
  EXPECT_EQ(container->headerViewContainer()->superview(), current()->itemHeaderContainer().get());
  EXPECT_EQ(container->hoverViewContainer()->superview(), current()->itemHoverContainer().get());
  EXPECT_EQ(container->headerViewContainer()->frame(), (vx::Rect{0, 0, kPageWidth, kHeaderHeight}));
  EXPECT_EQ(header->center(), (vx::Point{kPageWidth / 2, kHeaderHeight / 2}));
  EXPECT_TRUE(driver.isShowing("Welcome home"));
  EXPECT_TRUE(driver.isShowing("Room tabs"));
  EXPECT_TRUE(driver.isShowing("Living room"));
  EXPECT_FALSE(driver.isShowing("Kitchen"));
  // The page is a child of the owner; only the current page scrolls to top.
  EXPECT_EQ(current()->parent(), home.get());
  EXPECT_TRUE(current()->itemScrollView()->scrollsToTop());
  EXPECT_FALSE(pager().scrollsToTop());
  EXPECT_TRUE(pager().isPagingEnabled());
  EXPECT_FALSE(pager().bounces());
  EXPECT_EQ(hover_test::HoverFixture::onScreen(*hover).origin.y, kHeaderHeight);
}

// Scrolling the list carries the header away; the hover bar then sticks to
// the top of the page.
TEST_F(HoverPageContainerTest, HoverBarSticksOnceTheHeaderHasScrolledAway) {
  show({"Living room", "Kitchen"});
  struct Case {
    double scrolledTo;
    double headerY;
    double hoverY;
  };
  for (const auto& c : {Case{50, -50, 150}, Case{200, -200, 0}, Case{600, -600, 0}, Case{120, -120, 80}}) {
    SCOPED_TRACE(c.scrolledTo);
    scrollList(c.scrolledTo - current()->itemScrollView()->contentOffset().y);
    EXPECT_DOUBLE_EQ(current()->itemScrollView()->contentOffset().y, c.scrolledTo);
    EXPECT_DOUBLE_EQ(onScreen(*header).origin.y, c.headerY);
    EXPECT_DOUBLE_EQ(onScreen(*hover).origin.y, c.hoverY);
    EXPECT_TRUE(driver.isShowing("Room tabs"));
  }
}

// While a sideways swipe is under way the header and the hover bar are
// lifted into the container at the same place on screen; when the swipe
// ends they are in the new page, which took the old page's offset.
TEST_F(HoverPageContainerTest, SwipeLiftsHeaderAndHoverAndPutsThemIntoTheNewPage) {
  show({"Living room", "Kitchen", "Bedroom"});
  scrollList(80);
  home->take();
  const vx::Rect headerBefore = onScreen(*header);
  const vx::Rect hoverBefore = onScreen(*hover);
  ASSERT_TRUE(pager().beginDrag());
  EXPECT_EQ(container->headerViewContainer()->superview(), container.get());
  EXPECT_EQ(container->hoverViewContainer()->superview(), container.get());
  EXPECT_DOUBLE_EQ(container->currentItemScrollViewContentOffsetY(), 80);
  pager().dragBy({-150, 0});
  // Both pages are live; the header and the bar stay put while they slide.
  EXPECT_EQ(container->showingItems().size(), 2u);
  EXPECT_EQ(onScreen(*header), headerBefore);
  EXPECT_EQ(onScreen(*hover), hoverBefore);
  ASSERT_TRUE(page(1));
  EXPECT_DOUBLE_EQ(page(1)->itemScrollView()->contentOffset().y, 80);
  EXPECT_TRUE(driver.isShowing("Kitchen"));
  pager().endDrag({-1, 0});
  driver.runUntilIdle();
  EXPECT_EQ(container->currentIndex(), 1);
  EXPECT_EQ(current(), page(1));
  EXPECT_EQ(container->showingItems().size(), 1u);
  EXPECT_EQ(container->headerViewContainer()->superview(), current()->itemHeaderContainer().get());
  EXPECT_EQ(container->hoverViewContainer()->superview(), current()->itemHoverContainer().get());
  EXPECT_EQ(onScreen(*header), headerBefore);
  EXPECT_EQ(onScreen(*hover), hoverBefore);
  EXPECT_EQ(home->take(), (Log{"willDisplay 1", "current 1"}));
  EXPECT_TRUE(current()->itemScrollView()->scrollsToTop());
  EXPECT_FALSE(driver.isShowing("Living room"));
}

// How a newly shown page's list offset follows the page that was current
// (hover position 200).
TEST_F(HoverPageContainerTest, NewPageOffsetFollowsThePreviousPage) {
  struct Case {
    const char* name;
    double previous;     // the current page's offset when paging starts
    double ownOffset;    // the recycled page's own offset before it shows
    double expected;
  };
  const Case cases[] = {
      {"header partly shown: same offset", 120, 700, 120},
      {"header fully shown", 0, 500, 0},
      {"header gone, page further down keeps its own", 300, 700, 700},
      {"header gone, page above the bar is raised", 300, 40, kHeaderHeight},
      {"exactly at the bar", kHeaderHeight, 10, kHeaderHeight},
      {"within a millionth of the bar", kHeaderHeight - 1e-7, 600, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show({"A", "B"});
    // Give the second page an offset of its own: show it, scroll it, come
    // back, so that it waits in the pool with that offset.
    swipePages(1);
    current()->itemScrollView()->setContentOffset({0, c.ownOffset});
    swipePages(-1);
    ASSERT_EQ(container->currentIndex(), 0);
    current()->itemScrollView()->setContentOffset({0, c.previous});
    swipePages(1);
    ASSERT_EQ(container->currentIndex(), 1);
    EXPECT_NEAR(current()->itemScrollView()->contentOffset().y, c.expected, 1e-6);
    EXPECT_EQ(current()->itemScrollView()->contentOffset().x, 0);
  }
}

TEST_F(HoverPageContainerTest, WithoutHoverPositionTheNewPageTakesTheOffsetAsItIs) {
  show({"A", "B"});
  home->setHoverPosition = false;
  container->reloadData();
  EXPECT_EQ(container->hoverViewPositionYOnCurrentItemScrollView(), -1);
  scrollList(900);
  swipePages(1);
  EXPECT_DOUBLE_EQ(current()->itemScrollView()->contentOffset().y, 900);
}

TEST_F(HoverPageContainerTest, PageLeftPulledDownSpringsBackInHalfASecond) {
  show({"A", "B"});
  vx::Animation::setImmediate(false);
  // Held pulled down while the swipe starts (as during a refresh).
  current()->itemScrollView()->setContentOffset({0, -60});
  ASSERT_TRUE(pager().beginDrag());
  pager().dragBy({-kPageWidth / 2, 0});
  auto next = page(1);
  ASSERT_TRUE(next);
  // Took -60 and is springing back to 0 over 0.5 s.
  bool springing = false;
  for (const auto& info : vx::Animation::running()) {
    for (const auto& change : info.changes) {
      if (change.target.lock().get() == next->itemScrollView().get() && info.duration == 0.5) springing = true;
    }
  }
  EXPECT_TRUE(springing);
  EXPECT_EQ(next->itemScrollView()->contentOffset().y, 0);
  pager().endDrag({-1, 0});
  driver.wait(0.6);
  EXPECT_EQ(container->currentIndex(), 1);
}

TEST_F(HoverPageContainerTest, ItemsAreRecycledByIdentifier) {
  show({"A", "B", "C", "D", "E"});
  for (int i = 0; i < 4; ++i) swipePages(1);
  for (int i = 0; i < 4; ++i) swipePages(-1);
  // At most two pages live at once, the rest handed back from the pool.
  EXPECT_LE(RoomPage::created, 2);
  EXPECT_EQ(container->currentIndex(), 0);
  std::size_t pooled = 0;
  for (const auto& [id, pool] : container->reuseItems()) pooled += pool.size();
  EXPECT_EQ(pooled + container->showingItems().size(), static_cast<std::size_t>(RoomPage::created));
  // Pooled pages are out of the view hierarchy but stay children.
  for (const auto& item : container->reuseItems().at(hover_test::kRoomIdentifier)) {
    auto room = std::dynamic_pointer_cast<RoomPage>(item);
    EXPECT_EQ(room->view()->superview(), nullptr);
    EXPECT_EQ(room->parent(), home.get());
    EXPECT_EQ(VXHoverPageContainerView::tabsPagingContainerForItem(item), container);
    EXPECT_EQ(VXHoverPageContainerView::itemIdentifier(item), hover_test::kRoomIdentifier);
    // Set up once when made; handed out again unchanged.
    EXPECT_EQ(room->headerUpdates, 1);
    EXPECT_EQ(room->hoverUpdates, 1);
  }
}

TEST_F(HoverPageContainerTest, RegisterAndDequeueIgnoreEmptyOrUnknownIdentifiers) {
  show({"A"});
  container->registerClass([] { return VXPagingItem(std::make_shared<RoomPage>()); }, "");
  container->registerClass(VXHoverPageContainerView::ItemFactory{}, "nothing");
  container->registerClass(static_cast<const vx::ClassInfo*>(nullptr), "nothing");
  EXPECT_EQ(container->dequeueReusableItemWithReuseIdentifier(""), nullptr);
  EXPECT_EQ(container->dequeueReusableItemWithReuseIdentifier("nothing"), nullptr);
  EXPECT_EQ(container->dequeueReusableItemWithReuseIdentifier("unknown"), nullptr);
  // A class registered by its class information.
  container->registerClass(&vx::ScrollView::staticClass(), "plain");
  auto plain = container->dequeueReusableItemWithReuseIdentifier("plain");
  ASSERT_TRUE(plain);
  EXPECT_EQ(VXHoverPageContainerView::itemMainView(plain), plain);
  EXPECT_EQ(VXHoverPageContainerView::itemScrollView(plain), plain);
  EXPECT_EQ(std::dynamic_pointer_cast<vx::View>(plain)->frame().size, (vx::Size{kPageWidth, kPageHeight}));
}

TEST_F(HoverPageContainerTest, ItemKindsResolveTheirParts) {
  auto plainView = std::make_shared<vx::View>();
  auto scroll = std::make_shared<vx::ScrollView>();
  auto controller = std::make_shared<vx::ViewController>();
  auto object = std::make_shared<vx::Object>();
  EXPECT_EQ(VXHoverPageContainerView::itemMainView(plainView), plainView);
  EXPECT_EQ(VXHoverPageContainerView::itemScrollView(plainView), nullptr);
  EXPECT_EQ(VXHoverPageContainerView::itemScrollView(scroll), scroll);
  EXPECT_EQ(VXHoverPageContainerView::itemMainView(controller), controller->view());
  EXPECT_EQ(VXHoverPageContainerView::itemScrollView(controller), nullptr);
  EXPECT_EQ(VXHoverPageContainerView::itemMainView(object), nullptr);
  EXPECT_EQ(VXHoverPageContainerView::itemHeaderContainer(controller), nullptr);
  EXPECT_EQ(VXHoverPageContainerView::itemHoverContainer(nullptr), nullptr);
  EXPECT_EQ(VXHoverPageContainerView::itemIdentifier(nullptr), "");
}

// Pages that are plain views without header or hover areas page fine; the
// holders stay where they are.
TEST_F(HoverPageContainerTest, PlainViewItemsPageWithoutHeaderAreas) {
  struct Plain : VXPagingContainerDataSource {
    std::uint64_t numOfitemForPagingContainer(VXHoverPageContainerView&) override { return 3; }
    VXPagingItem itemForPagingContainer(VXHoverPageContainerView& c, std::uint64_t) override {
      return c.dequeueReusableItemWithReuseIdentifier("plain");
    }
  };
  auto source = std::make_shared<Plain>();
  auto view = VXHoverPageContainerView::initWithFrame({0, 0, kPageWidth, kPageHeight}, nullptr);
  view->registerClass(&vx::View::staticClass(), "plain");
  view->setDatasource(source);
  view->setHeaderView(std::make_shared<vx::View>(vx::Rect{0, 0, kPageWidth, 100}));
  view->reloadData();
  EXPECT_EQ(view->currentIndex(), 0);
  view->jumpToItemWithIndex(2, false);
  EXPECT_EQ(view->currentIndex(), 2);
  EXPECT_EQ(view->headerViewContainer()->superview(), nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<vx::View>(view->currentItem())->frame().origin.x, kPageWidth * 2);
}

TEST_F(HoverPageContainerTest, JumpIgnoresTheCurrentPageAndOutOfRangeIndices) {
  show({"A", "B", "C"});
  home->take();
  for (std::int64_t index : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{3}, std::int64_t{99}}) {
    SCOPED_TRACE(index);
    container->jumpToItemWithIndex(index, false);
    EXPECT_EQ(container->currentIndex(), 0);
    EXPECT_EQ(pager().contentOffset().x, 0);
  }
  EXPECT_TRUE(home->take().empty());
  container->jumpToItemWithIndex(2, false);
  EXPECT_EQ(container->currentIndex(), 2);
  EXPECT_EQ(home->take(), (Log{"willDisplay 2", "current 2"}));
  container->jumpToItemWithIndex(1, true);
  // Animated: settled when the scroll animation ends.
  EXPECT_EQ(container->currentIndex(), 2);
  driver.runUntilIdle();
  EXPECT_EQ(container->currentIndex(), 1);
  EXPECT_TRUE(driver.isShowing("B"));
  EXPECT_EQ(container->headerViewContainer()->superview(), current()->itemHeaderContainer().get());
}

TEST_F(HoverPageContainerTest, ReloadWithPageShowsThatPageOrTheFirst) {
  struct Case {
    std::uint64_t asked;
    std::int64_t shown;
  };
  for (const auto& c : {Case{2, 2}, Case{3, 0}, Case{100, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.asked);
    show({"A", "B", "C"});
    scrollList(60);
    container->reloadDataWithPageAtIndex(c.asked);
    EXPECT_EQ(container->currentIndex(), c.shown);
    EXPECT_EQ(pager().contentOffset(), (vx::Point{kPageWidth * static_cast<double>(c.shown), 0}));
    // The new page took the offset of the page that was current.
    EXPECT_DOUBLE_EQ(current()->itemScrollView()->contentOffset().y, 60);
    EXPECT_EQ(container->showingItems().size(), 1u);
  }
}

TEST_F(HoverPageContainerTest, ReloadResetsStateAndRecountsOnlyWithDataSource) {
  show({"A", "B"});
  swipePages(1);
  home->rooms.push_back("C");
  container->reloadData();
  EXPECT_EQ(container->numOfItems(), 3u);
  EXPECT_EQ(pager().contentSize().width, kPageWidth * 3);
  // Reset to -1, set again on will-display by the owner.
  EXPECT_EQ(container->hoverViewPositionYOnCurrentItemScrollView(), kHeaderHeight);
  EXPECT_EQ(container->currentIndex(), 1);

  // Without a data source the state and the shown pages stay.
  auto shown = container->showingItems();
  container->setDatasource(nullptr);
  container->reloadData();
  EXPECT_EQ(container->numOfItems(), 3u);
  EXPECT_EQ(container->showingItems(), shown);
  EXPECT_EQ(container->itemAtIndex(0), nullptr);
}

TEST_F(HoverPageContainerTest, RefreshTellsShownPagesAgainWithoutRecycling) {
  show({"A", "B"});
  auto before = current();
  home->take();
  container->refreshData();
  EXPECT_EQ(home->take(), Log{"willDisplay 0"});
  EXPECT_EQ(current(), before);
}

TEST_F(HoverPageContainerTest, ZeroPagesStillSettleOnIndexZeroWithoutItem) {
  show({});
  EXPECT_EQ(pager().contentSize().width, 0);
  EXPECT_EQ(container->currentIndex(), 0);
  EXPECT_EQ(container->currentItem(), nullptr);
  EXPECT_EQ(home->take(), Log{"current 0 (none)"});
}

TEST_F(HoverPageContainerTest, MissingItemLeavesThePageEmpty) {
  show({"A", "", "C"});
  swipePages(1);
  EXPECT_EQ(container->currentIndex(), 1);
  EXPECT_EQ(container->currentItem(), nullptr);
  EXPECT_EQ(home->take().back(), "current 1 (none)");
  swipePages(1);
  EXPECT_EQ(container->currentIndex(), 2);
  EXPECT_EQ(container->headerViewContainer()->superview(), current()->itemHeaderContainer().get());
}

// A scroll cut off between two pages leaves the index and the lifted
// header until a later scroll ends on a page.
TEST_F(HoverPageContainerTest, OffsetBetweenPagesLeavesHeaderLiftedUntilAPageIsReached) {
  show({"A", "B", "C"});
  home->take();
  ASSERT_TRUE(pager().beginDrag());
  pager().dragBy({-100, 0});
  container->layoutItems();
  EXPECT_EQ(container->currentIndex(), 0);
  EXPECT_EQ(container->headerViewContainer()->superview(), container.get());
  pager().endDrag();
  driver.runUntilIdle();
  EXPECT_EQ(container->headerViewContainer()->superview(), current()->itemHeaderContainer().get());
}

TEST_F(HoverPageContainerTest, NewHeaderReachesShownAndPooledItemsNewHoverOnlyShownOnes) {
  show({"A", "B", "C"});
  swipePages(1);  // page 0 goes to the pool
  auto shownPage = current();
  auto pooled = std::dynamic_pointer_cast<RoomPage>(container->reuseItems().at(hover_test::kRoomIdentifier).front());
  ASSERT_TRUE(pooled);
  const int shownHeader = shownPage->headerUpdates, pooledHeader = pooled->headerUpdates;
  const int shownHover = shownPage->hoverUpdates, pooledHover = pooled->hoverUpdates;
  auto newHeader = std::make_shared<vx::View>(vx::Rect{0, 0, kPageWidth, 120});
  container->setHeaderView(newHeader);
  EXPECT_EQ(header->superview(), nullptr) << "the old header leaves";
  EXPECT_EQ(shownPage->headerUpdates, shownHeader + 1);
  EXPECT_EQ(pooled->headerUpdates, pooledHeader + 1);
  EXPECT_EQ(container->headerViewContainer()->frame().size, (vx::Size{kPageWidth, 120}));
  auto newHover = std::make_shared<vx::View>(vx::Rect{0, 0, kPageWidth, 30});
  container->setHoverView(newHover);
  EXPECT_EQ(hover->superview(), nullptr);
  EXPECT_EQ(shownPage->hoverUpdates, shownHover + 1);
  EXPECT_EQ(pooled->hoverUpdates, pooledHover);
  EXPECT_EQ(newHover->superview(), container->hoverViewContainer()->contentView().get());
  EXPECT_EQ(container->hoverViewContainer()->contentView()->frame().size, (vx::Size{kPageWidth, 30}));
}

TEST_F(HoverPageContainerTest, ResizingRelaysThePagesOut) {
  show({"A", "B"});
  container->setFrame({0, 0, 300, 400});
  EXPECT_EQ(pager().frame(), (vx::Rect{0, 0, 300, 400}));
  EXPECT_EQ(pager().contentSize(), (vx::Size{600, 400}));
}

TEST_F(HoverPageContainerTest, ReleasingTheContainerDetachesThePagerDelegate) {
  show({"A", "B"});
  auto pagerView = container->scrollView();
  home->view()->subviews().back()->removeFromSuperview();
  container.reset();
  EXPECT_EQ(pagerView->delegate(), nullptr);
  EXPECT_TRUE(pagerView->subviews().empty());
  // Scrolling what is left calls nobody.
  pagerView->setContentOffset({10, 0});
}

// The owner may move the pages from inside its own notifications.
TEST_F(HoverPageContainerTest, OwnerJumpingFromInsideANotificationSettlesConsistently) {
  struct JumpBack : hover_test::HomeScreen {
    void currentItemDidChange(VXHoverPageContainerView& c, const VXPagingItem& item, std::uint64_t index) override {
      HomeScreen::currentItemDidChange(c, item, index);
      // The last room is not ready yet: back to the first.
      if (index == rooms.size() - 1) c.jumpToItemWithIndex(0, false);
    }
  };
  show({"A", "B", "C"});
  auto jumper = std::make_shared<JumpBack>();
  jumper->rooms = home->rooms;
  container->setDatasource(jumper);
  container->setDelegate(jumper);
  container->jumpToItemWithIndex(2, false);
  driver.runUntilIdle();
  EXPECT_EQ(container->currentIndex(), 0);
  EXPECT_EQ(pager().contentOffset().x, 0);
  ASSERT_TRUE(current());
  EXPECT_EQ(current()->room(), "A");
  EXPECT_EQ(container->showingItems().size(), 1u);
  EXPECT_EQ(container->headerViewContainer()->superview(), current()->itemHeaderContainer().get());
  EXPECT_EQ(jumper->take(), (Log{"willDisplay 2", "current 2", "willDisplay 0", "current 0"}));
}

// Over random sequences of list scrolls, swipes, jumps and reloads: at
// rest the header and hover bar live in the current page, at most two pages
// are live, few pages are ever made, and a page switch never moves the
// hover bar on screen (continuity of the shared bar).
TEST_F(HoverPageContainerTest, RandomScrollsAndSwitchesKeepHeaderAndHoverContinuous) {
  std::mt19937 random(77);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> rooms;
    const int count = 2 + static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i) rooms.push_back("Room " + std::to_string(i));
    show(rooms);
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(step);
      const double hoverBefore = onScreen(*hover).origin.y;
      const double headerBefore = onScreen(*header).origin.y;
      const std::int64_t before = container->currentIndex();
      bool switched = false;
      switch (random() % 5) {
        case 0:
        case 1:
          scrollList(static_cast<double>(random() % 700) - 300);
          break;
        case 2: {
          const double direction = random() % 2 ? 1 : -1;
          ASSERT_TRUE(pager().beginDrag());
          pager().dragBy({-direction * 60, 0});
          // Mid-swipe the shared views stay put.
          EXPECT_DOUBLE_EQ(onScreen(*hover).origin.y, hoverBefore);
          EXPECT_DOUBLE_EQ(onScreen(*header).origin.y, headerBefore);
          EXPECT_LE(container->showingItems().size(), 2u);
          pager().dragBy({-direction * 60, 0});
          pager().endDrag({-direction, 0});
          driver.runUntilIdle();
          switched = true;
          break;
        }
        case 3:
          container->jumpToItemWithIndex(static_cast<std::int64_t>(random() % count), random() % 2 == 0);
          driver.runUntilIdle();
          switched = true;
          break;
        default:
          container->reloadDataWithPageAtIndex(random() % (count + 1));
          driver.runUntilIdle();
          switched = true;
          break;
      }
      ASSERT_GE(container->currentIndex(), 0);
      EXPECT_EQ(pager().contentOffset().x, kPageWidth * static_cast<double>(container->currentIndex()));
      ASSERT_TRUE(current());
      EXPECT_EQ(container->showingItems().size(), 1u);
      EXPECT_EQ(container->headerViewContainer()->superview(), current()->itemHeaderContainer().get());
      EXPECT_EQ(container->hoverViewContainer()->superview(), current()->itemHoverContainer().get());
      EXPECT_TRUE(container->noScrollContainers().empty());
      EXPECT_EQ(current()->room(), rooms[static_cast<std::size_t>(container->currentIndex())]);
      EXPECT_TRUE(driver.isShowing("Room tabs"));
      EXPECT_LE(RoomPage::created, 2);
      for (const auto& [index, item] : container->showingItems()) {
        EXPECT_EQ(VXHoverPageContainerView::itemScrollView(item)->scrollsToTop(),
                  static_cast<std::int64_t>(index) == container->currentIndex());
      }
      if (switched && container->currentIndex() != before) {
        EXPECT_NEAR(onScreen(*hover).origin.y, hoverBefore, 1e-6);
        if (hoverBefore > 0) {
          EXPECT_NEAR(onScreen(*header).origin.y, headerBefore, 1e-6);
        }
      }
      const double hoverY = onScreen(*hover).origin.y;
      EXPECT_GE(hoverY, 0);
      EXPECT_LE(hoverY, kHeaderHeight);
    }
  }
}

}  // namespace hover_container_test
