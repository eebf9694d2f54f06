#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "vx/ui/Button.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/TextField.h"

namespace vx {
namespace {

using testing::ControlsTest;
using testing::NotificationLog;

// Accepts digits only, and records what it was asked.
struct DigitsOnly : TextFieldDelegate {
  std::vector<std::string> log;
  bool allowBegin = true;
  bool allowEnd = true;
  bool allowReturn = true;
  bool textFieldShouldBeginEditing(TextField&) override {
    log.push_back("shouldBegin");
    return allowBegin;
  }
  void textFieldDidBeginEditing(TextField&) override { log.push_back("didBegin"); }
  bool textFieldShouldEndEditing(TextField&) override {
    log.push_back("shouldEnd");
    return allowEnd;
  }
  void textFieldDidEndEditing(TextField&) override { log.push_back("didEnd"); }
  bool textFieldShouldChangeCharacters(TextField&, Range range, const std::string& replacement) override {
    log.push_back("change " + std::to_string(range.location) + "+" + std::to_string(range.length) + " '" +
                  replacement + "'");
    return replacement.find_first_not_of("0123456789") == std::string::npos;
  }
  bool textFieldShouldReturn(TextField&) override {
    log.push_back("return");
    return allowReturn;
  }
};

class TextFieldTest : public ControlsTest {
 protected:
  std::shared_ptr<TextField> makeField(const Rect& frame = {20, 100, 335, 44}) {
    auto field = add(std::make_shared<TextField>(), frame);
    field->setBorderStyle(TextBorderStyle::roundedRect);
    return field;
  }
  Keyboard& keyboard() { return Keyboard::shared(); }
};

TEST_F(TextFieldTest, TapBeginsEditingAndBringsTheKeyboardUp) {
  auto field = makeField();
  NotificationLog notes({Keyboard::kWillShowNotification, Keyboard::kDidShowNotification,
                         TextField::kTextDidBeginEditingNotification});
  std::vector<std::string> events;
  field->addAction([&](Control&) { events.push_back("begin"); }, ControlEvent::editingDidBegin);
  tap(*field);
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(field->isEditing());
  EXPECT_TRUE(keyboard().isVisible());
  EXPECT_EQ(events, (std::vector<std::string>{"begin"}));
  // "did show" comes when the keyboard's animation has run.
  EXPECT_EQ(notes.names(), (std::vector<std::string>{TextField::kTextDidBeginEditingNotification,
                                                      Keyboard::kWillShowNotification}));
  drain();
  ASSERT_EQ(notes.names().size(), 3u);
  EXPECT_EQ(notes.names().back(), Keyboard::kDidShowNotification);
  const auto& info = notes.entries()[1].userInfo;
  EXPECT_EQ(Keyboard::rectFromValue(info.at(Keyboard::kFrameBeginKey)), (Rect{0, 812, 375, 291}));
  EXPECT_EQ(Keyboard::rectFromValue(info.at(Keyboard::kFrameEndKey)), (Rect{0, 812 - 291, 375, 291}));
  EXPECT_DOUBLE_EQ(info.at(Keyboard::kAnimationDurationKey).asDouble(), 0.25);
  EXPECT_EQ(keyboard().frame(), (Rect{0, 521, 375, 291}));
}

TEST_F(TextFieldTest, TypingGoesThroughTheDelegateWhichMayRefuse) {
  auto field = makeField();
  auto delegate = std::make_shared<DigitsOnly>();
  field->setDelegate(delegate);
  int changes = 0;
  field->addAction([&](Control&) { ++changes; }, ControlEvent::editingChanged);
  NotificationLog notes({TextField::kTextDidChangeNotification});
  EXPECT_FALSE(keyboard().typeText("1"));  // nothing has the focus yet
  ASSERT_TRUE(field->becomeFirstResponder());
  delegate->log.clear();
  EXPECT_TRUE(keyboard().typeText("12a3"));
  EXPECT_EQ(field->text(), "123");
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(notes.entries().size(), 3u);
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"change 0+0 '1'", "change 1+0 '2'", "change 2+0 'a'",
                                                      "change 2+0 '3'"}));
  delegate->log.clear();
  keyboard().deleteBackward();
  EXPECT_EQ(field->text(), "12");
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"change 2+1 ''"}));
  // Code sets the text without asking and without events.
  field->setText("999");
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(delegate->log.size(), 1u);
}

