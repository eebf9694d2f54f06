#pragma once
// The holder of the shared header and of the hover bar of a hover page
// container, and also a horizontal-drag intercept container: content put in
// its `contentView` sits on an inner scroll view a tenth of a point wider
// than itself, so horizontal drags that begin on the content are claimed by
// that inner view and do not page the container. While the container pages
// sideways it may lift the content out (moveContentToView) and put it back
// (resetContentView) afterwards. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Button.h"
#include "vx/ui/ScrollView.h"

// Optional methods; the defaults count as not implemented.
class VXTabPagingHorizontalDraggingContainerDelegate {
 public:
  virtual ~VXTabPagingHorizontalDraggingContainerDelegate() = default;
  // The content view was tapped.
  virtual void didTap() {}
  // The content view was put back into / moved out of its holder.
  virtual void contentMoveToContainer() {}
  virtual void contentRemoveFromContainer() {}
  // Whether the holder is visible in its page now; no answer counts as not
  // visible.
  virtual std::optional<bool> isVisibleOnItem() { return std::nullopt; }
};

class VXHoverPageItemScrollView : public vx::ScrollView {
  VX_DECLARE_CLASS(VXHoverPageItemScrollView, vx::ScrollView)

 public:
  VXHoverPageItemScrollView();
  // The owner item is recorded by setOwnerItem once the holder is shared
  // (the item's list of intercept holders keeps it).
  explicit VXHoverPageItemScrollView(const vx::Rect& frame);
  static std::shared_ptr<VXHoverPageItemScrollView> initWithFrame(const vx::Rect& frame,
                                                                  const vx::ObjectRef& ownerItem);

  const std::shared_ptr<vx::ScrollView>& container() const { return container_; }
  const std::shared_ptr<vx::Button>& contentView() const { return contentView_; }
  bool contentViewOnContainer() const { return contentViewOnContainer_; }

  vx::ObjectRef ownerItem() const { return ownerItem_.lock(); }
  // Takes effect only while no owner item is set (or the one set is gone):
  // records the item weakly, registers this holder on it and applies the
  // edge-swipe rule.
  void setOwnerItem(const vx::ObjectRef& item);

  // Held weakly.
  std::shared_ptr<VXTabPagingHorizontalDraggingContainerDelegate> draggingDelegate() const {
    return draggingDelegate_->lock();
  }
  void setDraggingDelegate(std::weak_ptr<VXTabPagingHorizontalDraggingContainerDelegate> delegate) {
    *draggingDelegate_ = std::move(delegate);
  }

  // Moves the content view out into `view` (the caller sets its frame).
  void moveContentToView(const std::shared_ptr<vx::View>& view);
  // Puts the content view back into the inner scroll view, filling it.
  void resetContentView();

  // ---- The intercept holders registered on an item (owned by the item).
  static std::vector<std::shared_ptr<VXHoverPageItemScrollView>> horizontalDragInterceptContainersAtItem(
      const vx::ObjectRef& item);
  // Adds the holder once; nothing without an item or a holder.
  static void addHorizontalDragInterceptContainer(const std::shared_ptr<vx::View>& container,
                                                  const vx::ObjectRef& item);

  void layoutSubviews() override;

 private:
  std::shared_ptr<vx::ScrollView> container_;
  std::shared_ptr<vx::Button> contentView_;
  bool contentViewOnContainer_ = true;
  std::weak_ptr<vx::Object> ownerItem_;
  bool hasOwner_ = false;
  // Shared with the content view's tap action, which may outlive the
  // holder once the content was moved out.
  std::shared_ptr<std::weak_ptr<VXTabPagingHorizontalDraggingContainerDelegate>> draggingDelegate_;
};
