#include "VXUIKit/VXSpacingLabel.h"

void VXSpacingLabel::setVx_edgeInsets(const vx::EdgeInsets& insets) {
  edgeInsets_ = insets;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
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
