#include "VXNavigationController/VXNaviDelegateProxy.h"

#include "VXNavigationController/VXAppNavigationController.h"
#include "VXNavigationController/VXNaviRefreshing.h"
#include "VXNavigationController/VXNaviRender.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/View.h"

namespace {

const char kDelegateProxyKey = 0;

// The animator the proxy hands the platform for an animated push or pop:
// it runs the proxy's transition steps once the coordinator exists, then
// the owner's animator, or the platform's own slide when there is none.
class VXNaviTransitionAnimator : public vx::ViewControllerAnimatedTransitioning {
 public:
  static constexpr double kSlideDuration = 0.35;

  VXNaviTransitionAnimator(std::shared_ptr<vx::ViewControllerAnimatedTransitioning> inner,
                           std::weak_ptr<VXNaviDelegateProxy> proxy, std::weak_ptr<vx::Object> nav)
      : inner(std::move(inner)), proxy_(std::move(proxy)), nav_(std::move(nav)) {}

  double transitionDuration(const vx::TransitionContext* context) const override {
    return inner ? inner->transitionDuration(context) : kSlideDuration;
  }

  void animateTransition(vx::TransitionContext& context) override {
    auto proxy = proxy_.lock();
    auto nav = std::dynamic_pointer_cast<vx::NavigationController>(nav_.lock());
    if (proxy && nav && context.coordinator()) {
      // The bar's changes animate with the motion.
      vx::View::animate(transitionDuration(&context), [&] { proxy->transitionStarted(*nav, *context.coordinator()); });
    }
    if (inner) {
      inner->animateTransition(context);
      return;
    }
    slide(context);
  }

  void animationEnded(bool completed) override {
    if (inner) inner->animationEnded(completed);
  }

  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> inner;

 private:
  static void slide(vx::TransitionContext& context) {
    auto from = context.viewController(vx::TransitionKey::from);
    auto to = context.viewController(vx::TransitionKey::to);
    auto fromView = context.view(vx::TransitionKey::from);
    auto toView = context.view(vx::TransitionKey::to);
    if (toView) toView->setFrame(context.initialFrame(to.get()));
    auto self = std::static_pointer_cast<vx::TransitionContext>(context.shared_from_this());
    vx::View::animate(
        kSlideDuration,
        [&] {
          if (toView) toView->setFrame(context.finalFrame(to.get()));
          if (fromView) fromView->setFrame(context.finalFrame(from.get()));
        },
        [self](bool) { self->completeTransition(!self->transitionWasCancelled()); });
  }

  std::weak_ptr<VXNaviDelegateProxy> proxy_;
  std::weak_ptr<vx::Object> nav_;
};

VXAppNavigationController* asApp(vx::NavigationController& nav) {
  return dynamic_cast<VXAppNavigationController*>(&nav);
}

void sendApp(VXAppNavigationController* app, VXNaviRefresh refresh) {
  if (app) vx_naviRefresh(*app, refresh);
}

void applyItems(vx::NavigationController& nav) {
  _vx_refreshBackAndLeftItems(nav);
  _vx_refreshCenterItem(nav);
  _vx_refreshRightItem(nav);
}

// Whether a screen shows no bar: a zero alpha or a hidden flag in either
// stored form, else its effective hidden flag.
bool isBarLess(vx::ViewController& screen) {
  if (vx_naviBarAlpha(screen) == 0 || vx_topBarAlpha(screen) == 0 || vx_naviPresentAlpha(screen) == 0) return true;
  if (vx_naviBarHidden(screen) || vx_topBarHidden(screen)) return true;
  return vx_naviPresentHidden(screen);
}

bool isBackgroundLess(vx::ViewController& screen) {
  if (vx_naviBarBackgroundAlpha(screen) == 0 || vx_topBarBackgroundAlpha(screen) == 0) return true;
  return vx_naviPresentBackgroundAlpha(screen) == 0;
}

// The refreshes after a cancelled transition or at the end of one without
// a rendering screen: the screen on top gets its whole bar back.
void refreshForStayingScreen(vx::NavigationController& nav) {
  setVx_refreshEnable(nav, true);
  applyItems(nav);
  vx_refreshTransform(nav);
  vx_refreshBarAlpha(nav);
  vx_refreshBackground(nav);
  vx_refreshSeparator(nav);
}

}  // namespace

std::shared_ptr<VXNaviDelegateProxy> VXNaviDelegateProxy::proxyWithTarget(
    std::weak_ptr<vx::NavigationControllerDelegate> target) {
  auto proxy = std::make_shared<VXNaviDelegateProxy>();
  proxy->target_ = std::move(target);
  return proxy;
}

