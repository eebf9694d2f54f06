#include "VXNavigationController/VXNaviRefreshing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "VXNavigationController/VXAppNavigationController.h"
#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXNavigationController/VXNaviDelegateProxy.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXUIKit/VXSearchViewController.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/Image.h"
#include "vx/ui/Layer.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TabBar.h"
#include "vx/ui/TabBarController.h"

namespace {

// The swipe-back gesture's delegate on a plain navigation controller: asks
// the delegate installed before, else the navigation controller's test.
class VXNaviGestureProxy : public vx::GestureRecognizerDelegate {
 public:
  std::weak_ptr<vx::GestureRecognizerDelegate> target;
  std::weak_ptr<vx::Object> navi;

  bool gestureRecognizerShouldBegin(vx::GestureRecognizer& recognizer) override {
    if (auto t = target.lock()) return t->gestureRecognizerShouldBegin(recognizer);
    if (auto n = std::dynamic_pointer_cast<vx::NavigationController>(navi.lock())) {
      return vx_naviGestureShouldBegin(*n, &recognizer);
    }
    return true;
  }
  bool shouldRecognizeSimultaneously(vx::GestureRecognizer& recognizer, vx::GestureRecognizer& other) override {
    auto t = target.lock();
    return t && t->shouldRecognizeSimultaneously(recognizer, other);
  }
  bool shouldRequireFailureOf(vx::GestureRecognizer& recognizer, vx::GestureRecognizer& other) override {
    auto t = target.lock();
    return t && t->shouldRequireFailureOf(recognizer, other);
  }
  bool shouldBeRequiredToFailBy(vx::GestureRecognizer& recognizer, vx::GestureRecognizer& other) override {
    auto t = target.lock();
    return t && t->shouldBeRequiredToFailBy(recognizer, other);
  }
};

// What the rendering keeps on one navigation controller.
class NavRenderState : public vx::Object {
 public:
  std::optional<bool> refreshEnable;
  bool inPushAnimation = false;
  // Refreshes asked for during a transition, each once, in asking order.
  std::vector<VXNaviRefresh> deferred;
  std::shared_ptr<VXNaviBarAppearance> appearance;
  vx::ViewController* orientationDecisive = nullptr;
  std::shared_ptr<VXNaviGestureProxy> gestureProxy;
  // One waiting coalesced refresh per item group. Kept per navigation
  // controller: a process-wide flag would drop the refresh of a second
  // controller asking in the same turn, leaving its bar stale.
  std::array<bool, 3> groupPending{};
};

const char kNavRenderStateKey = 0;

NavRenderState* navStateIfAny(const vx::NavigationController& nav) {
  return nav.associatedObject<NavRenderState>(&kNavRenderStateKey).get();
}

NavRenderState& navState(vx::NavigationController& nav) {
  if (auto* existing = navStateIfAny(nav)) return *existing;
  auto made = std::make_shared<NavRenderState>();
  nav.setAssociated(&kNavRenderStateKey, vx::Value(made));
  return *made;
}

bool isAppNavigation(const vx::NavigationController& nav) {
  return dynamic_cast<const VXAppNavigationController*>(&nav) != nullptr;
}

std::size_t groupIndex(VXNaviRefresh group) {
  switch (group) {
    case VXNaviRefresh::centerItem:
      return 1;
    case VXNaviRefresh::rightItem:
      return 2;
    default:
      return 0;
  }
}

bool isItemGroup(VXNaviRefresh refresh) {
  return refresh == VXNaviRefresh::backAndLeftItems || refresh == VXNaviRefresh::centerItem ||
         refresh == VXNaviRefresh::rightItem;
}

void applyGroup(vx::NavigationController& nav, VXNaviRefresh group) {
  switch (group) {
    case VXNaviRefresh::backAndLeftItems:
      _vx_refreshBackAndLeftItems(nav);
      break;
    case VXNaviRefresh::centerItem:
      _vx_refreshCenterItem(nav);
      break;
    case VXNaviRefresh::rightItem:
      _vx_refreshRightItem(nav);
      break;
    default:
      break;
  }
}

// An image of one colour with an alpha applied (alpha 1 keeps the colour).
vx::ImageRef imageOfColor(const vx::Color& color, double alpha) {
  return vx::Image::withColor(alpha == 1 ? color : color.withAlphaComponent(color.components().alpha * alpha));
}

bool sameAsClear(const std::optional<vx::Color>& color) { return !color || *color == vx::Color::clear(); }

// ---- Plain navigation controllers over the platform bar

void plainRefreshTransform(vx::NavigationController& nav, vx::ViewController& top) {
  nav.navigationBar().setTransform(vx_naviPresentTransform(top));
}

void plainRefreshSeparator(vx::NavigationController& nav, vx::ViewController& top) {
  auto color = vx_naviPresentSeparatorColor(top);
  if (sameAsClear(color)) {
    nav.navigationBar().setShadowImage(vx::Image::withColor(vx::Color::clear()));
  } else {
    nav.navigationBar().setShadowImage(imageOfColor(*color, vx_naviPresentSeparatorAlpha(top)));
  }
}

vx::ImageRef imageOfLayer(const std::shared_ptr<vx::Layer>& layer) {
  if (!layer) return nullptr;
  if (layer->contents()) return layer->contents();
  return vx::Image::withColor(layer->backgroundColor(), layer->bounds().size.width > 0 ? layer->bounds().size : vx::Size{1, 1});
}

void plainRefreshBackground(vx::NavigationController& nav, vx::ViewController& top) {
  vx::ImageRef image = vx_naviPresentBackgroundImage(top);
  if (!image) image = imageOfLayer(vx_naviPresentBackgroundLayer(top));
  const double alpha = vx_naviPresentBackgroundAlpha(top);
  if (!image) {
    auto color = vx_naviPresentBackgroundColor(top).value_or(vx::Color::clear());
    image = imageOfColor(color, alpha);
  } else if (alpha != 1) {
    image = vx::Image::withColor(vx::Color::clear(), image->size(), image->scale())
                ->overlaid(*image, {{0, 0}, image->size()}, alpha);
  }
  nav.navigationBar().setBackgroundImage(std::move(image));
}

void plainRefreshBarAlpha(vx::NavigationController& nav, vx::ViewController& top) {
  const bool hidden = vx_naviPresentHidden(top);
  if (hidden && !vx_naviPresentUseAlphaInsteadHidden(top)) {
    nav.setNavigationBarHidden(true, false);
    return;
  }
  const double alpha = hidden ? 0 : vx_naviPresentAlpha(top);
  auto& bar = nav.navigationBar();
  if (alpha > 0 && (nav.isNavigationBarHidden() || bar.isHidden())) {
    nav.setNavigationBarHidden(false, false);
    bar.setHidden(false);
    vx_refreshSeparator(nav);
    vx_refreshBackground(nav);
  }
  bar.setAlpha(std::clamp(alpha, 0.001, 1.0));
}

void installGestureProxy(vx::NavigationController& nav) {
  auto gesture = nav.interactivePopGestureRecognizer();
  if (!gesture) return;
  auto& state = navState(nav);
  if (!state.gestureProxy) {
    state.gestureProxy = std::make_shared<VXNaviGestureProxy>();
    state.gestureProxy->navi = nav.weak_from_this();
  }
  auto current = gesture->delegate();
  if (current == state.gestureProxy) return;
  if (current) state.gestureProxy->target = current;
  gesture->setDelegate(state.gestureProxy);
}

void plainRefreshPopGesture(vx::NavigationController& nav, vx::ViewController& top) {
  const auto type = nav.viewControllers().size() >= 2 ? vx_naviPresentPopGestureType(top) : 0;
  if (auto gesture = nav.interactivePopGestureRecognizer()) gesture->setEnabled(type != 0);
  nav.setInteractivePopEnabled(type != 0);
  installGestureProxy(nav);
}

void runBarLevel(vx::NavigationController& nav, VXNaviRefresh refresh) {
  if (!vx_refreshEnable(nav)) return;
  auto top = nav.topViewController();
  if (!top) return;
  if (auto* own = dynamic_cast<VXNaviBarRefreshing*>(&nav)) {
    switch (refresh) {
      case VXNaviRefresh::barAlpha:
      case VXNaviRefresh::hidden:
        own->vx_refreshBarAlpha();
        return;
      case VXNaviRefresh::transform:
        own->vx_refreshTransform();
        return;
      case VXNaviRefresh::background:
        own->vx_refreshBackground();
        return;
      case VXNaviRefresh::separator:
        own->vx_refreshSeparator();
        return;
      case VXNaviRefresh::popGesture:
        own->vx_refreshPopGesture();
        return;
      case VXNaviRefresh::backgroundAlpha:
        own->vx_refreshBackgroundAlpha();
        return;
      case VXNaviRefresh::backgroundColor:
        own->vx_refreshBackgroundColor();
        return;
      case VXNaviRefresh::backgroundImage:
        own->vx_refreshBackgroundImage();
        return;
      case VXNaviRefresh::blurAlpha:
        own->vx_refreshBlurAlpha();
        return;
      case VXNaviRefresh::hitThrough:
        own->vx_refreshHitThrough();
        return;
      default:
        return;
    }
  }
  switch (refresh) {
    case VXNaviRefresh::barAlpha:
    case VXNaviRefresh::hidden:
      plainRefreshBarAlpha(nav, *top);
      break;
    case VXNaviRefresh::transform:
      plainRefreshTransform(nav, *top);
      break;
    case VXNaviRefresh::background:
      plainRefreshBackground(nav, *top);
      break;
    case VXNaviRefresh::separator:
      plainRefreshSeparator(nav, *top);
      break;
    case VXNaviRefresh::popGesture:
      plainRefreshPopGesture(nav, *top);
      break;
    default:
      // The blur, hit-through and split background refreshes belong to the
      // application's own bar.
      break;
  }
}

}  // namespace

