#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SearchTestSupport.h"
#include "UIKitFixture.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXSearchAppearance.h"
#include "VXUIKit/VXSearchViewController.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/TestDriver.h"

namespace search_layout_test {

// Forty devices, filtered by the search text; counts its reloads.
class DevicesScreen : public search_test_support::FilteringSearchScreen {
 public:
  DevicesScreen() : FilteringSearchScreen(std::vector<std::string>(40, "Socket")) {}
  int reloads = 0;

  int numberOfSections(vx::TableView& table) override {
    ++reloads;
    return FilteringSearchScreen::numberOfSections(table);
  }
};

// Stands in for the bar rendering: keeps the values a screen writes.
struct RecordedTopBar {
  std::vector<double> separatorWrites;
  double separatorAlpha = 1;
  std::optional<double> blurAlpha;
  std::optional<bool> enableRender;
  std::optional<vx::Color> backgroundColor;

  VXSearchTopBarAccess access() {
    VXSearchTopBarAccess a;
    a.setEnableVXNaviRender = [this](vx::ViewController&, bool on) { enableRender = on; };
    a.setTopBarSeparatorAlpha = [this](vx::ViewController&, double alpha) {
      separatorWrites.push_back(alpha);
      separatorAlpha = alpha;
    };
    a.naviPresentSeparatorAlpha = [this](vx::ViewController&) { return separatorAlpha; };
    a.setTopBarBlurAlpha = [this](vx::ViewController&, double alpha) { blurAlpha = alpha; };
    // The rendering keeps only opaque colours, so the screen must paint what
    // it reads back rather than what it was given.
    a.setTopBarBackgroundColor = [this](vx::ViewController&, std::optional<vx::Color> color) {
      backgroundColor = color ? std::optional(color->withAlphaComponent(1)) : std::nullopt;
    };
    a.topBarBackgroundColor = [this](const vx::ViewController&) { return backgroundColor; };
    return a;
  }
};

// A provider whose table answers to the provider, not to the screen.
class DelegatingProvider : public vx::Object, public VXSearchTableProviderProtocol, public vx::TableViewDelegate {
  VX_DECLARE_CLASS(DelegatingProvider, vx::Object)

 public:
  std::shared_ptr<vx::TableView> tableViewWithFrame(const vx::Rect& frame, vx::TableViewStyle style) override {
    table_ = std::make_shared<vx::TableView>(frame, style);
    table_->setDelegate(std::static_pointer_cast<DelegatingProvider>(shared_from_this()));
    return table_;
  }

 private:
  std::shared_ptr<vx::TableView> table_;
};

class SearchLayoutTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    VXSearchAppearance::resetForTesting();
    vxResetNotchScreenForTesting();
  }
  void TearDown() override {
    nav_.reset();
    window_.reset();
    VXSearchViewController::setTopBarAccess({});
    VXSearchBarAppearance::setThemeColorsProvider(nullptr);
    VXSearchAppearance::resetForTesting();
    vxResetNotchScreenForTesting();
    UIKitTest::TearDown();
  }
  // A phone without a notch: a 20-point status bar, nothing at the bottom.
  static void usePlainScreen() {
    vx::Screen::main()->setSafeAreaInsets({20, 0, 0, 0});
    vxResetNotchScreenForTesting();
  }
  std::shared_ptr<DevicesScreen> show() {
    screen_ = std::make_shared<DevicesScreen>();
    window_ = makeWindow();
    nav_ = std::make_shared<vx::NavigationController>(screen_);
    window_->setRootViewController(nav_);
    drain();
    return screen_;
  }
  bool barInHeader() const { return screen_->searchBar()->superview() == screen_->searchBarContainer().get(); }
  double overlayAlpha() const { return screen_->searchReadyController()->view()->alpha(); }
  vx::Rect onScreen(const vx::View& view) const { return view.convertRectTo(view.bounds(), nullptr); }

  std::shared_ptr<DevicesScreen> screen_;
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<vx::NavigationController> nav_;
};

