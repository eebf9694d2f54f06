#include "vx/ui/Keyboard.h"

#include "TextEditing.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/View.h"

namespace vx {

Keyboard& Keyboard::shared() {
  static Keyboard* keyboard = new Keyboard();  // lives for the whole process
  return *keyboard;
}

Rect Keyboard::shownFrame() const {
  Rect screen = Screen::main()->bounds();
  return {0, screen.height() - shownHeight_, screen.width(), shownHeight_};
}

Rect Keyboard::hiddenFrame() const {
  Rect screen = Screen::main()->bounds();
  return {0, screen.height(), screen.width(), shownHeight_};
}

Rect Keyboard::frame() const { return visible_ ? shownFrame() : hiddenFrame(); }

TextInput* Keyboard::activeInput() const {
  auto responder = Responder::currentFirstResponder();
  return dynamic_cast<TextInput*>(responder.get());
}

Value Keyboard::valueFromRect(const Rect& r) {
  return Value(Dictionary{{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}});
}

Rect Keyboard::rectFromValue(const Value& value) {
  const auto& d = value.asDictionary();
  auto num = [&d](const char* k) {
    auto it = d.find(k);
    return it == d.end() ? 0.0 : it->second.asDouble();
  };
  return {num("x"), num("y"), num("width"), num("height")};
}

void Keyboard::post(const char* willName, const char* didName, const char* willFrame, const char* didFrame,
                    const Rect& begin, const Rect& end) {
  Dictionary info{{kFrameBeginKey, valueFromRect(begin)},
                  {kFrameEndKey, valueFromRect(end)},
                  {kAnimationDurationKey, kAnimationDuration},
                  {kAnimationCurveKey, kAnimationCurve}};
  auto& center = NotificationCenter::defaultCenter();
  center.post(willFrame, Value(), info);
  center.post(willName, Value(), info);
  Animation::Params params;
  params.duration = kAnimationDuration;
  params.options = AnimationOptions::curveEaseInOut;
  std::string did = didName;
  std::string didChange = didFrame;
  Animation::run(params, [] {}, [did, didChange, info](bool) {
    auto& c = NotificationCenter::defaultCenter();
    c.post(didChange, Value(), info);
    c.post(did, Value(), info);
  });
}

void Keyboard::show(double height) {
  if (visible_ && height == shownHeight_) return;
  Rect begin = visible_ ? shownFrame() : hiddenFrame();
  shownHeight_ = height;
  if (!visible_) begin.size.height = height;
  visible_ = true;
  ++showCount_;
  post(kWillShowNotification, kDidShowNotification, kWillChangeFrameNotification, kDidChangeFrameNotification, begin,
       shownFrame());
}

void Keyboard::hide() {
  if (!visible_) return;
  Rect begin = shownFrame();
  visible_ = false;
  ++hideCount_;
  post(kWillHideNotification, kDidHideNotification, kWillChangeFrameNotification, kDidChangeFrameNotification, begin,
       hiddenFrame());
}

void Keyboard::inputDidBeginEditing(TextInput& input) {
  auto accessory = input.inputAccessoryView();
  show(height_ + (accessory ? accessory->frame().height() : 0));
}

void Keyboard::inputDidEndEditing(TextInput&) {
  if (transferDepth_ > 0) return;  // the focus goes to another text input
  hide();
}

Keyboard::FocusTransfer::FocusTransfer() { ++Keyboard::shared().transferDepth_; }
Keyboard::FocusTransfer::~FocusTransfer() { --Keyboard::shared().transferDepth_; }

bool Keyboard::typeText(std::string_view text) {
  if (!activeInput()) return false;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t next = text_editing::nextCharacter(text, i);
    // The focus may move while typing (a delegate ending editing).
    auto* input = activeInput();
    if (!input) return false;
    input->insertText(std::string(text.substr(i, next - i)));
    i = next;
  }
  return true;
}

bool Keyboard::pasteText(const std::string& text) {
  auto* input = activeInput();
  if (!input) return false;
  input->insertText(text);
  return true;
}

bool Keyboard::deleteBackward(int times) {
  for (int i = 0; i < times; ++i) {
    auto* input = activeInput();
    if (!input) return false;
    input->deleteBackward();
  }
  return true;
}

bool Keyboard::pressReturn() {
  auto* input = activeInput();
  if (!input) return false;
  input->returnKeyPressed();
  return true;
}

bool Keyboard::dismiss() {
  auto responder = Responder::currentFirstResponder();
  if (!responder) return true;
  return responder->resignFirstResponder();
}

void Keyboard::resetForTesting() {
  visible_ = false;
  height_ = shownHeight_ = kDefaultHeight;
  transferDepth_ = 0;
  showCount_ = hideCount_ = 0;
}

}  // namespace vx
