#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "VXPageView/VXPageView.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Label.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/Window.h"

namespace page_view_test {

constexpr double kWidth = 320;
constexpr double kHeight = 480;

// One page: a label naming it, so the driver can read which page shows.
class PageController : public vx::ViewController {
 public:
  explicit PageController(std::size_t index) : index_(index) {}
  void viewDidLoad() override {
    auto label = std::make_shared<vx::Label>();
    label->setText("Page " + std::to_string(index_));
    label->setAccessibilityIdentifier("page." + std::to_string(index_));
    label->setFrame({10, 10, 200, 30});
    view()->addSubview(label);
  }
  std::size_t index() const { return index_; }

 private:
  std::size_t index_;
};

// The screen: container controller, data source and delegate at once, as
// paged screens usually are. Records what the page view tells it.
class PagesScreen : public vx::ViewController, public VXPageViewDataSource, public VXPageViewDelegate {
 public:
  explicit PagesScreen(std::size_t count) : count(count) {}

  std::size_t numberOfViewControllersInPageView(VXPageView&) override { return count; }
  std::shared_ptr<vx::ViewController> viewControllerForItemAtIndex(VXPageView&, std::size_t index) override {
    ++asked[index];
    if (missing.count(index)) return nullptr;
    return std::make_shared<PageController>(index);
  }
  std::optional<bool> removeViewControllerWhenNotDisplayInPageView(VXPageView&) override { return removeWhenHidden; }

  void contentScrollViewDidScroll(VXPageView&, vx::ScrollView&) override { ++scrolls; }
  void willDisplayViewController(VXPageView&, vx::ViewController& c, std::size_t i) override {
    log.push_back("willDisplay " + std::to_string(i));
    EXPECT_EQ(static_cast<PageController&>(c).index(), i);
  }
  void willCacheViewController(VXPageView&, vx::ViewController&, std::size_t i) override {
    log.push_back("willCache " + std::to_string(i));
  }
  void didDisplayViewControllerAnimation(VXPageView&, vx::ViewController&, std::size_t i, bool animation) override {
    log.push_back("didDisplay " + std::to_string(i) + (animation ? " animated" : " still"));
  }
  void didDisplayViewController(VXPageView&, vx::ViewController&, std::size_t i) override {
    log.push_back("didDisplay " + std::to_string(i));
  }
  void contentScrollViewDidEndScroll(VXPageView&, vx::ScrollView&) override { log.push_back("endScroll"); }

  std::vector<std::string> take() {
    auto out = log;
    log.clear();
    return out;
  }

  std::size_t count;
  std::optional<bool> removeWhenHidden;
  std::set<std::size_t> missing;
  std::map<std::size_t, int> asked;
  int scrolls = 0;
  std::vector<std::string> log;
};

class PageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(std::make_shared<vx::ManualClock>());
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::RunLoop::main().resetForTesting();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }

  // A shown window whose root is the screen, holding a page view that fills
  // a 320 x 480 area; data source and delegate assigned.
  void show(std::size_t count) {
    screen = std::make_shared<PagesScreen>(count);
    window = std::make_shared<vx::Window>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    pageView = std::make_shared<VXPageView>(vx::Rect{0, 0, kWidth, kHeight});
    screen->view()->addSubview(pageView);
    pageView->setDataSource(screen);
    pageView->setDelegate(screen);
    driver.runUntilIdle();
  }

  // Page indices whose controllers are children of the screen now.
  std::vector<std::size_t> attached() const {
    std::vector<std::size_t> out;
    for (const auto& child : screen->children()) {
      if (auto page = std::dynamic_pointer_cast<PageController>(child)) out.push_back(page->index());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::size_t> filledSlots() const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < pageView->containViews().size(); ++i) {
      if (!pageView->containViews()[i]->isEmpty()) out.push_back(i);
    }
    return out;
  }
  vx::ScrollView& scroll() { return *pageView->contentScrollView(); }
  // A person's drag of the pages by `dx` points (positive: towards later
  // pages), released without a flick, then the scroll left to settle.
  void dragPages(double dx) {
    ASSERT_TRUE(scroll().scrollBy({dx, 0}));
    driver.runUntilIdle();
  }

  std::shared_ptr<PagesScreen> screen;
  std::shared_ptr<vx::Window> window;
  std::shared_ptr<VXPageView> pageView;
  vx::TestDriver driver;
};

using Indices = std::vector<std::size_t>;
using Log = std::vector<std::string>;

