#include "VXUIKit/VXPlaceholderTextView.h"

#include "vx/ui/Canvas.h"
#include "vx/ui/TextLayout.h"

VXPlaceholderTextView::VXPlaceholderTextView() { observe(); }

VXPlaceholderTextView::VXPlaceholderTextView(const vx::Rect& frame) : vx::TextView(frame) { observe(); }

void VXPlaceholderTextView::observe() {
  // The token ends the observation when the view goes. A redraw asked by
  // another view's change costs one pass and shows the same.
  textObserver_ = vx::NotificationCenter::defaultCenter().addObserver(
      vx::TextView::kTextDidChangeNotification, [this](const vx::Notification&) { setNeedsDisplay(); });
}

void VXPlaceholderTextView::setAttributedPlaceholder(std::optional<vx::AttributedString> placeholder) {
  if (placeholder == attributedPlaceholder_) return;
  attributedPlaceholder_ = std::move(placeholder);
  setNeedsDisplay();
}

void VXPlaceholderTextView::setPlaceholder(const std::string& text) {
  if (attributedPlaceholder_ && attributedPlaceholder_->string() == text) return;
  vx::TextAttributes attributes;
  if (isFirstResponder()) {
    attributes = typingAttributes();
  } else {
    attributes.font = font();
    attributes.foregroundColor = defaultPlaceholderColor();
    if (textAlignment() != vx::TextAlignment::natural && textAlignment() != vx::TextAlignment::left) {
      vx::ParagraphStyle style;
      style.alignment = textAlignment();
      attributes.paragraphStyle = style;
    }
  }
  ++buildCount_;
  setAttributedPlaceholder(vx::AttributedString(text, attributes));
}

vx::Rect VXPlaceholderTextView::placeholderRectForBounds(const vx::Rect& bounds) const {
  auto rect = bounds.insetBy(contentInset()).insetBy(textContainerInset());
  const double padding = lineFragmentPadding();
  return rect.insetBy({0, padding, 0, padding});
}

void VXPlaceholderTextView::setText(std::string text) {
  vx::TextView::setText(std::move(text));
  setNeedsDisplay();
}

void VXPlaceholderTextView::insertText(const std::string& text) {
  vx::TextView::insertText(text);
  setNeedsDisplay();
}

void VXPlaceholderTextView::setAttributedText(std::optional<vx::AttributedString> text) {
  vx::TextView::setAttributedText(std::move(text));
  setNeedsDisplay();
}

void VXPlaceholderTextView::setContentInset(const vx::EdgeInsets& insets) {
  vx::TextView::setContentInset(insets);
  setNeedsDisplay();
}

void VXPlaceholderTextView::setFont(const vx::Font& font) {
  vx::TextView::setFont(font);
  setNeedsDisplay();
}

void VXPlaceholderTextView::setTextAlignment(vx::TextAlignment alignment) {
  vx::TextView::setTextAlignment(alignment);
  setNeedsDisplay();
}

void VXPlaceholderTextView::drawContent(vx::Canvas& canvas, const vx::Rect& rect) const {
  vx::TextView::drawContent(canvas, rect);
  if (!isShowingPlaceholder()) return;
  const auto area = placeholderRectForBounds(bounds());
  vx::TextContainer container;
  container.size = area.size;
  canvas.drawText(vx::TextLayout::make(*attributedPlaceholder_, container), area.origin);
}

void VXPlaceholderTextView::layoutSubviews() {
  vx::TextView::layoutSubviews();
  if (isShowingPlaceholder()) setNeedsDisplay();
}

std::string VXPlaceholderTextView::visibleText() const {
  return isShowingPlaceholder() ? attributedPlaceholder_->string() : text();
}
