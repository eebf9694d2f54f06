#pragma once
// What the containers of the controller module share: access to the parts
// of a controller that only containers change, and the built-in animators.

#include <memory>

#include "vx/ui/TransitionCoordinator.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"

namespace vx {

struct ViewController::Internal {
  static void setTransition(ViewController& vc, const std::shared_ptr<TransitionContext>& context) {
    vc.activeTransition_ = context;
  }
  static std::vector<std::shared_ptr<ViewController>>& children(ViewController& vc) { return vc.children_; }
  static void setMovingToParent(ViewController& vc, bool value) { vc.movingToParent_ = value; }
  static void setMovingFromParent(ViewController& vc, bool value) { vc.movingFromParent_ = value; }
  // The share of the safe area that a container's bars take over this
  // controller's view (added to its own additional insets).
  static void setBarInsets(ViewController& vc, const EdgeInsets& insets);
  static EdgeInsets barInsets(const ViewController& vc) { return vc.barInsets_; }

  static void present(ViewController& source, const std::shared_ptr<ViewController>& controller, bool animated,
                      std::function<void()> completion);
  static void dismiss(ViewController& source, bool animated, std::function<void()> completion);
  // Takes down the presented chain above `vc` at once (root swaps).
  static void dismissChainImmediately(ViewController& vc);

  static void installRoot(Window& window, const std::shared_ptr<ViewController>& controller);
  static void uninstallRoot(Window& window, ViewController& controller);
  static void runPendingWindowAppearance(ViewController& controller);
};

// The built-in motions: a slide for navigation, a cover (or a fade) for
// presentations. Both move the views to their final frames in a view
// animation and complete the transition when it ends.
class SlideAnimator : public ViewControllerAnimatedTransitioning {
 public:
  static constexpr double kDuration = 0.35;
  double transitionDuration(const TransitionContext*) const override { return kDuration; }
  void animateTransition(TransitionContext& context) override;
};

class CoverAnimator : public ViewControllerAnimatedTransitioning {
 public:
  static constexpr double kDuration = 0.3;
  CoverAnimator(bool presenting, ModalTransitionStyle style) : presenting_(presenting), style_(style) {}
  double transitionDuration(const TransitionContext*) const override { return kDuration; }
  void animateTransition(TransitionContext& context) override;

 private:
  bool presenting_;
  ModalTransitionStyle style_;
};

}  // namespace vx
