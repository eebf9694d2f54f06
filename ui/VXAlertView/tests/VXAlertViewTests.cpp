#include <gtest/gtest.h>

#include "AlertTestFixture.h"
#include "VXAlertView/VXAlertView.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace {

// A screen below the alerts, the manual clock and a clean slate after each test.
class AlertViewTest : public alert_fixture::AlertFixture {};

// Which index each button reports: cancel 0, the others 1.. in order.
TEST_F(AlertViewTest, HandlerGetsCancelZeroAndButtonsFromOne) {
  struct Case {
    std::string tap;
    std::int64_t index;
  };
  for (const auto& c : {Case{"Cancel", 0}, Case{"First", 1}, Case{"Second", 2}}) {
    SCOPED_TRACE(c.tap);
    std::vector<std::int64_t> got;
    VXAlertView* reported = nullptr;
    std::weak_ptr<VXAlertView> weak;
    {
      auto alert = VXAlertView::initWithTitle("Title", "Message", 0, {"First", "Second"}, "Cancel",
                                              [&](VXAlertView& a, std::int64_t index) {
                                                reported = &a;
                                                got.push_back(index);
                                              });
      weak = alert;
      alert->show();
    }
    // Shown alerts keep themselves alive without an outside owner.
    ASSERT_FALSE(weak.expired());
    vx::TestDriver driver;
    driver.runUntilIdle();
    EXPECT_TRUE(driver.isShowing("Title"));
    EXPECT_TRUE(driver.isShowing("Message"));
    ASSERT_TRUE(driver.tap(c.tap).ok());
    driver.runUntilIdle();
    EXPECT_EQ(got, std::vector<std::int64_t>{c.index});
    EXPECT_NE(reported, nullptr);
    EXPECT_TRUE(weak.expired()) << "a finished alert lets go of itself";
    EXPECT_EQ(vx::Window::keyWindow(), below_) << "the screen below is key again";
    EXPECT_FALSE(driver.isShowing("Title"));
  }
}

TEST_F(AlertViewTest, ShowsAboveTheApplicationAndDismissesWithoutHandler) {
  bool called = false;
  auto alert = VXAlertView::initWithTitle(std::nullopt, "Only message", 1, {"A"}, std::nullopt,
                                          [&](VXAlertView&, std::int64_t) { called = true; });
  EXPECT_EQ(alert->style(), VXAlertViewStyle::VXAlertViewStyleActionSheet);
  alert->show();
  alert->show();  // a second show changes nothing
  vx::RunLoop::main().runUntilIdle();
  ASSERT_TRUE(alert->isShowing());
  EXPECT_EQ(alert->actions().size(), 1u) << "no cancel title, no cancel button";
  EXPECT_FALSE(alert->cancelButton());
  vx::TestDriver driver;
  EXPECT_TRUE(driver.isShowing("Only message"));
  EXPECT_TRUE(driver.findById("alert_0"));
  EXPECT_EQ(VXAlertView::shownAlerts().size(), 1u);
  auto key = vx::Window::keyWindow();
  ASSERT_TRUE(key);
  EXPECT_GT(key->windowLevel(), vx::WindowLevel::statusBar);

  alert->dismiss();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(alert->isShowing());
  EXPECT_FALSE(called);
  EXPECT_TRUE(VXAlertView::shownAlerts().empty());
  EXPECT_EQ(vx::Window::keyWindow(), below_);
}

}  // namespace