TEST_F(PageViewTest, SetUpShowsFirstPageOnlyAndReportsItStill) {
  show(4);
  EXPECT_EQ(pageView->childControllerCount(), 4u);
  EXPECT_EQ(pageView->countArray(), (Indices{0, 1, 2, 3}));
  EXPECT_EQ(pageView->containViews().size(), 4u);
  EXPECT_EQ(attached(), Indices{0});
  EXPECT_EQ(screen->take(), (Log{"willDisplay 0", "didDisplay 0 still", "didDisplay 0"}));
  EXPECT_EQ(pageView->currentIndex(), 0u);
  ASSERT_TRUE(pageView->currentViewController());
  EXPECT_EQ(pageView->memoryCache().countLimit(), 4u);
  // The views are in place and the slots have the page's size.
  EXPECT_EQ(scroll().contentSize(), (vx::Size{kWidth * 4, kHeight}));
  EXPECT_EQ(pageView->containViews()[2]->frame(), (vx::Rect{kWidth * 2, 0, kWidth, kHeight}));
  EXPECT_TRUE(scroll().isPagingEnabled());
  EXPECT_FALSE(scroll().bounces());
  EXPECT_FALSE(scroll().scrollsToTop());
  EXPECT_EQ(scroll().contentInsetAdjustmentBehavior(), vx::ContentInsetAdjustmentBehavior::never);
  EXPECT_TRUE(driver.isShowing("Page 0"));
  EXPECT_FALSE(driver.isShowing("Page 1"));
}

TEST_F(PageViewTest, SetUpWaitsForBothAndRunsOnce) {
  screen = std::make_shared<PagesScreen>(3);
  pageView = std::make_shared<VXPageView>(vx::Rect{0, 0, kWidth, kHeight});
  pageView->setDataSource(screen);
  pageView->reloadData();
  EXPECT_TRUE(pageView->containViews().empty());
  EXPECT_EQ(pageView->containView()->superview(), nullptr);
  pageView->setDelegate(screen);
  EXPECT_EQ(pageView->containViews().size(), 3u);
  // Assigning again, or reloading before the set-up, does not stack a
  // second set of slots.
  pageView->setDataSource(screen);
  pageView->setDelegate(screen);
  EXPECT_EQ(pageView->containViews().size(), 3u);
  EXPECT_EQ(pageView->contentStackView()->arrangedSubviews().size(), 3u);
  EXPECT_EQ(screen->asked[0], 1);
}

// While a swipe is between two pages both are children; once it rests on
// a page the neighbour only touches the visible area and is detached.
TEST_F(PageViewTest, SwipeAttachesBothPagesUntilItRestsThenCachesTheOldOne) {
  show(3);
  screen->take();
  ASSERT_TRUE(scroll().beginDrag());
  scroll().dragBy({-100, 0});
  EXPECT_EQ(attached(), (Indices{0, 1}));
  EXPECT_EQ(filledSlots(), (Indices{0, 1}));
  EXPECT_TRUE(driver.isShowing("Page 0"));
  EXPECT_TRUE(driver.isShowing("Page 1"));
  scroll().dragBy({-100, 0});
  scroll().endDrag();
  // Decelerating to the next page (the offset is there at once while
  // animations run immediately): reported when the deceleration ends.
  EXPECT_EQ(screen->take(), (Log{"willDisplay 1", "willCache 0"}));
  driver.runUntilIdle();
  EXPECT_EQ(scroll().contentOffset().x, kWidth);
  EXPECT_EQ(attached(), Indices{1});
  EXPECT_EQ(screen->take(), (Log{"didDisplay 1 animated", "didDisplay 1", "endScroll"}));
  EXPECT_EQ(pageView->currentIndex(), 1u);
  EXPECT_TRUE(driver.isShowing("Page 1"));
  EXPECT_FALSE(driver.isShowing("Page 0"));
  EXPECT_GT(screen->scrolls, 0);
}

TEST_F(PageViewTest, ComingBackReusesTheCachedControllerWithoutAskingAgain) {
  show(3);
  auto first = pageView->currentViewController();
  dragPages(kWidth);
  screen->take();
  dragPages(-kWidth);
  // Page 1 is cached for the first time; page 0 comes from the cache.
  EXPECT_EQ(screen->take(),
            (Log{"willDisplay 0", "willCache 1", "didDisplay 0 animated", "didDisplay 0", "endScroll"}));
  EXPECT_EQ(pageView->currentViewController(), first);
  dragPages(kWidth);
  // Both are cached already: nothing is cached twice.
  EXPECT_EQ(screen->take(),
            (Log{"willDisplay 1", "didDisplay 1 animated", "didDisplay 1", "endScroll"}));
  EXPECT_EQ(screen->asked, (std::map<std::size_t, int>{{0, 1}, {1, 1}}));
}

