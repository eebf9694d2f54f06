#pragma once
// Text views: multi-line text, editable or read-only, with links.
//
// Editing works as in a text field (TextField.h): a tap on an editable
// view begins editing when the delegate agrees, the keyboard comes up, key
// presses go through textViewShouldChangeText, and the return key inserts a
// line break. A tap on a link of a selectable view asks the delegate
// (textViewShouldInteractWithURL) and, when it agrees, calls the link
// handler.
//
// The text is drawn from the top left of the text container: the bounds
// inset by contentInset, then textContainerInset, then lineFragmentPadding
// on the left and right.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vx/ui/AttributedString.h"
#include "vx/ui/Font.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/TextLayout.h"
#include "vx/ui/View.h"

namespace vx {

class TextView;

class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldBeginEditing(TextView& view) { (void)view; return true; }
  virtual void textViewDidBeginEditing(TextView& view) { (void)view; }
  virtual bool textViewShouldEndEditing(TextView& view) { (void)view; return true; }
  virtual void textViewDidEndEditing(TextView& view) { (void)view; }
  virtual bool textViewShouldChangeText(TextView& view, Range range, const std::string& replacement) {
    (void)view; (void)range; (void)replacement;
    return true;
  }
  virtual void textViewDidChange(TextView& view) { (void)view; }
  virtual void textViewDidChangeSelection(TextView& view) { (void)view; }
  virtual bool textViewShouldInteractWithURL(TextView& view, const std::string& url, Range range) {
    (void)view; (void)url; (void)range;
    return true;
  }
};

class TextView : public View, public TextInput {
  VX_DECLARE_CLASS(TextView, View)

 public:
  static constexpr const char* kTextDidBeginEditingNotification = "TextViewTextDidBeginEditingNotification";
  static constexpr const char* kTextDidChangeNotification = "TextViewTextDidChangeNotification";
  static constexpr const char* kTextDidEndEditingNotification = "TextViewTextDidEndEditingNotification";

  TextView();
  explicit TextView(const Rect& frame);
  ~TextView() override;

  const std::string& text() const;
  void setText(std::string text);
  // The attributed text, or the text with the view's font, colour and
  // alignment.
  AttributedString attributedText() const;
  void setAttributedText(std::optional<AttributedString> text);
  // System font of 12 points by default, as attributed text.
  const Font& font() const { return font_; }
  virtual void setFont(const Font& font);
  Color textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  virtual void setTextAlignment(TextAlignment alignment);
  // Attributes of the text typed next.
  TextAttributes typingAttributes() const;
  void setTypingAttributes(std::optional<TextAttributes> attributes) { typingAttributes_ = std::move(attributes); }
  // Colour and underline of links.
  TextAttributes linkTextAttributes() const { return linkAttributes_; }
  void setLinkTextAttributes(TextAttributes attributes);

  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  bool isEditing() const { return editing_; }
  Range selectedRange() const { return selection_; }
  void setSelectedRange(Range range);

  EdgeInsets contentInset() const { return contentInset_; }
  virtual void setContentInset(const EdgeInsets& insets);
  // 8 above and below by default.
  EdgeInsets textContainerInset() const { return containerInset_; }
  void setTextContainerInset(const EdgeInsets& insets);
  // 5 by default.
  double lineFragmentPadding() const { return lineFragmentPadding_; }
  void setLineFragmentPadding(double padding);

  // ---- Keyboard
  KeyboardType keyboardType() const override { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const override { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
  std::shared_ptr<View> inputAccessoryView() const override { return inputAccessoryView_; }
  void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }

  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // Called when a tapped link is let through by the delegate.
  using LinkHandler = std::function<void(const std::string& url, Range range)>;
  void setLinkHandler(LinkHandler handler) { linkHandler_ = std::move(handler); }

  // ---- TextInput
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  bool hasText() const override { return !text().empty(); }
  void returnKeyPressed() override { insertText("\n"); }
  bool replaceRange(Range range, const std::string& replacement);

  // ---- Responder
  bool canBecomeFirstResponder() const override { return editable_; }
  bool canResignFirstResponder() const override;
  bool becomeFirstResponder() override;
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;
  void didMoveToWindow() override;
  void touchesBegan(const TouchList& touches, const Event* event) override;
  void touchesEnded(const TouchList& touches, const Event* event) override;
  void touchesCancelled(const TouchList& touches, const Event* event) override;

  // ---- Layout
  // Where text lines are laid out, in bounds coordinates.
  Rect textContainerRect() const;
  TextLayout currentLayout() const;
  // The character drawn at a point of the bounds, if any.
  std::optional<std::size_t> characterIndexAt(Point point) const;
  std::optional<TextLayout::LinkHit> linkAt(Point point) const;
  Size sizeThatFits(Size size) const override;
  // The text's size when scrolling is off; none otherwise.
  Size intrinsicContentSize() const override;

  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;
  std::string visibleText() const override { return text(); }

 protected:
  void geometryDidChange(const Rect& oldBounds) override;
  // Where the text box starts for a bounds rectangle.
  Rect textContainerRectForBounds(const Rect& bounds) const;

 private:
  TextAttributes defaultAttributes() const;
  TextLayout layoutIn(double width) const;
  void didChangeText();
  void post(const char* name);

  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_;
  Color textColor_;
  TextAlignment alignment_ = TextAlignment::natural;
  std::optional<TextAttributes> typingAttributes_;
  TextAttributes linkAttributes_;
  bool editable_ = true;
  bool selectable_ = true;
  bool scrollEnabled_ = true;
  bool editing_ = false;
  Range selection_;
  EdgeInsets contentInset_;
  EdgeInsets containerInset_{8, 0, 8, 0};
  double lineFragmentPadding_ = 5;
  KeyboardType keyboardType_ = KeyboardType::defaultType;
  ReturnKeyType returnKeyType_ = ReturnKeyType::defaultKey;
  std::shared_ptr<View> inputAccessoryView_;
  std::weak_ptr<TextViewDelegate> delegate_;
  LinkHandler linkHandler_;
  std::optional<std::string> pressedLink_;
  bool touchBegan_ = false;
};

using TextViewRef = std::shared_ptr<TextView>;

}  // namespace vx
