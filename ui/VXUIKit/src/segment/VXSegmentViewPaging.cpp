// Following the page view: while the user drags or flings it, the strip
// shows how far it stands between two pages (the underline travels, the two
// segments blend their looks); when it rests on a page, or runs more than a
// page away from the selection, the selection follows. Offsets set by code
// are only remembered.

#include <cmath>
#include <optional>

#include "VXUIKit/VXDisplayLinkAnimator.h"
#include "VXUIKit/VXSegmentCell.h"
#include "VXUIKit/VXSegmentView.h"
#include "vx/ui/ScrollView.h"

// Hears the page view's offset changes for the control; the page view holds
// it weakly and the control owns it.
class VXSegmentView::PageViewListener : public vx::ScrollViewDelegate {
 public:
  explicit PageViewListener(VXSegmentView* owner) : owner_(owner) {}
  void scrollViewDidScroll(vx::ScrollView& scrollView) override {
    if (owner_) owner_->pageViewDidScroll(scrollView);
  }
  void detach() { owner_ = nullptr; }

 private:
  VXSegmentView* owner_;
};

void VXSegmentView::stopFollowingPageView() {
  if (pageViewListener_) {
    pageViewListener_->detach();
    if (contentScrollView_) contentScrollView_->removeScrollListener(pageViewListener_.get());
    pageViewListener_.reset();
  }
}

void VXSegmentView::setContentScrollView(std::shared_ptr<vx::ScrollView> scrollView) {
  stopFollowingPageView();
  contentScrollView_ = std::move(scrollView);
  if (!contentScrollView_) return;
  contentScrollView_->setScrollsToTop(false);
  pageViewListener_ = std::make_shared<PageViewListener>(this);
  contentScrollView_->addScrollListener(pageViewListener_);
}

void VXSegmentView::pageViewDidScroll(vx::ScrollView& scrollView) {
  if (&scrollView != contentScrollView_.get()) return;
  // The listener list holds the control only weakly through its listener:
  // keep the control alive while it reacts.
  auto self = weak_from_this().lock();
  const vx::Point offset = scrollView.contentOffset();
  if (scrollView.isTracking() || scrollView.isDecelerating()) contentOffsetOfContentScrollViewDidChanged(offset);
  lastContentViewContentOffset_ = offset;
}

namespace {

struct PagePosition {
  double r = 0;           // position in pages
  std::int64_t base = 0;  // floor(r), in single precision
  double fraction = 0;    // r - base
};

// Empty when the offset lies before the first or beyond the last of
// `count` pages (the page view bounces), or is no number at all.
std::optional<PagePosition> pagePosition(double x, double pageWidth, std::int64_t count) {
  PagePosition p;
  p.r = x / pageWidth;
  if (!(p.r >= 0 && p.r <= static_cast<double>(count - 1))) return std::nullopt;
  p.base = static_cast<std::int64_t>(std::floor(static_cast<float>(p.r)));
  p.fraction = p.r - static_cast<double>(p.base);
  return p;
}

}  // namespace

void VXSegmentView::contentOffsetOfContentScrollViewDidChanged(vx::Point offset) {
  const auto n = static_cast<std::int64_t>(dataSource_.size());
  if (n == 0 || !contentScrollView_) return;
  const double pageWidth = contentScrollView_->bounds().width();
  // A page view without width has no pages to stand between.
  if (!(pageWidth > 0)) return;
  const double x = offset.x;
  auto found = pagePosition(x, pageWidth, n);
  if (!found) return;
  const PagePosition& pos = *found;
  if (x == 0 && selectedIndex_ == 0 && lastContentViewContentOffset_.x == 0) return;
  if (x == contentScrollView_->contentSize().width - pageWidth && selectedIndex_ == n - 1 &&
      lastContentViewContentOffset_.x == x) {
    return;
  }
  if (pos.fraction == 0) {
    if (!(lastContentViewContentOffset_.x == x && selectedIndex_ == pos.base)) scrollSelectItemAtIndex(pos.base);
  } else {
    if (std::fabs(pos.r - static_cast<double>(selectedIndex_)) > 1) {
      scrollSelectItemAtIndex(pos.r < static_cast<double>(selectedIndex_) ? pos.base + 1 : pos.base);
    }
    scrollingTargetIndex_ = pos.base == selectedIndex_ ? pos.base + 1 : pos.base;
  }
  contentOffsetForIndicatorViewDidChange(offset);
}

