#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BlockKitTestSupport.h"
#include "VXBlockKit/VXBlockAlerts.h"
#include "vx/ui/AlertController.h"

namespace blocktest {
namespace {

using Strings = std::vector<std::string>;

// A caller's own delegate that writes down what it hears.
struct RecordingAlertDelegate : vx::AlertViewDelegate {
  explicit RecordingAlertDelegate(Strings& log) : log(log) {}
  Strings& log;
  bool enableFirstOther = true;
  void alertViewClickedButtonAtIndex(vx::AlertView&, std::int64_t i) override {
    log.push_back("clicked " + std::to_string(i));
  }
  void alertViewCancel(vx::AlertView&) override { log.push_back("cancel"); }
  void willPresentAlertView(vx::AlertView&) override { log.push_back("willPresent"); }
  void didPresentAlertView(vx::AlertView&) override { log.push_back("didPresent"); }
  void alertViewWillDismissWithButtonIndex(vx::AlertView&, std::int64_t i) override {
    log.push_back("willDismiss " + std::to_string(i));
  }
  void alertViewDidDismissWithButtonIndex(vx::AlertView&, std::int64_t i) override {
    log.push_back("didDismiss " + std::to_string(i));
  }
  bool alertViewShouldEnableFirstOtherButton(vx::AlertView&) override { return enableFirstOther; }
};

struct RecordingSheetDelegate : vx::ActionSheetDelegate {
  explicit RecordingSheetDelegate(Strings& log) : log(log) {}
  Strings& log;
  void actionSheetClickedButtonAtIndex(vx::ActionSheet&, std::int64_t i) override {
    log.push_back("clicked " + std::to_string(i));
  }
  void actionSheetCancel(vx::ActionSheet&) override { log.push_back("cancel"); }
};

class AlertBlocksTest : public BlockKitTest {
 protected:
  void SetUp() override {
    BlockKitTest::SetUp();
    showWindow();
  }
};

TEST_F(AlertBlocksTest, CallersDelegateHearsEverythingAndButtonBlocksRunAfterIt) {
  Strings log;
  auto alert = bk_alertViewWithTitle("Delete?", "It cannot be undone");
  bk_setCancelButtonWithTitle(*alert, "Keep", [&] { log.push_back("block keep"); });
  EXPECT_EQ(bk_addButtonWithTitle(*alert, "Delete", [&] { log.push_back("block delete"); }), 1);
  auto mine = std::make_shared<RecordingAlertDelegate>(log);
  alert->setDelegate(mine);
  // The alert still talks to its block delegate, which holds the caller's.
  EXPECT_EQ(alert->delegate(), std::static_pointer_cast<vx::AlertViewDelegate>(vx_delegate(*alert)));
  EXPECT_EQ(vx_delegate(*alert)->realDelegate(), mine);

  alert->show();
  drain();
  EXPECT_TRUE(driver.isShowing("It cannot be undone"));
  ASSERT_TRUE(driver.tap("Delete").ok());
  EXPECT_EQ(log, (Strings{"willPresent", "didPresent", "clicked 1", "block delete", "willDismiss 1", "didDismiss 1"}));
  EXPECT_FALSE(alert->isVisible());
  EXPECT_FALSE(driver.isShowing("Delete?"));
}

TEST_F(AlertBlocksTest, BlocksRunWhenTheRealDelegateIsGone) {
  int runs = 0;
  auto alert = bk_alertViewWithTitle("Title");
  bk_addButtonWithTitle(*alert, "OK", [&] { ++runs; });
  {
    Strings ignored;
    auto transient = std::make_shared<RecordingAlertDelegate>(ignored);
    alert->setDelegate(transient);
  }
  EXPECT_FALSE(vx_delegate(*alert)->realDelegate());
  alert->show();
  drain();
  ASSERT_TRUE(driver.tap("OK").ok());
  EXPECT_EQ(runs, 1);
}

TEST_F(AlertBlocksTest, ShownAlertWithoutTitlesHasOneLocalizedDismissButton) {
  std::vector<std::int64_t> used;
  std::weak_ptr<vx::AlertView> weak;
  {
    auto alert = bk_showAlertViewWithTitle("Limit", "Too many timers", "", {},
                                           [&](vx::AlertView&, std::int64_t index) { used.push_back(index); });
    weak = alert;
    drain();
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "Got it");
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
  }
  // Nobody keeps the shown alert but its screen.
  EXPECT_FALSE(weak.expired());
  ASSERT_TRUE(driver.tap("Got it").ok());
  EXPECT_EQ(used, (std::vector<std::int64_t>{0}));
  drain();
  EXPECT_TRUE(weak.expired());
}

TEST_F(AlertBlocksTest, ShownAlertButtonsKeepTheirOrderAndIndexes) {
  std::vector<std::int64_t> used;
  auto alert = bk_showAlertViewWithTitle("Pick", "", "Cancel", {"One", "Two"},
                                         [&](vx::AlertView&, std::int64_t index) { used.push_back(index); });
  drain();
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->buttonTitleAtIndex(2), "Two");
  ASSERT_TRUE(driver.tap("Two").ok());
  EXPECT_EQ(used, (std::vector<std::int64_t>{2}));
}

