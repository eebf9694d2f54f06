#pragma once
// Two uses of one class:
// - as a navigation controller's delegate, the card push and pop that move
//   the card's name label and fade the detail screen in (any pair of card
//   screens, roles not examined), with an optional interaction controller
//   for pops;
// - as a keyed property animation: a new instance per snapshot moves it
//   from one recorded look to another (position, size, background colour,
//   corner radius).
// Main thread only.
#include <memory>

#include "VXAnimationKit/VXTransitionViewState.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TransitionCoordinator.h"

namespace vx {
class ImageView;
class Layer;
class LayerAnimation;
class View;
}  // namespace vx

// Key of a keyed property animation on the snapshot's layer: the prefix
// followed by the key path.
inline constexpr const char kVXTransitionAnimationKeyPrefix[] = "vx_transition_";

class VXKeyedTransition : public vx::Object,
                          public vx::ViewControllerAnimatedTransitioning,
                          public vx::NavigationControllerDelegate {
  VX_DECLARE_CLASS(VXKeyedTransition, vx::Object)

 public:
  // The one instance navigation controllers install.
  static std::shared_ptr<VXKeyedTransition> shared();

  bool shouldAnimation() const { return shouldAnimation_; }
  void setShouldAnimation(bool value) { shouldAnimation_ = value; }
  bool isPush() const { return isPush_; }
  void setIsPush(bool value) { isPush_ = value; }
  const std::shared_ptr<vx::View>& snapShot() const { return snapShot_; }
  void setSnapShot(std::shared_ptr<vx::View> view) { snapShot_ = std::move(view); }
  const VXTransitionViewStateRef& beginState() const { return beginState_; }
  void setBeginState(VXTransitionViewStateRef state) { beginState_ = std::move(state); }
  const VXTransitionViewStateRef& finalState() const { return finalState_; }
  void setFinalState(VXTransitionViewStateRef state) { finalState_ = std::move(state); }
  unsigned type() const { return type_; }
  void setType(unsigned type) { type_ = type; }
  const std::shared_ptr<vx::PercentDrivenInteractiveTransition>& percentDrivenTransition() const {
    return percentDrivenTransition_;
  }
  void setPercentDrivenTransition(std::shared_ptr<vx::PercentDrivenInteractiveTransition> transition) {
    percentDrivenTransition_ = std::move(transition);
  }
  // Key path -> [begin value, final value] of the last keyed animation.
  const vx::Dictionary& stateDict() const { return stateDict_; }

  // vx::NavigationControllerDelegate
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animationControllerForOperation(
      vx::NavigationController& nav, vx::NavigationOperation operation, vx::ViewController& from,
      vx::ViewController& to) override;
  std::shared_ptr<vx::ViewControllerInteractiveTransitioning> interactionControllerForAnimationController(
      vx::NavigationController& nav, vx::ViewControllerAnimatedTransitioning& animator) override;

  // vx::ViewControllerAnimatedTransitioning
  double transitionDuration(const vx::TransitionContext* context) const override;
  void animateTransition(vx::TransitionContext& context) override;

  static std::shared_ptr<vx::ImageView> screenShotView(const std::shared_ptr<vx::View>& view);

  // ---- Keyed property animation
  // "position" ([x, y]), "bounds.size" ([width, height]),
  // "backgroundColor" ([r, g, b, a]) and "cornerRadius" (number). A look
  // without a background colour has no "backgroundColor" entry.
  static vx::Dictionary getAnimationKeyValue(const VXTransitionViewState& state);
  // Puts the snapshot at its begin look and animates every key to the
  // final look. Needs a snapshot and both states; does nothing without.
  void startAnimations();
  // Adds the key's animation to the snapshot's layer; answers the time
  // from `beginTime` to its end. `duration` is not used: each key has its
  // own timing.
  double animateWithKey(const std::string& keyPath, double beginTime, double duration, const vx::Value& fromValue,
                        const vx::Value& toValue);
  void addAnimation(const std::shared_ptr<vx::LayerAnimation>& animation, const std::string& key, vx::Layer& layer);

 private:
  bool shouldAnimation_ = false;
  bool isPush_ = false;
  std::shared_ptr<vx::View> snapShot_;
  VXTransitionViewStateRef beginState_;
  VXTransitionViewStateRef finalState_;
  unsigned type_ = 0;
  std::shared_ptr<vx::PercentDrivenInteractiveTransition> percentDrivenTransition_;
  vx::Dictionary stateDict_;
};