TEST_F(SearchLayoutTest, HeaderHoldsTheBarWithItsBoundsInsetsOutside) {
  show();
  const auto insets = VXSearchAppearance::appearance()->searchBarBoundsInsets();
  ASSERT_EQ(insets.top, 12);
  auto& bar = *screen_->searchBar();
  ASSERT_TRUE(screen_->searchBarContainer());
  EXPECT_EQ(screen_->tableView()->tableHeaderView(), screen_->searchBarContainer());
  EXPECT_TRUE(barInHeader());
  EXPECT_DOUBLE_EQ(screen_->searchContainerHeight(), bar.frame().height() - 12);
  EXPECT_DOUBLE_EQ(bar.frame().maxY(), screen_->searchContainerHeight()) << "bar bottom at the container's";
  EXPECT_DOUBLE_EQ(bar.frame().width(), screen_->view()->bounds().width());

  // Fill view behind everything, as high as the table's offset (none while
  // idle), coloured like the bar; the table fills the rest.
  auto& fill = *screen_->statusBarFillView();
  EXPECT_EQ(screen_->view()->subviews().front().get(), &fill);
  EXPECT_EQ(fill.backgroundColor(), bar.backgroundColor());
  EXPECT_DOUBLE_EQ(fill.frame().height(), 0);
  EXPECT_EQ(screen_->tableView()->frame(), screen_->view()->bounds());
  EXPECT_EQ(screen_->tableView()->contentInsetAdjustmentBehavior(), vx::ContentInsetAdjustmentBehavior::never);
  EXPECT_DOUBLE_EQ(screen_->tableView()->contentInset().bottom, vxSafeAreaBottom());
}

// A screen that sets its table up itself, from the hook sent right after
// the table is made.
class OwnTableScreen : public VXSearchViewController {
 public:
  struct Rows : vx::TableViewDataSource {
    int numberOfRowsInSection(vx::TableView&, int) override { return 0; }
    std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView&, const vx::IndexPath&) override {
      return std::make_shared<vx::TableViewCell>();
    }
  };
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  int initials = 0;
  bool hadTable = false;

  void searchControllerTableViewInitial() override {
    ++initials;
    hadTable = tableView() != nullptr;
    if (!hadTable) return;
    tableView()->setContentInset({0, 0, 50, 0});
    tableView()->setDataSource(rows);
  }
};

TEST_F(SearchLayoutTest, TableHookRunsOnceBeforeTheScreenFillsInTheRest) {
  vx::Screen::main()->setSafeAreaInsets({44, 0, 34, 0});
  vxResetNotchScreenForTesting();
  auto own = std::make_shared<OwnTableScreen>();
  window_ = makeWindow();
  nav_ = std::make_shared<vx::NavigationController>(own);
  window_->setRootViewController(nav_);
  drain();
  EXPECT_EQ(own->initials, 1);
  EXPECT_TRUE(own->hadTable);
  EXPECT_DOUBLE_EQ(own->tableView()->contentInset().bottom, 50) << "its own inset, not the home indicator's";
  EXPECT_EQ(own->tableView()->dataSource(), own->rows) << "its own data source stays";
  EXPECT_EQ(own->tableView()->delegate().get(), static_cast<vx::ScrollViewDelegate*>(own.get()))
      << "the screen fills in the delegate it left open";

  // Without the hook's inset the last rows clear the home indicator.
  show();
  EXPECT_DOUBLE_EQ(screen_->tableView()->contentInset().bottom, 34);
}

TEST_F(SearchLayoutTest, ThemeColoursTheScreenAndFixedAnswersHold) {
  const auto dark = vx::Color::rgba(0.1, 0.1, 0.1, 1);
  const auto statusBar = vx::Color::rgba(0.2, 0.2, 0.3, 1);
  VXSearchBarAppearance::setThemeColorsProvider([=] {
    VXSearchThemeColors colors;
    colors.appBackground = dark;
    colors.statusBar = statusBar;
    colors.statusBarStyle = vx::StatusBarStyle::lightContent;
    return colors;
  });
  VXSearchAppearance::resetForTesting();
  show();
  EXPECT_EQ(screen_->view()->backgroundColor(), dark);
  EXPECT_EQ(screen_->searchBar()->backgroundColor(), statusBar);
  EXPECT_EQ(screen_->statusBarFillView()->backgroundColor(), statusBar);
  EXPECT_EQ(screen_->tableView()->backgroundColor(), dark) << "the appearance's table background";
  EXPECT_EQ(screen_->preferredStatusBarStyle(), vx::StatusBarStyle::lightContent);

  screen_->setModalPresentationStyle(vx::ModalPresentationStyle::pageSheet);
  EXPECT_EQ(screen_->modalPresentationStyle(), vx::ModalPresentationStyle::fullScreen);
  EXPECT_EQ(screen_->supportedInterfaceOrientations(), vx::kOrientationMaskPortrait);
  EXPECT_TRUE(screen_->shouldAutorotate());
  EXPECT_TRUE(screen_->vx_enableVXNaviRender());

  // No table background in the appearance: white.
  VXSearchAppearance::appearance()->setSearchTableBackgroundColor(std::nullopt);
  show();
  EXPECT_EQ(screen_->tableView()->backgroundColor(), vx::Color::white());
}

