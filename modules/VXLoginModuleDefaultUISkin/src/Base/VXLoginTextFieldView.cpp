#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginResources.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "VXUIKit/VXColorHelpers.h"
#include "vx/ui/AttributedString.h"
#include "vx/ui/Font.h"
#include "vx/ui/Haptics.h"

namespace {

constexpr double kVXLoginFieldHeight = 40;
constexpr double kVXLoginFieldButtonWidth = 30;
constexpr double kVXLoginFieldErrorGap = 10;
constexpr double kVXLoginFieldErrorMinHeight = 18;
constexpr const char* kVXLoginCleanImage = "VXLoginModule.bundle/images/vx_text_clean";
constexpr const char* kVXLoginEyeCloseImage = "VXLoginModule.bundle/images/vx_signin_eye_close";
constexpr const char* kVXLoginEyeOpenImage = "VXLoginModule.bundle/images/vx_password_open";

// Whitespace and line breaks as the trim of the cleaning step sees them.
bool vxLoginIsTrimmedSpace(UChar32 c) {
  return u_isUWhiteSpace(c) || c == 0x85 || (c >= 0x09 && c <= 0x0D);
}

// The code points of a UTF-8 text with their byte offsets; ill-formed bytes
// become U+FFFD and are kept as they are.
struct VXLoginCodePoint {
  UChar32 c;
  std::size_t begin;
  std::size_t end;
};

std::vector<VXLoginCodePoint> vxLoginCodePoints(const std::string& text) {
  std::vector<VXLoginCodePoint> out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    out.push_back({c < 0 ? 0xFFFD : c, static_cast<std::size_t>(start), static_cast<std::size_t>(i)});
  }
  return out;
}

// Forwards the field's delegate calls to the field view that owns both.
class VXLoginTextFieldForwarder : public vx::TextFieldDelegate {
 public:
  explicit VXLoginTextFieldForwarder(VXLoginTextFieldView* owner) : owner_(owner) {}
  bool textFieldShouldChangeCharacters(vx::TextField& field, vx::Range range, const std::string& replacement) override {
    return owner_->textFieldShouldChangeCharacters(field, range, replacement);
  }
  bool textFieldShouldReturn(vx::TextField& field) override { return owner_->textFieldShouldReturn(field); }
  void textFieldDidBeginEditing(vx::TextField& field) override { owner_->textFieldDidBeginEditing(field); }
  void textFieldDidEndEditing(vx::TextField& field) override { owner_->textFieldDidEndEditing(field); }

 private:
  VXLoginTextFieldView* owner_;
};

}  // namespace

vx::Value VXLoginTextField::valueForUndefinedKey(std::string_view key) const {
  (void)key;
  return vx::Value();
}

VXLoginTextFieldView::VXLoginTextFieldView(bool needErrorLabel, bool isPassword)
    : needErrorLabel_(needErrorLabel), isPassword_(isPassword) {
  buildViews();
}

VXLoginTextFieldView::~VXLoginTextFieldView() = default;

void VXLoginTextFieldView::buildViews() {
  const auto theme = VXTheme::theme();
  const vx::Color b6 = theme->B6();

  textField_ = std::make_shared<VXLoginTextField>();
  textField_->setFont(vx::Font::systemFont(16));
  textField_->setTextColor(N1(b6));
  textField_->setAutocapitalizationType(vx::TextAutocapitalizationType::none);
  textField_->setKeyboardType(vx::KeyboardType::asciiCapable);
  textField_->setSecureTextEntry(isPassword_);
  forwarder_ = std::make_shared<VXLoginTextFieldForwarder>(this);
  textField_->setDelegate(forwarder_);
  // The field and its buttons are owned by this view, so the actions may
  // hold it plainly.
  textField_->addAction([this](vx::Control&) { handleTextChanged(); }, vx::ControlEvent::editingChanged);
  addSubview(textField_);

  line_ = std::make_shared<vx::View>();
  line_->setBackgroundColor(N7(b6));
  addSubview(line_);
  animateLine_ = std::make_shared<vx::View>();
  animateLine_->setBackgroundColor(vx_colorWithHex(0xA8A8A8));
  animateLine_->setAlpha(0);
  addSubview(animateLine_);

  if (needErrorLabel_) {
    errorLabel_ = std::make_shared<vx::Label>();
    errorLabel_->setFont(vx::Font::systemFont(13));
    errorLabel_->setTextColor(theme->M2());
    errorLabel_->setNumberOfLines(0);
    errorLabel_->setLineBreakMode(vx::LineBreakMode::byWordWrapping);
    addSubview(errorLabel_);
  }

  clearView_ = std::make_shared<vx::Button>(vx::ButtonType::custom);
  clearView_->setImage(vx_imageChangeColor(vxlogin_templateImageNamed(kVXLoginCleanImage), N7(b6)));
  clearView_->setHidden(true);
  clearView_->setAccessibilityIdentifier("setpw_delete");
  clearView_->addAction([this](vx::Control&) { handelClear(); }, vx::ControlEvent::touchUpInside);
  addSubview(clearView_);

  if (isPassword_) {
    showPswdView_ = std::make_shared<vx::Button>(vx::ButtonType::custom);
    showPswdView_->setImage(vx_imageChangeColor(vxlogin_templateImageNamed(kVXLoginEyeCloseImage), N7(b6)));
    showPswdView_->setHidden(true);
    showPswdView_->setAccessibilityIdentifier("setpw_display");
    showPswdView_->addAction([this](vx::Control&) { handelShowPswd(); }, vx::ControlEvent::touchUpInside);
    addSubview(showPswdView_);
  }
  setNeedsLayout();
}

