#pragma once
// Scroll views: a view whose bounds origin is the content offset, so moving
// the offset moves every subview the other way. The content size and the
// insets decide how far it can scroll; the adjusted insets add the safe area
// as the adjustment behaviour asks.
//
// There is no finger: a person's drag is made by beginDrag / dragBy /
// endDrag (the gesture layer streams a pan into them) or in one call by
// simulateDrag / scrollBy. Both go through the same delegate calls as on the
// phone: will begin dragging, did scroll at every step, will end dragging
// (the delegate may move the target offset), did end dragging (decelerate
// or not), will begin / did end decelerating. Paging snaps the target to
// whole pages of the bounds size. Deceleration and animated offset changes
// are view animations: in the default immediate mode the offset is there at
// once and the "did end" call comes on the next run-loop turn; with stepped
// animations it comes when the manual clock reaches the animation's end.
//
// Velocities are in points per millisecond, as the phone reports them.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/ui/View.h"

namespace vx {

class ScrollView;
class RefreshControl;

// Optional methods; the defaults do nothing. The same interface serves the
// listeners that accessories (refresh controls) attach to a scroll view.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;

  virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
  // `targetContentOffset` is where the scroll will come to rest; the
  // delegate may change it.
  virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetContentOffset) {
    (void)scrollView, (void)velocity, (void)targetContentOffset;
  }
  virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
    (void)scrollView, (void)willDecelerate;
  }
  virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
  // After an animated setContentOffset / scrollRectToVisible / scroll to a
  // row (not after a drag).
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }
  virtual bool scrollViewShouldScrollToTop(ScrollView& scrollView) { (void)scrollView; return true; }
  virtual void scrollViewDidScrollToTop(ScrollView& scrollView) { (void)scrollView; }
  virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) { (void)scrollView; return nullptr; }
  virtual void scrollViewDidZoom(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewDidChangeAdjustedContentInset(ScrollView& scrollView) { (void)scrollView; }
};

enum class ContentInsetAdjustmentBehavior { automatic, scrollableAxes, never, always };
enum class ScrollIndicatorStyle { defaultStyle, black, white };
enum class KeyboardDismissMode { none, onDrag, interactive };

class ScrollView : public View {
  VX_DECLARE_CLASS(ScrollView, View)

 public:
  static constexpr double kDecelerationRateNormal = 0.998;
  static constexpr double kDecelerationRateFast = 0.99;
  // Duration of animated offset changes and of deceleration.
  static constexpr double kScrollAnimationDuration = 0.3;

  ScrollView();
  explicit ScrollView(const Rect& frame);
  ~ScrollView() override;

