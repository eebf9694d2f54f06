#pragma once
// Where a presented controller's view goes and what happens around it. The
// default object serves the built-in styles; a custom presentation (style
// custom) gets its own subclass from the presented controller's
// transitioning delegate.

#include <memory>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Geometry.h"

namespace vx {

class View;
class ViewController;
enum class ModalPresentationStyle : int;

class PresentationController : public Object {
  VX_DECLARE_CLASS(PresentationController, Object)

 public:
  PresentationController() = default;
  PresentationController(const std::shared_ptr<ViewController>& presented,
                         const std::shared_ptr<ViewController>& presenting);

  std::shared_ptr<ViewController> presentedViewController() const { return presented_.lock(); }
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
  // The view that holds the presented view (set once the presentation starts).
  View* containerView() const { return container_.get(); }
  std::shared_ptr<View> presentedView() const;
  // The style actually used (automatic resolved to a sheet).
  ModalPresentationStyle presentationStyle() const { return style_; }

  // Sheets sit below the top safe area with a small gap; the other
  // built-in styles fill the container.
  virtual Rect frameOfPresentedViewInContainerView() const;
  // Whether the presenter's view leaves the screen once covered (true for
  // full screen and current context; false for sheets, the "over" styles
  // and, by default, custom presentations).
  virtual bool shouldRemovePresentersView() const;

  virtual void presentationTransitionWillBegin() {}
  virtual void presentationTransitionDidEnd(bool completed) { (void)completed; }
  virtual void dismissalTransitionWillBegin() {}
  virtual void dismissalTransitionDidEnd(bool completed) { (void)completed; }
  virtual void containerViewWillLayoutSubviews() {}
  virtual void containerViewDidLayoutSubviews() {}

  // ---- Used by the presenting machinery
  void attach(const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
              ModalPresentationStyle style);
  void setContainerView(std::shared_ptr<View> container) { container_ = std::move(container); }
  const std::shared_ptr<View>& containerViewRef() const { return container_; }

 private:
  std::weak_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  std::shared_ptr<View> container_;
  ModalPresentationStyle style_{0};
};

}  // namespace vx