vx::Size VXLoginTextFieldView::intrinsicContentSize() const {
  double height = kVXLoginFieldHeight + 1;
  if (errorLabel_) {
    double errorHeight = kVXLoginFieldErrorMinHeight;
    const double width = bounds().size.width;
    if (!errorLabel_->text().empty() && width > 0) {
      errorHeight = std::max(errorHeight, errorLabel_->sizeThatFits({width, 10000}).height);
    }
    height += kVXLoginFieldErrorGap + errorHeight;
  }
  return {kNoIntrinsicMetric, height};
}

void VXLoginTextFieldView::layoutSubviews() {
  vx::View::layoutSubviews();
  const double width = bounds().size.width;
  // Right to left: the eye, then the clear button, then the text.
  double right = width;
  if (showPswdView_) {
    showPswdView_->setFrame({{right - kVXLoginFieldButtonWidth, 0}, {kVXLoginFieldButtonWidth, kVXLoginFieldHeight}});
    right -= kVXLoginFieldButtonWidth;
  }
  clearView_->setFrame({{right - kVXLoginFieldButtonWidth, 0}, {kVXLoginFieldButtonWidth, kVXLoginFieldHeight}});
  right -= kVXLoginFieldButtonWidth;
  textField_->setFrame({{0, 0}, {std::max(0.0, right), kVXLoginFieldHeight}});
  line_->setFrame({{0, kVXLoginFieldHeight}, {width, 1}});
  animateLine_->setFrame(line_->frame());
  if (errorLabel_) {
    double errorHeight = kVXLoginFieldErrorMinHeight;
    if (!errorLabel_->text().empty() && width > 0) {
      errorHeight = std::max(errorHeight, errorLabel_->sizeThatFits({width, 10000}).height);
    }
    errorLabel_->setFrame({{0, kVXLoginFieldHeight + 1 + kVXLoginFieldErrorGap}, {width, errorHeight}});
  }
}

// ---- Text

std::string VXLoginTextFieldView::text() const { return removeLeftAndRightUnreadCharacters(textField_->text()); }

void VXLoginTextFieldView::setText(const std::string& text) {
  textField_->setText(text);
  handleTextChanged();
}

std::string VXLoginTextFieldView::placeholder() const { return textField_->placeholder().value_or(std::string()); }

void VXLoginTextFieldView::setPlaceholder(const std::string& placeholder) { textField_->setPlaceholder(placeholder); }

void VXLoginTextFieldView::setAttributedPlaceholder(const std::string& placeholder) {
  const auto theme = VXTheme::theme();
  vx::TextAttributes attributes;
  attributes.foregroundColor = N4(theme->B6());
  attributes.font = vx::Font::systemFont(16);
  vx::AttributedString attributed(placeholder, attributes);
  textField_->setPlaceholder(placeholder);
  textField_->setAttributedPlaceholder(attributed);
}

void VXLoginTextFieldView::setVx_accessibilityIdentifier(const std::string& identifier) {
  textField_->setAccessibilityIdentifier(identifier);
}

std::string VXLoginTextFieldView::errorMessage() const { return errorLabel_ ? errorLabel_->text() : std::string(); }