  // ---- Content
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  // The bounds origin.
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  // Animated: the offset changes at once, didEndScrollingAnimation follows
  // when the animation ends. No change, no animation.
  void setContentOffset(Point offset, bool animated);
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(const EdgeInsets& insets);
  // The content inset plus the safe area as the behaviour asks.
  EdgeInsets adjustedContentInset() const;
  ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return insetBehavior_; }
  void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior);
  // The smallest and largest offsets a resting scroll view takes.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  // Scrolls the least distance that shows `rect` (content coordinates).
  void scrollRectToVisible(const Rect& rect, bool animated);

  // ---- Behaviour flags
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool value) { alwaysBounceVertical_ = value; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool value) { alwaysBounceHorizontal_ = value; }
  bool isDirectionalLockEnabled() const { return directionalLock_; }
  void setDirectionalLockEnabled(bool value) { directionalLock_ = value; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool value) { scrollsToTop_ = value; }
  double decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(double rate) { decelerationRate_ = rate; }
  KeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
  void setKeyboardDismissMode(KeyboardDismissMode mode) { keyboardDismissMode_ = mode; }
  bool delaysContentTouches() const { return delaysContentTouches_; }
  void setDelaysContentTouches(bool value) { delaysContentTouches_ = value; }
  bool canCancelContentTouches() const { return canCancelContentTouches_; }
  void setCanCancelContentTouches(bool value) { canCancelContentTouches_ = value; }

  // ---- Indicators (flags only: there is nothing to draw them on)
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool value) { showsVertical_ = value; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool value) { showsHorizontal_ = value; }
  ScrollIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
  void setIndicatorStyle(ScrollIndicatorStyle style) { indicatorStyle_ = style; }
  EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(const EdgeInsets& insets) { indicatorInsets_ = insets; }
  void flashScrollIndicators() { ++indicatorFlashes_; }
  int indicatorFlashCount() const { return indicatorFlashes_; }

  // ---- Zooming (scale of the delegate's zooming view)
  double minimumZoomScale() const { return minZoom_; }
  void setMinimumZoomScale(double scale) { minZoom_ = scale; }
  double maximumZoomScale() const { return maxZoom_; }
  void setMaximumZoomScale(double scale) { maxZoom_ = scale; }
  double zoomScale() const { return zoomScale_; }
  // Clamped to the limits; scales the zooming view and the content size.
  void setZoomScale(double scale, bool animated = false);

  // ---- State of a drag
  bool isTracking() const { return tracking_; }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  bool isZooming() const { return false; }

  // ---- Delegate and listeners
  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate);
  // Accessories that follow the scrolling (refresh controls) hear every
  // delegate call, after the delegate. Held weakly.
  void addScrollListener(std::weak_ptr<ScrollViewDelegate> listener);
  void removeScrollListener(const ScrollViewDelegate* listener);

  // ---- Pull to refresh and load more
  std::shared_ptr<RefreshControl> refreshControl() const { return refreshControl_; }
  // Placed above the content; replaces (removes) the previous one.
  void setRefreshControl(std::shared_ptr<RefreshControl> control);
  std::shared_ptr<RefreshControl> loadMoreControl() const { return loadMoreControl_; }
  // Placed below the content.
  void setLoadMoreControl(std::shared_ptr<RefreshControl> control);

  // ---- Driving a drag as a person would. Refused (false) while scrolling
  // is disabled. A new drag stops a running deceleration.
  bool beginDrag();
  // The finger moved by `translation` (screen direction: moving the finger
  // up, negative y, scrolls the content down to larger offsets).
  void dragBy(Point translation);
  // Lifts the finger with `velocity` of the finger (points per ms).
  void endDrag(Point fingerVelocity = {});
  // The whole gesture: from `from` to `to` (this view's coordinates) in a
  // few steps, released with `fingerVelocity`.
  bool simulateDrag(Point from, Point to, Point fingerVelocity = {});
  // A drag that moves the content offset by `delta` (before bouncing and
  // paging).
  bool scrollBy(Point delta, Point fingerVelocity = {});
  // A tap on the status bar.
  bool scrollToTop();

  // ---- View
  void layoutSubviews() override;
  DumpDescription debugDescriptionForDump() const override;

 protected:
  // Called after every change of the content offset, before the delegate
  // hears didScroll (lists place their cells here).
  virtual void contentOffsetDidChange() {}
  virtual void adjustedContentInsetDidChange() {}
  void geometryDidChange(const Rect& oldBounds) override;
  void safeAreaInsetsDidChange() override;

  // Calls `call` on the delegate and then on each live listener.
  void notify(const std::function<void(ScrollViewDelegate&)>& call);
  bool canScrollHorizontally() const;
  bool canScrollVertically() const;

 private:
  Point clampedOffset(Point offset) const;
  Point rubberBanded(Point offset) const;
  Point restingTarget(Point releaseOffset, Point scrollVelocity) const;
  void animateOffset(Point target, std::function<void()> whenDone);
  void stopScrollAnimation();
  void checkAdjustedInsetChange();
  void placeRefreshControls();

  Size contentSize_;
  EdgeInsets contentInset_;
  EdgeInsets lastAdjustedInset_;
  ContentInsetAdjustmentBehavior insetBehavior_ = ContentInsetAdjustmentBehavior::automatic;
  bool scrollEnabled_ = true;
  bool pagingEnabled_ = false;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool directionalLock_ = false;
  bool scrollsToTop_ = true;
  double decelerationRate_ = kDecelerationRateNormal;
  KeyboardDismissMode keyboardDismissMode_ = KeyboardDismissMode::none;
  bool delaysContentTouches_ = true;
  bool canCancelContentTouches_ = true;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  ScrollIndicatorStyle indicatorStyle_ = ScrollIndicatorStyle::defaultStyle;
  EdgeInsets indicatorInsets_;
  int indicatorFlashes_ = 0;
  double minZoom_ = 1;
  double maxZoom_ = 1;
  double zoomScale_ = 1;

  bool tracking_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  // The drag's offset without rubber-banding (where the finger would have
  // put the content) and where it started.
  Point dragRawOffset_;
  Point dragStartOffset_;
  // Bumped when a scroll animation is superseded, so its completion knows.
  std::uint64_t scrollAnimationGeneration_ = 0;

  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::vector<std::weak_ptr<ScrollViewDelegate>> listeners_;
  std::shared_ptr<RefreshControl> refreshControl_;
  std::shared_ptr<RefreshControl> loadMoreControl_;
};

using ScrollViewRef = std::shared_ptr<ScrollView>;

// Registers the list classes (scroll, table and collection views, cells,
// layouts, refresh controls) by name; called by registerUIClasses().
Status registerListClasses();

}  // namespace vx