TEST_F(AlertBlocksTest, CancelButtonAndCancelBlockOfAlerts) {
  Strings log;
  auto alert = bk_alertViewWithTitle("Title");
  EXPECT_FALSE(bk_cancelBlock(*alert));
  // No cancel button yet: the block brings one, titled with the localized "Cancel".
  bk_setCancelBlock(*alert, [&] { log.push_back("cancelled"); });
  ASSERT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "Never mind");
  ASSERT_TRUE(bk_cancelBlock(*alert));
  // With a cancel button the block replaces the handler of that index.
  bk_setCancelBlock(*alert, [&] { log.push_back("replaced"); });
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(bk_setCancelButtonWithTitle(*alert, "", nullptr), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "Never mind");
  EXPECT_FALSE(bk_handlerForButtonAtIndex(*alert, 1));

  // The system's cancel runs the handler of the cancel index after the delegate.
  bk_setHandler(*alert, [&] { log.push_back("cancel handler"); }, 1);
  auto mine = std::make_shared<RecordingAlertDelegate>(log);
  alert->setDelegate(mine);
  alert->show();
  drain();
  log.clear();
  alert->cancelBySystem();
  drain();
  EXPECT_EQ(log, (Strings{"cancel", "cancel handler", "willDismiss 1", "didDismiss 1"}));
  EXPECT_FALSE(alert->isVisible());
}

TEST_F(AlertBlocksTest, RealDelegateDecidesWhetherTheFirstOtherButtonIsEnabled) {
  for (bool enable : {true, false}) {
    SCOPED_TRACE(enable);
    Strings log;
    auto alert = bk_alertViewWithTitle("Name");
    bk_setCancelButtonWithTitle(*alert, "Cancel", nullptr);
    int saved = 0;
    bk_addButtonWithTitle(*alert, "Save", [&] { ++saved; });
    auto mine = std::make_shared<RecordingAlertDelegate>(log);
    mine->enableFirstOther = enable;
    alert->setDelegate(mine);
    alert->show();
    drain();
    EXPECT_EQ(driver.tap("Save").ok(), enable);
    EXPECT_EQ(saved, enable ? 1 : 0);
    if (!enable) {
      ASSERT_TRUE(driver.tap("Cancel").ok());
    }
  }
}

TEST_F(AlertBlocksTest, HandlerTableRegistersCopiesAndForgetsEmptyHandlers) {
  auto sheet = bk_actionSheetWithTitle("Share");
  EXPECT_FALSE(bk_handlerForButtonAtIndex(*sheet, 0));
  int runs = 0;
  bk_setHandler(*sheet, [&] { ++runs; }, 4);
  auto handler = bk_handlerForButtonAtIndex(*sheet, 4);
  ASSERT_TRUE(handler);
  handler();
  EXPECT_EQ(runs, 1);
  bk_setHandler(*sheet, nullptr, 4);
  EXPECT_FALSE(bk_handlerForButtonAtIndex(*sheet, 4));
  EXPECT_EQ(vx_delegate(*sheet), vx_delegate(*sheet));  // made once
}

TEST_F(AlertBlocksTest, SheetCancelButtonFollowsTheInterfaceIdiom) {
  struct Case {
    vx::UserInterfaceIdiom idiom;
    std::string title;
    Strings expectedButtons;
    std::int64_t expectedIndex;
  };
  const std::vector<Case> cases{
      {vx::UserInterfaceIdiom::phone, "", {"Photo", "Never mind"}, 1},
      {vx::UserInterfaceIdiom::unspecified, "", {"Photo", "Never mind"}, 1},
      {vx::UserInterfaceIdiom::pad, "", {"Photo"}, -1},
      {vx::UserInterfaceIdiom::pad, "Close", {"Photo", "Close"}, 1},
      {vx::UserInterfaceIdiom::phone, "Close", {"Photo", "Close"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.idiom));
    SCOPED_TRACE(c.title);
    vx::setCurrentUserInterfaceIdiom(c.idiom);
    auto sheet = bk_actionSheetWithTitle("Share");
    bk_addButtonWithTitle(*sheet, "Photo", nullptr);
    int cancelled = 0;
    EXPECT_EQ(bk_setCancelButtonWithTitle(*sheet, c.title, [&] { ++cancelled; }), c.expectedIndex);
    Strings buttons;
    for (std::int64_t i = 0; i < sheet->numberOfButtons(); ++i) buttons.push_back(sheet->buttonTitleAtIndex(i));
    EXPECT_EQ(buttons, c.expectedButtons);
    EXPECT_EQ(sheet->cancelButtonIndex(), c.expectedIndex);
    ASSERT_TRUE(bk_handlerForButtonAtIndex(*sheet, c.expectedIndex));
  }
}

TEST_F(AlertBlocksTest, SheetTapsForwardThenRunTheButtonBlock) {
  Strings log;
  auto sheet = bk_actionSheetWithTitle("Mode");
  bk_addButtonWithTitle(*sheet, "Auto", [&] { log.push_back("block auto"); });
  bk_setDestructiveButtonWithTitle(*sheet, "Reset", [&] { log.push_back("block reset"); });
  bk_setCancelButtonWithTitle(*sheet, "", [&] { log.push_back("block cancel"); });
  auto mine = std::make_shared<RecordingSheetDelegate>(log);
  sheet->setDelegate(mine);
  sheet->showInView(root->view());
  drain();
  auto controller = sheet->alertController();
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->preferredStyle(), vx::AlertControllerStyle::actionSheet);
  ASSERT_EQ(controller->actions().size(), 3u);
  EXPECT_EQ(controller->actions()[1]->style(), vx::AlertActionStyle::destructive);
  EXPECT_EQ(controller->actions()[2]->style(), vx::AlertActionStyle::cancel);

  ASSERT_TRUE(driver.tap("Reset").ok());
  EXPECT_EQ(log, (Strings{"clicked 1", "block reset"}));

  // The system's cancel: the delegate, then the sheet's cancel block.
  log.clear();
  sheet->showInView(root->view());
  drain();
  sheet->cancelBySystem();
  drain();
  EXPECT_EQ(log, (Strings{"cancel", "block cancel"}));
  EXPECT_FALSE(sheet->isVisible());
}

}  // namespace
}  // namespace blocktest
