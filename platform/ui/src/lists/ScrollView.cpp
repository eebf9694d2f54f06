#include "vx/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "vx/ui/IndexPath.h"
#include "vx/ui/RefreshControl.h"

namespace vx {

std::string toString(const IndexPath& indexPath) {
  return "[" + std::to_string(indexPath.section) + ", " + std::to_string(indexPath.row) + "]";
}

namespace {

// A drag is delivered in this many finger moves, so that delegates see the
// intermediate offsets as they would from a real pan.
constexpr int kDragSteps = 4;

// Past the edge the content follows the finger at half its speed.
constexpr double kRubberBandFactor = 0.5;

bool weakIsEmpty(const std::weak_ptr<ScrollViewDelegate>& w) {
  std::weak_ptr<ScrollViewDelegate> empty;
  return !w.owner_before(empty) && !empty.owner_before(w);
}

}  // namespace

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() = default;

// ---- Content

void ScrollView::setContentSize(Size size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  checkAdjustedInsetChange();
  placeRefreshControls();
  setNeedsLayout();
}

void ScrollView::setContentOffset(Point offset) {
  Rect b = bounds();
  if (b.origin == offset) return;
  b.origin = offset;
  setBounds(b);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  if (!animated) {
    stopScrollAnimation();
    setContentOffset(offset);
    return;
  }
  if (offset == contentOffset()) return;
  animateOffset(offset, [this] { notify([this](ScrollViewDelegate& d) { d.scrollViewDidEndScrollingAnimation(*this); }); });
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
  if (insets == contentInset_) return;
  contentInset_ = insets;
  checkAdjustedInsetChange();
  setNeedsLayout();
}

EdgeInsets ScrollView::adjustedContentInset() const {
  EdgeInsets result = contentInset_;
  EdgeInsets safe = safeAreaInsets();
  bool vertical = true;
  bool horizontal = true;
  switch (insetBehavior_) {
    case ContentInsetAdjustmentBehavior::never:
      return result;
    case ContentInsetAdjustmentBehavior::always:
      break;
    case ContentInsetAdjustmentBehavior::automatic:
      // Vertical lists keep their first and last rows clear of bars and
      // the home indicator even when the content is short.
      horizontal = contentSize_.width > bounds().width() || alwaysBounceHorizontal_;
      break;
    case ContentInsetAdjustmentBehavior::scrollableAxes:
      vertical = contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height() ||
                 alwaysBounceVertical_;
      horizontal = contentSize_.width + contentInset_.left + contentInset_.right > bounds().width() ||
                   alwaysBounceHorizontal_;
      break;
  }
  if (vertical) {
    result.top += safe.top;
    result.bottom += safe.bottom;
  }
  if (horizontal) {
    result.left += safe.left;
    result.right += safe.right;
  }
  return result;
}

void ScrollView::setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior) {
  insetBehavior_ = behavior;
  checkAdjustedInsetChange();
}

void ScrollView::checkAdjustedInsetChange() {
  EdgeInsets now = adjustedContentInset();
  if (now == lastAdjustedInset_) return;
  EdgeInsets old = lastAdjustedInset_;
  lastAdjustedInset_ = now;
  // Content resting at its top (or leading) edge stays there when the edge
  // moves, so the first row starts below the bars as the insets grow.
  if (!dragging_ && !decelerating_) {
    Point offset = contentOffset();
    Point target = offset;
    if (offset.y == 0 - old.top) target.y = 0 - now.top;
    if (offset.x == 0 - old.left) target.x = 0 - now.left;
    if (target != offset) setContentOffset(target);
  }
  adjustedContentInsetDidChange();
  notify([this](ScrollViewDelegate& d) { d.scrollViewDidChangeAdjustedContentInset(*this); });
}

void ScrollView::safeAreaInsetsDidChange() {
  View::safeAreaInsetsDidChange();
  checkAdjustedInsetChange();
}

