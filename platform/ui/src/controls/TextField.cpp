#include "vx/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "TextEditing.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Button.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/Label.h"
#include "vx/ui/TextLayout.h"

namespace vx {

namespace {
constexpr double kClearButtonSide = 28;
double horizontalPadding(TextBorderStyle style) {
  switch (style) {
    case TextBorderStyle::roundedRect: return 7;
    case TextBorderStyle::line:
    case TextBorderStyle::bezel: return 2;
    default: return 0;
  }
}
}  // namespace

Color placeholderTextColor() { return Color::rgba(0.235, 0.235, 0.263, 0.3); }

TextField::TextField() : font_(Font::systemFont(17)), textColor_(Color::black()) {
  clearButton_ = std::make_shared<Button>();
  clearButton_->setAccessibilityLabel("Clear text");
  clearButton_->setHidden(true);
  clearButton_->addAction(
      [](Control& button) {
        if (auto* field = dynamic_cast<TextField*>(button.superview())) field->clearText();
      },
      ControlEvent::touchUpInside);
  addSubview(clearButton_);
}

TextField::TextField(const Rect& frame) : TextField() { setFrame(frame); }

TextField::~TextField() = default;

void TextField::setText(std::string text) {
  replacesAllOnNextKey_ = false;
  text_ = std::move(text);
  selection_ = {text_.size(), 0};
  didChangeText();
}

void TextField::didChangeText() {
  updateSideViews();
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void TextField::setPlaceholder(std::optional<std::string> placeholder) {
  placeholder_ = std::move(placeholder);
  attributedPlaceholder_.reset();
  setNeedsDisplay();
}

std::optional<AttributedString> TextField::attributedPlaceholder() const {
  if (attributedPlaceholder_) return attributedPlaceholder_;
  if (!placeholder_) return std::nullopt;
  TextAttributes a;
  a.font = font_;
  a.foregroundColor = placeholderTextColor();
  return AttributedString(*placeholder_, a);
}

void TextField::setAttributedPlaceholder(std::optional<AttributedString> placeholder) {
  attributedPlaceholder_ = std::move(placeholder);
  if (attributedPlaceholder_) {
    placeholder_ = attributedPlaceholder_->string();
  } else {
    placeholder_.reset();
  }
  setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
  font_ = font;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
  borderStyle_ = style;
  invalidateIntrinsicContentSize();
  setNeedsLayout();
  setNeedsDisplay();
}

void TextField::setSelectedRange(Range range) {
  replacesAllOnNextKey_ = false;
  selection_ = text_editing::clampRange(text_, range);
  if (auto d = delegate()) d->textFieldDidChangeSelection(*this);
}

void TextField::setSecureTextEntry(bool secure) {
  secure_ = secure;
  setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
  clearButtonMode_ = mode;
  updateSideViews();
}

bool TextField::isViewShown(const std::shared_ptr<View>& view, TextFieldViewMode mode) const {
  if (!view) return false;
  switch (mode) {
    case TextFieldViewMode::always: return true;
    case TextFieldViewMode::whileEditing: return editing_;
    case TextFieldViewMode::unlessEditing: return !editing_;
    default: return false;
  }
}

bool TextField::isClearButtonShown() const {
  return !text_.empty() && isViewShown(clearButton_, clearButtonMode_);
}

void TextField::setLeftView(std::shared_ptr<View> view) {
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  if (leftView_) addSubview(leftView_);
  updateSideViews();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
  leftViewMode_ = mode;
  updateSideViews();
}

void TextField::setRightView(std::shared_ptr<View> view) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  if (rightView_) addSubview(rightView_);
  updateSideViews();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
  rightViewMode_ = mode;
  updateSideViews();
}

void TextField::updateSideViews() {
  if (leftView_) leftView_->setHidden(!isViewShown(leftView_, leftViewMode_));
  if (rightView_) rightView_->setHidden(!isViewShown(rightView_, rightViewMode_) || isClearButtonShown());
  clearButton_->setHidden(!isClearButtonShown());
  setNeedsLayout();
}

void TextField::post(const char* name) {
  NotificationCenter::defaultCenter().post(name, Value(weak_from_this().lock()));
}

// ---- Editing

bool TextField::replaceRange(Range range, const std::string& replacement) {
  if (!editing_) return false;
  range = text_editing::clampRange(text_, range);
  auto self = weak_from_this().lock();  // kept alive while callbacks run
  if (auto d = delegate()) {
    if (!d->textFieldShouldChangeCharacters(*this, range, replacement)) return false;
    range = text_editing::clampRange(text_, range);  // the delegate may have changed the text
  }
  text_.replace(range.location, range.length, replacement);
  selection_ = {range.location + replacement.size(), 0};
  didChangeText();
  sendActions(ControlEvent::editingChanged);
  post(kTextDidChangeNotification);
  return true;
}

void TextField::insertText(const std::string& text) {
  Range r = selection_;
  if (replacesAllOnNextKey_) r = {0, text_.size()};
  replacesAllOnNextKey_ = false;
  replaceRange(r, text);
}

void TextField::deleteBackward() {
  Range r = text_editing::deletionRange(text_, selection_);
  if (replacesAllOnNextKey_) r = {0, text_.size()};
  replacesAllOnNextKey_ = false;
  if (r.length == 0) return;
  replaceRange(r, std::string());
}

void TextField::returnKeyPressed() {
  if (!editing_) return;
  auto self = weak_from_this().lock();  // kept alive while callbacks run
  if (auto d = delegate()) {
    if (!d->textFieldShouldReturn(*this)) return;
  }
  bool endsOnExit = hasTargets(ControlEvent::editingDidEndOnExit);
  sendActions(ControlEvent::editingDidEndOnExit);
  sendActions(ControlEvent::primaryActionTriggered);
  if (endsOnExit && isFirstResponder()) resignFirstResponder();
}

void TextField::clearText() {
  auto self = weak_from_this().lock();  // kept alive while callbacks run
  if (!editing_ && !becomeFirstResponder()) return;
  if (auto d = delegate()) {
    if (!d->textFieldShouldClear(*this)) return;
  }
  if (text_.empty()) return;
  text_.clear();
  selection_ = {0, 0};
  didChangeText();
  sendActions(ControlEvent::editingChanged);
  post(kTextDidChangeNotification);
}

// ---- Focus

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

bool TextField::canResignFirstResponder() const {
  if (!editing_) return true;
  auto d = delegate();
  return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  // As on the phone, only a view on screen takes the focus.
  if (!canBecomeFirstResponder() || !window()) return false;
  if (auto d = delegate()) {
    if (!d->textFieldShouldBeginEditing(*this)) return false;
  }
  Keyboard::FocusTransfer transfer;
  return Control::becomeFirstResponder();
}

void TextField::didBecomeFirstResponder() {
  auto self = weak_from_this().lock();  // kept alive while callbacks run
  editing_ = true;
  if (clearsOnBeginEditing_) text_.clear();
  // A password typed earlier is not edited but replaced: the first key
  // press takes the whole text.
  replacesAllOnNextKey_ = secure_ && !text_.empty();
  selection_ = {text_.size(), 0};
  didChangeText();
  stateDidChange();
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActions(ControlEvent::editingDidBegin);
  post(kTextDidBeginEditingNotification);
  Keyboard::shared().inputDidBeginEditing(*this);
}

void TextField::didResignFirstResponder() {
  auto self = weak_from_this().lock();
  editing_ = false;
  updateSideViews();
  stateDidChange();
  setNeedsDisplay();
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActions(ControlEvent::editingDidEnd);
  if (self) post(kTextDidEndEditingNotification);
  Keyboard::shared().inputDidEndEditing(*this);
}

void TextField::didMoveToWindow() {
  // A field taken off the screen cannot keep the keyboard.
  if (!window() && isFirstResponder()) resignFirstResponder();
}

void TextField::endTracking(const Touch* touch, const Event*) {
  if (touch && isTouchInside() && bounds().contains(touch->locationInView(this)) && !isFirstResponder()) {
    becomeFirstResponder();
  }
}

// ---- Geometry

Rect TextField::borderRect(const Rect& b) const { return b; }

Rect TextField::leftViewRect(const Rect& b) const {
  if (!leftView_) return {};
  Size s = leftView_->frame().size;
  return {b.minX(), b.minY() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRect(const Rect& b) const {
  if (!rightView_) return {};
  Size s = rightView_->frame().size;
  return {b.maxX() - s.width, b.minY() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::clearButtonRect(const Rect& b) const {
  double pad = horizontalPadding(borderStyle_);
  return {b.maxX() - pad - kClearButtonSide, b.minY() + (b.height() - kClearButtonSide) / 2, kClearButtonSide,
          kClearButtonSide};
}

Rect TextField::textRect(const Rect& b) const {
  double pad = horizontalPadding(borderStyle_);
  double left = b.minX() + pad;
  double right = b.maxX() - pad;
  if (leftView_ && !leftView_->isHidden()) left = std::max(left, leftViewRect(b).maxX());
  if (isClearButtonShown()) {
    right = std::min(right, clearButtonRect(b).minX());
  } else if (rightView_ && !rightView_->isHidden()) {
    right = std::min(right, rightViewRect(b).minX());
  }
  return {left, b.minY(), std::max(0.0, right - left), b.height()};
}

Size TextField::intrinsicContentSize() const {
  double pad = horizontalPadding(borderStyle_);
  double width = textWidth(displayedText().empty() ? placeholder_.value_or("") : displayedText(), font_) + 2 * pad;
  if (leftView_ && !leftView_->isHidden()) width += leftView_->frame().width();
  if (rightView_ && !rightView_->isHidden()) width += rightView_->frame().width();
  double height = font_.lineHeight();
  if (borderStyle_ == TextBorderStyle::roundedRect) height += 14;
  if (borderStyle_ == TextBorderStyle::line || borderStyle_ == TextBorderStyle::bezel) height += 4;
  return {ceilToPixel(width), ceilToPixel(height)};
}

Size TextField::sizeThatFits(Size) const { return intrinsicContentSize(); }

void TextField::layoutSubviews() {
  Rect b = bounds();
  if (leftView_) leftView_->setFrame(leftViewRect(b));
  if (rightView_) rightView_->setFrame(rightViewRect(b));
  clearButton_->setFrame(clearButtonRect(b));
}

std::string TextField::displayedText() const { return secure_ ? text_editing::bullets(text_) : text_; }

void TextField::drawContent(Canvas& canvas, const Rect&) const {
  Rect b = bounds();
  switch (borderStyle_) {
    case TextBorderStyle::roundedRect:
      canvas.fill(Path::roundedRect(b, 5), Color::white());
      canvas.stroke(Path::roundedRect(b.insetBy(0.25, 0.25), 5), Color::fromWhite(0.8));
      break;
    case TextBorderStyle::line: canvas.stroke(b.insetBy(0.5, 0.5), Color::black()); break;
    case TextBorderStyle::bezel: canvas.stroke(b.insetBy(0.5, 0.5), Color::gray()); break;
    default: break;
  }
  bool showsPlaceholder = text_.empty() && attributedPlaceholder().has_value();
  Rect box = showsPlaceholder ? placeholderRect(b) : (editing_ ? editingRect(b) : textRect(b));
  TextContainer container;
  container.size = {box.width() > 0 ? box.width() : 0.01, kUnboundedLength};
  container.maximumNumberOfLines = 1;
  container.lineBreakMode = editing_ ? LineBreakMode::byClipping : LineBreakMode::byTruncatingTail;
  TextAttributes defaults;
  defaults.font = font_;
  defaults.foregroundColor = textColor_;
  ParagraphStyle style;
  style.alignment = alignment_;
  style.lineBreakMode = container.lineBreakMode;
  defaults.paragraphStyle = style;
  TextLayout layout = showsPlaceholder
                          ? TextLayout::make(*attributedPlaceholder(), container, defaults)
                          : TextLayout::make(AttributedString(displayedText()), container, defaults);
  double y = box.minY() + (box.height() - layout.size().height) / 2;
  canvas.save();
  canvas.clip(Path::rect(box));
  canvas.drawText(layout, {box.minX(), y});
  canvas.restore();
}

std::string TextField::visibleText() const {
  if (!text_.empty()) return displayedText();
  return placeholder_.value_or(std::string());
}

DumpDescription TextField::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "TextField";
  d.text = visibleText();
  std::string state = text_.empty() && placeholder_ ? "placeholder" : "";
  auto add = [&state](const std::string& w) {
    if (w.empty()) return;
    if (!state.empty()) state += ",";
    state += w;
  };
  if (editing_) add("editing");
  if (secure_) add("secure");
  if (!isEnabled()) add("disabled");
  d.state = state;
  return d;
}

}  // namespace vx
