#pragma once
// The six-digit code entry of the login pages: a row of six digit cells
// over one invisible text field that takes the keyboard, an error line,
// and a line that says where the code went and ends with a resend link,
// held back by a 60-second countdown on the run loop's clock. A complete
// code is reported once; a wrong one shakes the row with a haptic tap.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Object.h"
#include "vx/sys/Timer.h"
#include "vx/ui/Label.h"
#include "vx/ui/TextField.h"
#include "vx/ui/View.h"

class VXLinkTextView;
struct VXAuthCodeInputRelay;

// One digit cell: a large centred digit over an underline that marks the
// cell the next digit goes to.
class VXAuthCodeCellLabel : public vx::Label {
  VX_DECLARE_CLASS(VXAuthCodeCellLabel, vx::Label)

 public:
  static constexpr double kWidth = 30;
  static constexpr double kHeight = 55;

  VXAuthCodeCellLabel();

  const std::shared_ptr<vx::View>& line();
  // Underline in the theme's M1 when selected, a faint line otherwise.
  void setSelect(bool select);
  bool isSelect() const { return select_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<vx::View> line_;
  bool select_ = false;
};

// The invisible field under the cells. It carries the text content type
// the platform uses to offer a code that just arrived by message.
class VXAuthCodeTextField : public vx::TextField {
  VX_DECLARE_CLASS(VXAuthCodeTextField, vx::TextField)

 public:
  static constexpr const char* kOneTimeCodeContentType = "oneTimeCode";

  VXAuthCodeTextField() = default;
  const std::string& textContentType() const { return textContentType_; }
  void setTextContentType(std::string type) { textContentType_ = std::move(type); }

 private:
  std::string textContentType_;
};

class VXAuthCodeInputView : public vx::View, public vx::TextFieldDelegate {
  VX_DECLARE_CLASS(VXAuthCodeInputView, vx::View)

 public:
  using CompletedBlock = std::function<void(const std::string& code)>;
  using Action = std::function<void()>;

  static constexpr int kCodeLength = 6;
  static constexpr int kCountDownSeconds = 60;
  // The link value of the resend text.
  static constexpr const char* kResendLink = "reget://";

  VXAuthCodeInputView();
  ~VXAuthCodeInputView() override;

  const std::shared_ptr<VXAuthCodeTextField>& codeTextField() const { return codeTextField_; }
  const std::shared_ptr<vx::Label>& errorLabel() const { return errorLabel_; }
  const std::shared_ptr<VXLinkTextView>& successTextView() const { return successTextView_; }
  const std::vector<std::shared_ptr<VXAuthCodeCellLabel>>& labelArray() const { return labelArray_; }

  // Called, 0.1 s after the sixth digit, with the code.
  void authCodeCompleted(CompletedBlock block) { completed_ = std::move(block); }
  // The resend link runs `action` while `target` is alive.
  void retryButtonAddTarget(const std::shared_ptr<vx::Object>& target, Action action);

  // Counting from 60: no link until it reaches 0. Restarts when counting.
  void retryButtonStartCountDown();
  // Ends the countdown display and offers the resend link.
  void retryButtonReset();
  bool isCountingDown() const { return timer_.isActive(); }
  int remainingTime() const { return remainingTime_; }

  // Shakes the row, fires a medium impact, then runs `completion` 0.3 s later.
  void shakeCodeViewWithCompletion(std::function<void()> completion);

  std::string errorMessage() const;
  void setErrorMessage(const std::string& message);
  const std::string& successMessage() const { return successMessage_; }
  void setSuccessMessage(const std::string& message);
  std::string authCode() const;
  // Writes the field and refreshes the cells (no completion for an empty code).
  void setAuthCode(const std::string& code);

  bool becomeFirstResponder() override;

  // ---- Events (public so that the owner and tests can drive them)
  void handleTextChanged();
  void handleLinkTapped(const std::string& link);

  // ---- vx::TextFieldDelegate
  bool textFieldShouldChangeCharacters(vx::TextField& field, vx::Range range,
                                       const std::string& replacement) override;

  void layoutSubviews() override;

 private:
  void buildViews();
  void checkAuthCodeLabel();
  void toggleComplete();
  void refreshCountDown();
  void retryButtonCountDount();

  std::shared_ptr<VXAuthCodeInputRelay> relay_;
  std::shared_ptr<VXAuthCodeTextField> codeTextField_;
  std::shared_ptr<vx::Label> errorLabel_;
  std::shared_ptr<VXLinkTextView> successTextView_;
  std::vector<std::shared_ptr<VXAuthCodeCellLabel>> labelArray_;
  CompletedBlock completed_;
  vx::ScopedTimer timer_;
  int remainingTime_ = 0;
  std::weak_ptr<vx::Object> target_;
  Action action_;
  bool executeCompletion_ = false;
  std::string successMessage_;
};
