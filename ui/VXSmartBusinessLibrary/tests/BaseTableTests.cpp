#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseTestSupport.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "VXSmartBusinessLibrary/ZDBaseTableViewController.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"

namespace base_table_test {

// A list of text rows that counts its reloads and loads.
class RowsScreen : public ZDBaseTableViewController {
 public:
  RowsScreen(bool pull = true, bool infinite = true) : pull_(pull), infinite_(infinite) {}
  bool showPullToRefresh() override { return pull_; }
  bool showInfinite() override { return infinite_; }
  void reload() override { ++reloads; }
  void loadMore() override { ++loads; }
  void viewDidLoad() override {
    ZDBaseTableViewController::viewDidLoad();
    tableView()->setFrame(view()->bounds());
    view()->addSubview(tableView());
  }
  int numberOfRowsInSection(vx::TableView&, int) override { return static_cast<int>(dataSource().size()); }
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView&, const vx::IndexPath& indexPath) override {
    auto cell = std::make_shared<ZDBaseTableViewCell>(vx::TableViewCellStyle::defaultStyle, "row");
    cell->textLabel()->setText(dataSource()[indexPath.row].asString());
    return cell;
  }
  std::optional<double> heightForRowAtIndexPath(vx::TableView&, const vx::IndexPath&) override { return 60; }

  int reloads = 0;
  int loads = 0;

 private:
  bool pull_, infinite_;
};

using BaseTableTest = base_test::BusinessUITest;

TEST_F(BaseTableTest, TableIsMadeOnceWithTheListLook) {
  auto screen = std::make_shared<ZDBaseTableViewController>();
  EXPECT_EQ(screen->tableViewStyle(), vx::TableViewStyle::plain);
  EXPECT_FALSE(screen->hasTableView());
  auto table = screen->tableView();
  EXPECT_EQ(screen->tableView(), table);
  EXPECT_EQ(table->frame(), (vx::Rect{0, 0, 375, 0}));
  EXPECT_EQ(table->backgroundColor().resolvedColor(), VXTheme::theme()->list_bg_color().resolvedColor());
  EXPECT_FALSE(table->showsVerticalScrollIndicator());
  EXPECT_FALSE(table->showsHorizontalScrollIndicator());
  EXPECT_EQ(table->separatorStyle(), vx::TableViewCellSeparatorStyle::none);
  EXPECT_EQ(table->estimatedRowHeight(), 0);
  EXPECT_EQ(table->estimatedSectionHeaderHeight(), 0);
  EXPECT_EQ(table->estimatedSectionFooterHeight(), 0);
  // Neither overridden: both accessories.
  ASSERT_TRUE(std::dynamic_pointer_cast<VXPullRefreshHeader>(table->refreshControl()));
  auto footer = table->loadMoreControl();
  ASSERT_TRUE(footer);
  struct Title {
    vx::RefreshState state;
    const char* key;
  };
  for (const auto& t : {Title{vx::RefreshState::idle, "vx_refresh_footer_idle"},
                        Title{vx::RefreshState::pulling, "vx_refresh_footer_pulling"},
                        Title{vx::RefreshState::refreshing, "vx_refresh_footer_refreshing"},
                        Title{vx::RefreshState::noMoreData, "vx_refresh_footer_nomoredata"}}) {
    EXPECT_EQ(footer->titleForState(t.state), vx_localized(t.key));
  }
  // The defaults answer an empty list.
  EXPECT_EQ(screen->numberOfSections(*table), 1);
  EXPECT_EQ(screen->numberOfRowsInSection(*table, 0), 0);
  EXPECT_FALSE(screen->cellForRowAtIndexPath(*table, vx::IndexPath{0, 0}));
  screen->reloadTable();
}

TEST_F(BaseTableTest, HooksAndCustomHeaderAreAskedOnlyWhenTheTableIsMade) {
  struct Case {
    const char* name;
    bool pull, infinite;
  };
  for (const auto& c : {Case{"neither", false, false}, Case{"pull only", true, false}, Case{"more only", false, true}}) {
    SCOPED_TRACE(c.name);
    auto screen = std::make_shared<RowsScreen>(c.pull, c.infinite);
    auto table = screen->tableView();
    EXPECT_EQ(static_cast<bool>(table->refreshControl()), c.pull);
    EXPECT_EQ(static_cast<bool>(table->loadMoreControl()), c.infinite);
    screen->stopInfiniteAnimation();  // harmless without a footer
    screen->stopPullToRefreshAnimation();
  }
  auto custom = std::make_shared<vx::RefreshControl>(vx::RefreshControlKind::header);
  auto early = std::make_shared<ZDBaseTableViewController>();
  early->setCustomRefreshView(custom);
  EXPECT_EQ(early->tableView()->refreshControl(), custom);
  auto late = std::make_shared<ZDBaseTableViewController>();
  auto standard = late->tableView()->refreshControl();
  late->setCustomRefreshView(custom);
  EXPECT_EQ(late->tableView()->refreshControl(), standard);  // too late: nothing changes
}