const char* vx_naviRefreshName(VXNaviRefresh refresh) {
  switch (refresh) {
    case VXNaviRefresh::backAndLeftItems:
      return "vx_refreshBackAndLeftItems";
    case VXNaviRefresh::centerItem:
      return "vx_refreshCenterItem";
    case VXNaviRefresh::rightItem:
      return "vx_refreshRightItem";
    case VXNaviRefresh::barAlpha:
      return "vx_refreshBarAlpha";
    case VXNaviRefresh::hidden:
      return "vx_refreshHidden";
    case VXNaviRefresh::transform:
      return "vx_refreshTransform";
    case VXNaviRefresh::background:
      return "vx_refreshBackground";
    case VXNaviRefresh::separator:
      return "vx_refreshSeparator";
    case VXNaviRefresh::popGesture:
      return "vx_refreshPopGesture";
    case VXNaviRefresh::backgroundAlpha:
      return "vx_refreshBackgroundAlpha";
    case VXNaviRefresh::backgroundColor:
      return "vx_refreshBackgroundColor";
    case VXNaviRefresh::backgroundImage:
      return "vx_refreshBackgroundImage";
    case VXNaviRefresh::blurAlpha:
      return "vx_refreshBlurAlpha";
    case VXNaviRefresh::hitThrough:
      return "vx_refreshHitThrough";
  }
  return "";
}