Point ScrollView::minimumContentOffset() const {
  EdgeInsets inset = adjustedContentInset();
  // Written as a difference so that no inset gives +0, not -0.
  return {0 - inset.left, 0 - inset.top};
}

Point ScrollView::maximumContentOffset() const {
  EdgeInsets inset = adjustedContentInset();
  Point min = minimumContentOffset();
  Rect b = bounds();
  return {std::max(min.x, contentSize_.width + inset.right - b.width()),
          std::max(min.y, contentSize_.height + inset.bottom - b.height())};
}

Point ScrollView::clampedOffset(Point offset) const {
  Point min = minimumContentOffset();
  Point max = maximumContentOffset();
  return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  EdgeInsets inset = adjustedContentInset();
  Rect b = bounds();
  Rect visible = b.insetBy(inset);
  if (visible.isNull()) return;
  Point offset = b.origin;
  auto fit = [](double& origin, double visibleMin, double visibleMax, double rectMin, double rectMax) {
    if (rectMin < visibleMin || rectMax - rectMin > visibleMax - visibleMin) {
      origin -= visibleMin - rectMin;
    } else if (rectMax > visibleMax) {
      origin += rectMax - visibleMax;
    }
  };
  fit(offset.x, visible.minX(), visible.maxX(), rect.minX(), rect.maxX());
  fit(offset.y, visible.minY(), visible.maxY(), rect.minY(), rect.maxY());
  setContentOffset(clampedOffset(offset), animated);
}

bool ScrollView::canScrollHorizontally() const {
  EdgeInsets inset = adjustedContentInset();
  return alwaysBounceHorizontal_ || contentSize_.width + inset.left + inset.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
  EdgeInsets inset = adjustedContentInset();
  return alwaysBounceVertical_ || contentSize_.height + inset.top + inset.bottom > bounds().height();
}

// ---- Zooming

void ScrollView::setZoomScale(double scale, bool animated) {
  (void)animated;
  scale = std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_));
  if (scale == zoomScale_) return;
  auto d = delegate();
  std::shared_ptr<View> target = d ? d->viewForZoomingInScrollView(*this) : nullptr;
  if (!target) return;
  double factor = scale / zoomScale_;
  zoomScale_ = scale;
  target->setTransform(AffineTransform::makeScale(scale, scale));
  Rect f = target->frame();
  target->setFrame({{0, 0}, f.size});
  setContentSize({contentSize_.width * factor, contentSize_.height * factor});
  notify([this](ScrollViewDelegate& del) { del.scrollViewDidZoom(*this); });
}

// ---- Delegate and listeners

void ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

void ScrollView::addScrollListener(std::weak_ptr<ScrollViewDelegate> listener) {
  if (weakIsEmpty(listener)) return;
  listeners_.push_back(std::move(listener));
}

void ScrollView::removeScrollListener(const ScrollViewDelegate* listener) {
  std::erase_if(listeners_, [listener](const std::weak_ptr<ScrollViewDelegate>& w) {
    auto l = w.lock();
    return !l || l.get() == listener;
  });
}

void ScrollView::notify(const std::function<void(ScrollViewDelegate&)>& call) {
  // Keep this view alive: a delegate may drop the last outside reference.
  std::shared_ptr<Object> self = weak_from_this().lock();
  if (auto d = delegate_.lock()) call(*d);
  // Copy: a listener may remove itself.
  auto listeners = listeners_;
  for (const auto& w : listeners) {
    if (auto l = w.lock()) call(*l);
  }
}

// ---- Refresh controls

void ScrollView::setRefreshControl(std::shared_ptr<RefreshControl> control) {
  if (control == refreshControl_) return;
  if (refreshControl_) refreshControl_->removeFromSuperview();
  refreshControl_ = std::move(control);
  if (refreshControl_) addSubview(refreshControl_);
  placeRefreshControls();
}

