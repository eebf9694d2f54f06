#pragma once
// Present and dismiss with shared elements: every view of the presenting
// screen whose transition key a view of the presented screen also carries
// flies, as a snapshot, from its place and look to its partner's. Screens
// opt in with setVx_enableTransition. The container ignores touches until
// the cleanup 0.375 s after the start. Main thread only.
#include <memory>
#include <vector>

#include "VXAnimationKit/VXTransitionViewMatcher.h"
#include "VXAnimationKit/VXTransitionViewState.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/TransitionCoordinator.h"

namespace vx {
class View;
class ViewController;
}  // namespace vx

class VXPresentTransition : public vx::Object,
                            public vx::ViewControllerAnimatedTransitioning,
                            public vx::ViewControllerTransitioningDelegate {
  VX_DECLARE_CLASS(VXPresentTransition, vx::Object)

 public:
  // Time from the start to the cleanup.
  static constexpr double kCleanupDelay = 0.375;

  static std::shared_ptr<VXPresentTransition> sharedInstanced();

  // vx::ViewControllerTransitioningDelegate: this object both ways, no
  // interaction.
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animationControllerForPresented(
      vx::ViewController& presented, vx::ViewController& presenting, vx::ViewController& source) override;
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animationControllerForDismissed(
      vx::ViewController& dismissed) override;

  // vx::ViewControllerAnimatedTransitioning
  double transitionDuration(const vx::TransitionContext* context) const override;
  void animateTransition(vx::TransitionContext& context) override;

  // The look of a view, its position taken into the overlay.
  VXTransitionViewStateRef getStateWith(vx::View& view) const;

  // What the transition under way works with (released by its cleanup).
  const std::shared_ptr<vx::View>& transitionContainer() const { return transitionContainer_; }
  const std::shared_ptr<vx::View>& fromView() const { return fromView_; }
  const std::shared_ptr<vx::View>& toView() const { return toView_; }
  const std::vector<std::shared_ptr<vx::View>>& animateFromViews() const { return animateFromViews_; }
  const std::vector<std::shared_ptr<vx::View>>& animateToViews() const { return animateToViews_; }
  const std::shared_ptr<VXTransitionViewMatcher>& context() const { return context_; }
  const std::vector<std::shared_ptr<vx::View>>& snapShots() const { return snapShots_; }

 private:
  void startAnimation();
  void animate();

  std::shared_ptr<vx::TransitionContext> transitionContext_;
  std::shared_ptr<vx::ViewController> toController_;
  std::shared_ptr<vx::ViewController> fromController_;
  std::shared_ptr<vx::View> transitionContainer_;
  std::shared_ptr<vx::View> fromView_;
  std::shared_ptr<vx::View> toView_;
  std::vector<std::shared_ptr<vx::View>> animateFromViews_;
  std::vector<std::shared_ptr<vx::View>> animateToViews_;
  std::shared_ptr<VXTransitionViewMatcher> context_;
  std::vector<std::shared_ptr<vx::View>> snapShots_;
  // Not part of the look: where the moved views and the backdrop go back.
  struct Placement {
    std::shared_ptr<vx::View> view;
    std::weak_ptr<vx::View> superview;
    std::size_t index = 0;
  };
  std::vector<Placement> placements_;
  std::shared_ptr<vx::View> backdrop_;
  std::shared_ptr<vx::View> overlay_;
};