// ---- Default bar-level refreshes of a VXNaviBarRefreshing

vx::NavigationController* VXNaviBarRefreshing::naviRefreshController() {
  return dynamic_cast<vx::NavigationController*>(this);
}

#define VX_NAVI_PLAIN_DEFAULT(Name, plain)                         \
  void VXNaviBarRefreshing::Name() {                               \
    auto* nav = naviRefreshController();                           \
    if (!nav || !vx_refreshEnable(*nav)) return;                   \
    if (auto top = nav->topViewController()) plain(*nav, *top);    \
  }
VX_NAVI_PLAIN_DEFAULT(vx_refreshBarAlpha, plainRefreshBarAlpha)
VX_NAVI_PLAIN_DEFAULT(vx_refreshTransform, plainRefreshTransform)
VX_NAVI_PLAIN_DEFAULT(vx_refreshBackground, plainRefreshBackground)
VX_NAVI_PLAIN_DEFAULT(vx_refreshSeparator, plainRefreshSeparator)
VX_NAVI_PLAIN_DEFAULT(vx_refreshPopGesture, plainRefreshPopGesture)
#undef VX_NAVI_PLAIN_DEFAULT

bool VXNaviBarRefreshing::vx_naviBarShouldSetAlpha(double alpha) {
  auto* nav = naviRefreshController();
  return !nav || ::vx_naviBarShouldSetAlpha(*nav, alpha);
}

// ---- Gate and state

bool vx_refreshEnable(vx::NavigationController& nav) {
  if (!isAppNavigation(nav)) {
    if (nav.viewControllers().size() == 1) return true;
    if (!vx_naviTopRenders(nav)) return false;
  }
  auto* state = navStateIfAny(nav);
  return !state || state->refreshEnable.value_or(true);
}

void setVx_refreshEnable(vx::NavigationController& nav, bool enable) { navState(nav).refreshEnable = enable; }

bool vx_inPushAnimation(const vx::NavigationController& nav) {
  auto* state = navStateIfAny(nav);
  return state && state->inPushAnimation;
}

