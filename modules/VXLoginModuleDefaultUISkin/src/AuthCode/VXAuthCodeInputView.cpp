#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeInputView.h"

#include <algorithm>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/VXThemedControls.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Haptics.h"
#include "vx/ui/Layer.h"

namespace {

constexpr double kAuthCodeFieldWidth = 250;
constexpr double kAuthCodeErrorTop = 10;
constexpr double kAuthCodeErrorMinHeight = 18;
constexpr double kAuthCodeSentTop = 20;
constexpr double kAuthCodeSentMinHeight = 40;

vx::Font authCodeSmallFont() { return vx::Font::systemFont(13); }

}  // namespace

// The text field's delegate and its editing-changed action go through this
// relay, which the view cuts loose when it goes, so a field that outlives
// its view never calls into a dead one.
struct VXAuthCodeInputRelay final : vx::TextFieldDelegate {
  VXAuthCodeInputView* owner = nullptr;
  bool textFieldShouldChangeCharacters(vx::TextField& field, vx::Range range,
                                       const std::string& replacement) override {
    return owner ? owner->textFieldShouldChangeCharacters(field, range, replacement) : true;
  }
};

// ---------------------------------------------------------------------------

VXAuthCodeCellLabel::VXAuthCodeCellLabel() {
  setFont(vx::Font::systemFont(40));
  setTextColor(N1(VXTheme::theme()->B6()));
  setTextAlignment(vx::TextAlignment::center);
  setFrame({0, 0, kWidth, kHeight});
  addSubview(line());
  setSelect(false);
}

const std::shared_ptr<vx::View>& VXAuthCodeCellLabel::line() {
  if (!line_) line_ = std::make_shared<vx::View>();
  return line_;
}

void VXAuthCodeCellLabel::setSelect(bool select) {
  select_ = select;
  const auto theme = VXTheme::theme();
  line()->setBackgroundColor(select ? theme->M1() : N7(theme->B6()));
}

void VXAuthCodeCellLabel::layoutSubviews() {
  vx::Label::layoutSubviews();
  const auto size = bounds().size;
  line()->setFrame({0, size.height - 1, size.width, 1});
}

// ---------------------------------------------------------------------------

VXAuthCodeInputView::VXAuthCodeInputView() { buildViews(); }

VXAuthCodeInputView::~VXAuthCodeInputView() {
  if (relay_) relay_->owner = nullptr;
  if (successTextView_) successTextView_->urlTapped(nullptr);
}

void VXAuthCodeInputView::buildViews() {
  const auto theme = VXTheme::theme();
  relay_ = std::make_shared<VXAuthCodeInputRelay>();
  relay_->owner = this;

  codeTextField_ = std::make_shared<VXAuthCodeTextField>();
  codeTextField_->setTextColor(vx::Color::clear());
  codeTextField_->setTintColor(vx::Color::clear());
  codeTextField_->setKeyboardType(vx::KeyboardType::numberPad);
  codeTextField_->setTextContentType(VXAuthCodeTextField::kOneTimeCodeContentType);
  codeTextField_->setDelegate(relay_);
  std::weak_ptr<VXAuthCodeInputRelay> relay = relay_;
  codeTextField_->addAction(
      [relay](vx::Control&) {
        if (auto r = relay.lock(); r && r->owner) r->owner->handleTextChanged();
      },
      vx::ControlEvent::editingChanged);
  addSubview(codeTextField_);

  errorLabel_ = std::make_shared<vx::Label>();
  errorLabel_->setFont(authCodeSmallFont());
  errorLabel_->setTextColor(theme->M2());
  errorLabel_->setNumberOfLines(0);
  addSubview(errorLabel_);

  successTextView_ = std::make_shared<VXLinkTextView>();
  successTextView_->setLinkTextColor(theme->M4());
  successTextView_->setContentInset({0, -5, 0, -5});
  successTextView_->urlTapped([this](const std::string& link) { handleLinkTapped(link); });
  addSubview(successTextView_);

  for (int i = 0; i < kCodeLength; ++i) {
    auto cell = std::make_shared<VXAuthCodeCellLabel>();
    cell->setSelect(i == 0);
    // The cells show what the field holds; touches go to the field below.
    cell->setUserInteractionEnabled(false);
    codeTextField_->addSubview(cell);
    labelArray_.push_back(cell);
  }
  setFrame({0, 0, kAuthCodeFieldWidth, VXAuthCodeCellLabel::kHeight + kAuthCodeErrorTop + kAuthCodeErrorMinHeight +
                                           kAuthCodeSentTop + kAuthCodeSentMinHeight});
}