TEST_F(TextFieldTest, BackspaceRemovesAWholeCharacterOrTheSelection) {
  auto field = makeField();
  ASSERT_TRUE(field->becomeFirstResponder());
  keyboard().typeText("温度ok");
  keyboard().deleteBackward(3);
  EXPECT_EQ(field->text(), "温");
  field->setText("hello");
  field->setSelectedRange({1, 3});
  keyboard().typeText("ipp");
  EXPECT_EQ(field->text(), "hippo");
  // The insertion point is after "hipp": backspace never eats what follows.
  keyboard().deleteBackward(10);
  EXPECT_EQ(field->text(), "o");
}

TEST_F(TextFieldTest, DelegateCanRefuseToBeginOrEndEditing) {
  auto field = makeField();
  auto delegate = std::make_shared<DigitsOnly>();
  field->setDelegate(delegate);
  delegate->allowBegin = false;
  tap(*field);
  EXPECT_FALSE(field->isEditing());
  EXPECT_FALSE(keyboard().isVisible());
  delegate->allowBegin = true;
  ASSERT_TRUE(field->becomeFirstResponder());
  delegate->allowEnd = false;
  EXPECT_FALSE(field->resignFirstResponder());
  EXPECT_TRUE(field->isEditing());
  delegate->allowEnd = true;
  EXPECT_TRUE(keyboard().dismiss());
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldBegin", "shouldBegin", "didBegin", "shouldEnd",
                                                      "shouldEnd", "didEnd"}));
}

TEST_F(TextFieldTest, ReturnKeyEndsEditingOnlyWhenSomeoneListensForIt) {
  auto field = makeField();
  auto delegate = std::make_shared<DigitsOnly>();
  field->setDelegate(delegate);
  ASSERT_TRUE(field->becomeFirstResponder());
  int primary = 0;
  field->addAction([&](Control&) { ++primary; }, ControlEvent::primaryActionTriggered);
  keyboard().pressReturn();
  EXPECT_EQ(primary, 1);
  EXPECT_TRUE(field->isEditing());
  field->addAction([](Control&) {}, ControlEvent::editingDidEndOnExit);
  delegate->allowReturn = false;
  keyboard().pressReturn();
  EXPECT_TRUE(field->isEditing());
  delegate->allowReturn = true;
  keyboard().pressReturn();
  EXPECT_FALSE(field->isEditing());
  EXPECT_FALSE(keyboard().isVisible());
}

TEST_F(TextFieldTest, KeyboardStaysUpWhileTheFocusMovesBetweenFields) {
  auto first = makeField({20, 100, 335, 44});
  auto second = makeField({20, 160, 335, 44});
  NotificationLog notes({Keyboard::kWillShowNotification, Keyboard::kWillHideNotification,
                         Keyboard::kDidHideNotification});
  tap(*first);
  tap(*second);
  EXPECT_TRUE(second->isEditing());
  EXPECT_FALSE(first->isEditing());
  EXPECT_EQ(notes.names(), (std::vector<std::string>{Keyboard::kWillShowNotification}));
  second->resignFirstResponder();
  drain();
  EXPECT_EQ(notes.names(), (std::vector<std::string>{Keyboard::kWillShowNotification,
                                                      Keyboard::kWillHideNotification,
                                                      Keyboard::kDidHideNotification}));
  const auto& hide = notes.entries()[1].userInfo;
  EXPECT_EQ(Keyboard::rectFromValue(hide.at(Keyboard::kFrameEndKey)).origin.y, 812);
}

TEST_F(TextFieldTest, DidShowWaitsForTheAnimationWhenAnimationsAreStepped) {
  Animation::setImmediate(false);
  auto field = makeField();
  NotificationLog notes({Keyboard::kDidShowNotification});
  ASSERT_TRUE(field->becomeFirstResponder());
  drain();
  EXPECT_TRUE(notes.entries().empty());
  advance(0.25);
  EXPECT_EQ(notes.entries().size(), 1u);
}

TEST_F(TextFieldTest, RemovingTheFieldFromTheWindowEndsEditing) {
  auto field = makeField();
  ASSERT_TRUE(field->becomeFirstResponder());
  field->removeFromSuperview();
  EXPECT_FALSE(field->isEditing());
  EXPECT_FALSE(keyboard().isVisible());
}

