#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UIKitFixture.h"
#include "VXUIKit/VXButton.h"
#include "VXUIKit/VXEdgeAlignedLabel.h"
#include "VXUIKit/VXSpacingLabel.h"
#include "vx/ui/Image.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace controls_label_button_test {

class LabelButtonTest : public uikit_test::UIKitTest {
 protected:
  // A button with a 20 x 20 image and a short title, in a window.
  std::shared_ptr<VXButton> makeButton(VXButtonImageLocation location, double space, vx::Rect frame,
                                       bool image = true, bool title = true) {
    auto button = std::make_shared<VXButton>(frame);
    if (image) button->setImage(vx::Image::withColor(vx::Color::red(), {20, 20}));
    if (title) button->setTitle(std::string("Go"));
    button->titleLabel()->setFont(vx::Font::systemFont(14));
    button->setVx_imageLocation(location);
    button->setVx_imageTitleSpace(space);
    window_->addSubview(button);
    button->layoutIfNeeded();
    return button;
  }
  void SetUp() override {
    UIKitTest::SetUp();
    window_ = makeWindow();
  }
  std::shared_ptr<vx::Window> window_;
};

TEST_F(LabelButtonTest, ImageAboveOrBelowTheTitleIsStackedAndCentred) {
  auto button = makeButton(VXButtonImageLocation::top, 6, {0, 0, 100, 100});
  const auto fit = button->titleLabel()->sizeThatFits({100, 100 - 20 - 6});
  const double start = (100 - 6 - 20 - fit.height) / 2;
  EXPECT_EQ(button->imageView()->frame(), (vx::Rect{40, start, 20, 20}));
  EXPECT_EQ(button->titleLabel()->frame(), (vx::Rect{(100 - fit.width) / 2, start + 26, fit.width, fit.height}));

  button->setVx_imageLocation(VXButtonImageLocation::bottom);
  button->layoutIfNeeded();
  EXPECT_EQ(button->titleLabel()->frame().origin.y, start) << "title first";
  EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.y, start + fit.height + 6);

  // Top and bottom content alignment, with content insets.
  button->setContentEdgeInsets({5, 0, 7, 0});
  button->setContentVerticalAlignment(vx::ControlContentVerticalAlignment::top);
  button->layoutIfNeeded();
  EXPECT_EQ(button->titleLabel()->frame().origin.y, 5);
  EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.y, 5 + fit.height + 6);
  button->setContentVerticalAlignment(vx::ControlContentVerticalAlignment::bottom);
  button->layoutIfNeeded();
  EXPECT_EQ(button->imageView()->frame().origin.y, 100 - 7 - 20);
}

TEST_F(LabelButtonTest, ImageBesideTheTitleFollowsTheHorizontalAlignment) {
  auto button = makeButton(VXButtonImageLocation::left, 6, {0, 0, 100, 40});
  const auto fit = button->titleLabel()->sizeThatFits({100 - 20 - 6, 40});
  const double start = (100 - (6 + 20 + fit.width)) / 2;
  struct Case {
    const char* name;
    VXButtonImageLocation location;
    vx::ControlContentHorizontalAlignment align;
    double imageX, titleX;
  } cases[] = {
      {"left centre", VXButtonImageLocation::left, vx::ControlContentHorizontalAlignment::center, start, start + 26},
      {"left left", VXButtonImageLocation::left, vx::ControlContentHorizontalAlignment::left, 0, 26},
      {"left right", VXButtonImageLocation::left, vx::ControlContentHorizontalAlignment::right,
       100 - fit.width - 6 - 20, 100 - fit.width},
      {"right centre", VXButtonImageLocation::right, vx::ControlContentHorizontalAlignment::center,
       start + fit.width + 6, start},
      {"right left", VXButtonImageLocation::right, vx::ControlContentHorizontalAlignment::left, fit.width + 6, 0},
      {"right right", VXButtonImageLocation::right, vx::ControlContentHorizontalAlignment::right, 80,
       100 - 20 - 6 - fit.width},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    button->setVx_imageLocation(c.location);
    button->setContentHorizontalAlignment(c.align);
    button->setNeedsLayout();
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, c.imageX);
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().origin.x, c.titleX);
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.y, 10);
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().origin.y, (40 - fit.height) / 2);
  }
}