void VXAuthCodeInputView::layoutSubviews() {
  vx::View::layoutSubviews();
  const double width = bounds().size.width;
  codeTextField_->setFrame({0, 0, kAuthCodeFieldWidth, VXAuthCodeCellLabel::kHeight});
  // Six cells spread over the field: fixed gaps of 14 between them in the
  // phone's design, taken from whatever room the field leaves.
  const double cellWidth = VXAuthCodeCellLabel::kWidth;
  const double gap = (kAuthCodeFieldWidth - kCodeLength * cellWidth) / (kCodeLength - 1);
  for (int i = 0; i < kCodeLength; ++i) {
    labelArray_[i]->setFrame({i * (cellWidth + gap), 0, cellWidth, VXAuthCodeCellLabel::kHeight});
  }
  const double errorTop = VXAuthCodeCellLabel::kHeight + kAuthCodeErrorTop;
  const auto errorSize = errorLabel_->sizeThatFits({width, 10000});
  const double errorHeight = std::max(kAuthCodeErrorMinHeight, errorSize.height);
  errorLabel_->setFrame({0, errorTop, width, errorHeight});
  const double sentTop = errorTop + errorHeight + kAuthCodeSentTop;
  successTextView_->setFrame({0, sentTop, width, std::max(kAuthCodeSentMinHeight, bounds().size.height - sentTop)});
}

void VXAuthCodeInputView::retryButtonAddTarget(const std::shared_ptr<vx::Object>& target, Action action) {
  target_ = target;
  action_ = std::move(action);
}

// ---- Text and cells ---------------------------------------------------------

std::string VXAuthCodeInputView::authCode() const { return codeTextField_->text(); }

void VXAuthCodeInputView::setAuthCode(const std::string& code) {
  codeTextField_->setText(code);
  checkAuthCodeLabel();
}

std::string VXAuthCodeInputView::errorMessage() const { return errorLabel_->text(); }

void VXAuthCodeInputView::setErrorMessage(const std::string& message) {
  errorLabel_->setText(message);
  setNeedsLayout();
}

void VXAuthCodeInputView::setSuccessMessage(const std::string& message) {
  successMessage_ = message;
  // Keep the line in step with the state it is in.
  if (isCountingDown()) {
    retryButtonCountDount();
  } else {
    retryButtonReset();
  }
}

bool VXAuthCodeInputView::becomeFirstResponder() {
  codeTextField_->becomeFirstResponder();
  return vx::View::becomeFirstResponder();
}

void VXAuthCodeInputView::checkAuthCodeLabel() {
  std::string text = codeTextField_->text();
  if (text.size() > static_cast<std::size_t>(kCodeLength)) {
    text.resize(kCodeLength);
    codeTextField_->setText(text);
  }
  for (std::size_t i = 0; i < labelArray_.size(); ++i) {
    labelArray_[i]->setText(text.size() > i ? text.substr(i, 1) : std::string());
    labelArray_[i]->setSelect(false);
  }
  if (text.empty()) {
    labelArray_[0]->setSelect(true);
  } else if (text.size() == labelArray_.size()) {
    toggleComplete();
  } else {
    labelArray_[text.size()]->setSelect(true);
  }
}

void VXAuthCodeInputView::toggleComplete() {
  if (executeCompletion_) return;
  executeCompletion_ = true;
  auto weak = std::weak_ptr<VXAuthCodeInputView>(std::static_pointer_cast<VXAuthCodeInputView>(shared_from_this()));
  vx::RunLoop::main().schedule(vx::durationFromSeconds(0.1), [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the call, so an owner that empties the field and the
    // user who types a new code get their next report.
    self->executeCompletion_ = false;
    if (self->completed_) {
      auto completed = self->completed_;
      completed(self->codeTextField_->text());
    }
  });
}

