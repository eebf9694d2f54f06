// The driver on lists: dragging a table to a row a person wants, then
// tapping it; dragging a scroll view to a view inside it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ToolsTestFixture.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/TableView.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/TestDriver.h"

namespace vx::testing {
namespace {

using ::testing::HasSubstr;

class Rows : public TableViewDataSource, public TableViewDelegate {
 public:
  explicit Rows(int count) : count_(count) {}
  int numberOfRowsInSection(TableView&, int) override { return count_; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
    auto cell = table.dequeueReusableCell("row", indexPath);
    cell->textLabel()->setText("Row " + std::to_string(indexPath.row));
    return cell;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) override { selected.push_back(indexPath.row); }

  std::vector<int> selected;

 private:
  int count_;
};

class ListsThroughToolsTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    window_ = makeWindow();
    table_ = std::make_shared<TableView>(window_->bounds(), TableViewStyle::plain);
    table_->registerCell<TableViewCell>("row");
    table_->setDataSource(rows_);
    table_->setDelegate(rows_);
    window_->addSubview(table_);
    driver_.runUntilIdle();
  }

  std::shared_ptr<Window> window_;
  std::shared_ptr<Rows> rows_ = std::make_shared<Rows>(500);
  std::shared_ptr<TableView> table_;
  TestDriver driver_;
};

TEST_F(ListsThroughToolsTest, ScrollsATableToARowAndTapsIt) {
  EXPECT_TRUE(driver_.isShowing("Row 0", TextMatch::exact));
  EXPECT_FALSE(driver_.isShowing("Row 120", TextMatch::exact));
  EXPECT_FALSE(driver_.tap("Row 120").ok()) << "not on screen yet";

  ASSERT_TRUE(driver_.scrollTo(table_, 120).ok());
  EXPECT_TRUE(driver_.isShowing("Row 120", TextMatch::exact));
  EXPECT_FALSE(driver_.isShowing("Row 0", TextMatch::exact));
  ASSERT_TRUE(driver_.tap("Row 120").ok());
  EXPECT_EQ(rows_->selected, std::vector<int>{120});

  ASSERT_TRUE(driver_.scrollTo(table_, 499).ok());
  EXPECT_TRUE(driver_.isShowing("Row 499", TextMatch::exact));
  ASSERT_TRUE(driver_.scrollTo(table_, 0).ok());
  EXPECT_TRUE(driver_.isShowing("Row 0", TextMatch::exact));

  auto status = driver_.scrollTo(table_, 500);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().code(), static_cast<int>(TestDriverError::notFound));
  EXPECT_THAT(status.error().localizedDescription(), HasSubstr("no row 500 in section 0"));

  table_->setScrollEnabled(false);
  EXPECT_FALSE(driver_.scrollTo(table_, 300).ok());
}

TEST_F(ListsThroughToolsTest, ScrollsToAViewInsideAScrollView) {
  table_->removeFromSuperview();
  auto scroller = std::make_shared<ScrollView>(Rect{0, 100, 375, 400});
  scroller->setContentSize({375, 3000});
  window_->addSubview(scroller);
  auto target = box({20, 2500, 100, 40}, Color::red(), scroller);
  target->setAccessibilityIdentifier("deep");

  EXPECT_FALSE(driver_.isVisible(*target));
  ASSERT_TRUE(driver_.scrollToVisible(target).ok());
  EXPECT_TRUE(driver_.isVisible(*target));
  EXPECT_TRUE(driver_.isTappable(*target));

  auto loose = box({0, 0, 10, 10}, Color::red(), window_);
  EXPECT_EQ(driver_.scrollToVisible(loose).error().code(), static_cast<int>(TestDriverError::unsupported));
}

}  // namespace
}  // namespace vx::testing
