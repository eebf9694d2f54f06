#include "VXTabPagingView/VXHoverPageContainerView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const char kItemIdentifierKey = 0;
const char kItemContainerKey = 0;

// The back reference from an item to its container, attached to the item.
class ContainerReference : public vx::Object {
 public:
  std::weak_ptr<VXHoverPageContainerView> container;
};

VXPagingContainerItem* asPagingItem(const VXPagingItem& item) {
  return dynamic_cast<VXPagingContainerItem*>(item.get());
}

// A null reference, the null value, an empty text or an empty collection
// do not name anything.
bool isEmptyIdentifier(const std::string& identifier) { return identifier.empty(); }

void setOrigin(vx::View& view, vx::Point origin) {
  vx::Rect frame = view.frame();
  frame.origin = origin;
  view.setFrame(frame);
}

}  // namespace

// The paging scroll view holds its delegate weakly; this object, owned by
// the container, hands the calls back.
class VXHoverPageContainerView::ScrollHandler : public vx::ScrollViewDelegate {
 public:
  explicit ScrollHandler(VXHoverPageContainerView& owner) : owner_(owner) {}
  void scrollViewDidScroll(vx::ScrollView&) override { owner_.scrollViewDidScroll(false); }
  void scrollViewWillBeginDragging(vx::ScrollView&) override { owner_.liftHeaderAndHover(); }
  void scrollViewDidEndDragging(vx::ScrollView&, bool willDecelerate) override {
    if (!willDecelerate) owner_.scollViewEndScroll();
  }
  void scrollViewDidEndDecelerating(vx::ScrollView&) override { owner_.scollViewEndScroll(); }
  void scrollViewDidEndScrollingAnimation(vx::ScrollView&) override { owner_.scollViewEndScroll(); }

 private:
  VXHoverPageContainerView& owner_;
};

VXHoverPageContainerView::VXHoverPageContainerView() : VXHoverPageContainerView(vx::Rect{}, nullptr) {}

VXHoverPageContainerView::VXHoverPageContainerView(const vx::Rect& frame,
                                                   const std::shared_ptr<vx::ViewController>& superVC)
    : vx::View(frame) {
  setClipsToBounds(true);
  resetState();
  scrollView_ = std::make_shared<vx::ScrollView>(bounds());
  scrollView_->setBackgroundColor(vx::Color::clear());
  scrollView_->setScrollsToTop(false);
  scrollView_->setBounces(false);
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
  scrollHandler_ = std::make_shared<ScrollHandler>(*this);
  scrollView_->setDelegate(scrollHandler_);
  panDriver_ = VXPagingPanDriver::attach(scrollView_);
  addSubview(scrollView_);
  setSuperVC(superVC);
}

std::shared_ptr<VXHoverPageContainerView> VXHoverPageContainerView::initWithFrame(
    const vx::Rect& frame, const std::shared_ptr<vx::ViewController>& superVC) {
  return std::make_shared<VXHoverPageContainerView>(frame, superVC);
}

VXHoverPageContainerView::~VXHoverPageContainerView() {
  scrollView_->setDelegate({});
  while (!scrollView_->subviews().empty()) scrollView_->subviews().back()->removeFromSuperview();
}

void VXHoverPageContainerView::setSuperVC(const std::shared_ptr<vx::ViewController>& controller) {
  superVC_ = controller;
  // Going back by the navigation's edge swipe wins over paging.
  if (controller) VXPagingPanDriver::dealScreenEdgePanGestureRecognizer(*panGestureRecognizer(), *controller);
}

void VXHoverPageContainerView::resetState() {
  currentIndex_ = -1;
  numOfItems_ = 0;
  currentItemScrollViewContentOffsetY_ = 0;
  hoverViewPositionY_ = -1;
}

double VXHoverPageContainerView::pageWidth() const { return scrollView_->bounds().width(); }

