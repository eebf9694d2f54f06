#include "vx/ui/TextView.h"

#include <algorithm>

#include "TextEditing.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/Label.h"

namespace vx {

TextView::TextView() : font_(Font::systemFont(12)), textColor_(Color::black()) {
  linkAttributes_.foregroundColor = Color::rgba(0, 0.478, 1);
}

TextView::TextView(const Rect& frame) : TextView() { setFrame(frame); }
TextView::~TextView() = default;

const std::string& TextView::text() const { return attributed_ ? attributed_->string() : text_; }

void TextView::setText(std::string text) {
  attributed_.reset();
  text_ = std::move(text);
  selection_ = {text_.size(), 0};
  didChangeText();
}

AttributedString TextView::attributedText() const {
  if (attributed_) return *attributed_;
  return AttributedString(text_, defaultAttributes());
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
  attributed_ = std::move(text);
  text_ = attributed_ ? attributed_->string() : std::string();
  selection_ = {text_.size(), 0};
  didChangeText();
}

void TextView::didChangeText() {
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void TextView::setFont(const Font& font) {
  font_ = font;
  didChangeText();
}

void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void TextView::setLinkTextAttributes(TextAttributes attributes) {
  linkAttributes_ = std::move(attributes);
  setNeedsDisplay();
}

TextAttributes TextView::defaultAttributes() const {
  TextAttributes a;
  a.font = font_;
  a.foregroundColor = textColor_;
  ParagraphStyle style;
  style.alignment = alignment_;
  a.paragraphStyle = style;
  return a;
}

TextAttributes TextView::typingAttributes() const { return typingAttributes_ ? *typingAttributes_ : defaultAttributes(); }

void TextView::setEditable(bool editable) {
  editable_ = editable;
  if (!editable && isFirstResponder()) resignFirstResponder();
}

void TextView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  invalidateIntrinsicContentSize();
}

void TextView::setSelectedRange(Range range) {
  selection_ = text_editing::clampRange(text(), range);
  if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

void TextView::setContentInset(const EdgeInsets& insets) {
  contentInset_ = insets;
  didChangeText();
}

void TextView::setTextContainerInset(const EdgeInsets& insets) {
  containerInset_ = insets;
  didChangeText();
}

void TextView::setLineFragmentPadding(double padding) {
  lineFragmentPadding_ = padding;
  didChangeText();
}

void TextView::post(const char* name) {
  NotificationCenter::defaultCenter().post(name, Value(weak_from_this().lock()));
}

// ---- Editing

bool TextView::replaceRange(Range range, const std::string& replacement) {
  if (!editing_) return false;
  auto self = weak_from_this().lock();  // kept alive while callbacks run
  range = text_editing::clampRange(text(), range);
  if (auto d = delegate()) {
    if (!d->textViewShouldChangeText(*this, range, replacement)) return false;
    range = text_editing::clampRange(text(), range);
  }
  if (attributed_) {
    AttributedString updated = attributed_->substring({0, range.location});
    updated.append(AttributedString(replacement, typingAttributes()));
    updated.append(attributed_->substring({range.end(), attributed_->length() - range.end()}));
    attributed_ = std::move(updated);
    text_ = attributed_->string();
  } else {
    text_.replace(range.location, range.length, replacement);
  }
  selection_ = {range.location + replacement.size(), 0};
  didChangeText();
  if (auto d = delegate()) d->textViewDidChange(*this);
  post(kTextDidChangeNotification);
  return true;
}

void TextView::insertText(const std::string& text) { replaceRange(selection_, text); }

void TextView::deleteBackward() {
  Range r = text_editing::deletionRange(text(), selection_);
  if (r.length == 0) return;
  replaceRange(r, std::string());
}

// ---- Focus

bool TextView::canResignFirstResponder() const {
  if (!editing_) return true;
  auto d = delegate();
  return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  // As on the phone, only a view on screen takes the focus.
  if (!canBecomeFirstResponder() || !window()) return false;
  if (auto d = delegate()) {
    if (!d->textViewShouldBeginEditing(*this)) return false;
  }
  Keyboard::FocusTransfer transfer;
  return View::becomeFirstResponder();
}

void TextView::didBecomeFirstResponder() {
  auto self = weak_from_this().lock();  // kept alive while callbacks run
  editing_ = true;
  selection_ = {text().size(), 0};
  if (auto d = delegate()) d->textViewDidBeginEditing(*this);
  post(kTextDidBeginEditingNotification);
  Keyboard::shared().inputDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
  auto self = weak_from_this().lock();
  editing_ = false;
  if (auto d = delegate()) d->textViewDidEndEditing(*this);
  if (self) post(kTextDidEndEditingNotification);
  Keyboard::shared().inputDidEndEditing(*this);
}

void TextView::didMoveToWindow() {
  if (!window() && isFirstResponder()) resignFirstResponder();
}

void TextView::touchesBegan(const TouchList& touches, const Event*) {
  touchBegan_ = true;
  pressedLink_.reset();
  if (!touches.empty() && selectable_ && !editing_) {
    if (auto hit = linkAt(touches.front()->locationInView(this))) pressedLink_ = hit->link;
  }
}

void TextView::touchesEnded(const TouchList& touches, const Event*) {
  if (!touchBegan_ || touches.empty()) return;
  touchBegan_ = false;
  Point p = touches.front()->locationInView(this);
  if (pressedLink_) {
    std::string pressed = *pressedLink_;
    pressedLink_.reset();
    auto hit = linkAt(p);
    if (!hit || hit->link != pressed) return;
    auto self = weak_from_this().lock();  // kept alive while callbacks run
    auto d = delegate();
    if (d && !d->textViewShouldInteractWithURL(*this, hit->link, hit->range)) return;
    if (linkHandler_) {
      auto handler = linkHandler_;
      handler(hit->link, hit->range);
    }
    return;
  }
  if (editable_ && bounds().contains(p) && !isFirstResponder()) becomeFirstResponder();
}

void TextView::touchesCancelled(const TouchList&, const Event*) {
  touchBegan_ = false;
  pressedLink_.reset();
}

// ---- Layout

Rect TextView::textContainerRectForBounds(const Rect& b) const {
  double left = b.minX() + contentInset_.left + containerInset_.left + lineFragmentPadding_;
  double top = b.minY() + contentInset_.top + containerInset_.top;
  double right = b.maxX() - contentInset_.right - containerInset_.right - lineFragmentPadding_;
  double bottom = b.maxY() - contentInset_.bottom - containerInset_.bottom;
  return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

Rect TextView::textContainerRect() const { return textContainerRectForBounds(bounds()); }

TextLayout TextView::layoutIn(double width) const {
  TextContainer container;
  container.size = {width > 0 ? width : kUnboundedLength, kUnboundedLength};
  AttributedString shown = attributedText();
  if (linkAttributes_.foregroundColor || linkAttributes_.underlineStyle != UnderlineStyle::none) {
    for (std::size_t i = 0; i < shown.runs().size(); ++i) {
      const auto& run = shown.runs()[i];
      if (run.attributes.link.empty()) continue;
      shown.modifyAttributes(run.range, [this](TextAttributes& a) {
        if (linkAttributes_.foregroundColor) a.foregroundColor = linkAttributes_.foregroundColor;
        if (linkAttributes_.underlineStyle != UnderlineStyle::none) a.underlineStyle = linkAttributes_.underlineStyle;
      });
    }
  }
  return TextLayout::make(shown, container, defaultAttributes());
}

TextLayout TextView::currentLayout() const { return layoutIn(textContainerRect().width()); }

std::optional<std::size_t> TextView::characterIndexAt(Point point) const {
  Rect box = textContainerRect();
  auto hit = currentLayout().hitTest({point.x - box.minX(), point.y - box.minY()});
  if (!hit) return std::nullopt;
  return hit->textOffset;
}

std::optional<TextLayout::LinkHit> TextView::linkAt(Point point) const {
  Rect box = textContainerRect();
  return currentLayout().linkAt({point.x - box.minX(), point.y - box.minY()});
}

Size TextView::sizeThatFits(Size size) const {
  double extraW = contentInset_.left + contentInset_.right + containerInset_.left + containerInset_.right +
                  2 * lineFragmentPadding_;
  double extraH = contentInset_.top + contentInset_.bottom + containerInset_.top + containerInset_.bottom;
  double width = size.width > 0 ? size.width - extraW : 0;
  Size used = layoutIn(width > 0 ? width : 0).size();
  if (text().empty()) used.height = font_.lineHeight();
  double w = size.width > 0 ? size.width : ceilToPixel(used.width + extraW);
  return {w, ceilToPixel(used.height + extraH)};
}

Size TextView::intrinsicContentSize() const {
  if (scrollEnabled_) return {kNoIntrinsicMetric, kNoIntrinsicMetric};
  Size fit = sizeThatFits({bounds().width(), 0});
  return {kNoIntrinsicMetric, fit.height};
}

void TextView::geometryDidChange(const Rect& oldBounds) {
  View::geometryDidChange(oldBounds);
  if (oldBounds.size != bounds().size) {
    setNeedsDisplay();
    if (!scrollEnabled_ && oldBounds.size.width != bounds().size.width) invalidateIntrinsicContentSize();
  }
}

void TextView::drawContent(Canvas& canvas, const Rect&) const {
  if (text().empty()) return;
  Rect box = textContainerRect();
  canvas.save();
  canvas.clip(Path::rect(bounds()));
  canvas.drawText(currentLayout(), box.origin);
  canvas.restore();
}

DumpDescription TextView::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "TextView";
  d.text = text();
  if (editing_) d.state = "editing";
  else if (!editable_) d.state = "readonly";
  return d;
}

}  // namespace vx
