#include "vx/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "vx/ui/Canvas.h"
#include "vx/ui/Screen.h"

namespace vx {

double ceilToPixel(double length) {
  double scale = Screen::main()->scale();
  if (scale <= 0) scale = 1;
  // A hair of tolerance keeps exact pixel lengths from growing by one pixel
  // through rounding noise in the measurement.
  return std::ceil(length * scale - 1e-6) / scale;
}

Label::Label() : font_(Font::systemFont(17)), textColor_(Color::black()) { setUserInteractionEnabled(false); }

Label::Label(const Rect& frame) : Label() { setFrame(frame); }

Label::Label(std::string text) : Label() { setText(std::move(text)); }

const std::string& Label::text() const { return attributed_ ? attributed_->string() : text_; }

void Label::setText(std::string text) {
  if (!attributed_ && text == text_) return;
  attributed_.reset();
  text_ = std::move(text);
  textDidChange();
}

AttributedString Label::attributedText() const {
  if (attributed_) return *attributed_;
  return AttributedString(text_, defaultAttributes(font_));
}

void Label::setAttributedText(std::optional<AttributedString> text) {
  attributed_ = std::move(text);
  text_ = attributed_ ? attributed_->string() : std::string();
  textDidChange();
}

void Label::textDidChange() {
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void Label::setFont(const Font& font) {
  font_ = font;
  textDidChange();
}

void Label::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
  highlightedTextColor_ = color;
  setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
  enabled_ = enabled;
  setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
  numberOfLines_ = std::max(0, lines);
  textDidChange();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreakMode_ = mode;
  textDidChange();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  adjustsFontSize_ = adjusts;
  setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor) {
  minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
  setNeedsDisplay();
}

void Label::setPreferredMaxLayoutWidth(double width) {
  preferredMaxLayoutWidth_ = std::max(0.0, width);
  invalidateIntrinsicContentSize();
}

TextAttributes Label::defaultAttributes(const Font& font) const {
  TextAttributes a;
  a.font = font;
  if (!enabled_) {
    a.foregroundColor = Color::fromWhite(0.56);
  } else if (highlighted_ && highlightedTextColor_) {
    a.foregroundColor = *highlightedTextColor_;
  } else {
    a.foregroundColor = textColor_;
  }
  ParagraphStyle style;
  style.alignment = alignment_;
  // Lines wrap; how the last line ends is the container's business.
  style.lineBreakMode =
      lineBreakMode_ == LineBreakMode::byCharWrapping ? LineBreakMode::byCharWrapping : LineBreakMode::byWordWrapping;
  a.paragraphStyle = style;
  return a;
}

TextLayout Label::layoutWith(const Font& font, Size size, int numberOfLines) const {
  TextContainer container;
  container.size = {size.width > 0 ? size.width : kUnboundedLength, size.height > 0 ? size.height : kUnboundedLength};
  container.maximumNumberOfLines = numberOfLines;
  container.lineBreakMode = lineBreakMode_;
  TextAttributes defaults = defaultAttributes(font);
  if (attributed_) return TextLayout::make(*attributed_, container, defaults);
  return TextLayout::make(AttributedString(text_), container, defaults);
}

TextLayout Label::layoutText(Size size) const { return layoutWith(font_, size, numberOfLines_); }

Font Label::effectiveFont() const {
  double width = bounds().width();
  if (!adjustsFontSize_ || numberOfLines_ != 1 || width <= 0) return font_;
  double natural = layoutWith(font_, {0, 0}, 1).size().width;
  if (natural <= width) return font_;
  double scale = std::max(width / natural, minimumScaleFactor_);
  // Advances grow linearly with the size; rounding the size down to a
  // hundredth of a point keeps the shrunk text inside the width.
  double size = std::floor(font_.pointSize() * scale * 100) / 100;
  return font_.withSize(std::max(size, 0.01));
}

TextLayout Label::currentLayout() const {
  Rect b = bounds();
  return layoutWith(effectiveFont(), {b.width(), b.height()}, numberOfLines_);
}

Rect Label::textRect() const {
  Rect b = bounds();
  Size used = currentLayout().size();
  double y = b.minY() + std::max(0.0, (b.height() - used.height) / 2);
  return {b.minX(), y, b.width(), used.height};
}

Rect Label::textRectForBounds(const Rect& b, int numberOfLines) const {
  Size used = layoutWith(font_, {b.width(), b.height()}, numberOfLines).size();
  return {b.origin, {ceilToPixel(used.width), ceilToPixel(used.height)}};
}

void Label::drawTextInRect(Canvas& canvas, const Rect& rect) const {
  if (text().empty()) return;
  TextLayout layout = layoutWith(effectiveFont(), {rect.width(), rect.height()}, numberOfLines_);
  double y = rect.minY() + std::max(0.0, (rect.height() - layout.size().height) / 2);
  canvas.drawText(layout, {rect.minX(), y});
}

Size Label::sizeThatFits(Size size) const {
  // A one-line label wants its whole line whatever width it is offered.
  bool limited = size.width > 0 && numberOfLines_ != 1;
  return textRectForBounds({0, 0, limited ? size.width : kUnboundedLength, kUnboundedLength}, numberOfLines_).size;
}

Size Label::intrinsicContentSize() const {
  double width = numberOfLines_ != 1 && preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : kUnboundedLength;
  return textRectForBounds({0, 0, width, kUnboundedLength}, numberOfLines_).size;
}

void Label::setLinkTapHandler(LinkTapHandler handler) {
  linkHandler_ = std::move(handler);
  setUserInteractionEnabled(linkHandler_ != nullptr);
}

std::optional<TextLayout::LinkHit> Label::linkAt(Point point) const {
  Rect box = textRect();
  return currentLayout().linkAt({point.x - box.minX(), point.y - box.minY()});
}

void Label::touchesBegan(const TouchList& touches, const Event* event) {
  pressedLink_.reset();
  if (linkHandler_ && !touches.empty()) {
    if (auto hit = linkAt(touches.front()->locationInView(this))) {
      pressedLink_ = hit->link;
      return;
    }
  }
  View::touchesBegan(touches, event);
}

void Label::touchesEnded(const TouchList& touches, const Event* event) {
  if (!pressedLink_) {
    View::touchesEnded(touches, event);
    return;
  }
  std::string pressed = *pressedLink_;
  pressedLink_.reset();
  if (touches.empty()) return;
  auto hit = linkAt(touches.front()->locationInView(this));
  if (hit && hit->link == pressed && linkHandler_) {
    auto handler = linkHandler_;
    handler(hit->link, hit->range);
  }
}

void Label::touchesCancelled(const TouchList& touches, const Event* event) {
  if (!pressedLink_) {
    View::touchesCancelled(touches, event);
    return;
  }
  pressedLink_.reset();
}

void Label::geometryDidChange(const Rect& oldBounds) {
  View::geometryDidChange(oldBounds);
  if (oldBounds.size != bounds().size) setNeedsDisplay();
}

void Label::drawContent(Canvas& canvas, const Rect&) const { drawTextInRect(canvas, bounds()); }

std::string Label::visibleText() const { return text(); }

DumpDescription Label::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "Label";
  d.text = visibleText();
  if (!enabled_) d.state = "disabled";
  if (!d.text.empty() && bounds().width() > 0 && isTruncated()) d.state += d.state.empty() ? "truncated" : ",truncated";
  return d;
}

}  // namespace vx
