#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchTestSupport.h"
#include "UIKitFixture.h"
#include "VXUIKit/VXSearchAppearance.h"
#include "VXUIKit/VXSearchListViewController.h"
#include "VXUIKit/VXSearchViewController.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/Label.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/TestDriver.h"

namespace search_list_test {

// A country-picker-like screen: filters its names by the search text.
class CitiesScreen : public search_test_support::FilteringSearchScreen {
 public:
  CitiesScreen() : FilteringSearchScreen({"Berlin", "Bern", "Oslo"}) {}
  int selected = -1;

  void didSelectRowAtIndexPath(vx::TableView&, const vx::IndexPath& path) override { selected = path.row; }
};

// A screen that answers no data-source question of its own.
class SilentScreen : public VXSearchViewController {};

class SearchListTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    uikit_test::UIKitTest::SetUp();
    VXSearchAppearance::appearance()->setSearchTableClass(&VXSearchListViewController::staticClass());
  }
  void TearDown() override {
    VXSearchAppearance::appearance()->setSearchTableClass(nullptr);
    uikit_test::UIKitTest::TearDown();
  }
  template <class S>
  std::shared_ptr<S> show() {
    auto screen = std::make_shared<S>();
    window_ = makeWindow();
    window_->setRootViewController(std::make_shared<vx::NavigationController>(screen));
    drain();
    driver_ = vx::TestDriver(window_);
    return screen;
  }
  std::shared_ptr<VXSearchListViewController> listOf(const VXSearchViewController& screen) {
    return std::dynamic_pointer_cast<VXSearchListViewController>(screen.tableFrom());
  }
  void search(const VXSearchViewController& screen, const std::string& text) {
    ASSERT_TRUE(driver_.tap(screen.searchBar()->searchTextField()).ok());
    ASSERT_TRUE(driver_.typeText(screen.searchBar()->searchTextField(), text).ok());
    driver_.runUntilIdle();
  }
  std::shared_ptr<vx::Window> window_;
  vx::TestDriver driver_;
};

TEST_F(SearchListTest, ResultsComeFromTheScreenAndNothingFoundShowsThePanel) {
  auto screen = show<CitiesScreen>();
  auto list = listOf(*screen);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->tableView(), screen->tableView());
  EXPECT_EQ(screen->tableView()->dataSource().get(), list.get());
  EXPECT_EQ(screen->tableView()->tableDelegate().get(), screen.get()) << "the screen handles selection";
  EXPECT_TRUE(screen->tableView()->tableFooterView());
  EXPECT_TRUE(driver_.isShowing("Oslo"));
  EXPECT_TRUE(list->emptyView()->isHidden());

  search(*screen, "Ber");
  EXPECT_TRUE(driver_.isShowing("Berlin"));
  EXPECT_FALSE(driver_.isShowing("Oslo"));
  EXPECT_TRUE(list->emptyView()->isHidden());
  ASSERT_TRUE(driver_.tap("Bern").ok());
  EXPECT_EQ(screen->selected, 1);

  search(*screen, "x");  // "Berx"
  EXPECT_FALSE(list->emptyView()->isHidden());
  EXPECT_TRUE(driver_.isShowing("no_search_result \"Berx\""));
  EXPECT_FALSE(screen->tableView()->isScrollEnabled());
  // Rows back: the panel goes and the list scrolls again.
  screen->searchBar()->setText("Ber");
  screen->searchBarTextDidChange(*screen->searchBar(), "Ber");
  driver_.runUntilIdle();
  EXPECT_TRUE(list->emptyView()->isHidden());
  EXPECT_TRUE(screen->tableView()->isScrollEnabled());
}

TEST_F(SearchListTest, EmptyFieldHidesThePanelEvenWithoutRows) {
  auto screen = show<CitiesScreen>();
  auto list = listOf(*screen);
  ASSERT_TRUE(list);
  search(*screen, "zz");
  EXPECT_FALSE(list->emptyView()->isHidden());
  screen->searchBar()->setText("");
  screen->searchBarTextDidChange(*screen->searchBar(), "");
  driver_.runUntilIdle();
  EXPECT_EQ(screen->searchStatus(), 1u);
  EXPECT_TRUE(list->emptyView()->isHidden());
  EXPECT_TRUE(screen->tableView()->isScrollEnabled());
}

TEST_F(SearchListTest, ScreenWithoutDataNeverShowsThePanel) {
  auto screen = show<SilentScreen>();
  auto list = listOf(*screen);
  ASSERT_TRUE(list);
  search(*screen, "abc");
  EXPECT_TRUE(list->emptyView()->isHidden());
  // A list whose screen has gone answers one empty section.
  VXSearchListViewController orphan;
  auto table = std::make_shared<vx::TableView>();
  EXPECT_EQ(orphan.numberOfSections(*table), 1);
  EXPECT_EQ(orphan.numberOfRowsInSection(*table, 0), 0);
  EXPECT_FALSE(orphan.canEditRowAtIndexPath(*table, {0, 0}));
  EXPECT_FALSE(orphan.titleForHeaderInSection(*table, 0));
}

TEST_F(SearchListTest, KeyboardShortensThePanel) {
  auto screen = show<CitiesScreen>();
  auto list = listOf(*screen);
  ASSERT_TRUE(list);
  const double full = list->emptyView()->frame().size.height;
  EXPECT_DOUBLE_EQ(full, 812 - screen->searchContainerHeight());
  EXPECT_DOUBLE_EQ(list->emptyView()->frame().origin.y, screen->searchContainerHeight());
  const double bar = screen->searchBar()->frame().size.height;
  vx::NotificationCenter::defaultCenter().post(
      vx::Keyboard::kWillShowNotification, {},
      vx::Dictionary{{vx::Keyboard::kFrameEndKey, vx::Keyboard::valueFromRect({0, 512, 375, 300})}});
  EXPECT_DOUBLE_EQ(list->emptyView()->frame().size.height, 812 - bar - 300);
  vx::NotificationCenter::defaultCenter().post(vx::Keyboard::kWillHideNotification);
  EXPECT_DOUBLE_EQ(list->emptyView()->frame().size.height, 812 - bar);
}

}  // namespace search_list_test
