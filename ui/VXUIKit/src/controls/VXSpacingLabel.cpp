#include "VXUIKit/VXSpacingLabel.h"

void VXSpacingLabel::setText(std::string text) {
  vx::Label::setText(std::move(text));
  if (paragraphStyle_ || lineSpace_ > 0 || wordSpace_ > 0) requestRebuild();
}

void VXSpacingLabel::setVx_lineSpace(double space) {
  if (space == lineSpace_) return;
  lineSpace_ = space;
  if (!text().empty()) requestRebuild();
}

void VXSpacingLabel::setVx_wordSpace(double space) {
  if (space == wordSpace_) return;
  wordSpace_ = space;
  if (!text().empty()) requestRebuild();
}

void VXSpacingLabel::setVx_paragraphStyle(std::optional<vx::ParagraphStyle> style) {
  paragraphStyle_ = std::move(style);
  if (!text().empty()) requestRebuild();
}

void VXSpacingLabel::setVx_edgeInsets(const vx::EdgeInsets& insets) {
  if (insets == edgeInsets_) return;
  edgeInsets_ = insets;
  invalidateIntrinsicContentSize();
  if (!text().empty()) setNeedsDisplay();
}

void VXSpacingLabel::setVx_needRefreshParagraphStyle(bool need) {
  if (need == needRefresh_) return;
  needRefresh_ = need;
  if (needRefresh_) vx_updateParagraphStyle();
}

void VXSpacingLabel::vx_updateParagraphStyle() {
  // The text layer has no kerning attribute: the word space counts as an
  // attribute (the text becomes attributed) but moves no glyph.
  bool hasAttributes = wordSpace_ > 0;
  if (lineSpace_ > 0) {
    if (!paragraphStyle_) paragraphStyle_ = vx::ParagraphStyle{};
    paragraphStyle_->lineSpacing = lineSpace_;
  }
  vx::TextAttributes attributes;
  if (paragraphStyle_) {
    attributes.paragraphStyle = paragraphStyle_;
    hasAttributes = true;
  }
  if (hasAttributes) {
    attributes.font = font();
    attributes.foregroundColor = textColor();
    // Label::setAttributedText keeps the plain text readable through text().
    vx::Label::setAttributedText(vx::AttributedString(text(), attributes));
  }
  needRefresh_ = false;
}

vx::Rect VXSpacingLabel::textRectForBounds(const vx::Rect& bounds, int numberOfLines) const {
  const auto& e = edgeInsets_;
  const auto inner = vx::Label::textRectForBounds(bounds.insetBy(e), numberOfLines);
  return {inner.origin.x - e.left, inner.origin.y - e.top, inner.size.width + e.left + e.right,
          inner.size.height + e.top + e.bottom};
}

void VXSpacingLabel::drawTextInRect(vx::Canvas& canvas, const vx::Rect& rect) const {
  vx::Label::drawTextInRect(canvas, rect.insetBy(edgeInsets_));
}