bool VXHoverPageContainerView::restingPage(std::uint64_t& page) const {
  const double width = pageWidth();
  if (width == 0) return false;
  const double quotient = scrollView_->contentOffset().x / width;
  if (!(quotient >= 0) || quotient != std::floor(quotient) || quotient > static_cast<double>(UINT32_MAX)) return false;
  page = static_cast<std::uint64_t>(quotient);
  return true;
}

void VXHoverPageContainerView::geometryDidChange(const vx::Rect& oldBounds) {
  vx::View::geometryDidChange(oldBounds);
  if (oldBounds.size == bounds().size) return;
  scrollView_->setFrame(bounds());
  updateLayout();
  layoutItems();
}

// ---- Header and hover

const std::shared_ptr<VXHoverPageItemScrollView>& VXHoverPageContainerView::headerViewContainer() {
  if (!headerViewContainer_) headerViewContainer_ = std::make_shared<VXHoverPageItemScrollView>(vx::Rect{});
  return headerViewContainer_;
}

const std::shared_ptr<VXHoverPageItemScrollView>& VXHoverPageContainerView::hoverViewContainer() {
  if (!hoverViewContainer_) hoverViewContainer_ = std::make_shared<VXHoverPageItemScrollView>(vx::Rect{});
  return hoverViewContainer_;
}

namespace {

void placeInHolder(VXHoverPageItemScrollView& holder, const std::shared_ptr<vx::View>& view) {
  if (!view) return;
  vx::Rect frame = holder.frame();
  frame.size = view->bounds().size;
  holder.setFrame(frame);
  view->setCenter({frame.width() * 0.5, frame.height() * 0.5});
  holder.contentView()->addSubview(view);
}

}  // namespace

void VXHoverPageContainerView::setHeaderView(const std::shared_ptr<vx::View>& view) {
  if (headerView_ && headerView_->superview()) headerView_->removeFromSuperview();
  headerView_ = view;
  placeInHolder(*headerViewContainer(), view);
  // Copies: an item may reload the container while it is told.
  const auto shown = showingItems_;
  const auto pools = reuseItems_;
  for (const auto& [index, item] : shown) {
    if (auto* paging = asPagingItem(item)) paging->updateItemHeaderView(headerView_);
  }
  for (const auto& [identifier, pool] : pools) {
    for (const auto& item : pool) {
      if (auto* paging = asPagingItem(item)) paging->updateItemHeaderView(headerView_);
    }
  }
}

void VXHoverPageContainerView::setHoverView(const std::shared_ptr<vx::View>& view) {
  if (hoverView_ && hoverView_->superview()) hoverView_->removeFromSuperview();
  hoverView_ = view;
  placeInHolder(*hoverViewContainer(), view);
  hoverViewContainer()->layoutIfNeeded();
  // Pooled items are not told: a pooled item is handed out unchanged, and
  // its owner refreshes it on will-display.
  const auto shown = showingItems_;
  for (const auto& [index, item] : shown) {
    if (auto* paging = asPagingItem(item)) paging->updateItemHoverView(hoverView_);
  }
}

// ---- Items

void VXHoverPageContainerView::registerClass(const vx::ClassInfo* itemClass, const std::string& identifier) {
  if (!itemClass || isEmptyIdentifier(identifier)) return;
  classForIdentifier_[identifier] = [itemClass] { return itemClass->createInstance(); };
}

void VXHoverPageContainerView::registerClass(ItemFactory factory, const std::string& identifier) {
  if (!factory || isEmptyIdentifier(identifier)) return;
  classForIdentifier_[identifier] = std::move(factory);
}

