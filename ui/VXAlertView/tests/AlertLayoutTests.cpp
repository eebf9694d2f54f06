#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AlertTestFixture.h"
#include "VXAlertPickerComponent/VXShadowBorderView.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"
#include "vx/ui/Layer.h"
#include "vx/ui/ProgressView.h"
#include "vx/ui/ScrollView.h"

namespace alert_layout_test {

constexpr double kPx = 1.0 / 3;  // a hairline on the default screen

using AlertLayout = alert_fixture::AlertFixture;

// The buttons of the button area, top to bottom then left to right.
std::vector<std::shared_ptr<vx::Button>> buttonsOf(const VXAlertView& alert) {
  std::vector<std::shared_ptr<vx::Button>> out;
  for (const auto& sub : alert.buttonScrollView()->subviews()) {
    if (auto button = std::dynamic_pointer_cast<vx::Button>(sub)) out.push_back(button);
  }
  return out;
}

std::size_t hairlinesIn(const vx::View& area) {
  std::size_t n = 0;
  for (const auto& sub : area.subviews()) {
    if (dynamic_cast<vx::Label*>(sub.get()) && !dynamic_cast<vx::Button*>(sub.get()) &&
        (sub->frame().size.height < 1 || sub->frame().size.width < 1)) {
      ++n;
    }
  }
  return n;
}

void expectRect(const vx::Rect& got, const vx::Rect& want) {
  EXPECT_NEAR(got.origin.x, want.origin.x, 1e-6);
  EXPECT_NEAR(got.origin.y, want.origin.y, 1e-6);
  EXPECT_NEAR(got.size.width, want.size.width, 1e-6);
  EXPECT_NEAR(got.size.height, want.size.height, 1e-6);
}

TEST_F(AlertLayout, MessageOnlyAlertStacksMarginsHairlineAndButton) {
  auto alert = VXAlertView::initWithTitle(std::nullopt, "Saved", 0, {}, "OK", nullptr);
  alert->show();
  settle();
  ASSERT_TRUE(alert->messageLabel());
  EXPECT_FALSE(alert->titleLabel());
  EXPECT_EQ(alert->titleScrollView()->frame().size.height, 0);
  const vx::Rect message = alert->messageLabel()->frame();
  EXPECT_EQ(message.origin.y, 24) << "without a title the message starts one margin down";
  EXPECT_EQ(message.origin.x, 20);
  EXPECT_EQ(message.size.width, 315 - 40);
  // 12 below the message, 12 more before the buttons.
  EXPECT_NEAR(alert->contentScrollView()->frame().size.height, message.maxY() + 24, 1e-6);
  auto buttons = buttonsOf(*alert);
  ASSERT_EQ(buttons.size(), 1u);
  expectRect(buttons[0]->frame(), {0, kPx, 315, 50});
  EXPECT_EQ(hairlinesIn(*alert->buttonScrollView()), 1u);
  const vx::Rect panel = alert->contentView()->frame();
  EXPECT_EQ(panel.origin.x, 30);
  EXPECT_NEAR(panel.midY(), 812.0 / 2, 1e-6) << "centred on the screen";
  EXPECT_EQ(alert->alertBtns(), buttons);
  EXPECT_EQ(buttons[0]->accessibilityIdentifier(), "alert_0");
}

TEST_F(AlertLayout, ThreeButtonsStackWithHairlinesAndOnlyTheLastIsRestyled) {
  auto alert = VXAlertView::initWithTitle("T", std::nullopt, 0, {"A", "B", "C"}, std::nullopt, nullptr);
  alert->show();
  settle();
  auto buttons = buttonsOf(*alert);
  ASSERT_EQ(buttons.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    expectRect(buttons[i]->frame(), {0, kPx + static_cast<double>(i) * (50 + kPx), 315, 50});
    EXPECT_EQ(buttons[i]->tag(), static_cast<int>(i));
  }
  EXPECT_EQ(hairlinesIn(*alert->buttonScrollView()), 3u) << "one above the first, one between each two";
  ASSERT_EQ(alert->alertBtns().size(), 1u);
  EXPECT_EQ(alert->alertBtns()[0], buttons[2]);
  const vx::Color before = buttons[0]->titleColor().resolvedColor();
  alert->setOtherBtnColor(vx::Color::red());
  EXPECT_EQ(buttons[0]->titleColor().resolvedColor(), before) << "only the last button is in alertBtns";
  EXPECT_EQ(buttons[1]->titleColor().resolvedColor(), before);
  alert->setCancleBtnColor(vx::Color::green());
  EXPECT_EQ(buttons[2]->titleColor(), vx::Color::green());
}

TEST_F(AlertLayout, TwoButtonRowHonoursActionWidthsAndRestylesBothSides) {
  auto alert = VXAlertView::initSimpleAlertWithTitle("T", std::nullopt, 0);
  auto narrow = VXAlertAction::actionWithTitle("Left", nullptr);
  narrow->width = 100;
  alert->addAlertAction(narrow);
  alert->addAlertAction(VXAlertAction::actionWithTitle("Right", nullptr));
  alert->show();
  settle();
  auto buttons = buttonsOf(*alert);
  ASSERT_EQ(buttons.size(), 2u);
  expectRect(buttons[0]->frame(), {28.75, kPx, 100, 50});
  expectRect(buttons[1]->frame(), {157.5, kPx, 157.5, 50});
  EXPECT_EQ(hairlinesIn(*alert->buttonScrollView()), 2u) << "above the row and between the two";
  alert->setCancleBtnColor(vx::Color::red());
  alert->setOtherBtnColor(vx::Color::blue());
  alert->setOtherFont(vx::Font::systemFont(16, vx::FontWeight::semibold));
  EXPECT_EQ(buttons[0]->titleColor(), vx::Color::red());
  EXPECT_EQ(buttons[0]->titleColor(vx::ControlState::highlighted), vx::Color::red());
  EXPECT_EQ(buttons[1]->titleColor(), vx::Color::blue());
  EXPECT_EQ(buttons[1]->titleLabel()->font(), vx::Font::systemFont(16, vx::FontWeight::semibold));
}

TEST_F(AlertLayout, SheetCancelButtonReachesTheBottomBelowItsBand) {
  auto sheet = VXAlertView::initWithTitle("T", std::nullopt, 1, {"A", "B"}, "Cancel", nullptr);
  sheet->show();
  settle();
  ASSERT_TRUE(sheet->cancelButton());
  expectRect(sheet->cancelButton()->frame(), {0, 812 - 34 - 50, 375, 84});
  EXPECT_EQ(sheet->cancelButton()->accessibilityIdentifier(), "alert_0");
  ASSERT_TRUE(sheet->cancelSeperateView());
  // The band sits on top of the cancel button (its shown centre 4 above).
  EXPECT_EQ(sheet->cancelSeperateView()->center(), sheet->cancelSepViewCenterShowed());
  EXPECT_EQ(sheet->cancelSeperateView()->frame().size, (vx::Size{375, 9}));
  EXPECT_NEAR(sheet->cancelSeperateView()->frame().maxY(), 812 - 84, 0.5);
  EXPECT_NEAR(sheet->contentView()->frame().maxY(), 812 - 84 - 8, 1e-6) << "the panel ends 8 above the cancel";
  EXPECT_EQ(sheet->contentView()->frame().size.width, 375);
  EXPECT_EQ(sheet->blurView()->layer().cornerRadius(), 10);
  EXPECT_EQ(sheet->blurView()->layer().maskedCorners(), unsigned{vx::kCornerMinXMinY | vx::kCornerMaxXMinY})
      << "only the top corners of a sheet are rounded";
  auto buttons = buttonsOf(*sheet);
  ASSERT_EQ(buttons.size(), 2u) << "the cancel button is not in the list";
  // Sheet hairlines are inset 15 on each side.
  for (const auto& sub : sheet->buttonScrollView()->subviews()) {
    if (!dynamic_cast<vx::Button*>(sub.get())) {
      EXPECT_EQ(sub->frame().origin.x, 15);
    }
  }
  // The hidden place lies a full sheet height lower.
  const double D = sheet->contentView()->frame().size.height + 8 + 50 + 34;
  EXPECT_NEAR(sheet->scrollViewCenterHidden().y - sheet->scrollViewCenterShowed().y, D, 1e-6);
  EXPECT_NEAR(sheet->cancelButtonCenterHidden().y - sheet->cancelButtonCenterShowed().y, D, 1e-6);
}

// Where `view` lies among its superview's subviews, back first.
std::ptrdiff_t depthOf(const vx::View& view) {
  const auto& list = view.superview()->subviews();
  auto it = std::find_if(list.begin(), list.end(), [&view](const auto& sub) { return sub.get() == &view; });
  return it - list.begin();
}

void expectShadowFor(const VXShadowBorderView& shadow, const vx::Rect& card, const VXAlertView& alert) {
  EXPECT_EQ(shadow.cornerRadius(), alert.layerCornerRadius());
  EXPECT_EQ(shadow.strokeColor(), alert.layerBorderColor());
  EXPECT_EQ(shadow.strokeWidth(), alert.layerBorderWidth());
  EXPECT_EQ(shadow.shadowColor(), alert.layerShadowColor());
  EXPECT_EQ(shadow.shadowBlur(), alert.layerShadowRadius());
  EXPECT_EQ(shadow.shadowOffset(), alert.layerShadowOffset());
  EXPECT_FALSE(shadow.isUserInteractionEnabled());
  EXPECT_TRUE(shadow.clipsToBounds());
  // Outset by the border and the blur, so the shadow ends where the card's
  // border begins.
  const double out = alert.layerBorderWidth() + alert.layerShadowRadius();
  expectRect(shadow.frame(), {card.minX() - out, card.minY() - out, card.width() + 2 * out, card.height() + 2 * out});
}

TEST_F(AlertLayout, ShadowBorderViewsSitBehindThePanelAndTheSheetsCancelButton) {
  for (int style : {0, 1}) {
    SCOPED_TRACE(style);
    auto alert = VXAlertView::initWithTitle("T", "M", style, {"A"}, "Cancel", nullptr);
    alert->setLayerCornerRadius(14);
    alert->setLayerBorderColor(vx::Color::red());
    alert->setLayerBorderWidth(1);
    alert->setLayerShadowColor(vx::Color::black());
    alert->setLayerShadowRadius(10);
    alert->setLayerShadowOffset({0, 3});
    alert->show();
    settle();
    ASSERT_TRUE(alert->shadowView());
    expectShadowFor(*alert->shadowView(), alert->contentView()->frame(), *alert);
    EXPECT_LT(depthOf(*alert->shadowView()), depthOf(*alert->blurView()));
    if (style == 1) {
      ASSERT_TRUE(alert->shadowCancelView());
      expectShadowFor(*alert->shadowCancelView(), alert->cancelButton()->frame(), *alert);
      EXPECT_LT(depthOf(*alert->shadowCancelView()), depthOf(*alert->blurCancelView()));
      EXPECT_LT(depthOf(*alert->blurCancelView()), depthOf(*alert->cancelButton()));
    } else {
      EXPECT_FALSE(alert->shadowCancelView());
    }
    alert->dismiss();
    settle();
  }
}

TEST_F(AlertLayout, TallContentIsCappedAtTwoThirdsAndSplitBetweenAreas) {
  struct Case {
    const char* name;
    int lines;    // message lines
    int buttons;  // stacked buttons
  };
  const double M = 812.0 * 4 / 6;
  for (const auto& c : {Case{"small buttons", 200, 3}, Case{"both large", 200, 12}}) {
    SCOPED_TRACE(c.name);
    std::string message;
    for (int i = 0; i < c.lines; ++i) message += "line\n";
    std::vector<std::string> titles;
    for (int i = 0; i < c.buttons; ++i) titles.push_back("B" + std::to_string(i));
    auto alert = VXAlertView::initWithTitle("T", message, 0, titles, std::nullopt, nullptr);
    alert->show();
    settle();
    const double t = alert->titleScrollView()->frame().size.height;
    const double a = alert->contentScrollView()->frame().size.height;
    const double b = alert->buttonScrollView()->frame().size.height;
    EXPECT_NEAR(alert->contentView()->frame().size.height, M, 1e-6);
    EXPECT_NEAR(t + a + b, M, 1e-6);
    if (c.buttons == 3) {
      EXPECT_NEAR(b, alert->buttonScrollView()->contentSize().height, 1e-6) << "the buttons show whole";
      EXPECT_GT(alert->contentScrollView()->contentSize().height, a) << "the message scrolls";
    } else {
      EXPECT_NEAR(a, 0.7 * (M - t), 1e-6);
      EXPECT_NEAR(b, 0.3 * (M - t), 1e-6);
    }
    alert->dismiss();
  }
}

TEST_F(AlertLayout, LongCentredMessagesTurnLeftAligned) {
  struct Case {
    const char* name;
    std::string message;
    std::int64_t alignment;
    vx::TextAlignment shown;
  };
  const std::vector<Case> cases = {
      {"one line stays centred", "Hello", 1, vx::TextAlignment::center},
      {"four lines stay centred", "1\n2\n3\n4", 1, vx::TextAlignment::center},
      {"five lines go left", "1\n2\n3\n4\n5", 1, vx::TextAlignment::left},
      {"right stays right", "1\n2\n3\n4\n5", 2, vx::TextAlignment::right},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto alert = VXAlertView::initWithTitle("T", c.message, 0, {}, "OK", nullptr);
    alert->setMessageTextAlignment(c.alignment);
    alert->show();
    settle();
    ASSERT_TRUE(alert->messageLabel());
    EXPECT_EQ(alert->messageLabel()->textAlignment(), c.shown);
    alert->dismiss();
  }
}

TEST_F(AlertLayout, TextFieldsAreSetUpNumberedAndGateTheLastButton) {
  for (const std::size_t buttons : {std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE(buttons);
    std::vector<std::string> setUp;
    std::vector<std::string> titles = buttons == 1 ? std::vector<std::string>{} : std::vector<std::string>{"OK"};
    auto alert = VXAlertView::initWithTextFieldAndTitle(
        "Rename", std::nullopt, 2,
        [&](VXAlertTextField& field, std::uint64_t index) {
          setUp.push_back(field.accessibilityIdentifier());
          field.setPlaceholder("name " + std::to_string(index));
        },
        titles, "Cancel", nullptr);
    alert->setDisableButtonIfNoText(true);
    alert->show();
    settle();
    EXPECT_EQ(setUp, (std::vector<std::string>{"alert_textfied_0", "alert_textfied_1"}));
    ASSERT_EQ(alert->textFieldsArray().size(), 2u);
    EXPECT_EQ(alert->textFieldsArray()[0]->returnKeyType(), vx::ReturnKeyType::next);
    EXPECT_EQ(alert->textFieldsArray()[1]->returnKeyType(), vx::ReturnKeyType::done);
    EXPECT_TRUE(alert->textFieldsArray()[0]->isEditing()) << "the first field takes the keyboard";
    auto last = buttonsOf(*alert).back();
    EXPECT_FALSE(last->isEnabled());
    ASSERT_TRUE(driver_.typeText(driver_.findById("alert_textfied_0"), "x").ok());
    EXPECT_TRUE(last->isEnabled());
    vx::Keyboard::shared().deleteBackward();
    EXPECT_FALSE(last->isEnabled());
    // Typing in the second field decides nothing.
    ASSERT_TRUE(driver_.typeText(driver_.findById("alert_textfied_1"), "y").ok());
    EXPECT_FALSE(last->isEnabled());
    // Return on the first moves on to the second.
    ASSERT_TRUE(driver_.tap(driver_.findById("alert_textfied_0")).ok());
    vx::Keyboard::shared().pressReturn();
    EXPECT_TRUE(alert->textFieldsArray()[1]->isEditing());
    alert->dismiss();
    driver_.runUntilIdle();
  }
}

TEST(AlertTextFieldRects, KeepTwentyPointsFromEachSide) {
  struct Case {
    const char* name;
    double left;   // width of a left view, 0 for none
    double right;  // width of a right view, 0 for none
    vx::TextFieldViewMode clear;
    vx::Rect rect;
  };
  const std::vector<Case> cases = {
      {"plain", 0, 0, vx::TextFieldViewMode::never, {20, 0, 275, 44}},
      {"clear button always", 0, 0, vx::TextFieldViewMode::always, {20, 0, 255, 44}},
      {"clear button while editing", 0, 0, vx::TextFieldViewMode::whileEditing, {20, 0, 275, 44}},
      {"left view", 30, 0, vx::TextFieldViewMode::never, {70, 0, 225, 44}},
      {"right view", 0, 16, vx::TextFieldViewMode::always, {20, 0, 239, 44}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXAlertTextField field;
    field.setClearButtonMode(c.clear);
    if (c.left > 0) field.setLeftView(std::make_shared<vx::View>(vx::Rect{0, 0, c.left, 10}));
    if (c.right > 0) field.setRightView(std::make_shared<vx::View>(vx::Rect{0, 0, c.right, 10}));
    expectRect(field.textRect({0, 0, 315, 44}), c.rect);
    expectRect(field.editingRect({0, 0, 315, 44}), c.rect);
  }
}

TEST_F(AlertLayout, TopRightButtonRunsOnlyItsBlock) {
  std::vector<std::string> log;
  auto alert = VXAlertView::initWithTitle("Devices", std::nullopt, 0, {"A"}, "Cancel",
                                          [&](VXAlertView&, std::int64_t index) {
                                            log.push_back("handler " + std::to_string(index));
                                          });
  alert->setTopRightAction(alert->makeTopActionWithTitle("Edit", [&] { log.push_back("edit"); }));
  alert->show();
  settle();
  auto top = driver_.findById("alert_top_0");
  ASSERT_TRUE(top);
  EXPECT_GE(top->frame().size.width, 44);
  EXPECT_EQ(top->frame().maxX(), 315 - 24);
  ASSERT_TRUE(driver_.tap("alert_top_0").ok());
  driver_.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"edit"}));
  EXPECT_TRUE(alert->isShowing());
  // The title is narrowed to keep clear of the button on both sides.
  EXPECT_LE(alert->titleLabel()->frame().maxX(), top->frame().minX());
}

TEST_F(AlertLayout, CustomViewAndProgressSitInTheContentArea) {
  auto inner = std::make_shared<vx::View>(vx::Rect{0, 0, 200, 80});
  auto alert = VXAlertView::initWithViewAndTitle(std::nullopt, std::nullopt, inner, 0, {}, "OK", nullptr);
  alert->show();
  settle();
  ASSERT_TRUE(alert->innerContainerView());
  expectRect(alert->innerContainerView()->frame(), {0, 24, 315, 80});
  expectRect(inner->frame(), {57.5, 0, 200, 80});

  auto progress = VXAlertView::initWithProgressViewAndTitle("Updating", std::nullopt, 0.5f, "Half way", 0, {},
                                                            "Hide", nullptr);
  progress->show();
  settle();
  ASSERT_TRUE(progress->progressView());
  EXPECT_DOUBLE_EQ(progress->progressView()->progress(), 0.5);
  EXPECT_EQ(progress->progressView()->frame().origin.y, 24) << "one margin below the (empty) content";
  ASSERT_TRUE(progress->progressLabel());
  EXPECT_TRUE(driver_.isShowing("Half way"));
}

}  // namespace alert_layout_test