TEST_F(PageViewTest, RestingOnAPageAttachesThatPageOnly) {
  show(5);
  for (std::size_t k : {4u, 0u, 2u, 3u, 1u}) {
    SCOPED_TRACE(k);
    pageView->selectAtIndex(k, false);
    EXPECT_EQ(attached(), Indices{k});
    EXPECT_EQ(filledSlots(), Indices{k});
    EXPECT_EQ(pageView->currentIndex(), k);
    EXPECT_TRUE(driver.isShowing("Page " + std::to_string(k)));
  }
}

TEST_F(PageViewTest, KeepingControllersAttachedWhenTheDataSourceSaysSo) {
  show(4);
  screen->removeWhenHidden = false;
  pageView->selectAtIndex(2, false);
  pageView->selectAtIndex(3, false);
  pageView->selectAtIndex(0, false);
  EXPECT_EQ(attached(), (Indices{0, 2, 3}));
  EXPECT_EQ(pageView->memoryCache().count(), 0u);
  for (const auto& line : screen->take()) EXPECT_EQ(line.find("willCache"), std::string::npos) << line;
  // Until the next reload.
  pageView->reloadData();
  EXPECT_EQ(attached(), Indices{0});
}

TEST_F(PageViewTest, SelectReportsAtOnceOrWhenTheAnimationEnds) {
  show(4);
  screen->take();
  pageView->selectAtIndex(2, false);
  // The pass walks the pages in order: page 0 leaves before page 2 comes.
  EXPECT_EQ(screen->take(), (Log{"willCache 0", "willDisplay 2", "didDisplay 2 still", "didDisplay 2", "endScroll"}));
  pageView->setSelectAtIndex(3, true);
  EXPECT_EQ(screen->take(), (Log{"willCache 2", "willDisplay 3"}));
  driver.runUntilIdle();
  EXPECT_EQ(screen->take(), (Log{"didDisplay 3 animated", "didDisplay 3", "endScroll"}));
  EXPECT_EQ(pageView->currentIndex(), 3u);
}

TEST_F(PageViewTest, DragEndingOnAPageReportsAtOnceOtherwiseAfterDeceleration) {
  show(3);
  screen->take();
  ASSERT_TRUE(scroll().beginDrag());
  scroll().dragBy({-kWidth, 0});
  scroll().endDrag();
  // Released exactly on page 1 (reached in one step): no deceleration.
  EXPECT_EQ(screen->take(),
            (Log{"willCache 0", "willDisplay 1", "didDisplay 1 animated", "didDisplay 1", "endScroll"}));
  ASSERT_TRUE(scroll().beginDrag());
  scroll().dragBy({-kWidth * 0.7, 0});
  scroll().endDrag();
  EXPECT_EQ(screen->take(), (Log{"willDisplay 2", "willCache 1"}));
  driver.runUntilIdle();
  EXPECT_EQ(screen->take(), (Log{"didDisplay 2 animated", "didDisplay 2", "endScroll"}));
}

TEST_F(PageViewTest, ReloadRebuildsSlotsEmptiesTheCacheAndShowsPageZero) {
  show(3);
  pageView->selectAtIndex(2, false);
  screen->count = 5;
  screen->take();
  pageView->reloadData();
  EXPECT_EQ(pageView->containViews().size(), 5u);
  EXPECT_EQ(pageView->contentStackView()->arrangedSubviews().size(), 5u);
  EXPECT_EQ(scroll().contentOffset(), (vx::Point{0, 0}));
  EXPECT_EQ(scroll().contentSize().width, kWidth * 5);
  EXPECT_EQ(attached(), Indices{0});
  EXPECT_EQ(pageView->memoryCache().count(), 0u);
  EXPECT_EQ(screen->asked[0], 2) << "the cache was emptied";
  EXPECT_EQ(screen->take(), (Log{"willDisplay 0", "didDisplay 0 still", "didDisplay 0"}));

  screen->count = 0;
  pageView->reloadData();
  EXPECT_TRUE(pageView->containViews().empty());
  EXPECT_TRUE(attached().empty());
  EXPECT_EQ(pageView->currentViewController(), nullptr);
  EXPECT_TRUE(screen->take().empty());
  // Selecting or ending scrolls with no pages reports nothing.
  pageView->selectAtIndex(1, false);
  EXPECT_EQ(screen->take(), Log{"endScroll"});
}