void setVx_inPushAnimation(vx::NavigationController& nav, bool value) { navState(nav).inPushAnimation = value; }

std::vector<std::string> vx_pushFinishRefresh(const vx::NavigationController& nav) {
  std::vector<std::string> names;
  if (auto* state = navStateIfAny(nav)) {
    for (auto refresh : state->deferred) names.emplace_back(vx_naviRefreshName(refresh));
  }
  return names;
}

void vx_runPushFinishRefresh(vx::NavigationController& nav) {
  auto* state = navStateIfAny(nav);
  if (!state || state->deferred.empty()) return;
  auto deferred = std::move(state->deferred);
  state->deferred.clear();
  for (auto refresh : deferred) vx_naviRefresh(nav, refresh);
}

bool vx_naviTopRenders(vx::NavigationController& nav) {
  auto top = nav.topViewController();
  return top && vx_enableVXNaviRender(*top);
}

const VXNaviBarAppearance& vx_naviApperance(const vx::NavigationController& nav) {
  if (auto* state = navStateIfAny(nav); state && state->appearance &&
                                        state->appearance.get() != &VXNaviBarAppearance::shareAppearance()) {
    return *state->appearance;
  }
  return VXNaviBarAppearance::shareAppearance();
}

void setVx_naviApperance(vx::NavigationController& nav, std::shared_ptr<VXNaviBarAppearance> appearance) {
  navState(nav).appearance = std::move(appearance);
}

// ---- Refreshes

void vx_naviRefresh(vx::NavigationController& nav, VXNaviRefresh refresh) {
  vx_naviInstallHooks();
  if (!isItemGroup(refresh)) {
    runBarLevel(nav, refresh);
    return;
  }
  if (!vx_refreshEnable(nav)) return;
  if (vx_inPushAnimation(nav)) {
    auto& deferred = navState(nav).deferred;
    if (std::find(deferred.begin(), deferred.end(), refresh) == deferred.end()) deferred.push_back(refresh);
    return;
  }
  auto& pending = navState(nav).groupPending[groupIndex(refresh)];
  if (pending) return;
  pending = true;
  std::weak_ptr<vx::Object> weak = nav.weak_from_this();
  vx::RunLoop::main().post([weak, refresh] {
    auto strong = std::dynamic_pointer_cast<vx::NavigationController>(weak.lock());
    if (!strong) return;
    navState(*strong).groupPending[groupIndex(refresh)] = false;
    applyGroup(*strong, refresh);
  });
}

void vx_naviApplyItems(vx::NavigationController& nav, VXNaviRefresh group) {
  if (isItemGroup(group)) applyGroup(nav, group);
}

void vx_naviRefreshAll(vx::NavigationController& nav) {
  _vx_refreshBackAndLeftItems(nav);
  _vx_refreshCenterItem(nav);
  _vx_refreshRightItem(nav);
  vx_refreshTransform(nav);
  vx_refreshBarAlpha(nav);
  vx_refreshBackground(nav);
  vx_refreshSeparator(nav);
  vx_refreshPopGesture(nav);
}

void vx_naviRefreshResetForTesting() {}

// ---- Alpha veto

bool vx_naviBarShouldSetAlpha(vx::NavigationController& nav, double alpha) {
  auto top = nav.topViewController();
  if (!top || !vx_enableVXNaviRender(*top)) return true;
  if (!vx_topBarUseAlphaInsteadHidden(*top)) return true;
  const double expected = vx_naviPresentHidden(*top) ? 0 : vx_naviPresentAlpha(*top);
  return std::fabs(alpha - expected) < 0.01;
}

bool vx_naviSetBarAlpha(vx::NavigationController& nav, double alpha) {
  bool allowed = true;
  if (auto* own = dynamic_cast<VXNaviBarRefreshing*>(&nav)) {
    allowed = own->vx_naviBarShouldSetAlpha(alpha);
  } else {
    allowed = vx_naviBarShouldSetAlpha(nav, alpha);
  }
  if (allowed) nav.navigationBar().setAlpha(alpha);
  return allowed;
}

// ---- Push and pop

vx::ViewController* vx_orientationDecisiveVC(const vx::NavigationController& nav) {
  auto* state = navStateIfAny(nav);
  return state ? state->orientationDecisive : nullptr;
}

