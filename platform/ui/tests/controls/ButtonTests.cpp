#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "vx/ui/Button.h"

namespace vx {
namespace {

using testing::ControlsTest;

class ButtonTest : public ControlsTest {};

TEST_F(ButtonTest, LooksFallBackToNormalWhenNotSetForTheState) {
  Button button;
  button.setTitle(std::string("Off"));
  button.setTitle(std::string("On"), ControlState::selected);
  button.setTitleColor(Color::red(), ControlState::highlighted);
  auto normalImage = Image::withColor(Color::blue(), {10, 10});
  button.setImage(normalImage);
  struct Case {
    bool selected, highlighted, enabled;
    const char* title;
    Color color;
  };
  const std::vector<Case> cases = {
      {false, false, true, "Off", Color::white()},
      {true, false, true, "On", Color::white()},
      {false, true, true, "Off", Color::red()},
      // Nothing set for selected + highlighted: the normal looks, not the
      // selected ones.
      {true, true, true, "Off", Color::white()},
      {false, false, false, "Off", Color::white()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title) + (c.selected ? " selected" : "") + (c.highlighted ? " highlighted" : "") +
                 (c.enabled ? "" : " disabled"));
    button.setSelected(c.selected);
    button.setHighlighted(c.highlighted);
    button.setEnabled(c.enabled);
    EXPECT_EQ(button.currentTitle(), c.title);
    EXPECT_EQ(button.titleLabel()->text(), c.title);
    EXPECT_EQ(button.currentTitleColor(), c.color);
    EXPECT_EQ(button.titleLabel()->textColor(), c.color);
    EXPECT_EQ(button.currentImage(), normalImage);
  }
  EXPECT_EQ(button.title(ControlState::highlighted), std::nullopt);  // only what was set for it
}

TEST_F(ButtonTest, SystemButtonsUseTheTintForTheirTitles) {
  auto button = Button::withType(ButtonType::system);
  button->setTitle(std::string("Go"));
  button->setTintColor(Color::green());
  EXPECT_EQ(button->currentTitleColor(), Color::green());
  EXPECT_EQ(button->titleLabel()->textColor(), Color::green());
}

TEST_F(ButtonTest, AttributedTitleWinsOverThePlainTitle) {
  Button button;
  button.setTitle(std::string("plain"));
  button.setAttributedTitle(AttributedString("styled"));
  EXPECT_EQ(button.currentTitle(), "styled");
  EXPECT_EQ(button.visibleText(), "styled");
  EXPECT_TRUE(button.titleLabel()->hasAttributedText());
}

TEST_F(ButtonTest, IntrinsicSizeIsImageAndTitleWithContentInsets) {
  Button button;
  button.setImage(Image::withColor(Color::blue(), {20, 30}));
  button.setTitle(std::string("Save"));
  Size title = button.titleLabel()->sizeThatFits({0, 0});
  button.setContentEdgeInsets({4, 10, 6, 12});
  Size size = button.intrinsicContentSize();
  EXPECT_DOUBLE_EQ(size.width, 20 + title.width + 22);
  EXPECT_DOUBLE_EQ(size.height, std::max(30.0, title.height) + 10);
  button.sizeToFit();
  EXPECT_EQ(button.frame().size, size);
}

TEST_F(ButtonTest, ImageAndTitleAreCentredSideBySideAndMovedByTheirInsets) {
  auto button = add(std::make_shared<Button>(), {0, 0, 200, 60});
  button->setImage(Image::withColor(Color::blue(), {20, 20}));
  button->setTitle(std::string("Save"));
  button->layoutIfNeeded();
  Rect image = button->imageView()->frame();
  Rect title = button->titleLabel()->frame();
  double total = image.width() + title.width();
  EXPECT_DOUBLE_EQ(image.minX(), (200 - total) / 2);
  EXPECT_DOUBLE_EQ(title.minX(), image.maxX());
  EXPECT_DOUBLE_EQ(image.midY(), 30);
  // The usual way to put 10 points between them.
  button->setImageEdgeInsets({0, -5, 0, 5});
  button->setTitleEdgeInsets({0, 5, 0, -5});
  button->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(button->titleLabel()->frame().minX() - button->imageView()->frame().maxX(), 10);
  button->setContentHorizontalAlignment(ControlContentHorizontalAlignment::left);
  button->setImageEdgeInsets({});
  button->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(button->imageView()->frame().minX(), 0);
}

TEST_F(ButtonTest, TapHitsTheButtonThroughItsTitle) {
  auto button = add(std::make_shared<Button>(), {20, 100, 120, 44});
  button->setTitle(std::string("Next"));
  int taps = 0;
  button->addAction([&](Control&) { ++taps; }, ControlEvent::touchUpInside);
  window_->layoutIfNeeded();
  tap(*button->titleLabel());
  EXPECT_EQ(taps, 1);
}

TEST_F(ButtonTest, DumpShowsTitleAndState) {
  Button button;
  button.setTitle(std::string("Delete"));
  button.setSelected(true);
  button.setEnabled(false);
  auto d = button.debugDescriptionForDump();
  EXPECT_EQ(d.kind, "Button");
  EXPECT_EQ(d.text, "Delete");
  EXPECT_EQ(d.state, "selected,disabled");
  Button iconOnly;
  iconOnly.setAccessibilityLabel("Close");
  EXPECT_EQ(iconOnly.visibleText(), "Close");
}

}  // namespace
}  // namespace vx
