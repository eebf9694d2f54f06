#include "VXPageMenuView/VXPageMenuView.h"

#include <algorithm>
#include <cmath>

#include "vx/ui/Animation.h"
#include "vx/ui/TapGestureRecognizer.h"

namespace {

// Marks the size constraints the menu puts on item views, so that a view
// the data source hands out again is not given a second set.
constexpr const char* kItemWidthId = "VXPageMenuItemWidth";
constexpr const char* kItemHeightId = "VXPageMenuItemHeight";

constexpr double kProgressAnimationDuration = 0.15;
constexpr double kTelescopicBaseWidth = 20;
constexpr double kTelescopicStretch = 1.6;

vx::LayoutConstraintRef menuConstraint(const vx::View& view, const char* identifier) {
  for (const auto& c : view.constraints()) {
    if (c->firstItem().view == &view && c->identifier() == identifier) return c;
  }
  return nullptr;
}

void setMenuLength(vx::View& view, const char* identifier, double length) {
  if (auto existing = menuConstraint(view, identifier)) {
    existing->setConstant(length);
    return;
  }
  auto anchor = identifier == kItemWidthId ? view.widthAnchor() : view.heightAnchor();
  auto constraint = anchor.constraintEqualToConstant(length);
  constraint->setIdentifier(identifier);
  constraint->setActive(true);
}

void dropMenuLengths(vx::View& view) {
  for (const char* id : {kItemWidthId, kItemHeightId}) {
    if (auto existing = menuConstraint(view, id)) existing->setActive(false);
  }
}

bool answered(double value) { return value != kVXPageMenuNoValue; }

// The menu's own tap on an item, told apart from the item's other
// recognizers so that an item handed out again gets one tap, not two.
class PageMenuItemTap : public vx::TapGestureRecognizer {
  VX_DECLARE_CLASS(PageMenuItemTap, vx::TapGestureRecognizer)

 public:
  using vx::TapGestureRecognizer::TapGestureRecognizer;
};

void dropMenuTaps(vx::View& item) {
  const auto recognizers = item.gestureRecognizers();
  for (const auto& recognizer : recognizers) {
    if (dynamic_cast<PageMenuItemTap*>(recognizer.get()) != nullptr) item.removeGestureRecognizer(recognizer.get());
  }
}

}  // namespace

// ---- Row and its scroller

void VXPageMenuRowView::fitToScroller() {
  auto* scroller = dynamic_cast<vx::ScrollView*>(superview());
  if (scroller == nullptr) return;
  const double height = scroller->bounds().height();
  const double width = std::max(0.0, intrinsicContentSize().width);
  const vx::Rect wanted{0, 0, width, height};
  if (frame() != wanted) setFrame(wanted);
  if (scroller->contentSize() != wanted.size) scroller->setContentSize(wanted.size);
}

void VXPageMenuRowView::layoutSubviews() {
  fitToScroller();
  vx::StackView::layoutSubviews();
}

void VXPageMenuRowScrollView::layoutSubviews() {
  vx::ScrollView::layoutSubviews();
  if (auto row = row_.lock()) row->fitToScroller();
  for (const auto& subview : subviews()) {
    if (auto* indicator = dynamic_cast<VXPageMenuProgressView*>(subview.get())) indicator->placeInSuperview();
  }
}

void VXPageMenuRowScrollView::vx_scrollToSuitablePositionWithTargetView(const vx::View* targetView, bool animation) {
  if (targetView == nullptr) return;
  const vx::EdgeInsets inset = contentInset();
  const double boundsWidth = bounds().width();
  const double contentWidth = contentSize().width;
  if (boundsWidth >= contentWidth + inset.left + inset.right) return;
  // The target's centre at the middle of what the scroller shows.
  const vx::Point center = targetView->superview() != nullptr
                               ? targetView->superview()->convertPointTo(targetView->center(), this)
                               : targetView->center();
  double x = center.x - boundsWidth / 2;
  x = std::max(x, -inset.left);
  x = std::min(x, contentWidth - boundsWidth + inset.right);
  setContentOffset({x, 0}, animation);
}

