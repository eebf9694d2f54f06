#pragma once
// The account or password input of the login pages: a text field with an
// underline, a focus line, a clear button, a show-password eye (password
// fields) and an optional error line under it. What it reads back is
// cleaned of blanks at both ends and of invisible format characters, and it
// can tell what kind of content was typed. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"
#include "vx/ui/TextField.h"
#include "vx/ui/View.h"

// The inner text field. Asked by key for something it does not know, it
// answers null instead of failing, so a look-up of a drawing part that a
// system lacks is harmless.
class VXLoginTextField : public vx::TextField {
  VX_DECLARE_CLASS(VXLoginTextField, vx::TextField)

 public:
  VXLoginTextField() = default;

 protected:
  vx::Value valueForUndefinedKey(std::string_view key) const override;
};

// What `verifyContent` finds in the cleaned text.
enum VXLoginContentKind : int {
  VXLoginContentPhone = 0,     // digits only
  VXLoginContentEmail = 1,     // contains "@" and "."
  VXLoginContentPassword = 2,  // a password field whose text passes the password rule
  VXLoginContentNone = 3,
};

class VXLoginTextFieldView : public vx::View, public vx::TextFieldDelegate {
  VX_DECLARE_CLASS(VXLoginTextFieldView, vx::View)

 public:
  using ChangedBlock = std::function<void(const std::string& text)>;
  using ShouldReturn = std::function<bool(const std::string& text)>;

  // initWithNeedErrorLabel:isPassword:. Both flags are fixed here.
  VXLoginTextFieldView(bool needErrorLabel, bool isPassword);
  ~VXLoginTextFieldView() override;

  bool needErrorLabel() const { return needErrorLabel_; }
  bool isPassword() const { return isPassword_; }

  const std::shared_ptr<VXLoginTextField>& textField() const { return textField_; }
  const std::shared_ptr<vx::View>& line() const { return line_; }
  const std::shared_ptr<vx::View>& animateLine() const { return animateLine_; }
  // Null without `needErrorLabel`.
  const std::shared_ptr<vx::Label>& errorLabel() const { return errorLabel_; }
  const std::shared_ptr<vx::Button>& clearView() const { return clearView_; }
  // Null for an account field.
  const std::shared_ptr<vx::Button>& showPswdView() const { return showPswdView_; }

  // ---- Text
  // The field's text, cleaned (removeLeftAndRightUnreadCharacters).
  std::string text() const;
  // Sets the field's text, then runs the change handling.
  void setText(const std::string& text);
  std::string placeholder() const;
  void setPlaceholder(const std::string& placeholder);
  // The placeholder in the theme's hint colour and the field's font.
  void setAttributedPlaceholder(const std::string& placeholder);
  // The identifier by which tests find the input (set on the inner field).
  void setVx_accessibilityIdentifier(const std::string& identifier);

  // ---- Error line (empty and ignored without one)
  std::string errorMessage() const;
  void setErrorMessage(const std::string& message);

  // ---- Handlers
  // Called with the raw text after every edit.
  void textChanged(ChangedBlock block) { changedBlock_ = std::move(block); }
  const ChangedBlock& changedBlock() const { return changedBlock_; }
  void setChangedBlock(ChangedBlock block) { changedBlock_ = std::move(block); }
  // `next` YES gives the Next return key, NO the Done key (enabled only
  // with text); the block answers whether return is accepted.
  void returnType(bool next, ShouldReturn block);
  const ShouldReturn& shouldReturn() const { return shouldReturn_; }
  // Called with the cleaned text when the field loses the focus.
  void didEndEditing(ChangedBlock block) { endEditingBlock_ = std::move(block); }

  // ---- Checks and effects
  // The kind of the cleaned text (VXLoginContentKind).
  int verifyContent() const;
  // Shakes the visible text and fires a medium impact; nothing on an
  // empty field.
  void shakeTextField();
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // Trims blanks and new lines at both ends, then removes every Unicode
  // format character (category Cf: zero-width spaces and joiners,
  // direction marks ...) anywhere.
  static std::string removeLeftAndRightUnreadCharacters(const std::string& text);

  // ---- Events (public so that the owner and tests can drive them)
  void handleTextChanged();
  void handelClear();
  void handelShowPswd();

  // ---- vx::TextFieldDelegate
  bool textFieldShouldChangeCharacters(vx::TextField& field, vx::Range range,
                                       const std::string& replacement) override;
  bool textFieldShouldReturn(vx::TextField& field) override;
  void textFieldDidBeginEditing(vx::TextField& field) override;
  void textFieldDidEndEditing(vx::TextField& field) override;

  // How many times the field shook (the shake is also an animation on the
  // text view; this makes it observable).
  int shakeCount() const { return shakeCount_; }

  // 41 points (field and underline), plus the error line when there is one.
  vx::Size intrinsicContentSize() const override;
  void layoutSubviews() override;

 private:
  void buildViews();
  void showClearButton(bool show);

  bool needErrorLabel_;
  bool isPassword_;
  std::shared_ptr<VXLoginTextField> textField_;
  std::shared_ptr<vx::View> line_;
  std::shared_ptr<vx::View> animateLine_;
  std::shared_ptr<vx::Label> errorLabel_;
  std::shared_ptr<vx::Button> clearView_;
  std::shared_ptr<vx::Button> showPswdView_;
  // Hands the text field's delegate calls to this view (the field keeps
  // its delegate weakly; this one lives as long as the view).
  std::shared_ptr<vx::TextFieldDelegate> forwarder_;
  ChangedBlock changedBlock_;
  ShouldReturn shouldReturn_;
  ChangedBlock endEditingBlock_;
  int shakeCount_ = 0;
};