TEST_F(LabelButtonTest, SpaceCountsOnlyWithBothImageAndTitle) {
  auto imageOnly = makeButton(VXButtonImageLocation::left, 10, {0, 0, 100, 40}, true, false);
  EXPECT_EQ(imageOnly->imageView()->frame(), (vx::Rect{40, 10, 20, 20})) << "no space beside a lone image";
  EXPECT_EQ(imageOnly->intrinsicContentSize(), (vx::Size{20, 20}));
  auto titleOnly = makeButton(VXButtonImageLocation::top, 10, {0, 0, 100, 100}, false, true);
  const auto fit = titleOnly->titleLabel()->sizeThatFits({100, 100});
  EXPECT_DOUBLE_EQ(titleOnly->titleLabel()->frame().origin.y, (100 - fit.height) / 2);
  EXPECT_DOUBLE_EQ(titleOnly->titleLabel()->frame().origin.x, (100 - fit.width) / 2);
}

TEST_F(LabelButtonTest, FittingSizeAddsInsetsAndSpace) {
  auto button = makeButton(VXButtonImageLocation::left, 6, {0, 0, 100, 40});
  const auto title = button->titleLabel()->sizeThatFits({1e9, 1e9});
  EXPECT_EQ(button->intrinsicContentSize(), (vx::Size{20 + 6 + title.width, std::max(20.0, title.height)}));
  EXPECT_EQ(button->sizeThatFits(button->bounds().size), button->intrinsicContentSize())
      << "asked with its own size, the button answers its unbounded size";
  button->setContentEdgeInsets({1, 2, 3, 4});
  button->setVx_imageLocation(VXButtonImageLocation::top);
  EXPECT_EQ(button->intrinsicContentSize(), (vx::Size{2 + 4 + std::max(20.0, title.width), 1 + 3 + 20 + 6 + title.height}));
  button->setVx_imageLocation(static_cast<VXButtonImageLocation>(7));
  EXPECT_EQ(button->sizeThatFits({50, 50}), (vx::Size{0, 0}));
}

TEST_F(LabelButtonTest, BackgroundColourFollowsTheState) {
  auto button = makeButton(VXButtonImageLocation::left, 0, {0, 0, 100, 40});
  const auto normal = vx::Color::red();
  const auto selected = vx::Color::blue();
  button->setBackgroundColor(normal);
  EXPECT_EQ(button->backgroundColor(), normal);
  EXPECT_EQ(button->vx_backgroundColorForState(vx::ControlState::normal), normal);
  EXPECT_FALSE(button->vx_backgroundColorForState(vx::ControlState::highlighted)) << "no fallback when asked";
  EXPECT_TRUE(button->vx_backgroundColorDic().count("VXButton_State_0"));

  button->setHighlighted(true);
  EXPECT_EQ(button->backgroundColor(), normal) << "a state without its own colour shows the normal one";
  button->setHighlighted(false);

  button->vx_setBackgroundColor(selected, vx::ControlState::selected);
  EXPECT_TRUE(button->vx_backgroundColorDic().count("VXButton_State_4"));
  button->setSelected(true);
  EXPECT_EQ(button->backgroundColor(), selected);

  // A new normal colour set while another state shows is kept for later.
  const auto green = vx::Color::green();
  button->setBackgroundColor(green);
  EXPECT_EQ(button->backgroundColor(), selected);
  button->setSelected(false);
  EXPECT_EQ(button->backgroundColor(), green);

  // Tapping highlights the button while the finger is down, then not.
  vx::TestDriver driver(window_);
  auto tapped = driver.tap(button);
  ASSERT_TRUE(tapped.ok()) << tapped.error().localizedDescription();
  EXPECT_EQ(button->backgroundColor(), green);
}

