#include "VXPageView/VXPageView.h"

#include <algorithm>
#include <cmath>

#include "VXTabPagingView/VXPagingPanDriver.h"

namespace {

// Strict overlap: rectangles that share only an edge do not intersect, so a
// page resting exactly beside the visible one counts as off screen.
bool overlaps(const vx::Rect& a, const vx::Rect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

void detachController(vx::ViewController& controller) {
  controller.willMoveToParent(nullptr);
  if (auto view = controller.viewIfLoaded()) view->removeFromSuperview();
  controller.removeFromParent();
}

}  // namespace

// ---- VXPageContainView

bool VXPageContainView::displayingInView(const vx::View& view, const vx::View& containView) const {
  const vx::Rect rect = containView.convertRectTo(frame(), &view);
  return overlaps(rect, view.frame());
}

void VXPageContainView::layoutSubviews() {
  // The page's view is pinned to the four edges of its slot.
  for (const auto& subview : subviews()) subview->setFrame(bounds());
}

// ---- VXPageViewMemoryCache

std::shared_ptr<vx::ViewController> VXPageViewMemoryCache::objectForKey(std::size_t key) const {
  auto it = objects_.find(key);
  return it == objects_.end() ? nullptr : it->second;
}

void VXPageViewMemoryCache::setObject(std::shared_ptr<vx::ViewController> controller, std::size_t key) {
  if (!controller) return;
  if (objects_.find(key) == objects_.end()) order_.push_back(key);
  objects_[key] = std::move(controller);
  trim();
}

void VXPageViewMemoryCache::removeAllObjects() {
  objects_.clear();
  order_.clear();
}

void VXPageViewMemoryCache::setCountLimit(std::size_t limit) {
  countLimit_ = limit;
  trim();
}

void VXPageViewMemoryCache::trim() {
  while (countLimit_ > 0 && objects_.size() > countLimit_ && !order_.empty()) {
    objects_.erase(order_.front());
    order_.pop_front();
  }
}

// ---- VXPageView

// The content scroll view holds its delegate weakly; this small object,
// owned by the page view, hands the calls back to it.
class VXPageView::ScrollHandler : public vx::ScrollViewDelegate {
 public:
  explicit ScrollHandler(VXPageView& owner) : owner_(owner) {}

  void scrollViewDidScroll(vx::ScrollView& scrollView) override {
    if (auto delegate = owner_.delegate()) delegate->contentScrollViewDidScroll(owner_, scrollView);
    owner_.layoutChildViewControlls();
  }
  void scrollViewDidEndDragging(vx::ScrollView& scrollView, bool willDecelerate) override {
    if (!willDecelerate) owner_.contentScrollViewDidEndScroll(scrollView);
  }
  void scrollViewDidEndDecelerating(vx::ScrollView& scrollView) override {
    owner_.contentScrollViewDidEndScroll(scrollView);
  }
  void scrollViewDidEndScrollingAnimation(vx::ScrollView& scrollView) override {
    owner_.contentScrollViewDidEndScroll(scrollView);
  }

