#include <gtest/gtest.h>

#include <memory>

#include "UIKitFixture.h"
#include "VXUIKit/VXPlaceholderTextView.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace controls_placeholder_test {

class PlaceholderTextViewTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    window_ = makeWindow();
    view_ = std::make_shared<VXPlaceholderTextView>(vx::Rect{10, 100, 300, 120});
    view_->setAccessibilityIdentifier("feedback");
    window_->addSubview(view_);
  }
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<VXPlaceholderTextView> view_;
};

TEST_F(PlaceholderTextViewTest, ShowsWhileEmptyAndHidesWithTheFirstCharacter) {
  view_->setPlaceholder("Describe the problem");
  vx::TestDriver driver(window_);
  EXPECT_TRUE(driver.isShowing("Describe the problem"));
  ASSERT_TRUE(driver.typeText(view_, "x").ok());
  EXPECT_FALSE(view_->isShowingPlaceholder());
  EXPECT_FALSE(driver.isShowing("Describe the problem"));
  view_->deleteBackward();
  EXPECT_TRUE(view_->isShowingPlaceholder());
  EXPECT_TRUE(driver.isShowing("Describe the problem"));
  view_->setText("set in code");
  EXPECT_FALSE(view_->isShowingPlaceholder());
  view_->setAttributedPlaceholder(std::nullopt);
  view_->setText("");
  EXPECT_FALSE(view_->isShowingPlaceholder()) << "null removes the placeholder";
}

TEST_F(PlaceholderTextViewTest, PlaceholderAttributesFollowTheView) {
  view_->setFont(vx::Font::systemFont(15));
  view_->setPlaceholder("Message");
  const auto& plain = view_->attributedPlaceholder()->attributesAt(0);
  EXPECT_EQ(plain.font, vx::Font::systemFont(15));
  EXPECT_EQ(plain.foregroundColor, vx::Color::fromRGB255(199, 199, 205));
  EXPECT_FALSE(plain.paragraphStyle) << "natural alignment adds no style";
  view_->setPlaceholder("Message");
  EXPECT_EQ(view_->placeholderBuildCount(), 1) << "the same text is built once";

  view_->setTextAlignment(vx::TextAlignment::center);
  view_->setPlaceholder("Centred");
  ASSERT_TRUE(view_->attributedPlaceholder()->attributesAt(0).paragraphStyle);
  EXPECT_EQ(view_->attributedPlaceholder()->attributesAt(0).paragraphStyle->alignment, vx::TextAlignment::center);

  // While editing, the typing attributes are copied, colour included.
  ASSERT_TRUE(view_->becomeFirstResponder());
  vx::TextAttributes typing;
  typing.font = vx::Font::systemFont(20);
  typing.foregroundColor = vx::Color::red();
  view_->setTypingAttributes(typing);
  view_->setPlaceholder("Typing");
  EXPECT_EQ(view_->attributedPlaceholder()->attributesAt(0).foregroundColor, vx::Color::red());
  EXPECT_EQ(view_->attributedPlaceholder()->attributesAt(0).font, vx::Font::systemFont(20));
}

TEST_F(PlaceholderTextViewTest, PlaceholderStartsWhereTypedTextStarts) {
  view_->setTextContainerInset({8, 0, 8, 0});
  view_->setLineFragmentPadding(5);
  view_->setContentInset({});
  EXPECT_EQ(view_->placeholderRectForBounds(view_->bounds()), (vx::Rect{5, 8, 290, 104}));
  view_->setContentInset({2, 3, 0, 0});
  EXPECT_EQ(view_->placeholderRectForBounds(view_->bounds()), (vx::Rect{8, 10, 287, 102}));
}

}  // namespace controls_placeholder_test
