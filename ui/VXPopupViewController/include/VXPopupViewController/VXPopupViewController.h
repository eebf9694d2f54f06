#pragma once
// Popup screens: sheets and pickers that slide up over the current screen
// on a dimmed background and go away when the user touches outside their
// content. Feature screens subclass VXPopupViewController, lay their content
// out inside its full-screen view and present it with
// presentPopupViewController. The controller serves its own presentation:
// VXPopupPresentationController puts the dimming view behind it and fades
// it with the transition, and two exchangeable animators bring the popup in
// and take it out (slide by default, or zoom). Main thread.

#include <functional>
#include <memory>

#include "vx/ui/Layer.h"
#include "vx/ui/PresentationController.h"
#include "vx/ui/TransitionCoordinator.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"

// ---- Animators: each reports completion to the context with its
// animation's finished flag.

// Common settings of the four animators.
class VXPopupAnimatorBase : public vx::Object, public vx::ViewControllerAnimatedTransitioning {
  VX_DECLARE_CLASS(VXPopupAnimatorBase, vx::Object)

 public:
  double duration() const { return duration_; }
  void setDuration(double seconds) { duration_ = seconds; }
  double delay() const { return delay_; }
  void setDelay(double seconds) { delay_ = seconds; }
  double transitionDuration(const vx::TransitionContext* context) const override;

 protected:
  explicit VXPopupAnimatorBase(double duration = 0.5) : duration_(duration) {}

 private:
  double duration_;
  double delay_ = 0;
};

class VXPopupSpringAnimatorBase : public VXPopupAnimatorBase {
  VX_DECLARE_CLASS(VXPopupSpringAnimatorBase, VXPopupAnimatorBase)

 public:
  double springWithDamping() const { return damping_; }
  void setSpringWithDamping(double damping) { damping_ = damping; }
  double springVelocity() const { return velocity_; }
  void setSpringVelocity(double velocity) { velocity_ = velocity; }

 protected:
  VXPopupSpringAnimatorBase(double duration, double damping, double velocity)
      : VXPopupAnimatorBase(duration), damping_(damping), velocity_(velocity) {}

 private:
  double damping_;
  double velocity_;
};

// Presenting: the incoming view rises from one screen height below.
class VXPopupSpringAnimator : public VXPopupSpringAnimatorBase {
  VX_DECLARE_CLASS(VXPopupSpringAnimator, VXPopupSpringAnimatorBase)

 public:
  VXPopupSpringAnimator() : VXPopupSpringAnimatorBase(0.5, 1.0, 2.0) {}
  void animateTransition(vx::TransitionContext& context) override;
};

// Presenting: the incoming view grows from its centre.
class VXPopupZoomSpringAnimator : public VXPopupSpringAnimatorBase {
  VX_DECLARE_CLASS(VXPopupZoomSpringAnimator, VXPopupSpringAnimatorBase)

 public:
  VXPopupZoomSpringAnimator() : VXPopupSpringAnimatorBase(0.8, 0.8, 2.0) {}
  void animateTransition(vx::TransitionContext& context) override;
};

// Dismissing: the outgoing view sinks one screen height and fades; its
// transform and alpha are put back at the end so it can be shown again.
class VXPopupFadeAnimator : public VXPopupAnimatorBase {
  VX_DECLARE_CLASS(VXPopupFadeAnimator, VXPopupAnimatorBase)

 public:
  VXPopupFadeAnimator() : VXPopupAnimatorBase(0.5) {}
  void animateTransition(vx::TransitionContext& context) override;
};

// Dismissing: the outgoing view shrinks to its centre and fades; put back
// at the end as above.
class VXPopupZoomFadeAnimator : public VXPopupAnimatorBase {
  VX_DECLARE_CLASS(VXPopupZoomFadeAnimator, VXPopupAnimatorBase)

 public:
  VXPopupZoomFadeAnimator() : VXPopupAnimatorBase(0.2) {}
  void animateTransition(vx::TransitionContext& context) override;
};

// ---- Presentation

// Keeps the presenting screen in place and fades the dimming view in
// behind the popup and out with the dismissal.
class VXPopupPresentationController : public vx::PresentationController {
  VX_DECLARE_CLASS(VXPopupPresentationController, vx::PresentationController)

 public:
  VXPopupPresentationController() = default;
  VXPopupPresentationController(const std::shared_ptr<vx::ViewController>& presented,
                                const std::shared_ptr<vx::ViewController>& presenting)
      : vx::PresentationController(presented, presenting) {}