TEST_F(TextFieldTest, SecureEntryShowsBulletsAndEmptyFieldsShowThePlaceholder) {
  auto field = makeField();
  field->setPlaceholder(std::string("Password"));
  EXPECT_EQ(field->visibleText(), "Password");
  EXPECT_EQ(field->debugDescriptionForDump().state, "placeholder");
  field->setSecureTextEntry(true);
  field->setText("pä55");
  EXPECT_EQ(field->visibleText(), "\u2022\u2022\u2022\u2022");
  EXPECT_EQ(field->text(), "pä55");
  EXPECT_EQ(field->debugDescriptionForDump().state, "secure");
}

TEST_F(TextFieldTest, ClearButtonShowsByModeAndClearsThroughTheDelegate) {
  auto field = makeField();
  field->setClearButtonMode(TextFieldViewMode::whileEditing);
  field->setText("abc");
  EXPECT_FALSE(field->isClearButtonShown());
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(field->isClearButtonShown());
  int changes = 0;
  field->addAction([&](Control&) { ++changes; }, ControlEvent::editingChanged);
  window_->layoutIfNeeded();
  tap(*field->clearButton());
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(field->isClearButtonShown());
  // The text box leaves room for the clear button while it shows.
  keyboard().typeText("x");
  Rect b = field->bounds();
  EXPECT_LE(field->textRect(b).maxX(), field->clearButtonRect(b).minX());
}

TEST_F(TextFieldTest, ClearsOnBeginEditingBeforeTheDelegateHearsOfIt) {
  struct Refill : TextFieldDelegate {
    std::string seen;
    void textFieldDidBeginEditing(TextField& f) override {
      seen = f.text();
      f.setText("kept");
    }
  };
  auto field = makeField();
  auto delegate = std::make_shared<Refill>();
  field->setDelegate(delegate);
  field->setClearsOnBeginEditing(true);
  field->setText("old");
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(delegate->seen, "");
  EXPECT_EQ(field->text(), "kept");
}

TEST_F(TextFieldTest, DisabledFieldCannotTakeTheFocus) {
  auto field = makeField();
  field->setEnabled(false);
  EXPECT_FALSE(field->becomeFirstResponder());
  tap(*field);
  EXPECT_FALSE(keyboard().isVisible());
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST_F(TextFieldTest, FieldOffScreenCannotTakeTheFocus) {
  auto field = std::make_shared<TextField>();
  EXPECT_FALSE(field->becomeFirstResponder());
  EXPECT_FALSE(Keyboard::shared().isVisible());
  window_->addSubview(field);
  EXPECT_TRUE(field->becomeFirstResponder());
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST_F(TextFieldTest, AccessoryBarMakesTheKeyboardTaller) {
  auto plain = makeField({20, 100, 335, 44});
  auto withBar = makeField({20, 160, 335, 44});
  withBar->setInputAccessoryView(std::make_shared<View>(Rect{0, 0, 375, 44}));
  NotificationLog notes({Keyboard::kWillShowNotification});
  ASSERT_TRUE(plain->becomeFirstResponder());
  ASSERT_TRUE(withBar->becomeFirstResponder());
  ASSERT_TRUE(plain->becomeFirstResponder());
  ASSERT_EQ(notes.entries().size(), 3u);
  auto endY = [&](std::size_t i) {
    return Keyboard::rectFromValue(notes.entries()[i].userInfo.at(Keyboard::kFrameEndKey)).minY();
  };
  EXPECT_EQ(endY(0), 812 - 291);
  EXPECT_EQ(endY(1), 812 - 291 - 44);
  EXPECT_EQ(endY(2), 812 - 291);
  EXPECT_EQ(Keyboard::rectFromValue(notes.entries()[1].userInfo.at(Keyboard::kFrameBeginKey)).minY(), 812 - 291);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST_F(TextFieldTest, SecureFieldEditedAgainStartsOver) {
  auto field = makeField();
  field->setSecureTextEntry(true);
  ASSERT_TRUE(field->becomeFirstResponder());
  keyboard().typeText("old1");
  keyboard().typeText("2");  // still the same editing session: appended
  EXPECT_EQ(field->text(), "old12");
  ASSERT_TRUE(field->resignFirstResponder());
  auto delegate = std::make_shared<DigitsOnly>();
  field->setDelegate(delegate);
  ASSERT_TRUE(field->becomeFirstResponder());
  keyboard().typeText("7");
  EXPECT_EQ(field->text(), "7");
  EXPECT_EQ(delegate->log.back(), "change 0+5 '7'");
  keyboard().typeText("8");
  EXPECT_EQ(field->text(), "78");
}

}  // namespace
}  // namespace vx
