#include "VXUIKit/VXSegmentIndicatorView.h"

#include <algorithm>

#include "VXUIKit/VXDisplayLinkAnimator.h"

double VXSegmentIndicatorView::getIndicatorLineViewWidth(const vx::Rect& cellFrame) const {
  return lineWidth_ != kAutomatic ? lineWidth_ : cellFrame.size.width;
}

double VXSegmentIndicatorView::getIndicatorLineViewCornerRadius() const {
  return cornerRadius_ != kAutomatic ? cornerRadius_ : lineHeight_ / 2;
}

double VXSegmentIndicatorView::centredX(const vx::Rect& f) const {
  return f.origin.x + (f.size.width - getIndicatorLineViewWidth(f)) / 2;
}

void VXSegmentIndicatorView::refreshState(const VXSegmentSelectionState& state) {
  setBackgroundColor(color_.value_or(vx::Color::clear()));
  layer().setCornerRadius(getIndicatorLineViewCornerRadius());
  const vx::Rect& s = state.selectedCellFrame;
  setFrame({centredX(s), s.size.height - lineHeight_ + veticalOffset_, getIndicatorLineViewWidth(s), lineHeight_});
}

void VXSegmentIndicatorView::selectedCell(const VXSegmentSelectionState& state) {
  const vx::Rect& s = state.selectedCellFrame;
  vx::Rect current = frame();
  vx::Rect target{centredX(s), current.origin.y, getIndicatorLineViewWidth(s), current.size.height};
  if (scrollEnabled_) {
    vx::View::animate(scrollAnimationDuration_, 0, vx::AnimationOptions::curveEaseOut,
                      [this, target] { setFrame(target); });
  } else {
    setFrame(target);
  }
}

void VXSegmentIndicatorView::contentScrollViewDidScroll(const VXSegmentSelectionState& state) {
  const vx::Rect& l = state.leftCellFrame;
  const vx::Rect& r = state.rightCellFrame;
  const double p = state.percent;
  double x = centredX(l);
  double width = getIndicatorLineViewWidth(l);
  if (p != 0) {
    const double xL = centredX(l);
    const double xR = centredX(r);
    if (animation_ == VXSegmentIndicatorAnimationLinear) {
      x = VXDisplayLinkAnimator::interpolationFrom(xL, xR, p);
      if (lineWidth_ == kAutomatic) width = VXDisplayLinkAnimator::interpolationFrom(l.size.width, r.size.width, p);
    } else if (animation_ == VXSegmentIndicatorAnimationStretch) {
      const double wL = getIndicatorLineViewWidth(l);
      const double wR = getIndicatorLineViewWidth(r);
      // Segments closer than the two insets would give a negative width,
      // which turns the line inside out; it shrinks to nothing instead.
      const double span = std::max(0.0, wR + (xR - xL) - 2 * kStretchInset);
      if (p <= 0.5) {
        const double q = 2 * p;
        x = VXDisplayLinkAnimator::interpolationFrom(xL, xL + kStretchInset, q);
        width = VXDisplayLinkAnimator::interpolationFrom(wL, span, q);
      } else {
        const double q = 2 * (p - 0.5);
        x = VXDisplayLinkAnimator::interpolationFrom(xL + kStretchInset, xR, q);
        width = VXDisplayLinkAnimator::interpolationFrom(span, wR, q);
      }
    } else {
      x = l.origin.x;
      width = getIndicatorLineViewWidth(l);
    }
  }
  if (scrollEnabled_ || p == 0) {
    vx::Rect current = frame();
    setFrame({x, current.origin.y, width, current.size.height});
  }
}