TEST_F(BaseTableTest, PullingReloadsAndScrollingToTheEndLoadsMore) {
  auto screen = std::make_shared<RowsScreen>();
  for (int i = 0; i < 30; ++i) screen->dataSource().push_back(vx::Value("Row " + std::to_string(i)));
  showRoot(screen);
  EXPECT_TRUE(driver_.isShowing("Row 0", vx::TextMatch::exact));

  // A person pulls the list down past the header and lets go.
  ASSERT_TRUE(screen->tableView()->simulateDrag({187, 200}, {187, 500}));
  drain();
  wait(0.4);
  EXPECT_EQ(screen->reloads, 1);
  EXPECT_TRUE(screen->tableView()->refreshControl()->isRefreshing());
  screen->stopPullToRefreshAnimation();
  drain();
  EXPECT_FALSE(screen->tableView()->refreshControl()->isRefreshing());

  ASSERT_TRUE(driver_.scrollTo(screen->tableView(), 29).ok());
  ASSERT_TRUE(screen->tableView()->scrollBy({0, 400}));
  drain();
  EXPECT_EQ(screen->loads, 1);
  screen->stopInfiniteAnimation();
  drain();
  EXPECT_FALSE(screen->tableView()->loadMoreControl()->isRefreshing());
}

TEST_F(BaseTableTest, FreshCellShowsNeitherLinesNorArrow) {
  vx::Screen::main()->setSize({414, 896});
  ZDBaseTableViewCell cell(vx::TableViewCellStyle::defaultStyle, "cell");
  for (vx::View* part : {cell.topLineView().get(), cell.bottomLineView().get(),
                         static_cast<vx::View*>(cell.rightArrowImageView().get())}) {
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->isHidden());
    EXPECT_EQ(part->superview(), cell.contentView().get());
  }
  EXPECT_EQ(cell.topLineView()->frame(), (vx::Rect{0, 0, 414, 0.5}));
  EXPECT_EQ(cell.bottomLineView()->frame(), (vx::Rect{15, 87.5, 399, 0.5}));
  const auto lines = N7(VXTheme::theme()->list_cell_bg_color()).resolvedColor();
  EXPECT_EQ(cell.topLineView()->backgroundColor().resolvedColor(), lines);
  EXPECT_EQ(cell.rightArrowImageView()->tintColor().resolvedColor(),
            N6(VXTheme::theme()->list_cell_bg_color()).resolvedColor());
  EXPECT_EQ(cell.rightArrowImageView()->frame().origin.x, cell.contentView()->bounds().size.width - 22);
}

}  // namespace base_table_test

namespace base_table_test {

TEST_F(BaseTableTest, StyleIsTakenWhenTheTableIsMade) {
  ZDBaseTableViewController routed(vx::Dictionary{{"homeId", vx::Value(7)}});
  EXPECT_EQ(routed.tableViewStyle(), vx::TableViewStyle::plain);
  auto grouped = std::make_shared<ZDBaseTableViewController>();
  grouped->setTableViewStyle(vx::TableViewStyle::grouped);
  EXPECT_EQ(grouped->tableView()->style(), vx::TableViewStyle::grouped);
  grouped->setTableViewStyle(vx::TableViewStyle::plain);  // later: the table stays as made
  EXPECT_EQ(grouped->tableView()->style(), vx::TableViewStyle::grouped);
}

TEST_F(BaseTableTest, NoMoreDataFooterShowsItsTitle) {
  auto screen = std::make_shared<RowsScreen>();
  for (int i = 0; i < 30; ++i) screen->dataSource().push_back(vx::Value("Row " + std::to_string(i)));
  showRoot(screen);
  screen->tableView()->loadMoreControl()->endRefreshingWithNoMoreData();
  ASSERT_TRUE(driver_.scrollTo(screen->tableView(), 29).ok());
  drain();
  EXPECT_TRUE(driver_.isShowing(vx_localized("vx_refresh_footer_nomoredata"), vx::TextMatch::exact));
  ASSERT_TRUE(screen->tableView()->scrollBy({0, 400}));
  drain();
  EXPECT_EQ(screen->loads, 0);  // no more to offer
}

}  // namespace base_table_test