void ScrollView::setLoadMoreControl(std::shared_ptr<RefreshControl> control) {
  if (control == loadMoreControl_) return;
  if (loadMoreControl_) loadMoreControl_->removeFromSuperview();
  loadMoreControl_ = std::move(control);
  if (loadMoreControl_) addSubview(loadMoreControl_);
  placeRefreshControls();
}

void ScrollView::placeRefreshControls() {
  double width = bounds().width();
  if (refreshControl_) {
    double h = refreshControl_->height();
    // Above the content, whatever inset the header added for itself.
    refreshControl_->setFrame({0, -h, width, h});
  }
  if (loadMoreControl_) {
    loadMoreControl_->setFrame({0, contentSize_.height, width, loadMoreControl_->height()});
  }
}

void ScrollView::layoutSubviews() {
  View::layoutSubviews();
  placeRefreshControls();
}

// ---- Offset changes

void ScrollView::geometryDidChange(const Rect& oldBounds) {
  View::geometryDidChange(oldBounds);
  Rect now = bounds();
  if (now.size != oldBounds.size) {
    checkAdjustedInsetChange();
    placeRefreshControls();
  }
  if (now.origin != oldBounds.origin) {
    contentOffsetDidChange();
    notify([this](ScrollViewDelegate& d) { d.scrollViewDidScroll(*this); });
  }
}

void ScrollView::animateOffset(Point target, std::function<void()> whenDone) {
  std::uint64_t generation = ++scrollAnimationGeneration_;
  std::weak_ptr<Object> weakSelf = weak_from_this();
  View::animate(kScrollAnimationDuration, 0, AnimationOptions::curveEaseOut,
                [this, target] { setContentOffset(target); },
                [weakSelf, generation, whenDone = std::move(whenDone)](bool) {
                  auto self = std::static_pointer_cast<ScrollView>(weakSelf.lock());
                  if (!self || self->scrollAnimationGeneration_ != generation) return;
                  whenDone();
                });
}

void ScrollView::stopScrollAnimation() {
  ++scrollAnimationGeneration_;
  decelerating_ = false;
}

// ---- Dragging

bool ScrollView::beginDrag() {
  if (!scrollEnabled_ || dragging_) return false;
  if (decelerating_) stopScrollAnimation();
  tracking_ = true;
  dragging_ = true;
  dragStartOffset_ = contentOffset();
  dragRawOffset_ = dragStartOffset_;
  if (keyboardDismissMode_ != KeyboardDismissMode::none) endEditing(true);
  notify([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDragging(*this); });
  return true;
}

Point ScrollView::rubberBanded(Point raw) const {
  Point min = minimumContentOffset();
  Point max = maximumContentOffset();
  auto band = [this](double v, double lo, double hi, bool allowed) {
    if (v < lo) return bounces_ && allowed ? lo - (lo - v) * kRubberBandFactor : lo;
    if (v > hi) return bounces_ && allowed ? hi + (v - hi) * kRubberBandFactor : hi;
    return v;
  };
  return {band(raw.x, min.x, max.x, true), band(raw.y, min.y, max.y, true)};
}

void ScrollView::dragBy(Point translation) {
  if (!dragging_) return;
  Point current = contentOffset();
  if (canScrollHorizontally()) dragRawOffset_.x -= translation.x;
  if (canScrollVertically()) dragRawOffset_.y -= translation.y;
  if (directionalLock_) {
    // Locked to the axis the drag started along.
    double dx = std::fabs(dragRawOffset_.x - dragStartOffset_.x);
    double dy = std::fabs(dragRawOffset_.y - dragStartOffset_.y);
    if (dx >= dy) dragRawOffset_.y = dragStartOffset_.y;
    else dragRawOffset_.x = dragStartOffset_.x;
  }
  Point next = rubberBanded(dragRawOffset_);
  if (!canScrollHorizontally()) next.x = current.x;
  if (!canScrollVertically()) next.y = current.y;
  setContentOffset(next);
}

