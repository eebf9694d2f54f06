#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BlockKitTestSupport.h"
#include "VXBlockKit/VXControlBlocks.h"
#include "vx/ui/Button.h"

namespace blocktest {
namespace {

using Strings = std::vector<std::string>;
using vx::ControlEvent;

class ControlBlocksTest : public BlockKitTest {
 protected:
  void SetUp() override {
    BlockKitTest::SetUp();
    showWindow();
    button = std::make_shared<vx::Button>(vx::Rect{20, 200, 120, 44});
    button->setTitle("Save", vx::ControlState::normal);
    button->setAccessibilityIdentifier("save");
    root->view()->addSubview(button);
    drain();
  }
  std::shared_ptr<vx::Button> button;
};

TEST_F(ControlBlocksTest, HandlersOfOneMaskAllRunWithTheSenderAndGoTogether) {
  Strings log;
  bk_addEventHandler(*button, [&](vx::Object& sender) { log.push_back(&sender == button.get() ? "a" : "?"); },
                     ControlEvent::touchUpInside);
  bk_addEventHandler(*button, [&](vx::Object&) { log.push_back("b"); }, ControlEvent::touchUpInside);
  EXPECT_TRUE(bk_hasEventHandlersForControlEvents(*button, ControlEvent::touchUpInside));
  ASSERT_TRUE(driver.tap("save").ok());
  EXPECT_EQ(log, (Strings{"a", "b"}));

  bk_removeEventHandlersForControlEvents(*button, ControlEvent::touchUpInside);
  EXPECT_FALSE(bk_hasEventHandlersForControlEvents(*button, ControlEvent::touchUpInside));
  ASSERT_TRUE(driver.tap("save").ok());
  EXPECT_EQ(log, (Strings{"a", "b"}));
  EXPECT_EQ(button->targetCount(), 0u);
}

TEST_F(ControlBlocksTest, RemovingIsForTheExactMaskOnly) {
  Strings log;
  const auto both = ControlEvent::touchDown | ControlEvent::touchUpInside;
  bk_addEventHandler(*button, [&](vx::Object&) { log.push_back("up"); }, ControlEvent::touchUpInside);
  bk_addEventHandler(*button, [&](vx::Object&) { log.push_back("both"); }, both);
  EXPECT_FALSE(bk_hasEventHandlersForControlEvents(*button, ControlEvent::touchDown));
  bk_removeEventHandlersForControlEvents(*button, ControlEvent::touchDown);  // none of that exact mask
  bk_removeEventHandlersForControlEvents(*button, ControlEvent::touchUpInside);
  EXPECT_TRUE(bk_hasEventHandlersForControlEvents(*button, both));
  ASSERT_TRUE(driver.tap("save").ok());
  EXPECT_EQ(log, (Strings{"both", "both"}));  // touch down, then touch up inside
}

TEST_F(ControlBlocksTest, HandlersAndWhatTheyHoldEndWithTheirControl) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> weakCaptured = captured;
  {
    auto control = std::make_shared<vx::Control>();
    bk_addEventHandler(*control, [captured](vx::Object&) { ++*captured; }, ControlEvent::valueChanged);
    captured.reset();
    control->sendActions(ControlEvent::valueChanged);
    EXPECT_EQ(*weakCaptured.lock(), 1);
  }
  EXPECT_TRUE(weakCaptured.expired());
}

TEST_F(ControlBlocksTest, WhenTappedTwiceOneTapRunsTheLastBlockOnce) {
  auto view = std::make_shared<vx::View>(vx::Rect{20, 300, 100, 100});
  view->setAccessibilityIdentifier("tile");
  root->view()->addSubview(view);
  drain();
  Strings log;
  bk_whenTapped(*view, [&] { log.push_back("first"); });
  bk_whenTapped(*view, [&] { log.push_back("second"); });
  ASSERT_TRUE(driver.tap("tile").ok());
  advance(1);  // past any wait for a second tap
  EXPECT_EQ(log, Strings{"second"});

  log.clear();
  ASSERT_TRUE(driver.tap("tile").ok());
  advance(1);
  EXPECT_EQ(log, Strings{"second"});
}

TEST_F(ControlBlocksTest, TapActionWithoutBlockDoesNothing) {
  vx::View plain;
  vx_didReviceTapGesture(plain);
  bk_whenTapped(plain, nullptr);
  vx_didReviceTapGesture(plain);
}

}  // namespace
}  // namespace blocktest