void VXLoginTextFieldView::setErrorMessage(const std::string& message) {
  if (!errorLabel_) return;
  errorLabel_->setText(message);
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void VXLoginTextFieldView::returnType(bool next, ShouldReturn block) {
  shouldReturn_ = std::move(block);
  textField_->setReturnKeyType(next ? vx::ReturnKeyType::next : vx::ReturnKeyType::done);
}

// ---- Checks and effects

int VXLoginTextFieldView::verifyContent() const {
  const std::string cleaned = text();
  if (isPassword_ && VXLoginModuleBiz::isPasswordFormat(cleaned)) return VXLoginContentPassword;
  if (VXLoginModuleBiz::isPhoneFormat(cleaned)) return VXLoginContentPhone;
  if (VXLoginModuleBiz::isEmailFormat(cleaned)) return VXLoginContentEmail;
  return VXLoginContentNone;
}

void VXLoginTextFieldView::shakeTextField() {
  if (textField_->text().empty()) return;
  // The field draws its own text, so the field is what moves.
  std::weak_ptr<vx::View> weakText = textField_;
  vx::View::animateWithSpring(
      0.5, 0, 0.1, 10, vx::AnimationOptions::none,
      [weakText] {
        if (auto view = weakText.lock()) view->setTransform(vx::AffineTransform::makeTranslation(7, 0));
      },
      [weakText](bool) {
        if (auto view = weakText.lock()) view->setTransform(vx::AffineTransform::identity());
      });
  auto generator = std::make_shared<vx::ImpactFeedbackGenerator>(vx::ImpactFeedbackStyle::medium);
  generator->prepare();
  generator->impactOccurred();
  ++shakeCount_;
}

bool VXLoginTextFieldView::becomeFirstResponder() { return textField_->becomeFirstResponder(); }

bool VXLoginTextFieldView::resignFirstResponder() { return textField_->resignFirstResponder(); }

std::string VXLoginTextFieldView::removeLeftAndRightUnreadCharacters(const std::string& text) {
  const auto points = vxLoginCodePoints(text);
  std::size_t first = 0;
  std::size_t last = points.size();
  while (first < last && vxLoginIsTrimmedSpace(points[first].c)) ++first;
  while (last > first && vxLoginIsTrimmedSpace(points[last - 1].c)) --last;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = first; i < last; ++i) {
    // Format characters (zero-width spaces and joiners, direction marks,
    // the byte-order mark ...) are invisible and never part of an account
    // or a password.
    if (u_charType(points[i].c) == U_FORMAT_CHAR) continue;
    out.append(text, points[i].begin, points[i].end - points[i].begin);
  }
  return out;
}

// ---- Events

void VXLoginTextFieldView::showClearButton(bool show) { clearView_->setHidden(!show); }

void VXLoginTextFieldView::handleTextChanged() {
  const bool hasText = !textField_->text().empty();
  showClearButton(hasText && textField_->isEditing());
  if (showPswdView_) showPswdView_->setHidden(!hasText);
  setErrorMessage("");
  if (changedBlock_) {
    const std::string raw = textField_->text();
    auto block = changedBlock_;
    block(raw);
  }
}

void VXLoginTextFieldView::handelClear() {
  textField_->setText("");
  handleTextChanged();
}

void VXLoginTextFieldView::handelShowPswd() {
  const bool nowSecure = !textField_->isSecureTextEntry();
  textField_->setSecureTextEntry(nowSecure);
  if (showPswdView_) {
    vx::ImageRef image;
    if (nowSecure) {
      image = vxlogin_imageNamed(kVXLoginEyeCloseImage);
    } else {
      image = vx_smart_business_imageNamed("vx_password_open");
      // The library's picture when it is packaged, else the module's own.
      if (!image) image = vxlogin_imageNamed(kVXLoginEyeOpenImage);
    }
    showPswdView_->setImage(image);
  }
  if (!nowSecure) {
    textField_->setFont(vx::Font::systemFont(16));
  }
  // Setting the text again makes the caret and the drawing follow the
  // switch.
  const std::string previous = textField_->text();
  textField_->setText(" ");
  textField_->setText(previous);
}

// ---- Delegate

bool VXLoginTextFieldView::textFieldShouldChangeCharacters(vx::TextField& field, vx::Range range,
                                                           const std::string& replacement) {
  (void)field;
  (void)range;
  return replacement != "\n" && replacement != " ";
}

bool VXLoginTextFieldView::textFieldShouldReturn(vx::TextField& field) {
  if (!shouldReturn_) return true;
  auto block = shouldReturn_;
  return block(field.text());
}

void VXLoginTextFieldView::textFieldDidBeginEditing(vx::TextField& field) {
  showClearButton(!field.text().empty());
  std::weak_ptr<vx::View> weakLine = animateLine_;
  vx::View::animate(0.5, [weakLine] {
    if (auto line = weakLine.lock()) line->setAlpha(1);
  });
}

void VXLoginTextFieldView::textFieldDidEndEditing(vx::TextField& field) {
  (void)field;
  showClearButton(false);
  std::weak_ptr<vx::View> weakLine = animateLine_;
  vx::View::animate(0.5, [weakLine] {
    if (auto line = weakLine.lock()) line->setAlpha(0);
  });
  if (endEditingBlock_) {
    auto block = endEditingBlock_;
    block(text());
  }
}