void VXSegmentView::contentOffsetForIndicatorViewDidChange(vx::Point offset) {
  const auto n = static_cast<std::int64_t>(dataSource_.size());
  if (n == 0 || !contentScrollView_) return;
  const double pageWidth = contentScrollView_->bounds().width();
  if (!(pageWidth > 0)) return;
  auto found = pagePosition(offset.x, pageWidth, n);
  if (!found) return;
  const PagePosition& pos = *found;
  const std::int64_t left = pos.base;
  const std::int64_t right = pos.base + 1;
  if (!validIndex(left) || !validIndex(right)) return;

  VXSegmentSelectionState state;
  state.selectedIndex = selectedIndex_;
  state.leftIndex = left;
  state.leftCellFrame = getTargetCellFrame(left);
  state.rightIndex = right;
  state.rightCellFrame = getTargetCellFrame(right);
  state.percent = pos.fraction;

  if (pos.fraction != 0) {
    VXSegmentCellModel& l = *dataSource_[static_cast<std::size_t>(left)];
    VXSegmentCellModel& r = *dataSource_[static_cast<std::size_t>(right)];
    l.selectedType = VXSegmentSelectedTypeBlend;
    r.selectedType = VXSegmentSelectedTypeBlend;
    refreshLeftCellModel(l, r, pos.fraction);
    renderCell(left);
    renderCell(right);
  }
  indicatorView_->contentScrollViewDidScroll(state);
}

void VXSegmentView::refreshLeftCellModel(VXSegmentCellModel& left, VXSegmentCellModel& right, double ratio) {
  using A = VXDisplayLinkAnimator;
  if (itemWidthZoomScrollGradientEnabled_) {
    auto blend = [this, ratio](VXSegmentCellModel& m, const std::optional<vx::Color>& from,
                               const std::optional<vx::Color>& to) {
      vx::Color shown = A::interpolationColorFrom(from, to, ratio);
      if (m.selected) {
        m.cellBackgroundSelectedColor = shown;
        m.cellBackgroundUnselectedColor = cellBackgroundUnselectedColor_;
      } else {
        m.cellBackgroundUnselectedColor = shown;
        m.cellBackgroundSelectedColor = cellBackgroundSelectedColor_;
      }
    };
    blend(left, cellBackgroundSelectedColor_, cellBackgroundUnselectedColor_);
    blend(right, cellBackgroundUnselectedColor_, cellBackgroundSelectedColor_);
  }
  if (titleLabelZoomEnabled_ && titleLabelZoomScrollGradientEnabled_) {
    left.titleLabelCurrentZoomScale = A::interpolationFrom(titleLabelZoomScale_, 1, ratio);
    right.titleLabelCurrentZoomScale = A::interpolationFrom(1, titleLabelZoomScale_, ratio);
  }
  if (titleLabelStrokeWidthEnabled_) {
    left.titleLabelCurrentStrokeWidth =
        A::interpolationFrom(left.titleLabelSelectedStrokeWidth, left.titleLabelNormalStrokeWidth, ratio);
    right.titleLabelCurrentStrokeWidth =
        A::interpolationFrom(right.titleLabelNormalStrokeWidth, right.titleLabelSelectedStrokeWidth, ratio);
  }
  if (titleColorGradientEnabled_) {
    left.titleCurrentColor = A::interpolationColorFrom(titleSelectedColor_, titleColor_, ratio);
    right.titleCurrentColor = A::interpolationColorFrom(titleColor_, titleSelectedColor_, ratio);
  }
}