// ---- Menu

VXPageMenuView::VXPageMenuView() : VXPageMenuView(vx::Rect{}) {}

VXPageMenuView::VXPageMenuView(const vx::Rect& frame) : vx::View(frame) { initialize(); }

void VXPageMenuView::initialize() {
  scrollView_ = std::make_shared<VXPageMenuRowScrollView>();
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setScrollsToTop(false);
  scrollView_->setClipsToBounds(true);
  // The bar sits wherever the screen puts it; the safe area is the screen's
  // business, not the row's.
  scrollView_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
  scrollView_->setContentInset(contentInset_);
  addSubview(scrollView_);
  scrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  scrollViewEdges_ = {
      scrollView_->topAnchor().constraintEqualTo(topAnchor()),
      scrollView_->leadingAnchor().constraintEqualTo(leadingAnchor()),
      scrollView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
      scrollView_->trailingAnchor().constraintEqualTo(trailingAnchor()),
  };
  vx::LayoutConstraint::activate(scrollViewEdges_);
  applyScrollViewEdges(marginInset_);

  stackView_ = std::make_shared<VXPageMenuRowView>();
  stackView_->setAxis(vx::LayoutAxis::horizontal);
  stackView_->setAlignment(vx::StackAlignment::center);
  stackView_->setDistribution(vx::StackDistribution::equalSpacing);
  stackView_->setSpacing(itemSpacing_);
  scrollView_->addSubview(stackView_);
  scrollView_->setRow(stackView_);

  progressStyle_ = std::make_shared<VXPageMenuProgressStyle>();
  progressView_ = VXPageMenuProgressView::initWithStyle(progressStyle_);
  scrollView_->addSubview(progressView_);
  progressView_->configLayout();

  bottomLineView_ = std::make_shared<vx::View>();
  bottomLineStyle_ = VXPageMenuBottomLineStyle::initWithBottomLineView(bottomLineView_);
  addSubview(bottomLineView_);
  bottomLineView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  vx::LayoutConstraint::activate({
      bottomLineView_->leadingAnchor().constraintEqualTo(leadingAnchor()),
      bottomLineView_->trailingAnchor().constraintEqualTo(trailingAnchor()),
      bottomLineView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
  });

  scrollView_->sendSubviewToBack(progressView_.get());
}

void VXPageMenuView::applyScrollViewEdges(const vx::EdgeInsets& e) {
  // Margin and padding are the same four distances, set by either.
  scrollViewEdges_[0]->setConstant(e.top);
  scrollViewEdges_[1]->setConstant(e.left);
  scrollViewEdges_[2]->setConstant(-e.bottom);
  scrollViewEdges_[3]->setConstant(-e.right);
}

void VXPageMenuView::setItemSpacing(double spacing) {
  itemSpacing_ = spacing;
  stackView_->setSpacing(spacing);
  layoutIfNeeded();
  layoutProgress();
}

void VXPageMenuView::setContentInset(const vx::EdgeInsets& inset) {
  contentInset_ = inset;
  scrollView_->setContentInset(inset);
}

void VXPageMenuView::setMarginInset(const vx::EdgeInsets& inset) {
  marginInset_ = inset;
  if (scrollView_->superview() != nullptr) applyScrollViewEdges(marginInset_);
}

void VXPageMenuView::setPaddingInset(const vx::EdgeInsets& inset) {
  paddingInset_ = inset;
  if (scrollView_->superview() != nullptr) applyScrollViewEdges(paddingInset_);
}

void VXPageMenuView::setItemWidths(std::vector<double> widths) {
  if (widths == itemWidths_) return;
  itemWidths_ = std::move(widths);
  // Items beyond the list keep the width they have.
  const std::size_t count = std::min(itemWidths_.size(), menuItemViews_.size());
  for (std::size_t i = 0; i < count; ++i) setMenuLength(*menuItemViews_[i], kItemWidthId, itemWidths_[i]);
  // The indicator follows the new widths at the next layout pass.
  setNeedsLayout();
}