void VXAuthCodeInputView::handleTextChanged() {
  checkAuthCodeLabel();
  setErrorMessage(std::string());
}

bool VXAuthCodeInputView::textFieldShouldChangeCharacters(vx::TextField& field, vx::Range range,
                                                          const std::string& replacement) {
  (void)range;
  if (replacement == "\n") return false;
  if (replacement.empty()) return true;
  return field.text().size() < static_cast<std::size_t>(kCodeLength);
}

// ---- Countdown ------------------------------------------------------------------

void VXAuthCodeInputView::retryButtonStartCountDown() {
  remainingTime_ = kCountDownSeconds + 1;
  timer_.reset();
  // The timer holds the view weakly, so a page that closes mid-count goes
  // away and its view's timer with it.
  auto weak = std::weak_ptr<VXAuthCodeInputView>(std::static_pointer_cast<VXAuthCodeInputView>(shared_from_this()));
  timer_ = vx::RunLoop::main().scheduleRepeating(vx::durationFromSeconds(1.0), [weak](const vx::TimerHandle& self) {
    if (auto view = weak.lock()) {
      view->refreshCountDown();
    } else {
      self.cancel();
    }
  });
  refreshCountDown();
}

void VXAuthCodeInputView::refreshCountDown() {
  --remainingTime_;
  if (remainingTime_ <= 0) {
    timer_.reset();
    retryButtonReset();
  } else {
    retryButtonCountDount();
  }
}

void VXAuthCodeInputView::retryButtonCountDount() {
  const std::string text = successMessage_ + "  " + vx_localized("login_getcode_resend") + " (" +
                           std::to_string(remainingTime_) + "s)";
  successTextView_->setFullText(text, authCodeSmallFont(), N3(VXTheme::theme()->B6()), std::nullopt);
}

void VXAuthCodeInputView::retryButtonReset() {
  // A reset by the owner also ends a countdown in progress.
  timer_.reset();
  const std::string resend = vx_localized("login_getcode_resend");
  successTextView_->setFullText(successMessage_ + "  " + resend, authCodeSmallFont(), N3(VXTheme::theme()->B6()),
                                std::nullopt);
  // The link goes on the resend words, searched after the message so that a
  // message that happens to contain them keeps its own text plain.
  successTextView_->addLinkAtSubString(resend, kResendLink);
}

void VXAuthCodeInputView::handleLinkTapped(const std::string& link) {
  if (link != kResendLink) return;
  // No link exists while counting; a tap that races a restart is ignored.
  if (isCountingDown()) return;
  auto target = target_.lock();
  if (!target || !action_) return;
  auto action = action_;
  action();
  codeTextField_->setText(std::string());
  handleTextChanged();
}

// ---- Shake ------------------------------------------------------------------------

void VXAuthCodeInputView::shakeCodeViewWithCompletion(std::function<void()> completion) {
  const auto position = codeTextField_->layer().position();
  auto animation = std::make_shared<vx::LayerAnimation>("position");
  animation->setFromValue(vx::Value(vx::Array{vx::Value(position.x + 3.5), vx::Value(position.y)}));
  animation->setToValue(vx::Value(vx::Array{vx::Value(position.x - 3.5), vx::Value(position.y)}));
  animation->setAutoreverses(true);
  animation->setDuration(0.1);
  animation->setRepeatCount(3);
  codeTextField_->layer().addAnimation(animation, "shake");

  vx::ImpactFeedbackGenerator feedback(vx::ImpactFeedbackStyle::medium);
  feedback.prepare();
  feedback.impactOccurred();

  auto weak = std::weak_ptr<VXAuthCodeInputView>(std::static_pointer_cast<VXAuthCodeInputView>(shared_from_this()));
  vx::RunLoop::main().schedule(vx::durationFromSeconds(0.3), [weak, completion = std::move(completion)] {
    if (!weak.lock()) return;
    if (completion) completion();
  });
}
