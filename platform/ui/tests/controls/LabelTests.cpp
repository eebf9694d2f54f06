#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "vx/ui/Label.h"

namespace vx {
namespace {

using testing::ControlsTest;

class LabelTest : public ControlsTest {};

TEST_F(LabelTest, SingleLineSizeIsTheTextRoundedUpToPixels) {
  Label label("Living room");
  Font font = Font::systemFont(17);
  Size size = label.sizeThatFits({0, 0});
  EXPECT_DOUBLE_EQ(size.width, ceilToPixel(textWidth("Living room", font)));
  EXPECT_GE(size.height, font.lineHeight());
  EXPECT_LT(size.height, font.lineHeight() + 1.0 / 3 + 1e-9);
  EXPECT_EQ(label.intrinsicContentSize(), size);
  EXPECT_EQ(Label().intrinsicContentSize(), (Size{0, 0}));
}

TEST_F(LabelTest, LinesWrapWithinTheWidthUpToTheLimit) {
  Label label("one two three four five six seven eight nine ten");
  double lineHeight = label.sizeThatFits({0, 0}).height;
  // One line whatever the width, and all of it.
  EXPECT_DOUBLE_EQ(label.sizeThatFits({80, 0}).height, lineHeight);
  EXPECT_EQ(label.sizeThatFits({80, 0}), label.sizeThatFits({0, 0}));
  label.setNumberOfLines(0);
  Size wrapped = label.sizeThatFits({80, 0});
  EXPECT_LE(wrapped.width, 80);
  EXPECT_GT(wrapped.height, 2 * lineHeight);
  label.setNumberOfLines(2);
  EXPECT_NEAR(label.sizeThatFits({80, 0}).height, 2 * lineHeight, 1);
  // A preferred width makes the intrinsic size wrap.
  label.setNumberOfLines(0);
  label.setPreferredMaxLayoutWidth(80);
  EXPECT_EQ(label.intrinsicContentSize(), wrapped);
}

TEST_F(LabelTest, TextCutByTheBoundsIsTruncated) {
  auto label = std::make_shared<Label>("A rather long device name");
  label->setFrame({0, 0, 60, 30});
  EXPECT_TRUE(label->isTruncated());
  EXPECT_EQ(label->debugDescriptionForDump().state, "truncated");
  label->setFrame({0, 0, 400, 30});
  EXPECT_FALSE(label->isTruncated());
  // Centred vertically in the bounds.
  Rect box = label->textRect();
  EXPECT_NEAR(box.midY(), 15, 1e-9);
}

TEST_F(LabelTest, FontShrinksToFitTheWidthDownToTheMinimumScale) {
  Label label("Temperature and humidity");
  label.setFont(Font::systemFont(20));
  double natural = label.sizeThatFits({0, 0}).width;
  label.setFrame({0, 0, natural * 0.8, 30});
  label.setAdjustsFontSizeToFitWidth(true);
  label.setMinimumScaleFactor(0.5);
  EXPECT_NEAR(label.effectiveFont().pointSize(), 16, 0.05);
  EXPECT_FALSE(label.isTruncated());
  label.setFrame({0, 0, natural * 0.3, 30});
  EXPECT_DOUBLE_EQ(label.effectiveFont().pointSize(), 10);
  EXPECT_TRUE(label.isTruncated());
  label.setAdjustsFontSizeToFitWidth(false);
  EXPECT_DOUBLE_EQ(label.effectiveFont().pointSize(), 20);
}

TEST_F(LabelTest, SettingTheTextDropsTheAttributes) {
  Label label;
  AttributedString text("Bold");
  text.setFont(Font::boldSystemFont(17), {0, 4});
  label.setAttributedText(text);
  EXPECT_TRUE(label.hasAttributedText());
  EXPECT_EQ(label.text(), "Bold");
  label.setText("Plain");
  EXPECT_FALSE(label.hasAttributedText());
  EXPECT_EQ(label.attributedText().string(), "Plain");
  EXPECT_EQ(label.attributedText().attributesAt(0).font, label.font());
}

// A point on the first glyph of `range` in window coordinates.
Point pointInRange(const Label& label, Range range) {
  TextLayout layout = label.currentLayout();
  Rect box = label.textRect();
  for (const auto& line : layout.lines()) {
    for (const auto& run : line.runs) {
      for (const auto& glyph : run.glyphs) {
        if (range.contains(glyph.textOffset)) {
          Point local{box.minX() + glyph.x + glyph.advance / 2, box.minY() + line.baseline - 2};
          return label.convertPointTo(local, nullptr);
        }
      }
    }
  }
  ADD_FAILURE() << "range not drawn";
  return {};
}

TEST_F(LabelTest, TapOnALinkCallsTheHandlerWithIt) {
  AttributedString text("I agree to the ");
  TextAttributes link;
  link.link = "app://privacy";
  text.append("Privacy Policy", link);
  auto label = add(std::make_shared<Label>(), {10, 100, 355, 40});
  label->setAttributedText(text);
  std::vector<std::string> tapped;
  Range tappedRange;
  label->setLinkTapHandler([&](const std::string& l, Range r) {
    tapped.push_back(l);
    tappedRange = r;
  });
  EXPECT_TRUE(label->isUserInteractionEnabled());
  tapAt(pointInRange(*label, {15, 14}));
  EXPECT_EQ(tapped, (std::vector<std::string>{"app://privacy"}));
  EXPECT_EQ(tappedRange, (Range{15, 14}));
  tapAt(pointInRange(*label, {0, 1}));  // plain text
  EXPECT_EQ(tapped.size(), 1u);
  // A finger that slides off the link before lifting does not open it.
  testing::Finger finger(window_, pointInRange(*label, {15, 14}));
  finger.moveTo(pointInRange(*label, {0, 1}));
  finger.lift();
  EXPECT_EQ(tapped.size(), 1u);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// A label keeping a margin around its text, as screens make them.
class PaddedLabel : public Label {
 public:
  EdgeInsets padding{5, 10, 5, 10};
  Rect textRectForBounds(const Rect& bounds, int lines) const override {
    Rect inner{bounds.minX() + padding.left, bounds.minY() + padding.top,
               bounds.width() - padding.left - padding.right, bounds.height() - padding.top - padding.bottom};
    Rect used = Label::textRectForBounds(inner, lines);
    return {bounds.origin, {used.width() + padding.left + padding.right, used.height() + padding.top + padding.bottom}};
  }
};

TEST_F(LabelTest, SizingGoesThroughTheTextRectHook) {
  PaddedLabel padded;
  padded.setText("Offline");
  Label plain("Offline");
  Size inner = plain.sizeThatFits({0, 0});
  EXPECT_EQ(padded.sizeThatFits({0, 0}), (Size{inner.width + 20, inner.height + 10}));
  EXPECT_EQ(padded.intrinsicContentSize(), padded.sizeThatFits({0, 0}));
}

}  // namespace
}  // namespace vx