std::shared_ptr<vx::View> VXPageMenuView::itemOrNull(std::int64_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= menuItemViews_.size()) return nullptr;
  return menuItemViews_[static_cast<std::size_t>(index)];
}

std::shared_ptr<vx::View> VXPageMenuView::arrangedViewAt(std::int64_t index) const {
  const auto& arranged = stackView_->arrangedSubviews();
  if (index < 0 || static_cast<std::size_t>(index) >= arranged.size()) return nullptr;
  return arranged[static_cast<std::size_t>(index)];
}

std::shared_ptr<vx::View> VXPageMenuView::itemAtIndex(std::size_t index) const {
  if (static_cast<std::int64_t>(index) >= itemsCount_) return nullptr;
  return itemOrNull(static_cast<std::int64_t>(index));
}

void VXPageMenuView::forTargetViews(const std::shared_ptr<vx::View>& item,
                                    const std::function<void(vx::View& target)>& action) {
  auto* menuItem = dynamic_cast<VXPageMenuItem*>(item.get());
  if (menuItem == nullptr) return;
  for (const auto& target : menuItem->targetViews()) {
    if (target) action(*target);
  }
}

// ---- Loading

void VXPageMenuView::clear() {
  const auto arranged = stackView_->arrangedSubviews();
  for (const auto& view : arranged) view->removeFromSuperview();
  menuItemViews_.clear();
}

void VXPageMenuView::prepareItem(const std::shared_ptr<vx::View>& item, std::int64_t index) {
  item->setUserInteractionEnabled(true);
  std::weak_ptr<VXPageMenuView> weakSelf = std::static_pointer_cast<VXPageMenuView>(shared());
  dropMenuTaps(*item);
  auto tap = std::make_shared<PageMenuItemTap>([weakSelf](vx::GestureRecognizer& recognizer) {
    if (auto self = weakSelf.lock()) self->titleTapAction(recognizer.view());
  });
  item->addGestureRecognizer(tap);
  stackView_->insertArrangedSubview(item, static_cast<std::size_t>(index));

  dropMenuLengths(*item);
  auto delegate = this->delegate();
  if (delegate) {
    const double height = delegate->heightForItemAtIndex(*this, index);
    if (answered(height)) setMenuLength(*item, kItemHeightId, height);
    const double width = delegate->widthForItemAtIndex(*this, index);
    if (answered(width)) setMenuLength(*item, kItemWidthId, width);
  }
  // The screen's fixed widths are the more specific setting: they replace
  // the delegate's width rather than competing with it.
  if (index >= 0 && static_cast<std::size_t>(index) < itemWidths_.size()) {
    setMenuLength(*item, kItemWidthId, itemWidths_[static_cast<std::size_t>(index)]);
  }
}

void VXPageMenuView::reloadData() {
  auto source = dataSource();
  if (!source) return;
  progressView_->configLayout();
  itemsCount_ = std::max<std::int64_t>(0, source->numberOfItemsInMenuView(*this));
  clear();
  for (std::int64_t i = 0; i < itemsCount_; ++i) {
    auto item = source->itemAtIndex(*this, i);
    // A missing view still takes its place, so indices stay in step.
    if (!item) item = std::make_shared<vx::View>();
    prepareItem(item, i);
    menuItemViews_.push_back(item);
  }
  // Forces the next index to be stored afresh.
  nextIndex_ = -1;
  setNextIndex(0);
  setCurrentIndex(keepState_ ? currentIndex_ : 0);
  checkStateWithAnimation(false);
}

