#include "VXTabPagingView/VXHoverPageItemScrollView.h"

#include <algorithm>

namespace {

// The item's list of intercept holders, attached to the item object.
class InterceptContainerList : public vx::Object {
 public:
  std::vector<std::shared_ptr<VXHoverPageItemScrollView>> holders;
};

const char kInterceptListKey = 0;

void configureScrolling(vx::ScrollView& view) {
  view.setBounces(false);
  view.setScrollsToTop(false);
  view.setShowsHorizontalScrollIndicator(false);
  view.setShowsVerticalScrollIndicator(false);
}

}  // namespace

VXHoverPageItemScrollView::VXHoverPageItemScrollView() : VXHoverPageItemScrollView(vx::Rect{}) {}

VXHoverPageItemScrollView::VXHoverPageItemScrollView(const vx::Rect& frame)
    : vx::ScrollView(frame),
      draggingDelegate_(std::make_shared<std::weak_ptr<VXTabPagingHorizontalDraggingContainerDelegate>>()) {
  configureScrolling(*this);
  container_ = std::make_shared<vx::ScrollView>(bounds());
  configureScrolling(*container_);
  container_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
  addSubview(container_);
  contentView_ = std::make_shared<vx::Button>();
  contentView_->setBackgroundColor(vx::Color::clear());
  contentView_->setFrame(container_->bounds());
  std::weak_ptr<std::weak_ptr<VXTabPagingHorizontalDraggingContainerDelegate>> relay = draggingDelegate_;
  contentView_->addAction(
      [relay](vx::Control&) {
        auto slot = relay.lock();
        if (!slot) return;
        if (auto delegate = slot->lock()) delegate->didTap();
      },
      vx::ControlEvent::touchUpInside);
  container_->addSubview(contentView_);
  contentViewOnContainer_ = true;
}

std::shared_ptr<VXHoverPageItemScrollView> VXHoverPageItemScrollView::initWithFrame(const vx::Rect& frame,
                                                                                     const vx::ObjectRef& ownerItem) {
  auto holder = std::make_shared<VXHoverPageItemScrollView>(frame);
  holder->setOwnerItem(ownerItem);
  return holder;
}

void VXHoverPageItemScrollView::setOwnerItem(const vx::ObjectRef& item) {
  // A holder belongs to one item for that item's life.
  if (hasOwner_ && !ownerItem_.expired()) return;
  ownerItem_ = item;
  hasOwner_ = item != nullptr;
  addHorizontalDragInterceptContainer(shared(), item);
}

void VXHoverPageItemScrollView::moveContentToView(const std::shared_ptr<vx::View>& view) {
  contentViewOnContainer_ = false;
  if (auto delegate = draggingDelegate()) delegate->contentRemoveFromContainer();
  if (view) view->addSubview(contentView_);
}

void VXHoverPageItemScrollView::resetContentView() {
  contentViewOnContainer_ = true;
  container_->addSubview(contentView_);
  contentView_->setFrame(container_->bounds());
  if (auto delegate = draggingDelegate()) delegate->contentMoveToContainer();
}

void VXHoverPageItemScrollView::layoutSubviews() {
  vx::ScrollView::layoutSubviews();
  contentView_->setIsAccessibilityElement(false);
  container_->setFrame(bounds());
  // A tenth of a point wider than itself: the inner view can scroll
  // sideways, so it claims the horizontal drags that start on the content.
  container_->setContentSize({container_->bounds().width() + static_cast<double>(0.1f), 0});
  // Content lifted out for a paging in progress keeps the place the
  // container gave it.
  if (contentViewOnContainer_) contentView_->setFrame(container_->bounds());
}

std::vector<std::shared_ptr<VXHoverPageItemScrollView>> VXHoverPageItemScrollView::horizontalDragInterceptContainersAtItem(
    const vx::ObjectRef& item) {
  if (!item) return {};
  auto list = item->associatedObject<InterceptContainerList>(&kInterceptListKey);
  return list ? list->holders : std::vector<std::shared_ptr<VXHoverPageItemScrollView>>{};
}

void VXHoverPageItemScrollView::addHorizontalDragInterceptContainer(const std::shared_ptr<vx::View>& container,
                                                                    const vx::ObjectRef& item) {
  auto holder = std::dynamic_pointer_cast<VXHoverPageItemScrollView>(container);
  if (!holder || !item) return;
  auto list = item->associatedObject<InterceptContainerList>(&kInterceptListKey);
  if (!list) {
    list = std::make_shared<InterceptContainerList>();
    item->setAssociated(&kInterceptListKey, vx::Value(list));
  }
  if (std::find(list->holders.begin(), list->holders.end(), holder) == list->holders.end()) {
    list->holders.push_back(holder);
  }
}