VXPagingItem VXHoverPageContainerView::dequeueReusableItemWithReuseIdentifier(const std::string& identifier) {
  if (isEmptyIdentifier(identifier)) return nullptr;
  if (auto pool = reuseItems_.find(identifier); pool != reuseItems_.end() && !pool->second.empty()) {
    VXPagingItem item = pool->second.front();
    pool->second.pop_front();
    return item;
  }
  auto factory = classForIdentifier_.find(identifier);
  if (factory == classForIdentifier_.end()) return nullptr;
  VXPagingItem item = factory->second();
  if (!item) return nullptr;
  auto mainView = itemMainView(item);
  if (mainView) mainView->setFrame(scrollView_->bounds());
  if (auto scroll = itemScrollView(item); scroll && mainView) scroll->setFrame(mainView->bounds());
  setItemIdentifier(identifier, item);
  if (auto* paging = asPagingItem(item)) {
    paging->updateItemHoverView(hoverView_);
    paging->updateItemHeaderView(headerView_);
  }
  if (auto controller = std::dynamic_pointer_cast<vx::ViewController>(item)) {
    if (auto owner = superVC()) owner->addChild(controller);
  }
  setItemTabsPagingContainer(std::static_pointer_cast<VXHoverPageContainerView>(shared()), item);
  return item;
}

VXPagingItem VXHoverPageContainerView::itemAtIndex(std::uint64_t index) {
  auto source = datasource();
  return source ? source->itemForPagingContainer(*this, index) : nullptr;
}

std::shared_ptr<vx::View> VXHoverPageContainerView::itemMainView(const VXPagingItem& item) {
  if (auto* paging = asPagingItem(item)) return paging->itemMainView();
  if (auto view = std::dynamic_pointer_cast<vx::View>(item)) return view;
  if (auto controller = std::dynamic_pointer_cast<vx::ViewController>(item)) return controller->view();
  return nullptr;
}

std::shared_ptr<vx::ScrollView> VXHoverPageContainerView::itemScrollView(const VXPagingItem& item) {
  if (auto* paging = asPagingItem(item)) return paging->itemScrollView();
  return std::dynamic_pointer_cast<vx::ScrollView>(item);
}

std::shared_ptr<vx::View> VXHoverPageContainerView::itemHeaderContainer(const VXPagingItem& item) {
  auto* paging = asPagingItem(item);
  return paging ? paging->itemHeaderContainer() : nullptr;
}

std::shared_ptr<vx::View> VXHoverPageContainerView::itemHoverContainer(const VXPagingItem& item) {
  auto* paging = asPagingItem(item);
  return paging ? paging->itemHoverContainer() : nullptr;
}

std::string VXHoverPageContainerView::itemIdentifier(const VXPagingItem& item) {
  if (!item) return {};
  const vx::Value value = item->associated(&kItemIdentifierKey);
  return value.isString() ? value.asString() : std::string();
}

void VXHoverPageContainerView::setItemIdentifier(const std::string& identifier, const VXPagingItem& item) {
  if (!item) return;
  item->setAssociated(&kItemIdentifierKey, identifier.empty() ? vx::Value() : vx::Value(identifier));
}

std::shared_ptr<VXHoverPageContainerView> VXHoverPageContainerView::tabsPagingContainerForItem(
    const VXPagingItem& item) {
  if (!item) return nullptr;
  auto reference = item->associatedObject<ContainerReference>(&kItemContainerKey);
  return reference ? reference->container.lock() : nullptr;
}

void VXHoverPageContainerView::setItemTabsPagingContainer(const std::shared_ptr<VXHoverPageContainerView>& container,
                                                          const VXPagingItem& item) {
  if (!item) return;
  auto reference = std::make_shared<ContainerReference>();
  reference->container = container;
  item->setAssociated(&kItemContainerKey, vx::Value(reference));
}

// ---- Loading

void VXHoverPageContainerView::resetItemNums() {
  if (auto source = datasource()) numOfItems_ = source->numOfitemForPagingContainer(*this);
}

void VXHoverPageContainerView::preReloadData() {
  if (!datasource()) return;
  resetState();
  resetItemNums();
  std::vector<std::uint64_t> shown;
  for (const auto& [index, item] : showingItems_) shown.push_back(index);
  for (std::uint64_t index : shown) recycleIndex(index);
}

void VXHoverPageContainerView::reloadData() {
  preReloadData();
  updateLayout();
  layoutItems();
}

