#pragma once
// The on-screen keyboard, without pixels: it comes up when a text field or
// text view takes the keyboard focus and goes down when the focus leaves
// text input altogether (focus moving between inputs keeps it up, and
// posts the show notifications again only when its height changes, as an
// input with another accessory bar makes it), posting the will/did show and hide notifications
// with the keyboard's begin and end frames (screen coordinates) and the
// animation duration, so screens can move their content out of its way.
// The "did" notifications follow the "will" ones when the keyboard's
// animation completes (on the next run-loop turn unless a test steps
// animations).
//
// Tests and the test driver type through it as a person would: every
// character goes to the focused input as one key press, through the
// input's delegate, which may refuse it.

#include <memory>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"
#include "vx/ui/Geometry.h"

namespace vx {

class Responder;
class View;

enum class KeyboardType {
  defaultType, asciiCapable, numbersAndPunctuation, URL, numberPad, phonePad,
  namePhonePad, emailAddress, decimalPad, twitter, webSearch, asciiCapableNumberPad
};
enum class ReturnKeyType { defaultKey, go, google, join, next, route, search, send, yahoo, done, emergencyCall, continueKey };
enum class KeyboardAppearance { defaultAppearance, dark, light };
enum class TextAutocapitalizationType { none, words, sentences, allCharacters };

// What the keyboard types into: text fields, text views and search bars.
class TextInput {
 public:
  // One key press (or a paste) at the insertion point, replacing the
  // selection.
  virtual void insertText(const std::string& text) = 0;
  // The backspace key: the selection, else the character before the
  // insertion point.
  virtual void deleteBackward() = 0;
  virtual bool hasText() const = 0;
  // The return key.
  virtual void returnKeyPressed() = 0;
  virtual KeyboardType keyboardType() const { return KeyboardType::defaultType; }
  virtual ReturnKeyType returnKeyType() const { return ReturnKeyType::defaultKey; }
  // A bar shown on top of the keyboard; its height adds to the keyboard's.
  virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }

 protected:
  ~TextInput() = default;
};

class Keyboard {
 public:
  static constexpr double kDefaultHeight = 291;
  static constexpr double kAnimationDuration = 0.25;
  // The keyboard's own animation curve number, as screens pass it on.
  static constexpr int kAnimationCurve = 7;

  static constexpr const char* kWillShowNotification = "KeyboardWillShowNotification";
  static constexpr const char* kDidShowNotification = "KeyboardDidShowNotification";
  static constexpr const char* kWillHideNotification = "KeyboardWillHideNotification";
  static constexpr const char* kDidHideNotification = "KeyboardDidHideNotification";
  static constexpr const char* kWillChangeFrameNotification = "KeyboardWillChangeFrameNotification";
  static constexpr const char* kDidChangeFrameNotification = "KeyboardDidChangeFrameNotification";
  // userInfo keys: frames as rectangles (rectFromValue), the duration in
  // seconds, the curve number.
  static constexpr const char* kFrameBeginKey = "KeyboardFrameBeginUserInfoKey";
  static constexpr const char* kFrameEndKey = "KeyboardFrameEndUserInfoKey";
  static constexpr const char* kAnimationDurationKey = "KeyboardAnimationDurationUserInfoKey";
  static constexpr const char* kAnimationCurveKey = "KeyboardAnimationCurveUserInfoKey";

  static Keyboard& shared();

  // Up (from the "will show" on) or down.
  bool isVisible() const { return visible_; }
  // Where the keyboard is (screen coordinates): the bottom of the screen
  // when up, just below it when down.
  Rect frame() const;
  double height() const { return height_; }
  // Without accessory bar; takes effect at the next showing.
  void setHeight(double height) { height_ = height; }
  // How many times it came up / went down (for tests).
  int showCount() const { return showCount_; }
  int hideCount() const { return hideCount_; }

  // The text input that has the focus, if any.
  TextInput* activeInput() const;

  // ---- Typing as a person. Each answers false when no text input has the
  // focus (nothing is typed then).
  // Every character (UTF-8 sequence) as one key press.
  bool typeText(std::string_view text);
  // The whole text as one insertion (a paste or a dictated phrase).
  bool pasteText(const std::string& text);
  bool deleteBackward(int times = 1);
  bool pressReturn();
  // Takes the focus from whatever has it, which brings the keyboard down
  // (a tap outside that ends editing). False when the responder refuses.
  bool dismiss();

  // ---- Used by text inputs
  void inputDidBeginEditing(TextInput& input);
  void inputDidEndEditing(TextInput& input);
  // While one is alive, a text input that loses the focus to another text
  // input keeps the keyboard up instead of hiding and showing it again.
  class FocusTransfer {
   public:
    FocusTransfer();
    ~FocusTransfer();
    FocusTransfer(const FocusTransfer&) = delete;
    FocusTransfer& operator=(const FocusTransfer&) = delete;
  };

  static Value valueFromRect(const Rect& rect);
  static Rect rectFromValue(const Value& value);

  // Down without notifications, default height, counters cleared.
  void resetForTesting();

 private:
  Keyboard() = default;
  Rect shownFrame() const;
  Rect hiddenFrame() const;
  void show(double height);
  void hide();
  void post(const char* willName, const char* didName, const char* willFrame, const char* didFrame,
            const Rect& begin, const Rect& end);

  bool visible_ = false;
  double height_ = kDefaultHeight;
  double shownHeight_ = kDefaultHeight;
  int transferDepth_ = 0;
  int showCount_ = 0;
  int hideCount_ = 0;
};

}  // namespace vx