 private:
  VXPageView& owner_;
};

VXPageView::VXPageView() : VXPageView(vx::Rect{}) {}

VXPageView::VXPageView(const vx::Rect& frame) : vx::View(frame) {
  containView_ = std::make_shared<vx::View>();
  contentScrollView_ = std::make_shared<vx::ScrollView>();
  contentScrollView_->setPagingEnabled(true);
  contentScrollView_->setBounces(false);
  contentScrollView_->setScrollsToTop(false);
  contentScrollView_->setShowsHorizontalScrollIndicator(false);
  contentScrollView_->setShowsVerticalScrollIndicator(false);
  scrollHandler_ = std::make_shared<ScrollHandler>(*this);
  contentScrollView_->setDelegate(scrollHandler_);
  panDriver_ = VXPagingPanDriver::attach(contentScrollView_);
  contentStackView_ = std::make_shared<vx::StackView>();
  contentStackView_->setAxis(vx::LayoutAxis::horizontal);
  contentStackView_->setAlignment(vx::StackAlignment::fill);
  contentStackView_->setDistribution(vx::StackDistribution::fillEqually);
}

VXPageView::~VXPageView() {
  // The scroll view may outlive this view (someone may hold it); it must
  // not call back into a page view that is gone.
  contentScrollView_->setDelegate({});
}

void VXPageView::setDataSource(const std::shared_ptr<VXPageViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  initialize();
}

void VXPageView::setDelegate(const std::shared_ptr<VXPageViewDelegate>& delegate) {
  delegate_ = delegate;
  initialize();
}

std::shared_ptr<vx::ViewController> VXPageView::containViewController() const {
  if (auto controller = std::dynamic_pointer_cast<vx::ViewController>(dataSource())) return controller;
  if (auto controller = std::dynamic_pointer_cast<vx::ViewController>(delegate())) return controller;
  return targetViewController();
}

std::shared_ptr<vx::GestureRecognizer> VXPageView::panGestureRecognizer() const {
  return panDriver_->panGestureRecognizer();
}

bool VXPageView::hasSlotFor(std::size_t index) const {
  return childControllerCount_ > 0 && index < childControllerCount_ && index < containViews_.size();
}

void VXPageView::initialize() {
  if (isSetUp_ || !dataSource() || !delegate()) return;
  isSetUp_ = true;
  contentScrollView_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
  obtainDataSource();
  originContent();
  updateDataSource();
  showChildViewContollerAtIndex(0);
  didDisplayViewControllerAtIndex(0, false);
}

void VXPageView::obtainDataSource() {
  auto source = dataSource();
  childControllerCount_ = source ? source->numberOfViewControllersInPageView(*this) : 0;
  countArray_.clear();
  for (std::size_t i = 0; i < childControllerCount_; ++i) countArray_.push_back(i);
}

void VXPageView::originContent() {
  addSubview(containView_);
  containView_->addSubview(contentScrollView_);
  contentScrollView_->addSubview(contentStackView_);
  setNeedsLayout();
}

void VXPageView::updateDataSource() {
  memoryCache_.setCountLimit(childControllerCount_);
  for (std::size_t i = 0; i < childControllerCount_; ++i) {
    auto slot = std::make_shared<VXPageContainView>();
    contentStackView_->addArrangedSubview(slot);
    containViews_.push_back(slot);
  }
  layoutContent();
}

void VXPageView::layoutSubviews() { layoutContent(); }

void VXPageView::layoutContent() {
  if (containView_->superview() != this) return;
  containView_->setFrame(bounds());
  contentScrollView_->setFrame(containView_->bounds());
  const vx::Size page = contentScrollView_->bounds().size;
  const double width = page.width * static_cast<double>(containViews_.size());
  contentStackView_->setFrame({0, 0, width, page.height});
  for (std::size_t i = 0; i < containViews_.size(); ++i) {
    containViews_[i]->setFrame({page.width * static_cast<double>(i), 0, page.width, page.height});
    containViews_[i]->layoutIfNeeded();
  }
  contentScrollView_->setContentSize({width, page.height});
  if (page.width > 0 && page.width != laidOutWidth_) {
    // A new page width keeps the displayed page in view.
    laidOutWidth_ = page.width;
    contentScrollView_->setContentOffset(
        {page.width * static_cast<double>(currentIndex_), contentScrollView_->contentOffset().y});
  }
}

void VXPageView::clear() {
  childControllerCount_ = 0;
  currentIndex_ = 0;
  contentScrollView_->setContentOffset({0, 0});
  for (const auto& slot : containViews_) {
    if (auto controller = slot->viewController()) {
      detachController(*controller);
    }
    // A page whose controller went away may still leave its view behind.
    while (!slot->subviews().empty()) slot->subviews().back()->removeFromSuperview();
    slot->setViewController(nullptr);
    slot->holdAttachedController(nullptr);
    contentStackView_->removeArrangedSubview(slot.get());
    slot->removeFromSuperview();
  }
  containViews_.clear();
  memoryCache_.removeAllObjects();
  currentViewController_ = nullptr;
}

void VXPageView::reloadData() {
  // Before the set-up the views are not in place; the set-up reads the
  // pages itself once both the data source and the delegate are there.
  if (!isSetUp_) return;
  clear();
  obtainDataSource();
  updateDataSource();
  layoutContent();
  showChildViewContollerAtIndex(0);
  didDisplayViewControllerAtIndex(0, false);
}

void VXPageView::layoutChildViewControlls() {
  if (containViews_.empty()) return;
  for (std::size_t i : countArray_) {
    if (i >= containViews_.size()) break;
    if (containViews_[i]->displayingInView(*containView_, *contentScrollView_)) {
      showChildViewContollerAtIndex(i);
    } else {
      removeChildViewControllerAtIndex(i);
    }
  }
}

void VXPageView::showChildViewContollerAtIndex(std::size_t index) {
  if (!hasSlotFor(index)) return;
  const auto& slot = containViews_[index];
  if (!slot->isEmpty()) return;
  auto controller = memoryCache_.objectForKey(index);
  if (!controller) {
    if (auto source = dataSource()) controller = source->viewControllerForItemAtIndex(*this, index);
  }
  if (!controller) return;
  if (auto delegate = this->delegate()) delegate->willDisplayViewController(*this, *controller, index);
  auto container = containViewController();
  if (container) container->addChild(controller);
  const auto& view = controller->view();
  view->setFrame(slot->bounds());
  view->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  slot->addSubview(view);
  if (container) controller->didMoveToParent(container.get());
  slot->setViewController(controller);
  slot->holdAttachedController(controller);
}

void VXPageView::removeChildViewControllerAtIndex(std::size_t index) {
  if (!hasSlotFor(index)) return;
  const auto& slot = containViews_[index];
  auto controller = slot->viewController();
  if (slot->isEmpty() || !controller) return;
  if (auto source = dataSource()) {
    if (source->removeViewControllerWhenNotDisplayInPageView(*this) == false) return;
  }
  detachController(*controller);
  slot->holdAttachedController(nullptr);
  if (!memoryCache_.objectForKey(index)) {
    if (auto delegate = this->delegate()) delegate->willCacheViewController(*this, *controller, index);
    memoryCache_.setObject(controller, index);
  }
}

void VXPageView::selectAtIndex(std::size_t index, bool animation) {
  const double width = contentScrollView_->bounds().width();
  contentScrollView_->setContentOffset(
      {width * static_cast<double>(index), contentScrollView_->contentOffset().y}, animation);
  if (!animation) contentScrollViewDidEndScroll(*contentScrollView_, false);
}

void VXPageView::contentScrollViewDidEndScroll(vx::ScrollView& scrollView, bool animated) {
  const double width = scrollView.bounds().width();
  if (width <= 0) return;
  const double page = std::trunc(scrollView.contentOffset().x / width);
  // A negative offset, or one past the pages, gives no page; the display
  // report ignores it.
  if (page >= 0 && page < static_cast<double>(childControllerCount_)) {
    didDisplayViewControllerAtIndex(static_cast<std::size_t>(page), animated);
  }
  if (auto delegate = this->delegate()) delegate->contentScrollViewDidEndScroll(*this, scrollView);
}

void VXPageView::didDisplayViewControllerAtIndex(std::size_t index, bool animation) {
  if (!hasSlotFor(index)) return;
  currentViewController_ = containViews_[index]->viewController();
  currentIndex_ = index;
  if (!currentViewController_) return;
  // Held: a delegate call may reload the pages.
  auto controller = currentViewController_;
  if (auto delegate = this->delegate()) {
    delegate->didDisplayViewControllerAnimation(*this, *controller, index, animation);
    delegate->didDisplayViewController(*this, *controller, index);
  }
}