void VXHoverPageContainerView::refreshData() {
  resetItemNums();
  updateLayout();
  scrollViewDidScroll(true);
  scollViewEndScroll();
}

void VXHoverPageContainerView::reloadDataWithPageAtIndex(std::uint64_t index) {
  preReloadData();
  updateLayout();
  const std::uint64_t target = index < numOfItems_ ? index : 0;
  if (static_cast<std::int64_t>(target) != currentIndex_) preLayoutItems();
  scrollView_->setContentOffset({pageWidth() * static_cast<double>(target), 0});
  layoutItems();
}

void VXHoverPageContainerView::jumpToItemWithIndex(std::int64_t index, bool animated) {
  if (index == currentIndex_ || static_cast<std::uint64_t>(index) >= numOfItems_) return;
  liftHeaderAndHover();
  scrollView_->setContentOffset({pageWidth() * static_cast<double>(index), 0}, animated);
  if (!animated) layoutItems();
}

void VXHoverPageContainerView::viewDidAppear() { resetScrollToTop(); }

void VXHoverPageContainerView::updateLayout() {
  const vx::Size page = scrollView_->bounds().size;
  scrollView_->setContentSize({page.width * static_cast<double>(numOfItems_), page.height});
}

void VXHoverPageContainerView::layoutItems() {
  scrollViewDidScroll(false);
  scollViewEndScroll();
}

// ---- Paging

void VXHoverPageContainerView::scrollViewDidScroll(bool isRefresh) {
  const double width = pageWidth();
  if (width == 0) return;
  double quotient = scrollView_->contentOffset().x / width;
  // Offsets before the first page count as the first; past the pages (or
  // not a number at all) as the page after the last, which shows nothing.
  if (!(quotient >= 0)) quotient = 0;
  quotient = std::min(quotient, static_cast<double>(numOfItems_));
  const std::uint64_t page = static_cast<std::uint64_t>(quotient);
  const bool nextVisible = quotient > static_cast<double>(page);
  std::vector<std::uint64_t> hidden;
  for (const auto& [index, item] : showingItems_) {
    if (index != page && !(nextVisible && index == page + 1)) hidden.push_back(index);
  }
  for (std::uint64_t index : hidden) recycleIndex(index);
  dispalyItemAtIndex(page, isRefresh);
  if (nextVisible) dispalyItemAtIndex(page + 1, isRefresh);
}

void VXHoverPageContainerView::dispalyItemAtIndex(std::uint64_t index, bool isRefresh) {
  if (index >= numOfItems_) return;
  if (auto shown = showingItems_.find(index); shown != showingItems_.end()) {
    if (!isRefresh) return;
    const VXPagingItem item = shown->second;
    if (auto delegate = this->delegate()) delegate->willDisplayItem(*this, item, index);
    return;
  }
  VXPagingItem item = itemAtIndex(index);
  if (!item) return;
  showingItems_[index] = item;
  if (auto mainView = itemMainView(item)) {
    setOrigin(*mainView, {pageWidth() * static_cast<double>(index), mainView->frame().origin.y});
    scrollView_->addSubview(mainView);
  }
  setItemScrollViewContentOffset(item);
  if (auto delegate = this->delegate()) delegate->willDisplayItem(*this, item, index);
}

void VXHoverPageContainerView::recycleIndex(std::uint64_t index) {
  auto shown = showingItems_.find(index);
  if (shown == showingItems_.end()) return;
  const VXPagingItem item = shown->second;
  showingItems_.erase(shown);
  if (auto mainView = itemMainView(item)) mainView->removeFromSuperview();
  const std::string identifier = itemIdentifier(item);
  // An item without an identifier cannot be handed out again: dropped. A
  // controller item stays a child of the owner.
  if (identifier.empty()) return;
  reuseItems_[identifier].push_back(item);
}