Point ScrollView::restingTarget(Point release, Point scrollVelocity) const {
  Point target = release;
  if (pagingEnabled_) {
    Rect b = bounds();
    auto page = [](double offset, double start, double velocity, double pageSize) {
      if (pageSize <= 0) return offset;
      double startPage = std::round(start / pageSize);
      double p = std::round(offset / pageSize);
      if (velocity > 0) p = std::ceil(offset / pageSize - 1e-9);
      if (velocity < 0) p = std::floor(offset / pageSize + 1e-9);
      // One page per swipe.
      p = std::clamp(p, startPage - 1, startPage + 1);
      return p * pageSize;
    };
    target.x = page(release.x, dragStartOffset_.x, scrollVelocity.x, b.width());
    target.y = page(release.y, dragStartOffset_.y, scrollVelocity.y, b.height());
  } else {
    // Where the content would coast to, as the phone projects it.
    double k = decelerationRate_ / (1 - decelerationRate_);
    target.x += scrollVelocity.x * k;
    target.y += scrollVelocity.y * k;
  }
  if (!canScrollHorizontally()) target.x = release.x;
  if (!canScrollVertically()) target.y = release.y;
  return clampedOffset(target);
}

void ScrollView::endDrag(Point fingerVelocity) {
  if (!dragging_) return;
  tracking_ = false;
  // The content moves against the finger.
  Point velocity{canScrollHorizontally() ? -fingerVelocity.x : 0, canScrollVertically() ? -fingerVelocity.y : 0};
  Point release = contentOffset();
  Point target = restingTarget(release, velocity);
  notify([this, velocity, &target](ScrollViewDelegate& d) { d.scrollViewWillEndDragging(*this, velocity, target); });
  dragging_ = false;
  bool decelerate = target != contentOffset();
  Point minBefore = minimumContentOffset();
  Point maxBefore = maximumContentOffset();
  notify([this, decelerate](ScrollViewDelegate& d) { d.scrollViewDidEndDragging(*this, decelerate); });
  if (!decelerate) return;
  // A target on an edge follows the edge when a listener moved it (a
  // refresh header that holds itself in view by a larger inset).
  Point minNow = minimumContentOffset();
  Point maxNow = maximumContentOffset();
  if (target.x == minBefore.x) target.x = minNow.x;
  else if (target.x == maxBefore.x) target.x = maxNow.x;
  if (target.y == minBefore.y) target.y = minNow.y;
  else if (target.y == maxBefore.y) target.y = maxNow.y;
  decelerating_ = true;
  notify([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDecelerating(*this); });
  // The delegate may have started something else meanwhile.
  if (!decelerating_) return;
  animateOffset(target, [this] {
    decelerating_ = false;
    notify([this](ScrollViewDelegate& d) { d.scrollViewDidEndDecelerating(*this); });
  });
}

bool ScrollView::simulateDrag(Point from, Point to, Point fingerVelocity) {
  if (!beginDrag()) return false;
  Point step{(to.x - from.x) / kDragSteps, (to.y - from.y) / kDragSteps};
  for (int i = 0; i < kDragSteps && dragging_; ++i) dragBy(step);
  endDrag(fingerVelocity);
  return true;
}

bool ScrollView::scrollBy(Point delta, Point fingerVelocity) {
  Rect b = bounds();
  Point from{b.midX(), b.midY()};
  return simulateDrag(from, {from.x - delta.x, from.y - delta.y}, fingerVelocity);
}

bool ScrollView::scrollToTop() {
  if (!scrollsToTop_ || !scrollEnabled_) return false;
  if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this)) return false;
  Point target{contentOffset().x, minimumContentOffset().y};
  if (target == contentOffset()) return false;
  animateOffset(target, [this] { notify([this](ScrollViewDelegate& d) { d.scrollViewDidScrollToTop(*this); }); });
  return true;
}

DumpDescription ScrollView::debugDescriptionForDump() const {
  DumpDescription d = View::debugDescriptionForDump();
  Point o = contentOffset();
  d.state = "offset " + toString(o) + " content " + toString(contentSize_);
  return d;
}

}  // namespace vx
