// The driver on lists: dragging a table to a row a person wants, then
// tapping it; dragging a scroll view to a view inside it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ToolsTestFixture.h"
#include "vx/ui/Button.h"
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

namespace lists_drag {

// What a scroll view's delegate hears during a drag, with the drag state
// seen at each offset change.
class DragLog : public ScrollViewDelegate {
 public:
  std::vector<std::string> calls;
  void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
  void scrollViewDidScroll(ScrollView& scrollView) override {
    const std::string state = std::string(scrollView.isDragging() ? " dragging" : "") +
                              (scrollView.isTracking() ? " tracking" : "");
    if (calls.empty() || calls.back() != "didScroll" + state) calls.push_back("didScroll" + state);
  }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    calls.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
};

using Strings = std::vector<std::string>;

TEST_F(ListsThroughToolsTest, DragMovesTheScrollViewUnderTheFingerAndCancelsTheContentsTouch) {
  table_->removeFromSuperview();
  auto scroller = std::make_shared<ScrollView>(Rect{0, 100, 375, 400});
  scroller->setContentSize({375, 3000});
  auto log = std::make_shared<DragLog>();
  scroller->setDelegate(log);
  window_->addSubview(scroller);
  auto button = std::make_shared<Button>(Rect{20, 150, 200, 60});
  int taps = 0;
  button->addAction([&taps](Control&) { ++taps; }, ControlEvent::touchUpInside);
  scroller->addSubview(button);

  ASSERT_TRUE(driver_.drag(button, {0, -200}).ok());
  EXPECT_NEAR(scroller->contentOffset().y, 200, 1e-6) << "the content follows the finger the whole way";
  EXPECT_EQ(scroller->contentOffset().x, 0);
  EXPECT_EQ(log->calls, (Strings{"willBeginDragging", "didScroll dragging tracking", "didEndDragging"}));
  EXPECT_FALSE(scroller->isDragging());
  EXPECT_FALSE(scroller->isTracking());
  EXPECT_EQ(taps, 0) << "the button's touch was cancelled by the drag";
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_TRUE(scroller->gestureRecognizers().empty()) << "the drag leaves nothing behind";

  // Back down past the top: the content bounces back to rest.
  log->calls.clear();
  ASSERT_TRUE(driver_.drag(scroller, {0, 400}).ok());
  EXPECT_EQ(scroller->contentOffset().y, 0);
  ASSERT_GE(log->calls.size(), 3u);
  EXPECT_EQ(log->calls[2], "didEndDragging decelerate");
}

TEST_F(ListsThroughToolsTest, DraggingATableSelectsNoRow) {
  const double start = table_->contentOffset().y;  // below the safe area's top
  ASSERT_TRUE(driver_.drag(table_, {0, -300}).ok());
  EXPECT_NEAR(table_->contentOffset().y - start, 300, 1e-6);
  EXPECT_TRUE(rows_->selected.empty());
  EXPECT_TRUE(driver_.tap("Row 10").ok()) << "and the rows still take taps afterwards";
  EXPECT_EQ(rows_->selected, std::vector<int>{10});
}

TEST_F(ListsThroughToolsTest, DragPicksTheScrollViewThatScrollsThatWay) {
  table_->removeFromSuperview();
  auto pager = std::make_shared<ScrollView>(Rect{0, 100, 375, 400});
  pager->setContentSize({375 * 3, 400});
  pager->setPagingEnabled(true);
  window_->addSubview(pager);
  auto list = std::make_shared<ScrollView>(Rect{0, 0, 375, 400});
  list->setContentSize({375, 2000});
  pager->addSubview(list);
  auto content = box({0, 100, 375, 100}, Color::red(), list);

  ASSERT_TRUE(driver_.drag(content, {0, -120}).ok());
  EXPECT_NEAR(list->contentOffset().y, 120, 1e-6);
  EXPECT_EQ(pager->contentOffset().x, 0);

  // Sideways the list cannot go, so the pager takes the drag and, released
  // at rest, settles on the nearest page.
  ASSERT_TRUE(driver_.drag(content, {-150, 0}).ok());
  EXPECT_EQ(pager->contentOffset().x, 0) << "less than half a page: back";
  ASSERT_TRUE(driver_.drag(content, {-250, 0}).ok());
  EXPECT_EQ(pager->contentOffset().x, 375) << "more than half: the next page";
  EXPECT_NEAR(list->contentOffset().y, 120, 1e-6);
}

TEST_F(ListsThroughToolsTest, DragRefusesWhatCannotBeDragged) {
  table_->removeFromSuperview();
  auto scroller = std::make_shared<ScrollView>(Rect{0, 100, 375, 400});
  scroller->setContentSize({375, 3000});
  window_->addSubview(scroller);
  auto inside = box({0, 0, 375, 100}, Color::red(), scroller);
  auto loose = box({0, 600, 100, 100}, Color::red(), window_);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::shared_ptr<View> view;
    Point translation;
    TestDriverError error;
  };
  const Case cases[] = {
      {"outside any scroll view", [] {}, loose, {0, -100}, TestDriverError::unsupported},
      {"across a list that only scrolls up and down", [] {}, inside, {-100, 0}, TestDriverError::unsupported},
      {"scrolling switched off", [&] { scroller->setScrollEnabled(false); }, inside, {0, -100},
       TestDriverError::notInteractive},
      {"hidden", [&] { scroller->setHidden(true); }, inside, {0, -100}, TestDriverError::notVisible},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scroller->setScrollEnabled(true);
    scroller->setHidden(false);
    c.arrange();
    auto status = driver_.drag(c.view, c.translation);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code(), static_cast<int>(c.error)) << status.error().localizedDescription();
    EXPECT_EQ(scroller->contentOffset().y, 0);
    EXPECT_TRUE(scroller->gestureRecognizers().empty());
  }
}

}  // namespace lists_drag

}  // namespace
}  // namespace vx::testing