void VXHoverPageContainerView::scollViewEndScroll() {
  std::uint64_t page = 0;
  if (!restingPage(page)) return;
  const std::int64_t oldIndex = currentIndex_;
  currentIndex_ = static_cast<std::int64_t>(page);
  resetScrollToTop();
  auto shown = showingItems_.find(page);
  currentItem_ = shown == showingItems_.end() ? nullptr : shown->second;
  moveHeaderViewToCurrentItem(currentItem_);
  if (currentIndex_ != oldIndex) {
    const VXPagingItem item = currentItem_;
    if (auto delegate = this->delegate()) delegate->currentItemDidChange(*this, item, page);
  }
}

void VXHoverPageContainerView::resetScrollToTop() {
  if (currentIndex_ < 0) return;
  for (const auto& [index, item] : showingItems_) {
    if (auto scroll = itemScrollView(item)) scroll->setScrollsToTop(static_cast<std::int64_t>(index) == currentIndex_);
  }
}

void VXHoverPageContainerView::preLayoutItems() {
  if (auto scroll = itemScrollView(currentItem_)) currentItemScrollViewContentOffsetY_ = scroll->contentOffset().y;
}

void VXHoverPageContainerView::liftHeaderAndHover() {
  std::uint64_t page = 0;
  if (!restingPage(page)) return;
  preLayoutItems();
  if (currentItem_) {
    for (const auto& holder : {headerViewContainer(), hoverViewContainer()}) {
      View* from = holder->superview();
      if (!from || from == this) continue;
      const vx::Rect frame = from->convertRectTo(holder->frame(), this);
      holder->removeFromSuperview();
      holder->setFrame(frame);
      addSubview(holder);
    }
  }
  for (const auto& holder : VXHoverPageItemScrollView::horizontalDragInterceptContainersAtItem(currentItem_)) {
    auto delegate = holder->draggingDelegate();
    const bool visible = holder->superview() && delegate && delegate->isVisibleOnItem().value_or(false);
    if (visible && holder->contentViewOnContainer()) {
      const auto& content = holder->contentView();
      const vx::Rect frame = content->superview()->convertRectTo(content->frame(), this);
      content->removeFromSuperview();
      content->setFrame(frame);
      holder->moveContentToView(shared());
    }
    if (std::find(noScrollContainers_.begin(), noScrollContainers_.end(), holder) == noScrollContainers_.end()) {
      noScrollContainers_.push_back(holder);
    }
  }
}

void VXHoverPageContainerView::moveHeaderViewToCurrentItem(const VXPagingItem& item) {
  if (item) {
    if (auto place = itemHeaderContainer(item)) {
      setOrigin(*headerViewContainer(), {0, 0});
      place->addSubview(headerViewContainer());
    }
    if (auto place = itemHoverContainer(item)) {
      setOrigin(*hoverViewContainer(), {0, 0});
      place->addSubview(hoverViewContainer());
    }
  }
  for (const auto& holder : noScrollContainers_) {
    holder->contentView()->removeFromSuperview();
    holder->resetContentView();
  }
  noScrollContainers_.clear();
}

void VXHoverPageContainerView::setItemScrollViewContentOffset(const VXPagingItem& item) {
  auto scroll = itemScrollView(item);
  if (!scroll) return;
  const double hover = hoverViewPositionY_;
  const double previous = currentItemScrollViewContentOffsetY_;
  if (hover < 0) {
    scroll->setContentOffset({0, previous});
  } else if (previous >= hover || std::fabs(static_cast<float>(previous - hover)) < 1e-6f) {
    // The previous page had its header scrolled away: this page only needs
    // its hover bar at the top.
    if (scroll->contentOffset().y < hover) scroll->setContentOffset({0, hover});
  } else {
    // Part of the header showed: show it at the same height here.
    scroll->setContentOffset({0, previous});
  }
  if (scroll->contentOffset().y < 0) {
    // Left pulled down (for a refresh, say): spring back.
    std::weak_ptr<vx::ScrollView> weakScroll = scroll;
    vx::View::animate(kBounceBackDuration, [weakScroll] {
      if (auto s = weakScroll.lock()) s->setContentOffset({0, 0});
    });
  }
}
