#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AlertTestFixture.h"
#include "VXAlertView/VXAlertView.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace alert_action_test {

// A screen below the alerts, the manual clock and a clean slate after each test.
class AlertActionTest : public alert_fixture::AlertFixture {};

struct IndexCase {
  const char* name;
  std::uint64_t style;
  std::vector<std::string> titles;
  std::optional<std::string> cancel;
  std::string tap;
  std::int64_t index;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class AlertIndexes : public AlertActionTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(AlertIndexes, TappedButtonReportsItsNumber) {
  const auto& c = GetParam();
  std::vector<std::int64_t> got;
  auto alert = VXAlertView::initWithTitle("T", std::nullopt, c.style, c.titles, c.cancel,
                                          [&](VXAlertView&, std::int64_t index) { got.push_back(index); });
  alert->show();
  vx::TestDriver driver;
  driver.runUntilIdle();
  ASSERT_TRUE(driver.tap(c.tap).ok());
  driver.runUntilIdle();
  EXPECT_EQ(got, std::vector<std::int64_t>{c.index});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlertIndexes,
    ::testing::Values(IndexCase{"cancelAlone", 0, {}, "Cancel", "Cancel", 0},
                      IndexCase{"oneWithCancel", 0, {"A"}, "Cancel", "A", 1},
                      IndexCase{"noCancelFirst", 0, {"A", "B"}, std::nullopt, "A", 0},
                      IndexCase{"noCancelSecond", 0, {"A", "B"}, std::nullopt, "B", 1},
                      IndexCase{"sheetWithCancel", 1, {"A", "B"}, "Cancel", "B", 2},
                      IndexCase{"sheetCancel", 1, {"A", "B"}, "Cancel", "Cancel", 0},
                      IndexCase{"sheetNoCancel", 1, {"A"}, std::nullopt, "A", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertActionTest, AddedActionsAreNumberedAndRunTheirBlockThenTheDismissHandler) {
  std::vector<std::string> log;
  auto alert = VXAlertView::initSimpleAlertWithTitle("No network", "", 0);
  alert->addAlertAction(VXAlertAction::actionWithTitle("OK", [&] { log.push_back("ok block"); }));
  alert->addAlertAction(VXAlertAction::actionWithTitle("Help", [&] { log.push_back("help block"); }));
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0]->index, 0);
  EXPECT_EQ(alert->actions()[1]->index, 1);
  // A cancel action added later takes 0 and moves the others up; beside
  // two buttons it goes to the bottom of the stack.
  auto cancel = VXAlertAction::actionWithTitle("Cancel", [&] { log.push_back("cancel block"); });
  cancel->setIsCancel(true);
  alert->addAlertAction(cancel);
  EXPECT_EQ(alert->actions()[2], cancel);
  EXPECT_EQ(cancel->index, 0);
  EXPECT_EQ(alert->actions()[0]->index, 1);
  EXPECT_EQ(alert->actions()[1]->index, 2);
  alert->addAlertAction(VXAlertAction::actionWithTitle("More", nullptr));
  EXPECT_EQ(alert->actions()[2]->title, "More") << "the cancel button stays last";
  EXPECT_EQ(alert->actions()[2]->index, 3);
  EXPECT_EQ(alert->actions()[3], cancel);

  auto* raw = alert.get();
  // Capturing the alert itself would keep it alive for ever: the handler
  // gets it as its argument instead.
  alert->setDidDismissHandler([&log, raw](VXAlertView& a) {
    EXPECT_EQ(&a, raw);
    EXPECT_FALSE(a.isShowing());
    log.push_back("dismissed");
  });
  std::weak_ptr<VXAlertView> weak = alert;
  alert->show();
  alert.reset();
  vx::TestDriver driver;
  driver.runUntilIdle();
  ASSERT_TRUE(driver.tap("Help").ok());
  driver.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"help block", "dismissed"}));
  EXPECT_TRUE(weak.expired());
}

TEST_F(AlertActionTest, DismissHandlerRunsOnceWhicheverWayTheAlertCloses) {
  int dismissed = 0;
  std::vector<std::int64_t> handled;
  auto alert = VXAlertView::initWithTitle("T", std::nullopt, 0, {"A"}, "Cancel",
                                          [&](VXAlertView&, std::int64_t index) { handled.push_back(index); });
  alert->setDidDismissHandler([&](VXAlertView&) { ++dismissed; });
  alert->show();
  vx::RunLoop::main().runUntilIdle();
  alert->dismiss();
  alert->dismiss();
  EXPECT_EQ(dismissed, 1);
  EXPECT_TRUE(handled.empty()) << "a dismissal by code is no button tap";
  // A dismissed alert is not shown again, and takes no more buttons.
  alert->show();
  EXPECT_FALSE(alert->isShowing());
  alert->addAlertAction(VXAlertAction::actionWithTitle("Late", nullptr));
  EXPECT_EQ(alert->actions().size(), 2u);
}

TEST_F(AlertActionTest, ButtonsTakeTheActionsLookAndIdentifier) {
  auto alert = VXAlertView::initSimpleAlertWithTitle("T", std::nullopt, 0);
  auto confirm = VXAlertAction::actionWithTitle("Confirm", vx::Color::red(), vx::Font::systemFont(16), nullptr);
  auto help = VXAlertAction::actionWithTitle("Help", vx::Color::blue(),
                                             vx::Font::systemFont(16, vx::FontWeight::semibold), nullptr);
  alert->addAlertAction(confirm);
  alert->addAlertAction(help);
  alert->show();
  vx::TestDriver driver;
  driver.runUntilIdle();
  auto helpButton = std::dynamic_pointer_cast<vx::Button>(driver.findById("alert_1"));
  ASSERT_TRUE(helpButton);
  EXPECT_EQ(helpButton->titleColor(), vx::Color::blue());
  EXPECT_EQ(helpButton->titleLabel()->font(), vx::Font::systemFont(16, vx::FontWeight::semibold));
  ASSERT_TRUE(driver.findById("alert_0"));
}

TEST(AlertActionDefaults, CancelFlagPicksTheFontUntilOneIsGiven) {
  VXAlertAction action;
  EXPECT_EQ(action.titleFont(), vx::Font::systemFont(16));
  action.setIsCancel(true);
  EXPECT_EQ(action.titleFont(), vx::Font::systemFont(16, vx::FontWeight::semibold));
  action.setTitleFont(vx::Font::systemFont(12));
  action.setIsCancel(false);
  EXPECT_EQ(action.titleFont(), vx::Font::systemFont(12));
  EXPECT_FALSE(action.noneFont());
}

}  // namespace alert_action_test