TEST_F(LabelButtonTest, EdgeAlignedLabelPlacesItsTextAtTheNamedEdges) {
  auto label = std::make_shared<VXEdgeAlignedLabel>(vx::Rect{0, 0, 200, 50});
  label->setText("abc");
  const auto plain = label->vx::Label::textRectForBounds(label->bounds(), 1);
  const double w = plain.size.width, h = plain.size.height;
  struct Case {
    const char* name;
    std::function<void(VXLabelAlignment&)> build;
    vx::Point origin;
  } cases[] = {
      {"right centre", [](VXLabelAlignment& a) { a.right()().center()(); }, {200 - w, (50 - h) / 2}},
      {"left centre", [](VXLabelAlignment& a) { a.left()().center()(); }, {0, (50 - h) / 2}},
      {"bottom centre", [](VXLabelAlignment& a) { a.bottom()().center()(); }, {(200 - w) / 2, 50 - h}},
      {"centre", [](VXLabelAlignment& a) { a.center()(); }, {(200 - w) / 2, (50 - h) / 2}},
      {"top right, unknown code ignored", [](VXLabelAlignment& a) { a.addAlignType()(9).top()().right()(); },
       {200 - w, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = std::make_shared<VXEdgeAlignedLabel>(vx::Rect{0, 0, 200, 50});
    fresh->setText("abc");
    fresh->textAlign(c.build);
    EXPECT_EQ(fresh->textRectForBounds(fresh->bounds(), 1), (vx::Rect{c.origin, {w, h}}));
  }
  // The edges seen once are remembered: after top, a lone centre centres
  // only horizontally.
  label->textAlign([](VXLabelAlignment& a) { a.top()().center()(); });
  EXPECT_EQ(label->textRectForBounds(label->bounds(), 1), (vx::Rect{(200 - w) / 2, 0, w, h}));
  label->textAlign([](VXLabelAlignment& a) { a.center()(); });
  EXPECT_EQ(label->textRectForBounds(label->bounds(), 1).origin.y, plain.origin.y);
  EXPECT_TRUE(label->hasTop());
  label->textAlign(nullptr);
  EXPECT_EQ(label->textRectForBounds(label->bounds(), 1), plain) << "an empty list leaves the platform's rectangle";
}

TEST_F(LabelButtonTest, SpacingLabelStylesItsTextAndPadsItsSize) {
  auto label = std::make_shared<VXSpacingLabel>();
  label->setText("abc");
  EXPECT_FALSE(label->hasAttributedText()) << "no spacing: plain text";
  const auto plain = label->intrinsicContentSize();
  label->setVx_edgeInsets({5, 10, 5, 10});
  EXPECT_EQ(label->intrinsicContentSize(), (vx::Size{plain.width + 20, plain.height + 10}));

  label->setVx_lineSpace(4);
  ASSERT_TRUE(label->hasAttributedText());
  const auto styled = label->attributedText();
  const auto& style = styled.attributesAt(0).paragraphStyle;
  ASSERT_TRUE(style);
  EXPECT_EQ(style->lineSpacing, 4);
  EXPECT_FALSE(label->vx_needRefreshParagraphStyle());
  EXPECT_EQ(label->text(), "abc");

  // A new text keeps the spacing.
  label->setText("line one\nline two");
  ASSERT_TRUE(label->hasAttributedText());
  EXPECT_EQ(label->attributedText().attributesAt(3).paragraphStyle->lineSpacing, 4);

  // Spacing set before any text waits for the text.
  auto early = std::make_shared<VXSpacingLabel>();
  early->setVx_lineSpace(3);
  EXPECT_FALSE(early->vx_paragraphStyle());
  early->setText("x");
  ASSERT_TRUE(early->vx_paragraphStyle());
  EXPECT_EQ(early->vx_paragraphStyle()->lineSpacing, 3);
}

}  // namespace controls_label_button_test
