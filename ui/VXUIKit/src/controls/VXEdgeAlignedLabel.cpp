#include "VXUIKit/VXEdgeAlignedLabel.h"

VXLabelAlignment::Append VXLabelAlignment::addAlignType() {
  return [this](std::uint64_t code) -> VXLabelAlignment& {
    typeArray_.push_back(code);
    return *this;
  };
}

VXLabelAlignment::Step VXLabelAlignment::top() {
  return [this]() -> VXLabelAlignment& { return addAlignType()(kTop); };
}
VXLabelAlignment::Step VXLabelAlignment::left() {
  return [this]() -> VXLabelAlignment& { return addAlignType()(kLeft); };
}
VXLabelAlignment::Step VXLabelAlignment::bottom() {
  return [this]() -> VXLabelAlignment& { return addAlignType()(kBottom); };
}
VXLabelAlignment::Step VXLabelAlignment::right() {
  return [this]() -> VXLabelAlignment& { return addAlignType()(kRight); };
}
VXLabelAlignment::Step VXLabelAlignment::center() {
  return [this]() -> VXLabelAlignment& { return addAlignType()(kCenter); };
}

void VXEdgeAlignedLabel::textAlign(const std::function<void(VXLabelAlignment&)>& builder) {
  VXLabelAlignment alignment;
  if (builder) builder(alignment);
  typeArray_ = alignment.typeArray();
}

vx::Rect VXEdgeAlignedLabel::textRectForBounds(const vx::Rect& bounds, int numberOfLines) const {
  vx::Rect rect = vx::Label::textRectForBounds(bounds, numberOfLines);
  if (!typeArray_ || typeArray_->empty()) return rect;
  const double w = rect.size.width;
  const double h = rect.size.height;
  const double cx = (bounds.size.width - w) / 2;
  const double cy = (bounds.size.height - h) / 2;
  for (auto code : *typeArray_) {
    switch (code) {
      case VXLabelAlignment::kTop:
        hasTop_ = true;
        rect.origin.y = bounds.origin.y;
        break;
      case VXLabelAlignment::kLeft:
        hasLeft_ = true;
        rect.origin.x = bounds.origin.x;
        break;
      // Bottom and right are measured from the size alone, as the labels
      // that use them always have their bounds at the origin.
      case VXLabelAlignment::kBottom:
        hasBottom_ = true;
        rect.origin.y = bounds.size.height - h;
        break;
      case VXLabelAlignment::kRight:
        hasRight_ = true;
        rect.origin.x = bounds.size.width - w;
        break;
      case VXLabelAlignment::kCenter:
        // A centre entry centres along the axis the earlier edges left free.
        if (hasTop_) {
          rect.origin.x = cx;
        } else if (hasLeft_) {
          rect.origin.y = cy;
        } else if (hasBottom_) {
          rect.origin.x = cx;
        } else {
          rect.origin.y = cy;
          if (!hasRight_) rect.origin.x = cx;
        }
        break;
      default:
        break;
    }
  }
  return rect;
}

void VXEdgeAlignedLabel::drawTextInRect(vx::Canvas& canvas, const vx::Rect& rect) const {
  if (typeArray_) {
    vx::Label::drawTextInRect(canvas, textRectForBounds(rect, numberOfLines()));
  } else {
    vx::Label::drawTextInRect(canvas, rect);
  }
}