  const std::shared_ptr<vx::View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<vx::View> view) { backgroundView_ = std::move(view); }

  void presentationTransitionWillBegin() override;
  void dismissalTransitionWillBegin() override;
  bool shouldRemovePresentersView() const override { return false; }

 private:
  std::shared_ptr<vx::View> backgroundView_;
};

class VXPopupViewController : public vx::ViewController, public vx::ViewControllerTransitioningDelegate {
  VX_DECLARE_CLASS(VXPopupViewController, vx::ViewController)

 public:
  using Block = std::function<void()>;

  // Custom presentation, auto-dismissal on touches, slide animators.
  VXPopupViewController();

  // Presents this popup from `presenting`, or from the root controller of
  // the key window when null (nothing happens when there is none).
  // willPresentBlock runs before the request and didPresentBlock right
  // after it, without waiting for the animation.
  void presentPopupViewController(std::shared_ptr<vx::ViewController> presenting, Block completion = nullptr);
  // willDismissBlock runs before the request, didDismissBlock right after.
  void dismissPopupViewControllerAnimated(bool animated, Block completion = nullptr);

  const std::shared_ptr<vx::ViewControllerAnimatedTransitioning>& showAnimation() const { return showAnimation_; }
  void setShowAnimation(std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animator) {
    showAnimation_ = std::move(animator);
  }
  const std::shared_ptr<vx::ViewControllerAnimatedTransitioning>& dismissAnimation() const {
    return dismissAnimation_;
  }
  void setDismissAnimation(std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animator) {
    dismissAnimation_ = std::move(animator);
  }
  // The dimming view, made on first use in the theme's N8 tone over its B1.
  const std::shared_ptr<vx::View>& backgroundView();
  void setBackgroundView(std::shared_ptr<vx::View> view) { backgroundView_ = std::move(view); }

  // Runs once a touch-triggered dismissal has completed.
  void setTouchBlock(Block block) { touchBlock_ = std::move(block); }
  void setWillDismissBlock(Block block) { willDismissBlock_ = std::move(block); }
  void setDidDismissBlock(Block block) { didDismissBlock_ = std::move(block); }
  void setWillPresentBlock(Block block) { willPresentBlock_ = std::move(block); }
  void setDidPresentBlock(Block block) { didPresentBlock_ = std::move(block); }
  const Block& touchBlock() const { return touchBlock_; }
  const Block& willDismissBlock() const { return willDismissBlock_; }
  const Block& didDismissBlock() const { return didDismissBlock_; }
  const Block& willPresentBlock() const { return willPresentBlock_; }
  const Block& didPresentBlock() const { return didPresentBlock_; }
  // A touch on the controller's own view dismisses the popup (default on).
  bool touchAutoDismiss() const { return touchAutoDismiss_; }
  void setTouchAutoDismiss(bool value) { touchAutoDismiss_ = value; }

  void touchesBegan(const vx::TouchList& touches, const vx::Event* event) override;
  bool shouldAutorotate() const override { return false; }
  unsigned supportedInterfaceOrientations() const override { return vx::kOrientationMaskPortrait; }

  // ---- Transitioning delegate (the controller's own presentation stays
  // reachable under the same name)
  using vx::ViewController::presentationController;
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animationControllerForPresented(
      vx::ViewController& presented, vx::ViewController& presenting, vx::ViewController& source) override;
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animationControllerForDismissed(
      vx::ViewController& dismissed) override;
  std::shared_ptr<vx::PresentationController> presentationController(
      const std::shared_ptr<vx::ViewController>& presented, const std::shared_ptr<vx::ViewController>& presenting,
      vx::ViewController* source) override;

 private:
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> showAnimation_;
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> dismissAnimation_;
  std::shared_ptr<vx::View> backgroundView_;
  Block touchBlock_, willDismissBlock_, didDismissBlock_, willPresentBlock_, didPresentBlock_;
  bool touchAutoDismiss_ = true;
};

// A bar for popup content whose visible shape is its shape layer's path,
// filled with a themed colour. Touches on it never reach the popup's
// auto-dismissal. Its own background stays clear.
class VXShapeLayerView : public vx::View {
  VX_DECLARE_CLASS(VXShapeLayerView, vx::View)

 public:
  VXShapeLayerView();
  explicit VXShapeLayerView(const vx::Rect& frame);

  vx::ShapeLayer& shapeLayer() const;
  // Fills the shape with the colour, now and after every theme change (a
  // theme action under "backgroundColor"); the view's own background is
  // left clear.
  void setBackgroundColor(const vx::Color& color);
  // Keeps the touch: nothing beneath or behind reacts.
  void touchesBegan(const vx::TouchList& touches, const vx::Event* event) override;
};
