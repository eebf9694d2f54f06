#include "vx/ui/PageControl.h"

#include <algorithm>

#include "vx/ui/Canvas.h"

namespace vx {

PageControl::PageControl() : dotColor_(Color::fromWhite(1, 0.3)), currentDotColor_(Color::white()) {}

void PageControl::setNumberOfPages(int pages) {
  pages_ = std::max(0, pages);
  current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
  updateHidden();
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
  current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
  setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool value) {
  hidesForSinglePage_ = value;
  updateHidden();
}

void PageControl::updateHidden() {
  bool hide = hidesForSinglePage_ && pages_ <= 1;
  // Only undo a hiding this control did itself.
  if (hide != hiddenBySinglePage_) {
    hiddenBySinglePage_ = hide;
    setHidden(hide);
  }
}

void PageControl::setPageIndicatorTintColor(const Color& color) {
  dotColor_ = color;
  setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color) {
  currentDotColor_ = color;
  setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const {
  if (pages <= 0) return {0, kHeight};
  return {pages * kDotSide + (pages - 1) * kDotSpacing, kHeight};
}

Rect PageControl::dotRect(int page) const {
  Rect b = bounds();
  double total = sizeForNumberOfPages(pages_).width;
  double x = b.midX() - total / 2 + page * (kDotSide + kDotSpacing);
  return {x, b.midY() - kDotSide / 2, kDotSide, kDotSide};
}

void PageControl::endTracking(const Touch* touch, const Event* event) {
  if (!touch || pages_ <= 1) return;
  Point p = touch->locationInView(this);
  if (!bounds().contains(p)) return;
  double mid = dotRect(current_).midX();
  int next = current_;
  if (p.x > mid) next = std::min(current_ + 1, pages_ - 1);
  if (p.x < mid) next = std::max(current_ - 1, 0);
  if (next == current_) return;
  setCurrentPage(next);
  sendActions(ControlEvent::valueChanged, event);
}

void PageControl::drawContent(Canvas& canvas, const Rect&) const {
  for (int i = 0; i < pages_; ++i) canvas.fillEllipse(dotRect(i), i == current_ ? currentDotColor_ : dotColor_);
}

DumpDescription PageControl::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "PageControl";
  d.state = "page " + std::to_string(current_ + 1) + " of " + std::to_string(pages_);
  return d;
}

}  // namespace vx