TEST_F(SearchLayoutTest, StatesThroughASearchCycle) {
  usePlainScreen();
  show();
  vx::TestDriver driver(window_);
  auto field = screen_->searchBar()->searchTextField();
  struct Expect {
    const char* step;
    std::uint64_t status;
    bool inHeader, navHidden, cancelShown;
    double overlay, topOffset;
  };
  auto check = [&](const Expect& e) {
    SCOPED_TRACE(e.step);
    EXPECT_EQ(screen_->searchStatus(), e.status);
    EXPECT_EQ(barInHeader(), e.inHeader);
    EXPECT_EQ(nav_->isNavigationBarHidden(), e.navHidden);
    EXPECT_EQ(screen_->searchBar()->showsCancelButton(), e.cancelShown);
    EXPECT_DOUBLE_EQ(overlayAlpha(), e.overlay);
    EXPECT_DOUBLE_EQ(screen_->tableTopOffset(), e.topOffset);
    EXPECT_DOUBLE_EQ(screen_->tableView()->frame().minY(), e.topOffset);
    EXPECT_DOUBLE_EQ(screen_->statusBarFillView()->frame().height(), e.topOffset);
  };
  check({"idle", 0, true, false, false, 0, 0});
  ASSERT_TRUE(driver.tap(field).ok());
  // 12 - (10 + 10) + 20: the bar's field sits just under the status bar.
  check({"started", 1, false, true, true, 0.8, 12});
  ASSERT_TRUE(driver.typeText(field, "So").ok());
  check({"typed", 2, false, true, true, 0, 12});
  ASSERT_TRUE(vx::Keyboard::shared().deleteBackward(2));
  driver.runUntilIdle();
  check({"erased", 1, false, true, true, 0.8, 12});
  ASSERT_TRUE(driver.tap("search_cancel").ok());
  check({"cancelled", 0, true, false, false, 0, 0});
  EXPECT_DOUBLE_EQ(screen_->searchBar()->frame().maxY(), screen_->searchContainerHeight());
  EXPECT_TRUE(driver.isShowing("Socket"));
}

