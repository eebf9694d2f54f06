#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchTestSupport.h"
#include "UIKitFixture.h"
#include "VXUIKit/VXSearchAppearance.h"
#include "VXUIKit/VXSearchViewController.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/TestDriver.h"

namespace search_controller_test {

// A searchable list of fixed names that notes each status it hears.
class NamesScreen : public search_test_support::FilteringSearchScreen {
 public:
  NamesScreen() : FilteringSearchScreen({"Lamp", "Plug", "Lamp strip"}) {}
  std::vector<std::uint64_t> statuses;
  int reloads = 0;

  int numberOfRowsInSection(vx::TableView& table, int section) override {
    ++reloads;
    return FilteringSearchScreen::numberOfRowsInSection(table, section);
  }
  void searchControllerStatusDidChanged() override { statuses.push_back(searchStatus()); }
};

// A table provider installed by class, as the application does at launch.
class RecordingProvider : public vx::Object, public VXSearchTableProviderProtocol {
  VX_DECLARE_CLASS(RecordingProvider, vx::Object)

 public:
  static inline std::vector<std::string> events;
  std::shared_ptr<vx::TableView> tableViewWithFrame(const vx::Rect& frame, vx::TableViewStyle style) override {
    table_ = std::make_shared<vx::TableView>(frame, style);
    return table_;
  }
  std::shared_ptr<VXSearchViewController> searchController() const override { return controller_.lock(); }
  void setSearchController(const std::shared_ptr<VXSearchViewController>& controller) override {
    controller_ = controller;
    events.push_back("controller");
  }
  bool respondsToSearchControllerStatusDidChanged() const override { return true; }
  void searchControllerStatusDidChanged(VXSearchViewController& c) override {
    events.push_back("status " + std::to_string(c.searchStatus()));
  }
  bool respondsToSearchControllerTextDidChange() const override { return true; }
  void searchControllerTextDidChange(VXSearchViewController&, const std::string& text) override {
    events.push_back("text " + text);
  }

 private:
  std::shared_ptr<vx::TableView> table_;
  std::weak_ptr<VXSearchViewController> controller_;
};

class SearchControllerTest : public uikit_test::UIKitTest {
 protected:
  void TearDown() override {
    VXSearchAppearance::appearance()->setSearchTableClass(nullptr);
    RecordingProvider::events.clear();
    uikit_test::UIKitTest::TearDown();
  }
  template <class S>
  std::shared_ptr<S> showScreen(std::shared_ptr<vx::Window>& window) {
    auto screen = std::make_shared<S>();
    window = makeWindow();
    nav_ = std::make_shared<vx::NavigationController>(screen);
    window->setRootViewController(nav_);
    drain();
    return screen;
  }
  std::shared_ptr<vx::NavigationController> nav_;
};

TEST_F(SearchControllerTest, TypingAndCancellingMoveThroughTheStatuses) {
  std::shared_ptr<vx::Window> window;
  auto screen = showScreen<NamesScreen>(window);
  vx::TestDriver driver(window);
  EXPECT_EQ(screen->searchStatus(), 0u);
  // The bounds insets of the bar reach beyond its header.
  const auto insets = VXSearchAppearance::appearance()->searchBarBoundsInsets();
  EXPECT_EQ(screen->searchContainerHeight(), screen->searchBar()->frame().size.height - insets.top - insets.bottom);
  EXPECT_GT(screen->searchContainerHeight(), 0);
  EXPECT_EQ(screen->tableView()->dataSource().get(), screen.get());
  EXPECT_TRUE(driver.isShowing("Plug"));

  ASSERT_TRUE(driver.tap(screen->searchBar()->searchTextField()).ok());
  driver.runUntilIdle();
  EXPECT_EQ(screen->searchStatus(), 1u);
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  ASSERT_TRUE(driver.typeText(screen->searchBar()->searchTextField(), "Lamp").ok());
  driver.runUntilIdle();
  EXPECT_EQ(screen->searchStatus(), 2u);
  EXPECT_FALSE(driver.isShowing("Plug")) << "the table was reloaded with the results";
  EXPECT_TRUE(driver.isShowing("Lamp strip"));

  ASSERT_TRUE(driver.tap(screen->searchBar()->cancelButton()).ok());
  driver.runUntilIdle();
  EXPECT_EQ(screen->searchStatus(), 0u);
  EXPECT_TRUE(screen->searchBar()->text().empty());
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  EXPECT_TRUE(driver.isShowing("Plug"));
  // Every change was reported once, in order; no repeats of the same value.
  ASSERT_FALSE(screen->statuses.empty());
  EXPECT_EQ(screen->statuses.front(), 1u);
  EXPECT_EQ(screen->statuses.back(), 0u);
  for (std::size_t i = 1; i < screen->statuses.size(); ++i) EXPECT_NE(screen->statuses[i], screen->statuses[i - 1]);
}

TEST_F(SearchControllerTest, SettingTheSameStatusReportsNothing) {
  std::shared_ptr<vx::Window> window;
  auto screen = showScreen<NamesScreen>(window);
  screen->setSearchStatus(0);
  EXPECT_TRUE(screen->statuses.empty());
  screen->setSearchStatus(2);
  screen->setSearchStatus(2);
  EXPECT_EQ(screen->statuses, (std::vector<std::uint64_t>{2}));
}

TEST_F(SearchControllerTest, ProviderClassSuppliesTheTableAndTakesTheReports) {
  VXSearchAppearance::appearance()->setSearchTableClass(&RecordingProvider::staticClass());
  std::shared_ptr<vx::Window> window;
  auto screen = showScreen<NamesScreen>(window);
  ASSERT_TRUE(screen->tableFrom());
  EXPECT_EQ(screen->tableFrom()->searchController(), screen);
  // The provider's table had no data source: the screen fills in.
  EXPECT_EQ(screen->tableView()->dataSource().get(), screen.get());
  vx::TestDriver driver(window);
  ASSERT_TRUE(driver.tap(screen->searchBar()->searchTextField()).ok());
  ASSERT_TRUE(driver.typeText(screen->searchBar()->searchTextField(), "P").ok());
  driver.runUntilIdle();
  EXPECT_EQ(RecordingProvider::events, (std::vector<std::string>{"controller", "status 1", "status 2", "text P"}));
  EXPECT_TRUE(screen->statuses.empty()) << "the provider took the status reports";
}

TEST_F(SearchControllerTest, ScreenCanRefuseTheProviderClass) {
  VXSearchAppearance::appearance()->setSearchTableClass(&RecordingProvider::staticClass());
  auto screen = std::make_shared<NamesScreen>();
  screen->setDisableApperanceTableClass(true);
  screen->loadViewIfNeeded();
  EXPECT_FALSE(screen->tableFrom());
  EXPECT_TRUE(RecordingProvider::events.empty());
  // A class that is no provider leaves the screen its own table.
  VXSearchAppearance::appearance()->setSearchTableClass(&vx::View::staticClass());
  auto other = std::make_shared<NamesScreen>();
  other->loadViewIfNeeded();
  EXPECT_FALSE(other->tableFrom());
  ASSERT_TRUE(other->tableView());
}

}  // namespace search_controller_test