void VXPageMenuView::reloadItemAtIndex(std::size_t index) {
  if (index >= menuItemViews_.size()) return;
  auto source = dataSource();
  if (!source) return;
  const auto position = static_cast<std::int64_t>(index);
  auto item = source->itemAtIndex(*this, position);
  if (!item) item = std::make_shared<vx::View>();
  menuItemViews_[index]->removeFromSuperview();
  menuItemViews_.erase(menuItemViews_.begin() + static_cast<std::ptrdiff_t>(index));
  prepareItem(item, position);
  menuItemViews_.insert(menuItemViews_.begin() + static_cast<std::ptrdiff_t>(index), item);
  checkStateWithAnimation(false);
}

// ---- Taps and selection

void VXPageMenuView::titleTapAction(vx::View* tapped) {
  if (tapped == nullptr) return;
  const auto& arranged = stackView_->arrangedSubviews();
  auto it = std::find_if(arranged.begin(), arranged.end(), [tapped](const auto& v) { return v.get() == tapped; });
  if (it == arranged.end()) return;
  if (auto delegate = this->delegate()) delegate->didSelectedItemAtIndex(*this, it - arranged.begin());
}

void VXPageMenuView::selectIndex(std::int64_t index, bool animation, std::function<void(bool finished)> completion) {
  if (itemsCount_ == 0) {
    if (completion) completion(false);
    return;
  }
  updateItemsWithSelectIndex(index, animation);
  layoutProgressViewWithAnimation(animation, std::move(completion));
}

void VXPageMenuView::updateItemsWithSelectIndex(std::int64_t index, bool animated) {
  if (currentIndex_ >= itemsCount_) return;
  forTargetViews(currentItem(), [animated](vx::View& v) { vx_disSelectItemCellWithAnimation(v, animated); });
  setCurrentIndex(index);
  forTargetViews(currentItem(), [animated](vx::View& v) { vx_selectItemCellWithAnimation(v, animated); });
  scrollView_->vx_scrollToSuitablePositionWithTargetView(currentItem().get(), true);
}

void VXPageMenuView::checkStateWithAnimation(bool animated) {
  if (currentIndex_ >= itemsCount_) return;
  if (!inOwnLayout_) {
    // The row's scroller is placed by the menu's constraints: without an
    // up-to-date scroller width the row would be scrolled for a width of 0.
    inOwnLayout_ = true;
    layoutIfNeeded();
    inOwnLayout_ = false;
  }
  for (const auto& item : menuItemViews_) forTargetViews(item, [](vx::View& v) { vx_updateItemCellRate(v, 0); });
  forTargetViews(currentItem(), [](vx::View& v) { vx_updateItemCellRate(v, 1); });
  scrollView_->layoutIfNeeded();
  stackView_->layoutIfNeeded();
  layoutProgress();
  scrollView_->vx_scrollToSuitablePositionWithTargetView(currentItem().get(), animated);
}

void VXPageMenuView::layoutSubviews() {
  vx::View::layoutSubviews();
  const bool outer = inOwnLayout_;
  inOwnLayout_ = true;
  checkStateWithAnimation(false);
  inOwnLayout_ = outer;
}

// ---- Following the pages

void VXPageMenuView::updateLayout(const vx::ScrollView& pagingScrollView) {
  if (currentIndex_ >= itemsCount_) return;
  const double w = pagingScrollView.bounds().width();
  const double x = pagingScrollView.contentOffset().x;
  if (w <= 0) return;
  const double page = std::trunc(x / w);
  if (page >= static_cast<double>(itemsCount_)) return;
  // Pulled back a whole page or more before the first one: still the first
  // page, pulled further.
  setCurrentIndex(page < 0 ? 0 : static_cast<std::int64_t>(page));
  const double d = x - w * static_cast<double>(currentIndex_);
  const bool pastLast = x > w * static_cast<double>(itemsCount_ - 1);
  setScrollRate(pastLast ? -d / w : d / w);
  layoutProgress();
}