void VXNaviDelegateProxy::willShowViewController(vx::NavigationController& nav, vx::ViewController& screen,
                                                 bool animated) {
  pending_.reset();
  // The platform asks before the transition has its coordinator: a
  // transition that moves finishes these steps in transitionStarted.
  const bool moving = animated || nav.isInteractivelyPopping();
  auto* hooks = vx_naviRenderScreen(screen);
  if (!vx_enableVXNaviRender(screen)) {
    if (moving) pending_ = Pending{screen.sharedController(), false};
    return;
  }
  if (auto target = target_.lock()) {
    target->willShowViewController(nav, screen, animated);
    if (!vx_enableVXNaviRender(screen)) return;
  }
  setVx_refreshEnable(nav, true);
  if (moving) {
    pending_ = Pending{screen.sharedController(), true};
    return;
  }
  if (hooks && hooks->vx_naviRespondsTo(VXNaviScreenHook::transitionPrepare)) hooks->vx_naviTransitionPrepare(nullptr);
  auto* app = asApp(nav);
  applyItems(nav);
  vx_refreshTransform(nav);
  vx_refreshBarAlpha(nav);
  vx_refreshBackground(nav);
  sendApp(app, VXNaviRefresh::blurAlpha);
  vx_refreshSeparator(nav);
  if (hooks && hooks->vx_naviRespondsTo(VXNaviScreenHook::transitioning)) hooks->vx_naviTransitioning(nullptr);
  if (hooks && hooks->vx_naviRespondsTo(VXNaviScreenHook::transitionFinish)) hooks->vx_navitransitionFinish(nullptr);
}

void VXNaviDelegateProxy::transitionStarted(vx::NavigationController& nav, vx::TransitionCoordinator& coordinator) {
  if (!pending_) return;
  auto pending = *pending_;
  pending_.reset();
  auto screen = pending.screen.lock();
  if (!screen) return;
  auto* hooks = vx_naviRenderScreen(*screen);
  if (hooks && hooks->vx_naviRespondsTo(VXNaviScreenHook::transitionPrepare)) hooks->vx_naviTransitionPrepare(&coordinator);
  std::weak_ptr<vx::Object> weakNav = nav.weak_from_this();
  auto navOf = [weakNav] { return std::dynamic_pointer_cast<vx::NavigationController>(weakNav.lock()); };

  if (!pending.renders) {
    coordinator.animateAlongsideTransition(
        [screen](const vx::TransitionCoordinator& context) {
          auto* h = vx_naviRenderScreen(*screen);
          if (h && h->vx_naviRespondsTo(VXNaviScreenHook::transitioning)) h->vx_naviTransitioning(&context);
        },
        [screen, navOf](const vx::TransitionCoordinator& context) {
          if (context.isCancelled()) {
            vx::RunLoop::main().post([navOf] {
              auto nav = navOf();
              if (nav && vx_naviTopRenders(*nav)) refreshForStayingScreen(*nav);
            });
          }
          auto* h = vx_naviRenderScreen(*screen);
          if (h && h->vx_naviRespondsTo(VXNaviScreenHook::transitionFinish)) h->vx_navitransitionFinish(&context);
        });
    return;
  }

  // The animator question may have closed the gate; a rendering screen
  // coming in opens it.
  setVx_refreshEnable(nav, true);
  auto appRef = std::dynamic_pointer_cast<VXAppNavigationController>(nav.shared_from_this());
  auto* app = appRef.get();
  auto from = coordinator.viewController(vx::TransitionKey::from);
  auto to = coordinator.viewController(vx::TransitionKey::to);
  const bool fromBarLess = from && isBarLess(*from);
  const bool fromBackgroundLess = from && isBackgroundLess(*from);
  const bool toBarLess = to && isBarLess(*to);

  bool skipToCommit = false;
  if (fromBarLess) {
    // The incoming items and separator replace the outgoing ones before
    // the motion starts.
    applyItems(nav);
    vx_refreshSeparator(nav);
    if (app) {
      sendApp(app, VXNaviRefresh::backgroundAlpha);
    } else {
      vx_refreshBackground(nav);
      skipToCommit = true;
    }
  }
  if (!skipToCommit) {
    if (app && (fromBarLess || fromBackgroundLess)) {
      sendApp(app, VXNaviRefresh::backgroundColor);
      // The incoming background shows at once, without a cross-fade.
      vx::View::performWithoutAnimation([&] { sendApp(app, VXNaviRefresh::backgroundImage); });
    } else if (!app && !fromBarLess && fromBackgroundLess) {
      vx_refreshBackground(nav);
    }
  }
  setVx_inPushAnimation(nav, true);

  coordinator.animateAlongsideTransition(
      [appRef, screen, fromBarLess, toBarLess, navOf](const vx::TransitionCoordinator& context) {
        auto nav = navOf();
        if (!nav) return;
        sendApp(appRef.get(), VXNaviRefresh::blurAlpha);
        vx_refreshTransform(*nav);
        vx_refreshBarAlpha(*nav);
        if (!fromBarLess && !toBarLess) {
          applyItems(*nav);
          vx_refreshBackground(*nav);
          vx_refreshSeparator(*nav);
        }
        auto* h = vx_naviRenderScreen(*screen);
        if (h && h->vx_naviRespondsTo(VXNaviScreenHook::transitioning)) h->vx_naviTransitioning(&context);
      },
      [appRef, screen, toBarLess, navOf](const vx::TransitionCoordinator& context) {
        const bool cancelled = context.isCancelled();
        auto* h = vx_naviRenderScreen(*screen);
        if (h && h->vx_naviRespondsTo(VXNaviScreenHook::transitionFinish)) h->vx_navitransitionFinish(&context);
        auto finish = [appRef, toBarLess, navOf, cancelled] {
          auto nav = navOf();
          if (!nav) return;
          auto* app = appRef.get();
          if (cancelled) {
            // The staying screen's whole bar: the motion's changes are not
            // undone by themselves.
            setVx_refreshEnable(*nav, true);
            applyItems(*nav);
            sendApp(app, VXNaviRefresh::backgroundImage);
            vx_refreshBackground(*nav);
            vx_refreshSeparator(*nav);
          } else if (toBarLess) {
            vx_refreshBackground(*nav);
            vx_refreshSeparator(*nav);
          }
          sendApp(app, VXNaviRefresh::blurAlpha);
          vx_refreshTransform(*nav);
          vx_refreshBarAlpha(*nav);
          setVx_inPushAnimation(*nav, false);
          vx_runPushFinishRefresh(*nav);
        };
        // The platform puts a cancelled pop's stack back only after these
        // blocks: the staying screen is on top from the next turn.
        if (cancelled) {
          vx::RunLoop::main().post(finish);
        } else {
          finish();
        }
      });
}

