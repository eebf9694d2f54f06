#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "vx/ui/SearchBar.h"

namespace vx {
namespace {

using testing::ControlsTest;

struct SearchLog : SearchBarDelegate {
  std::vector<std::string> log;
  void searchBarTextDidBeginEditing(SearchBar&) override { log.push_back("begin"); }
  void searchBarTextDidEndEditing(SearchBar&) override { log.push_back("end"); }
  bool searchBarShouldChangeText(SearchBar&, Range, const std::string& text) override { return text != "!"; }
  void searchBarTextDidChange(SearchBar&, const std::string& text) override { log.push_back("text " + text); }
  void searchBarSearchButtonClicked(SearchBar&) override { log.push_back("search"); }
  void searchBarCancelButtonClicked(SearchBar& bar) override {
    log.push_back("cancel");
    bar.setText("");
    bar.setShowsCancelButton(false, true);
    bar.resignFirstResponder();
  }
};

class SearchBarTest : public ControlsTest {};

TEST_F(SearchBarTest, TypingSearchingAndCancellingReachTheDelegate) {
  auto bar = add(std::make_shared<SearchBar>(), {0, 100, 375, 56});
  auto delegate = std::make_shared<SearchLog>();
  bar->setDelegate(delegate);
  window_->layoutIfNeeded();
  tap(*bar->searchTextField());
  ASSERT_TRUE(bar->isEditing());
  bar->setShowsCancelButton(true, true);
  Keyboard::shared().typeText("tv!");
  Keyboard::shared().pressReturn();
  EXPECT_TRUE(bar->isEditing());  // the search key keeps the keyboard
  window_->layoutIfNeeded();
  ASSERT_NE(bar->cancelButton(), nullptr);
  EXPECT_GT(bar->searchTextField()->frame().width(), 0);
  EXPECT_LE(bar->searchTextField()->frame().maxX(), bar->cancelButton()->frame().minX());
  tap(*bar->cancelButton());
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "text t", "text tv", "search", "cancel", "end"}));
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_TRUE(bar->cancelButton()->isHidden());
}

TEST_F(SearchBarTest, FieldAndCancelButtonAreReachableByKey) {
  SearchBar bar;
  EXPECT_EQ(bar.valueForKey("searchField").asObject(), bar.searchTextField());
  EXPECT_TRUE(bar.valueForKey("cancelButton").isNull());  // not made until shown
  bar.setShowsCancelButton(true);
  EXPECT_EQ(bar.valueForKey("cancelButton").asObject(), bar.cancelButton());
  EXPECT_EQ(bar.cancelButton()->currentTitle(), "Cancel");
  EXPECT_EQ(bar.searchTextField()->leftView(), bar.searchIconView());
  EXPECT_EQ(bar.sizeThatFits({320, 0}), (Size{320, SearchBar::kHeight}));
}

TEST_F(SearchBarTest, BecomingFirstResponderFocusesTheField) {
  auto bar = add(std::make_shared<SearchBar>(), {0, 100, 375, 56});
  EXPECT_TRUE(bar->becomeFirstResponder());
  EXPECT_TRUE(bar->searchTextField()->isFirstResponder());
  EXPECT_TRUE(bar->isEditing());
  EXPECT_TRUE(bar->resignFirstResponder());
  EXPECT_FALSE(bar->isEditing());
}

}  // namespace
}  // namespace vx
