// The tools on the real controls: a button's target-action fires from a
// driver tap, a disabled one is refused, typing goes through the keyboard,
// a label's text is drawn inside its frame and read back in order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ToolsTestFixture.h"
#include "vx/ui/Button.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/Label.h"
#include "vx/ui/ScreenDump.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TextField.h"

namespace vx::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ControlsThroughToolsTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    Keyboard::shared().resetForTesting();
    window_ = makeWindow();
    window_->setBackgroundColor(Color::white());
  }
  void TearDown() override {
    Keyboard::shared().resetForTesting();
    ToolsTest::TearDown();
  }

  std::shared_ptr<Button> addButton(const std::string& title, const Rect& frame) {
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title);
    window_->addSubview(button);
    return button;
  }

  std::shared_ptr<Window> window_;
  TestDriver driver_;
};

TEST_F(ControlsThroughToolsTest, TapFiresTheButtonsActionAndRefusesWhenDisabled) {
  auto save = addButton("Save", {16, 600, 343, 44});
  save->setAccessibilityIdentifier("save");
  int taps = 0;
  save->addAction([&taps](Control&) { ++taps; }, ControlEvent::touchUpInside);

  ASSERT_TRUE(driver_.tap("save").ok());
  EXPECT_EQ(taps, 1);
  ASSERT_TRUE(driver_.tap("Save").ok()) << "by its title";
  EXPECT_EQ(taps, 2);

  save->setEnabled(false);
  auto status = driver_.tap(save);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().code(), static_cast<int>(TestDriverError::disabled));
  EXPECT_THAT(status.error().localizedDescription(), HasSubstr("[save]: disabled"));
  EXPECT_EQ(taps, 2);
}

TEST_F(ControlsThroughToolsTest, TypingGoesKeyByKeyIntoTheTappedField) {
  auto field = std::make_shared<TextField>();
  field->setFrame({16, 200, 343, 44});
  field->setAccessibilityIdentifier("name");
  window_->addSubview(field);
  int changes = 0;
  field->addAction([&changes](Control&) { ++changes; }, ControlEvent::editingChanged);

  ASSERT_TRUE(driver_.typeText(field, "Lamp").ok());
  EXPECT_EQ(field->text(), "Lamp");
  EXPECT_EQ(changes, 4) << "one key press per character";
  EXPECT_TRUE(Keyboard::shared().isVisible());

  auto label = std::make_shared<Label>();
  label->setText("Name");
  label->setFrame({16, 150, 100, 20});
  window_->addSubview(label);
  auto status = driver_.typeText(label, "x");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().code(), static_cast<int>(TestDriverError::unsupported));

  field->setHidden(true);
  EXPECT_FALSE(driver_.typeText(field, "x").ok());
  EXPECT_EQ(field->text(), "Lamp");
}

TEST_F(ControlsThroughToolsTest, LabelTextIsDrawnInsideItsFrame) {
  auto label = std::make_shared<Label>();
  label->setText("Hello");
  label->setTextColor(Color::black());
  label->setFont(Font::systemFont(20));
  label->setFrame({40, 40, 120, 40});
  window_->addSubview(label);

  auto image = renderView(*window_, {.scale = 1, .backgroundColor = std::nullopt});
  ASSERT_NE(image, nullptr);
  int inkInside = 0, inkOutside = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (image->pixelAt(x, y).r >= 128) continue;
      bool inside = x >= 40 && x < 160 && y >= 40 && y < 80;
      (inside ? inkInside : inkOutside) += 1;
    }
  }
  EXPECT_GT(inkInside, 30);
  EXPECT_EQ(inkOutside, 0);
}

TEST_F(ControlsThroughToolsTest, ButtonAndItsTitleReadOnceAndDumpWithState) {
  auto title = std::make_shared<Label>();
  title->setText("Settings");
  title->setFrame({16, 60, 200, 30});
  window_->addSubview(title);
  auto save = addButton("Save", {16, 600, 343, 44});
  save->setSelected(true);

  EXPECT_THAT(driver_.visibleTexts(), ElementsAre("Settings", "Save"));
  std::string dump = dumpScreen();
  EXPECT_THAT(dump, HasSubstr("  Label \"Settings\" (16, 60, 200, 30)\n"));
  EXPECT_THAT(dump, HasSubstr("  Button \"Save\" (16, 600, 343, 44) selected"));
}

}  // namespace
}  // namespace vx::testing