TEST_F(SearchLayoutTest, TopOffsetWhileSearchingFollowsTheScreen) {
  struct Case {
    const char* name;
    vx::EdgeInsets safeArea;
    bool statusBarHidden;
    double expected;
  } cases[] = {
      {"notch: the top safe area", {44, 0, 34, 0}, false, 44},
      {"no notch", {20, 0, 0, 0}, false, 12},
      {"no notch, status bar hidden", {20, 0, 0, 0}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vx::Screen::main()->setSafeAreaInsets(c.safeArea);
    vxResetNotchScreenForTesting();
    vx::Application::shared()->setViewControllerBasedStatusBarAppearance(false);
    vx::Application::shared()->setStatusBarHidden(c.statusBarHidden);
    show();
    vx::TestDriver driver(window_);
    ASSERT_TRUE(driver.tap(screen_->searchBar()->searchTextField()).ok());
    EXPECT_DOUBLE_EQ(screen_->tableTopOffset(), c.expected);
    EXPECT_DOUBLE_EQ(screen_->tableView()->frame().minY(), c.expected);
    ASSERT_TRUE(driver.tap("search_cancel").ok());
    EXPECT_DOUBLE_EQ(screen_->tableTopOffset(), 0);
  }
}

TEST_F(SearchLayoutTest, BarMovesIntoTheViewWhereItWasOnScreen) {
  usePlainScreen();
  show();
  vx::Animation::setImmediate(false);
  auto& bar = *screen_->searchBar();
  screen_->searchBarShouldBeginEditing(bar);
  ASSERT_TRUE(barInHeader()) << "the bar moves when the animation ends";
  EXPECT_EQ(screen_->searchStatus(), 0u);
  window_->layoutIfNeeded();
  const auto before = onScreen(bar);
  clock_->advance(std::chrono::milliseconds(250));
  drain();
  EXPECT_EQ(bar.superview(), screen_->view().get());
  EXPECT_EQ(onScreen(bar), before);
  EXPECT_EQ(screen_->searchStatus(), 1u);
  // The overlay starts right under the bar.
  auto overlay = screen_->searchReadyController()->view();
  EXPECT_DOUBLE_EQ(onScreen(*overlay).minY(), before.maxY());

  screen_->searchBarCancelButtonClicked(bar);
  EXPECT_EQ(screen_->searchStatus(), 0u);
  clock_->advance(std::chrono::milliseconds(250));
  drain();
  ASSERT_TRUE(barInHeader());
  EXPECT_DOUBLE_EQ(bar.frame().maxY(), screen_->searchContainerHeight());
}

TEST_F(SearchLayoutTest, CancelBeforeTheBarHasMovedLeavesTheScreenIdle) {
  usePlainScreen();
  show();
  vx::Animation::setImmediate(false);
  auto& bar = *screen_->searchBar();
  screen_->searchBarShouldBeginEditing(bar);
  EXPECT_DOUBLE_EQ(overlayAlpha(), 0.8);
  clock_->advance(std::chrono::milliseconds(50));
  drain();
  screen_->searchBarCancelButtonClicked(bar);
  clock_->advance(std::chrono::milliseconds(500));
  drain();
  EXPECT_EQ(screen_->searchStatus(), 0u) << "the start's late end does not revive the search";
  EXPECT_TRUE(barInHeader());
  EXPECT_DOUBLE_EQ(bar.frame().maxY(), screen_->searchContainerHeight());
  EXPECT_DOUBLE_EQ(overlayAlpha(), 0) << "the overlay shown by the start is lifted";
  EXPECT_TRUE(screen_->vx_naviPopGestureShouldBegin());
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  EXPECT_DOUBLE_EQ(screen_->tableTopOffset(), 0);
}

TEST_F(SearchLayoutTest, PulledListKeepsTheIdleBarInPlace) {
  show();
  window_->layoutIfNeeded();
  auto& table = *screen_->tableView();
  auto& bar = *screen_->searchBar();
  const double h = screen_->searchContainerHeight();
  const double restY = onScreen(bar).minY();
  struct Case {
    const char* name;
    double offset;
    double barBottom;  // in the header
    double screenShift;  // of the bar, from where it rests
  } cases[] = {
      {"pulled down 30", -30, h - 30, 0},
      {"at rest", 0, h, 0},
      {"scrolled up 20: leaves with the header", 20, h, -20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table.setContentOffset({0, c.offset});
    EXPECT_DOUBLE_EQ(bar.frame().maxY(), c.barBottom);
    EXPECT_DOUBLE_EQ(onScreen(bar).minY(), restY + c.screenShift);
  }
  // A real drag on the list: pulled, then let go.
  table.setContentOffset({0, 0});
  ASSERT_TRUE(table.beginDrag());
  table.dragBy({0, 40});
  EXPECT_EQ(screen_->dragDirection(), -1);
  EXPECT_LT(table.contentOffset().y, 0);
  EXPECT_DOUBLE_EQ(onScreen(bar).minY(), restY);
  table.endDrag();
  drain();
  EXPECT_EQ(screen_->dragDirection(), 0);
}

TEST_F(SearchLayoutTest, BarFollowsTheListAlsoWhenTheProviderIsItsDelegate) {
  VXSearchAppearance::appearance()->setSearchTableClass(&DelegatingProvider::staticClass());
  show();
  ASSERT_TRUE(screen_->tableFrom());
  ASSERT_NE(screen_->tableView()->delegate().get(), static_cast<vx::ScrollViewDelegate*>(screen_.get()));
  window_->layoutIfNeeded();
  screen_->tableView()->setContentOffset({0, -25});
  EXPECT_DOUBLE_EQ(screen_->searchBar()->frame().maxY(), screen_->searchContainerHeight() - 25);
  EXPECT_DOUBLE_EQ(screen_->lastCotentOffset().y, -25);
}

TEST_F(SearchLayoutTest, TopBarValuesGoThroughTheInstalledAccess) {
  RecordedTopBar topBar;
  VXSearchViewController::setTopBarAccess(topBar.access());
  show();
  EXPECT_EQ(topBar.enableRender, true);
  EXPECT_EQ(topBar.blurAlpha, 0);
  ASSERT_FALSE(topBar.separatorWrites.empty());
  EXPECT_EQ(topBar.separatorWrites.front(), 0) << "no separator line over a fresh list";
  window_->layoutIfNeeded();

  // Written only when the answer changes: 1 once the search bar has gone
  // under the navigation bar, 0 when it comes back.
  auto& table = *screen_->tableView();
  const double h = screen_->searchContainerHeight();
  topBar.separatorWrites.clear();
  struct Step {
    double offset;
    std::vector<double> writes;
  } steps[] = {
      {h / 2, {}},
      {h, {1}},
      {h + 100, {1}},
      {h / 2, {1, 0}},
      {-20, {1, 0}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.offset);
    table.setContentOffset({0, s.offset});
    EXPECT_EQ(topBar.separatorWrites, s.writes);
  }

  // The bar rendering stores the colour; the bar and the fill view show
  // what it kept.
  screen_->setVx_topBarBackgroundColor(vx::Color::rgba(1, 0, 0, 0.5));
  EXPECT_EQ(topBar.backgroundColor, vx::Color::rgba(1, 0, 0, 1));
  EXPECT_EQ(screen_->searchBar()->backgroundColor(), vx::Color::rgba(1, 0, 0, 1));
  EXPECT_EQ(screen_->statusBarFillView()->backgroundColor(), vx::Color::rgba(1, 0, 0, 1));
}

TEST_F(SearchLayoutTest, WithoutTheBarRenderingTheColourIsPaintedAsGiven) {
  show();
  screen_->setVx_topBarBackgroundColor(vx::Color::rgba(0, 0, 1, 1));
  EXPECT_EQ(screen_->searchBar()->backgroundColor(), vx::Color::rgba(0, 0, 1, 1));
  EXPECT_EQ(screen_->statusBarFillView()->backgroundColor(), vx::Color::rgba(0, 0, 1, 1));
}

TEST_F(SearchLayoutTest, ResultControllerTakesTextChangesOverFromTheTable) {
  show();
  screen_->setSearchResultController(std::make_shared<vx::ViewController>());
  vx::TestDriver driver(window_);
  auto field = screen_->searchBar()->searchTextField();
  ASSERT_TRUE(driver.tap(field).ok());
  screen_->tableView()->setContentOffset({0, 30});
  const int before = screen_->reloads;
  ASSERT_TRUE(driver.typeText(field, "S").ok());
  ASSERT_TRUE(vx::Keyboard::shared().deleteBackward(1));
  driver.runUntilIdle();
  EXPECT_EQ(screen_->searchStatus(), 1u);
  EXPECT_EQ(screen_->reloads, before) << "no reload for the typed or erased text";
  EXPECT_DOUBLE_EQ(screen_->tableView()->contentOffset().y, 30) << "erasing does not scroll";
  ASSERT_TRUE(driver.tap("search_cancel").ok());
  EXPECT_EQ(screen_->reloads, before) << "ending does not reload either";
  EXPECT_DOUBLE_EQ(screen_->tableView()->contentOffset().y, 0);

  // Without one, the same steps reload the table and erasing scrolls it up.
  screen_->setSearchResultController(nullptr);
  ASSERT_TRUE(driver.typeText(field, "S").ok());
  EXPECT_GT(screen_->reloads, before);
  screen_->tableView()->setContentOffset({0, 30});
  ASSERT_TRUE(vx::Keyboard::shared().deleteBackward(1));
  driver.runUntilIdle();
  EXPECT_DOUBLE_EQ(screen_->tableView()->contentOffset().y, 0);
}

TEST_F(SearchLayoutTest, BackSwipeRefusedWhileSearching) {
  auto root = std::make_shared<vx::ViewController>();
  screen_ = std::make_shared<DevicesScreen>();
  window_ = makeWindow();
  nav_ = std::make_shared<vx::NavigationController>(root);
  // What the bar rendering asks the screen on top.
  nav_->setInteractivePopShouldBegin([](vx::NavigationController& nav) {
    auto* search = dynamic_cast<VXSearchViewController*>(nav.topViewController().get());
    return !search || search->vx_naviPopGestureShouldBegin();
  });
  window_->setRootViewController(nav_);
  nav_->pushViewController(screen_, false);
  drain();
  vx::TestDriver driver(window_);
  auto field = screen_->searchBar()->searchTextField();
  ASSERT_TRUE(driver.tap(field).ok());
  EXPECT_FALSE(driver.swipeBack().ok()) << "ready";
  ASSERT_TRUE(driver.typeText(field, "So").ok());
  EXPECT_FALSE(driver.swipeBack().ok()) << "searching";
  ASSERT_TRUE(driver.tap("search_cancel").ok());
  EXPECT_TRUE(driver.swipeBack().ok()) << "idle";
  // This kit has no edge-pan gesture of its own: the swipe is reported by hand.
  ASSERT_TRUE(nav_->handleInteractivePop(vx::InteractivePopPhase::began, 0));
  nav_->handleInteractivePop(vx::InteractivePopPhase::ended, 300);
  driver.runUntilIdle();
  EXPECT_EQ(nav_->topViewController(), root);
}

}  // namespace search_layout_test