void VXPageMenuView::setScrollRate(double rate) {
  scrollRate_ = rate;
  auto current = currentItem();
  auto next = nextItem();
  if (dynamic_cast<VXPageMenuItem*>(current.get()) == nullptr || dynamic_cast<VXPageMenuItem*>(next.get()) == nullptr) {
    return;
  }
  forTargetViews(current, [rate](vx::View& v) { vx_updateItemCellRate(v, 1 - rate); });
  // With a single item the next item is the current one: it keeps the
  // current item's look instead of being restyled a second time.
  if (next == current) return;
  forTargetViews(next, [rate](vx::View& v) { vx_updateItemCellRate(v, rate); });
}

void VXPageMenuView::setCurrentIndex(std::int64_t index) {
  if (itemsCount_ == 0) return;
  currentIndex_ = std::clamp<std::int64_t>(index, 0, itemsCount_ - 1);
  setNextIndex(currentIndex_ + 1);
}

void VXPageMenuView::setNextIndex(std::int64_t index) {
  if (index == nextIndex_ || itemsCount_ == 0) return;
  if (index >= itemsCount_) index -= 2;
  nextIndex_ = std::max<std::int64_t>(0, index);
}

// ---- Indicator

void VXPageMenuView::layoutProgress() { layoutProgressViewWithAnimation(false, nullptr); }

void VXPageMenuView::layoutProgressViewWithAnimation(bool animated, std::function<void(bool finished)> completion) {
  auto current = itemsCount_ == 0 ? nullptr : arrangedViewAt(currentIndex_);
  if (!current) {
    if (completion) completion(false);
    return;
  }
  const double c = stackView_->convertRectTo(current->frame(), scrollView_.get()).midX();
  progressView_->setWidthConstant(progressViewWidth());
  progressView_->setCenterXConstant(c + itemSpace() * scrollRate_);
  if (!animated) {
    if (completion) completion(true);
    return;
  }
  std::weak_ptr<vx::View> weakScroll = scrollView_;
  vx::View::animate(
      kProgressAnimationDuration, 0, vx::AnimationOptions::curveLinear,
      [weakScroll] {
        if (auto scroll = weakScroll.lock()) scroll->layoutIfNeeded();
      },
      [completion = std::move(completion)](bool finished) {
        if (completion) completion(finished);
      });
}

double VXPageMenuView::widthDifference() const {
  auto current = currentItem();
  auto next = nextItem();
  if (!current || !next) return 0;
  return next->bounds().width() - current->bounds().width();
}

double VXPageMenuView::centerXDifference() const {
  auto current = currentItem();
  auto next = nextItem();
  if (!current || !next) return 0;
  return next->frame().midX() - current->frame().midX();
}

double VXPageMenuView::itemSpace() const {
  // The distance between the two centres; measured centre to centre so a
  // next item scaled up by its restyling does not shift it.
  return centerXDifference();
}

double VXPageMenuView::progressViewWidth() const {
  const unsigned s = style_ != 0 ? style_ : progressStyle_->animationStyle();
  if (s != VXPageMenuProgressAnimationNormal && s != VXPageMenuProgressAnimationTelescopic) return 0;
  double base = kVXPageMenuNoValue;
  if (auto delegate = this->delegate()) {
    base = delegate->widthForProgressViewAtIndex(const_cast<VXPageMenuView&>(*this), currentIndex_);
  }
  if (!answered(base)) {
    if (s == VXPageMenuProgressAnimationNormal) {
      auto current = arrangedViewAt(currentIndex_);
      base = current ? current->bounds().width() : 0;
    } else {
      base = kTelescopicBaseWidth;
    }
  }
  double width = 0;
  if (s == VXPageMenuProgressAnimationNormal) {
    width = base + widthDifference() * scrollRate_;
  } else {
    const double m = scrollRate_ <= 0.5 ? scrollRate_ : 1 - scrollRate_;
    width = base + centerXDifference() * m * kTelescopicStretch;
  }
  return std::max(0.0, width);
}