TEST_F(PageViewTest, DroppedCacheEntriesAreAskedForAgain) {
  show(3);
  pageView->selectAtIndex(1, false);
  pageView->memoryCache().removeAllObjects();  // a memory warning
  screen->take();
  pageView->selectAtIndex(0, false);
  EXPECT_EQ(screen->asked[0], 2);
  // Page 1 is cached again, as for the first time.
  EXPECT_EQ(screen->take(), (Log{"willDisplay 0", "willCache 1", "didDisplay 0 still", "didDisplay 0", "endScroll"}));
}

TEST_F(PageViewTest, PageWithoutControllerStaysEmptyAndIsNotReported) {
  show(3);
  screen->missing = {1};
  screen->take();
  pageView->selectAtIndex(1, false);
  EXPECT_TRUE(attached().empty());
  EXPECT_EQ(pageView->currentIndex(), 1u);
  EXPECT_EQ(pageView->currentViewController(), nullptr);
  EXPECT_EQ(screen->take(), (Log{"willCache 0", "endScroll"}));
}

TEST_F(PageViewTest, OutOfRangeIndicesAreIgnored) {
  show(2);
  screen->take();
  // The offset of a page beyond the count: clamped by the scroll view, and
  // whatever index it gives beyond the count is ignored.
  pageView->contentScrollViewDidEndScroll(scroll(), false);
  pageView->selectAtIndex(7, false);
  EXPECT_LT(pageView->currentIndex(), 2u);
  scroll().setContentOffset({-kWidth * 2, 0});
  pageView->contentScrollViewDidEndScroll(scroll(), false);
  EXPECT_LT(pageView->currentIndex(), 2u);
}

// Neither the data source nor the delegate is a controller: the target view
// controller takes the children. Without any container the attached page
// still stays alive while it shows.
TEST_F(PageViewTest, ContainerComesFromTheTargetViewControllerOrNone) {
  struct PlainSource : VXPageViewDataSource, VXPageViewDelegate {
    std::size_t numberOfViewControllersInPageView(VXPageView&) override { return 2; }
    std::shared_ptr<vx::ViewController> viewControllerForItemAtIndex(VXPageView&, std::size_t i) override {
      return std::make_shared<PageController>(i);
    }
  };
  for (bool withTarget : {true, false}) {
    SCOPED_TRACE(withTarget);
    auto source = std::make_shared<PlainSource>();
    auto target = std::make_shared<vx::ViewController>();
    auto view = std::make_shared<VXPageView>(vx::Rect{0, 0, kWidth, kHeight});
    if (withTarget) view->setTargetViewController(target);
    view->setDataSource(source);
    view->setDelegate(source);
    view->layoutIfNeeded();
    EXPECT_EQ(view->containViewController(), withTarget ? target : nullptr);
    EXPECT_EQ(target->children().size(), withTarget ? 1u : 0u);
    auto page = view->currentViewController();
    ASSERT_TRUE(page);
    std::weak_ptr<vx::ViewController> weakPage = page;
    page.reset();
    view->selectAtIndex(1, false);
    // Page 0 was kept (attached, then cached), and page 1 is shown.
    EXPECT_FALSE(weakPage.expired());
    ASSERT_TRUE(view->containViews()[1]->viewController());
    EXPECT_EQ(view->containViews()[1]->subviews().size(), 1u);
  }
}

TEST_F(PageViewTest, ResizingKeepsTheDisplayedPage) {
  show(3);
  pageView->selectAtIndex(2, false);
  pageView->setFrame({0, 0, 200, 300});
  pageView->layoutIfNeeded();
  EXPECT_EQ(scroll().contentOffset().x, 400);
  EXPECT_EQ(pageView->containViews()[2]->frame(), (vx::Rect{400, 0, 200, 300}));
  auto pageViewOfController = pageView->currentViewController()->view();
  EXPECT_EQ(pageViewOfController->frame(), (vx::Rect{0, 0, 200, 300}));
}

TEST_F(PageViewTest, SlotDisplayingTestIgnoresEdgeContact) {
  struct Case {
    double offset;
    Indices displaying;
  };
  show(3);
  for (const auto& c : {Case{0, {0}}, Case{1, {0, 1}}, Case{kWidth - 1, {0, 1}}, Case{kWidth, {1}},
                        Case{kWidth * 1.5, {1, 2}}, Case{kWidth * 2, {2}}}) {
    SCOPED_TRACE(c.offset);
    scroll().setContentOffset({c.offset, 0});
    Indices displaying;
    for (std::size_t i = 0; i < 3; ++i) {
      if (pageView->containViews()[i]->displayingInView(*pageView->containView(), scroll())) displaying.push_back(i);
    }
    EXPECT_EQ(displaying, c.displaying);
    EXPECT_EQ(attached(), c.displaying);
  }
}