namespace {
// A push or pop made while the stack is off screen runs no transition and
// brings no will-show: without this the gate closed for it would stay
// closed and every later refresh of the bar would be dropped.
void reopenAfterSilentChange(vx::NavigationController& nav) {
  if (nav.isTransitioning() || vx_refreshEnable(nav) || !vx_naviTopRenders(nav)) return;
  setVx_refreshEnable(nav, true);
  vx_naviRefreshAll(nav);
}

void keepTabBarAtBottom(vx::NavigationController& nav) {
  auto* tabs = nav.tabBarController();
  if (!tabs) return;
  auto& bar = tabs->tabBar();
  auto frame = bar.frame();
  frame.origin.y = vx::Screen::main()->bounds().size.height - frame.size.height;
  bar.setFrame(frame);
}
}  // namespace

bool vx_navi_swiz_pushViewController(vx::NavigationController& nav, const std::shared_ptr<vx::ViewController>& pushed,
                                     bool animated, const VXNaviPlatformPush& platformPush) {
  if (!pushed) return platformPush();
  // Held across the push, which may drop the caller's last reference.
  auto self = std::static_pointer_cast<vx::NavigationController>(nav.shared_from_this());
  if (auto top = nav.topViewController()) {
    if (auto* screen = vx_naviRenderScreen(*top)) {
      if (screen->vx_naviRespondsTo(VXNaviScreenHook::willPushViewController)) {
        screen->vx_naviWillPushViewController(*pushed);
      }
    }
  }
  auto& state = navState(nav);
  state.orientationDecisive = pushed.get();
  bool pushedOk = false;
  if (vx_enableVXNaviRender(*pushed)) {
    // The bar moves with the transition only through the delegate proxy.
    if (!nav.delegate() && dynamic_cast<vx::NavigationControllerDelegate*>(&nav)) vx_navi_swiz_setDelegate(nav, nullptr);
    const auto before = state.refreshEnable;
    setVx_refreshEnable(nav, false);
    if (auto top = nav.topViewController()) top->navigationItem().setHidesBackButton(true);
    if (!nav.viewControllers().empty()) pushed->setHidesBottomBarWhenPushed(true);
    pushedOk = platformPush();
    navState(nav).orientationDecisive = nullptr;
    if (!pushedOk) {
      // Refused: the bar stays as it was, gate included.
      navState(nav).refreshEnable = before;
      return false;
    }
    keepTabBarAtBottom(nav);
    if (!animated && nav.presentedViewController()) {
      setVx_refreshEnable(nav, true);
      vx_naviRefreshAll(nav);
    }
    reopenAfterSilentChange(nav);
  } else {
    pushedOk = platformPush();
    navState(nav).orientationDecisive = nullptr;
  }
  return pushedOk;
}

void vx_navi_swiz_pop(vx::NavigationController& nav, vx::ViewController* decisive,
                      const std::function<void()>& platformPop) {
  if (nav.viewControllers().size() < 2) return;
  auto self = std::static_pointer_cast<vx::NavigationController>(nav.shared_from_this());
  auto& state = navState(nav);
  state.orientationDecisive = decisive;
  // A pop the platform refuses (one is already under way) leaves the gate
  // as it was, so the bar is not left frozen.
  const auto before = state.refreshEnable;
  const auto depth = nav.viewControllers().size();
  setVx_refreshEnable(nav, false);
  platformPop();
  auto& after = navState(nav);
  after.orientationDecisive = nullptr;
  if (nav.viewControllers().size() == depth) {
    after.refreshEnable = before;
    return;
  }
  reopenAfterSilentChange(nav);
}

bool vx_naviScreenAllowsPop(vx::ViewController& screen) {
  // Search screens sit in the kit below this library and answer for themselves.
  if (auto* search = dynamic_cast<VXSearchViewController*>(&screen)) return search->vx_naviPopGestureShouldBegin();
  auto* hooks = vx_naviRenderScreen(screen);
  if (!hooks || !hooks->vx_naviRespondsTo(VXNaviScreenHook::popGestureShouldBegin)) return true;
  return hooks->vx_naviPopGestureShouldBegin();
}

bool vx_naviGestureShouldBegin(vx::NavigationController& nav, const vx::GestureRecognizer* recognizer) {
  auto top = nav.topViewController();
  if (!top) return true;
  const auto type = vx_naviPresentPopGestureType(*top);
  const bool popGesture =
      (type == 1 || type == 2) && recognizer && recognizer == nav.interactivePopGestureRecognizer().get();
  return !popGesture || vx_naviScreenAllowsPop(*top);
}
