#pragma once
// Text fields: one line of editable text.
//
// A tap on the field (or becomeFirstResponder, for a field in a window)
// begins editing when the delegate agrees: the field takes the keyboard focus and the keyboard
// comes up (Keyboard.h). Key presses arrive through insertText and
// deleteBackward; each change is offered to the delegate first, which may
// refuse it; an accepted change sends editingChanged and posts the
// text-did-change notification. Setting the text in code changes it
// without asking and without events, as on the phone.
//
// The return key asks the delegate (textFieldShouldReturn); when it agrees
// the field sends editingDidEndOnExit and primaryActionTriggered, and ends
// editing when someone listens to editingDidEndOnExit.
//
// A secure field shows a bullet for every character (visibleText()); when
// it begins editing again with text in it, the first key press replaces
// the whole text, as password fields do.

#include <memory>
#include <optional>
#include <string>

#include "vx/ui/AttributedString.h"
#include "vx/ui/Control.h"
#include "vx/ui/Font.h"
#include "vx/ui/Keyboard.h"

namespace vx {

class Button;
class TextField;

enum class TextBorderStyle { none, line, bezel, roundedRect };
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& field) { (void)field; return true; }
  virtual void textFieldDidBeginEditing(TextField& field) { (void)field; }
  virtual bool textFieldShouldEndEditing(TextField& field) { (void)field; return true; }
  virtual void textFieldDidEndEditing(TextField& field) { (void)field; }
  // `range` (bytes of the current text) is about to become `replacement`.
  virtual bool textFieldShouldChangeCharacters(TextField& field, Range range, const std::string& replacement) {
    (void)field; (void)range; (void)replacement;
    return true;
  }
  virtual void textFieldDidChangeSelection(TextField& field) { (void)field; }
  virtual bool textFieldShouldClear(TextField& field) { (void)field; return true; }
  virtual bool textFieldShouldReturn(TextField& field) { (void)field; return true; }
};

class TextField : public Control, public TextInput {
  VX_DECLARE_CLASS(TextField, Control)

 public:
  static constexpr const char* kTextDidBeginEditingNotification = "TextFieldTextDidBeginEditingNotification";
  static constexpr const char* kTextDidChangeNotification = "TextFieldTextDidChangeNotification";
  static constexpr const char* kTextDidEndEditingNotification = "TextFieldTextDidEndEditingNotification";

  TextField();
  explicit TextField(const Rect& frame);
  ~TextField() override;

  // ---- Text
  const std::string& text() const { return text_; }
  // No delegate, no events; the insertion point goes to the end.
  void setText(std::string text);
  const std::optional<std::string>& placeholder() const { return placeholder_; }
  void setPlaceholder(std::optional<std::string> placeholder);
  // The placeholder as drawn: the one set, else the plain placeholder in
  // the placeholder grey.
  std::optional<AttributedString> attributedPlaceholder() const;
  void setAttributedPlaceholder(std::optional<AttributedString> placeholder);
  // System font of 17 points by default.
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  Color textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle style);

  // ---- Selection (bytes); the insertion point is an empty selection.
  Range selectedRange() const { return selection_; }
  void setSelectedRange(Range range);

  // ---- Editing behaviour
  bool isEditing() const { return editing_; }
  bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
  void setClearsOnBeginEditing(bool value) { clearsOnBeginEditing_ = value; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure);
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode);
  // The clear button (a subview shown as clearButtonMode says).
  const std::shared_ptr<Button>& clearButton() const { return clearButton_; }
  bool isClearButtonShown() const;

  // ---- Side views
  const std::shared_ptr<View>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> view);
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode mode);
  const std::shared_ptr<View>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> view);
  TextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(TextFieldViewMode mode);

  // ---- Keyboard
  KeyboardType keyboardType() const override { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const override { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
  KeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
  void setKeyboardAppearance(KeyboardAppearance appearance) { keyboardAppearance_ = appearance; }
  TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
  void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }
  std::shared_ptr<View> inputAccessoryView() const override { return inputAccessoryView_; }
  void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }
  const std::shared_ptr<View>& inputView() const { return inputView_; }
  void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

  // ---- TextInput (key presses; ignored unless editing)
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  bool hasText() const override { return !text_.empty(); }
  void returnKeyPressed() override;
  // Replaces a range as a key press would, through the delegate; false
  // when refused or not editing.
  bool replaceRange(Range range, const std::string& replacement);
  // The clear button's action: asks the delegate, empties the field.
  void clearText();

  // ---- Responder
  bool canBecomeFirstResponder() const override;
  bool canResignFirstResponder() const override;
  bool becomeFirstResponder() override;
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;
  void didMoveToWindow() override;

  // ---- Geometry (subclasses override these to pad the text)
  virtual Rect borderRect(const Rect& bounds) const;
  virtual Rect textRect(const Rect& bounds) const;
  virtual Rect placeholderRect(const Rect& bounds) const { return textRect(bounds); }
  virtual Rect editingRect(const Rect& bounds) const { return textRect(bounds); }
  virtual Rect leftViewRect(const Rect& bounds) const;
  virtual Rect rightViewRect(const Rect& bounds) const;
  virtual Rect clearButtonRect(const Rect& bounds) const;
  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;

  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;
  // The text (bullets when secure), else the placeholder.
  std::string visibleText() const override;

 protected:
  void endTracking(const Touch* touch, const Event* event) override;
  // The text as drawn (bullets when secure).
  std::string displayedText() const;

 private:
  bool isViewShown(const std::shared_ptr<View>& view, TextFieldViewMode mode) const;
  void didChangeText();
  void updateSideViews();
  void post(const char* name);

  std::string text_;
  std::optional<std::string> placeholder_;
  std::optional<AttributedString> attributedPlaceholder_;
  Font font_;
  Color textColor_;
  TextAlignment alignment_ = TextAlignment::natural;
  TextBorderStyle borderStyle_ = TextBorderStyle::none;
  Range selection_;
  bool editing_ = false;
  bool clearsOnBeginEditing_ = false;
  bool secure_ = false;
  bool replacesAllOnNextKey_ = false;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::never;
  std::shared_ptr<Button> clearButton_;
  std::shared_ptr<View> leftView_;
  std::shared_ptr<View> rightView_;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::never;
  TextFieldViewMode rightViewMode_ = TextFieldViewMode::never;
  KeyboardType keyboardType_ = KeyboardType::defaultType;
  ReturnKeyType returnKeyType_ = ReturnKeyType::defaultKey;
  KeyboardAppearance keyboardAppearance_ = KeyboardAppearance::defaultAppearance;
  TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::sentences;
  std::shared_ptr<View> inputAccessoryView_;
  std::shared_ptr<View> inputView_;
  std::weak_ptr<TextFieldDelegate> delegate_;
};

using TextFieldRef = std::shared_ptr<TextField>;

// The grey of placeholders.
Color placeholderTextColor();

}  // namespace vx