// The delegate may reload the pages while it is told one is displayed.
TEST_F(PageViewTest, ReloadFromInsideTheDisplayReport) {
  struct Reloading : PagesScreen {
    using PagesScreen::PagesScreen;
    VXPageView* pages = nullptr;
    void didDisplayViewController(VXPageView& pv, vx::ViewController& c, std::size_t i) override {
      PagesScreen::didDisplayViewController(pv, c, i);
      if (i == 2 && pages) {
        count = 2;
        pages->reloadData();
      }
    }
  };
  auto reloading = std::make_shared<Reloading>(3);
  window = std::make_shared<vx::Window>();
  window->setRootViewController(reloading);
  window->makeKeyAndVisible();
  pageView = std::make_shared<VXPageView>(vx::Rect{0, 0, kWidth, kHeight});
  reloading->view()->addSubview(pageView);
  reloading->pages = pageView.get();
  pageView->setDataSource(reloading);
  pageView->setDelegate(reloading);
  screen = reloading;
  pageView->selectAtIndex(2, false);
  driver.runUntilIdle();
  EXPECT_EQ(pageView->childControllerCount(), 2u);
  EXPECT_EQ(pageView->currentIndex(), 0u);
  EXPECT_EQ(attached(), Indices{0});
  EXPECT_TRUE(driver.isShowing("Page 0"));
}

// A person's swipes, through the driver's touches.
TEST_F(PageViewTest, SwipingWithAFingerPagesOneAtATime) {
  ASSERT_TRUE(vx::registerUIClasses().ok());
  show(3);
  screen->take();
  ASSERT_TRUE(driver.swipe(pageView, vx::SwipeDirection::left).ok());
  driver.runUntilIdle();
  EXPECT_EQ(pageView->currentIndex(), 1u);
  EXPECT_TRUE(driver.isShowing("Page 1"));
  EXPECT_EQ(screen->take(), (Log{"willDisplay 1", "willCache 0", "didDisplay 1 animated", "didDisplay 1", "endScroll"}));
  ASSERT_TRUE(driver.swipe(pageView, vx::SwipeDirection::right).ok());
  driver.runUntilIdle();
  EXPECT_EQ(pageView->currentIndex(), 0u);
  EXPECT_EQ(attached(), Indices{0});
  // Up and down is not paging.
  ASSERT_TRUE(driver.swipe(pageView, vx::SwipeDirection::up).ok());
  driver.runUntilIdle();
  EXPECT_EQ(scroll().contentOffset().x, 0);
}

// Over random sequences of drags, flicks and selections: at rest exactly
// one page (the current one) is attached and showing, never more than two
// are attached mid-drag, and no page is asked from the data source twice
// while the cache keeps every page.
TEST_F(PageViewTest, RandomPagingKeepsAttachmentInvariants) {
  std::mt19937 random(1234);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    show(2 + random() % 5);
    const std::size_t n = screen->count;
    for (int step = 0; step < 30; ++step) {
      switch (random() % 3) {
        case 0:
          pageView->selectAtIndex(random() % n, random() % 2 == 0);
          break;
        case 1: {
          ASSERT_TRUE(scroll().beginDrag());
          const double dx = (static_cast<double>(random() % 200) - 100) / 100.0 * kWidth;
          scroll().dragBy({-dx / 2, 0});
          EXPECT_LE(attached().size(), 2u);
          scroll().dragBy({-dx / 2, 0});
          EXPECT_LE(attached().size(), 2u);
          scroll().endDrag({static_cast<double>(random() % 3) - 1, 0});
          break;
        }
        default:
          dragPages((static_cast<double>(random() % 3) - 1) * kWidth);
          break;
      }
      driver.runUntilIdle();
      const double page = scroll().contentOffset().x / kWidth;
      ASSERT_EQ(page, std::floor(page));
      EXPECT_EQ(pageView->currentIndex(), static_cast<std::size_t>(page));
      EXPECT_EQ(attached(), Indices{pageView->currentIndex()});
      EXPECT_EQ(filledSlots(), Indices{pageView->currentIndex()});
      EXPECT_TRUE(driver.isShowing("Page " + std::to_string(pageView->currentIndex()), vx::TextMatch::exact));
      for (const auto& [index, times] : screen->asked) EXPECT_EQ(times, 1) << index;
    }
  }
}

}  // namespace page_view_test
