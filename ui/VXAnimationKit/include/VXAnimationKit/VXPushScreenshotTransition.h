#pragma once
// Card push and pop built from rendered images of the card's parts: the
// tapped card grows into the detail screen's header area, and shrinks back
// into its place in the list on the way back. Installed as the navigation
// controller's delegate; declines (the platform slides as usual) unless the
// pair is a list and a detail screen in the right order and neither
// disables it. Main thread only.
#include <memory>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TransitionCoordinator.h"

namespace vx {
class ImageView;
class View;
}  // namespace vx

class VXPushScreenshotTransition : public vx::Object,
                                   public vx::ViewControllerAnimatedTransitioning,
                                   public vx::NavigationControllerDelegate {
  VX_DECLARE_CLASS(VXPushScreenshotTransition, vx::Object)

 public:
  bool isPush() const { return isPush_; }
  void setIsPush(bool value) { isPush_ = value; }

  // vx::NavigationControllerDelegate
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animationControllerForOperation(
      vx::NavigationController& nav, vx::NavigationOperation operation, vx::ViewController& from,
      vx::ViewController& to) override;

  // vx::ViewControllerAnimatedTransitioning
  double transitionDuration(const vx::TransitionContext* context) const override;
  void animateTransition(vx::TransitionContext& context) override;

  // An image view at the view's frame showing a rendering of it; without a
  // view, an image view without an image.
  static std::shared_ptr<vx::ImageView> screenShotView(const std::shared_ptr<vx::View>& view);

 private:
  bool isPush_ = false;
};