void VXNaviDelegateProxy::didShowViewController(vx::NavigationController& nav, vx::ViewController& screen,
                                                bool animated) {
  pending_.reset();
  auto* app = asApp(nav);
  if (vx_enableVXNaviRender(screen)) {
    vx_refreshPopGesture(nav);
    sendApp(app, VXNaviRefresh::hitThrough);
  }
  if (app && !animated) {
    nav.navigationBar().setNeedsLayout();
    nav.navigationBar().layoutIfNeeded();
  }
  if (auto target = target_.lock()) target->didShowViewController(nav, screen, animated);
}

std::shared_ptr<vx::ViewControllerAnimatedTransitioning> VXNaviDelegateProxy::animationControllerForOperation(
    vx::NavigationController& nav, vx::NavigationOperation operation, vx::ViewController& from, vx::ViewController& to) {
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> inner;
  if (auto target = target_.lock()) inner = target->animationControllerForOperation(nav, operation, from, to);
  if (!pending_) return inner;
  auto self = std::static_pointer_cast<VXNaviDelegateProxy>(shared_from_this());
  return std::make_shared<VXNaviTransitionAnimator>(std::move(inner), self, nav.weak_from_this());
}

std::shared_ptr<vx::ViewControllerInteractiveTransitioning>
VXNaviDelegateProxy::interactionControllerForAnimationController(vx::NavigationController& nav,
                                                                 vx::ViewControllerAnimatedTransitioning& animator) {
  auto target = target_.lock();
  if (!target) return nullptr;
  auto* wrapper = dynamic_cast<VXNaviTransitionAnimator*>(&animator);
  if (!wrapper) return target->interactionControllerForAnimationController(nav, animator);
  // The platform's own swipe drives the built-in slide.
  if (!wrapper->inner) return nullptr;
  return target->interactionControllerForAnimationController(nav, *wrapper->inner);
}

unsigned VXNaviDelegateProxy::supportedInterfaceOrientations(vx::NavigationController& nav) {
  if (auto target = target_.lock()) return target->supportedInterfaceOrientations(nav);
  return vx::NavigationControllerDelegate::supportedInterfaceOrientations(nav);
}

void vx_navi_swiz_setDelegate(vx::NavigationController& nav, std::shared_ptr<vx::NavigationControllerDelegate> delegate) {
  auto proxy = std::dynamic_pointer_cast<VXNaviDelegateProxy>(delegate);
  if (!proxy) {
    std::weak_ptr<vx::NavigationControllerDelegate> target;
    if (delegate) {
      target = delegate;
    } else if (auto self = std::dynamic_pointer_cast<vx::NavigationControllerDelegate>(nav.shared_from_this())) {
      target = self;
    }
    proxy = VXNaviDelegateProxy::proxyWithTarget(std::move(target));
  }
  nav.setAssociated(&kDelegateProxyKey, vx::Value(proxy));
  // The platform setter: the proxy is kept above, the platform holds it weakly.
  nav.vx::NavigationController::setDelegate(proxy);
}

std::shared_ptr<VXNaviDelegateProxy> vx_navi_swiz_delegate(vx::NavigationController& nav) {
  auto stored = nav.associatedObject<VXNaviDelegateProxy>(&kDelegateProxyKey);
  auto installed = std::dynamic_pointer_cast<VXNaviDelegateProxy>(nav.delegate());
  if (stored && stored == installed) return stored;
  if (installed) {
    nav.setAssociated(&kDelegateProxyKey, vx::Value(installed));
    return installed;
  }
  vx_navi_swiz_setDelegate(nav, nav.delegate());
  return nav.associatedObject<VXNaviDelegateProxy>(&kDelegateProxyKey);
}
