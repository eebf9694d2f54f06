#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "vx/ui/TextView.h"

namespace vx {
namespace {

using testing::ControlsTest;
using testing::NotificationLog;

struct Recorder : TextViewDelegate {
  std::vector<std::string> log;
  std::size_t maxLength = 100;
  bool allowURL = true;
  void textViewDidBeginEditing(TextView&) override { log.push_back("begin"); }
  void textViewDidEndEditing(TextView&) override { log.push_back("end"); }
  bool textViewShouldChangeText(TextView& view, Range range, const std::string& text) override {
    return view.text().size() - range.length + text.size() <= maxLength;
  }
  void textViewDidChange(TextView& view) override { log.push_back("change " + view.text()); }
  bool textViewShouldInteractWithURL(TextView&, const std::string& url, Range) override {
    log.push_back("url " + url);
    return allowURL;
  }
};

class TextViewTest : public ControlsTest {};

TEST_F(TextViewTest, TypingThroughTheDelegateWithLineBreaksFromReturn) {
  auto view = add(std::make_shared<TextView>(), {20, 100, 335, 120});
  auto delegate = std::make_shared<Recorder>();
  delegate->maxLength = 4;
  view->setDelegate(delegate);
  NotificationLog notes({TextView::kTextDidChangeNotification});
  tap(*view);
  ASSERT_TRUE(view->isEditing());
  EXPECT_TRUE(Keyboard::shared().isVisible());
  Keyboard::shared().typeText("ab");
  Keyboard::shared().pressReturn();
  Keyboard::shared().typeText("cd");  // only one more fits
  EXPECT_EQ(view->text(), "ab\nc");
  EXPECT_EQ(notes.entries().size(), 4u);
  view->resignFirstResponder();
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "change a", "change ab", "change ab\n",
                                                      "change ab\nc", "end"}));
  EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(TextViewTest, ReadOnlyViewOpensLinksTheDelegateAllows) {
  auto view = add(std::make_shared<TextView>(), {0, 100, 375, 100});
  view->setEditable(false);
  AttributedString text("Read the ");
  TextAttributes link;
  link.link = "https://127.0.0.1/terms";
  text.append("terms", link);
  view->setAttributedText(text);
  auto delegate = std::make_shared<Recorder>();
  view->setDelegate(delegate);
  std::vector<std::string> opened;
  view->setLinkHandler([&](const std::string& url, Range) { opened.push_back(url); });
  // Find a point on the link.
  TextLayout layout = view->currentLayout();
  Rect box = view->textContainerRect();
  Point onLink;
  for (const auto& run : layout.lines()[0].runs) {
    if (run.textRange.location == 9) onLink = {box.minX() + run.x + 3, box.minY() + layout.lines()[0].baseline - 2};
  }
  Point inWindow = view->convertPointTo(onLink, nullptr);
  tapAt(inWindow);
  delegate->allowURL = false;
  tapAt(inWindow);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://127.0.0.1/terms"}));
  EXPECT_EQ(delegate->log.size(), 2u);
  EXPECT_FALSE(view->isEditing());  // not editable: taps never begin editing
  EXPECT_EQ(view->characterIndexAt(onLink), std::optional<std::size_t>(9));
  // Links are drawn in the link colour.
  EXPECT_EQ(layout.lines()[0].runs.back().attributes.foregroundColor, view->linkTextAttributes().foregroundColor);
}

TEST_F(TextViewTest, TextStartsInsideTheInsetsAndSizesToFit) {
  TextView view({0, 0, 200, 100});
  view.setTextContainerInset({8, 0, 8, 0});
  view.setLineFragmentPadding(5);
  EXPECT_EQ(view.textContainerRect(), (Rect{5, 8, 190, 84}));
  view.setText("short");
  double oneLine = view.sizeThatFits({200, 0}).height;
  view.setText("a much longer text that certainly needs more than one line in this width");
  EXPECT_GT(view.sizeThatFits({200, 0}).height, oneLine);
  EXPECT_EQ(view.intrinsicContentSize().height, View::kNoIntrinsicMetric);  // scrolls
  view.setScrollEnabled(false);
  EXPECT_EQ(view.intrinsicContentSize().height, view.sizeThatFits({200, 0}).height);
}

TEST_F(TextViewTest, TypedTextTakesTheTypingAttributes) {
  auto view = add(std::make_shared<TextView>(), {0, 100, 375, 100});
  view->setAttributedText(AttributedString("x", TextAttributes{}));
  TextAttributes typing;
  typing.foregroundColor = Color::red();
  view->setTypingAttributes(typing);
  ASSERT_TRUE(view->becomeFirstResponder());
  Keyboard::shared().typeText("y");
  EXPECT_EQ(view->attributedText().string(), "xy");
  EXPECT_EQ(view->attributedText().attributesAt(1).foregroundColor, Color::red());
}

}  // namespace
}  // namespace vx
