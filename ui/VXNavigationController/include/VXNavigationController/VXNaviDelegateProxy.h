#pragma once
// The delegate every rendering navigation controller actually has. It
// stands for the delegate the owner set (or for the navigation controller
// itself), passes every question on to it, and uses the will-show and
// did-show moments to bring the incoming screen's bar in: at once without
// motion, alongside the motion of an animated push or pop, and back to the
// staying screen's bar when an interactive pop is cancelled.
#include <memory>
#include <optional>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/NavigationController.h"

class VXNaviDelegateProxy : public vx::Object, public vx::NavigationControllerDelegate {
  VX_DECLARE_CLASS(VXNaviDelegateProxy, vx::Object)

 public:
  VXNaviDelegateProxy() = default;
  static std::shared_ptr<VXNaviDelegateProxy> proxyWithTarget(std::weak_ptr<vx::NavigationControllerDelegate> target);

  // The delegate stood for, null once it has gone (the proxy then passes
  // nothing on, but goes on refreshing the bar).
  std::shared_ptr<vx::NavigationControllerDelegate> target() const { return target_.lock(); }

  void willShowViewController(vx::NavigationController& nav, vx::ViewController& controller, bool animated) override;
  void didShowViewController(vx::NavigationController& nav, vx::ViewController& controller, bool animated) override;
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animationControllerForOperation(
      vx::NavigationController& nav, vx::NavigationOperation operation, vx::ViewController& from,
      vx::ViewController& to) override;
  std::shared_ptr<vx::ViewControllerInteractiveTransitioning> interactionControllerForAnimationController(
      vx::NavigationController& nav, vx::ViewControllerAnimatedTransitioning& animator) override;
  unsigned supportedInterfaceOrientations(vx::NavigationController& nav) override;

  // The steps that need the transition under way; run by the animator the
  // proxy hands the platform once the transition has its coordinator.
  void transitionStarted(vx::NavigationController& nav, vx::TransitionCoordinator& coordinator);

 private:
  struct Pending {
    std::weak_ptr<vx::ViewController> screen;
    bool renders = false;
  };

  std::weak_ptr<vx::NavigationControllerDelegate> target_;
  std::optional<Pending> pending_;
};

// Installs the delegate proxy for `delegate` (for the navigation controller
// itself when null, which must then be a NavigationControllerDelegate) and
// keeps it on the navigation controller; a proxy is installed as it is.
void vx_navi_swiz_setDelegate(vx::NavigationController& nav, std::shared_ptr<vx::NavigationControllerDelegate> delegate);
// The installed proxy (installing one for the platform delegate when
// needed).
std::shared_ptr<VXNaviDelegateProxy> vx_navi_swiz_delegate(vx::NavigationController& nav);
