#pragma once
// Per-screen navigation bar rendering, the screen side.
//
// Every screen declares how the bar looks while it is on top: its items,
// their tints, whether the bar is hidden, its alpha, background, separator,
// transform, swipe-back gesture and hit-through. Each property exists in
// two forms stored separately on the screen:
//   vx_topBar<P>    the screen's own value, for this screen only;
//   vx_naviBar<P>   a value for this screen and every screen pushed above it
//                   that stores none of its own (inherited up the stack).
// vx_naviPresent<P> answers the effective value: the screen's inherited
// value, else its own, else the nearest inherited value further down the
// stack, else the navigation controller's appearance.
//
// A setter opts the screen in (unless it or its class opted out) and asks
// the screen's navigation controller for the matching refresh. Navigation
// controllers read screens through the effective getters only.
//
// Screens answer the optional bar hooks by deriving from VXNaviRenderScreen
// (the base controllers do); every other screen gets the shared rules of
// the free functions below. Values live in the screen's associated values,
// so any controller can be given them without a subclass.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"

namespace vx {
class Layer;
class NavigationController;
class TransitionContext;
class TransitionCoordinator;
class ViewController;
}  // namespace vx
class VXNaviBarItem;

using VXNaviBarItemRef = std::shared_ptr<VXNaviBarItem>;
using VXNaviBarItemList = std::vector<VXNaviBarItemRef>;

// ---- Opt-in

// Whether the screen takes part in the per-screen bar rendering. Screens
// that derive from VXNaviRenderScreen answer through it; others by
// vx_defaultEnableVXNaviRender.
bool vx_enableVXNaviRender(vx::ViewController& controller);
// Stores the opt-in; asks for no refresh.
void setVx_enableVXNaviRender(vx::ViewController& controller, bool enable);
// The flag stored with setVx_enableVXNaviRender, if any.
std::optional<bool> vx_storedEnableVXNaviRender(const vx::ViewController& controller);
// The shared rule: the stored flag; else NO (and stored) for classes whose
// name begins with a platform prefix ("UI", "NS", "_" ...); else the main
// bundle's information key "VX_EnableVXNaviRender" (NO when absent).
bool vx_defaultEnableVXNaviRender(vx::ViewController& controller);
// Stores YES when the screen does not render and has no stored flag.
void vx_enableVXNaviRenderIfNeed(vx::ViewController& controller);
// The platform class-name prefixes that never render.
std::vector<std::string> vxNaviDisabledPrefixes();

// ---- Stored values, two forms each, and the effective value.
//
// Getters of the stored forms answer the property's own default when
// nothing is stored (vx_topBarHidden: NO, vx_topBarAlpha: 1 ...); alphas are
// kept in single precision. The effective getter resolves along the stack.
#define VX_NAVI_BAR_PROPERTY(Name, Type)                          \
  Type vx_topBar##Name(const vx::ViewController& controller);     \
  void setVx_topBar##Name(vx::ViewController& controller, Type value); \
  Type vx_naviBar##Name(const vx::ViewController& controller);    \
  void setVx_naviBar##Name(vx::ViewController& controller, Type value); \
  Type vx_naviPresent##Name(vx::ViewController& controller);

VX_NAVI_BAR_PROPERTY(EnableBackItem, bool)
VX_NAVI_BAR_PROPERTY(ItemsNormalTintColor, std::optional<vx::Color>)
VX_NAVI_BAR_PROPERTY(ItemsSelectTintColor, std::optional<vx::Color>)
VX_NAVI_BAR_PROPERTY(ItemsDisableTintColor, std::optional<vx::Color>)
VX_NAVI_BAR_PROPERTY(Hidden, bool)
VX_NAVI_BAR_PROPERTY(Alpha, double)
VX_NAVI_BAR_PROPERTY(UseAlphaInsteadHidden, bool)
VX_NAVI_BAR_PROPERTY(BlurAlpha, double)
VX_NAVI_BAR_PROPERTY(BackgroundAlpha, double)
VX_NAVI_BAR_PROPERTY(Transform, vx::AffineTransform)
VX_NAVI_BAR_PROPERTY(BackgroundColor, std::optional<vx::Color>)
VX_NAVI_BAR_PROPERTY(BackgroundImage, vx::ImageRef)
VX_NAVI_BAR_PROPERTY(BackgroundLayer, std::shared_ptr<vx::Layer>)
VX_NAVI_BAR_PROPERTY(SeparatorColor, std::optional<vx::Color>)
VX_NAVI_BAR_PROPERTY(SeparatorAlpha, double)
VX_NAVI_BAR_PROPERTY(PopGestureType, std::uint64_t)
VX_NAVI_BAR_PROPERTY(HitThrough, bool)
#undef VX_NAVI_BAR_PROPERTY

// The own form's old spelling.
void setVx_topBarSeperatorAlpha(vx::ViewController& controller, double alpha);
double vx_topBarSeperatorAlpha(const vx::ViewController& controller);

// Items. A null back item is ignored (the previous one stays: remove a
// back item with the eraser item or EnableBackItem NO); a list holding a
// null element is ignored whole; an empty list removes the items.
//
// While the screen is on top of its navigation controller the item
// getters answer the items behind a refresh proxy: a change made to the
// item while the answer is held renders the item's group again once the
// last copy of the answer is released.
VXNaviBarItemRef vx_topBarBackItem(vx::ViewController& controller);
void setVx_topBarBackItem(vx::ViewController& controller, VXNaviBarItemRef item);
VXNaviBarItemRef vx_naviBarBackItem(vx::ViewController& controller);
void setVx_naviBarBackItem(vx::ViewController& controller, VXNaviBarItemRef item);
VXNaviBarItemRef vx_naviPresentBackItem(vx::ViewController& controller);

#define VX_NAVI_BAR_ITEMS(Group)                                                   \
  VXNaviBarItemList vx_topBar##Group##Items(vx::ViewController& controller);        \
  void setVx_topBar##Group##Items(vx::ViewController& controller, VXNaviBarItemList items); \
  VXNaviBarItemRef vx_topBar##Group##Item(vx::ViewController& controller);          \
  void setVx_topBar##Group##Item(vx::ViewController& controller, VXNaviBarItemRef item);   \
  VXNaviBarItemList vx_naviBar##Group##Items(vx::ViewController& controller);       \
  void setVx_naviBar##Group##Items(vx::ViewController& controller, VXNaviBarItemList items); \
  VXNaviBarItemRef vx_naviBar##Group##Item(vx::ViewController& controller);         \
  void setVx_naviBar##Group##Item(vx::ViewController& controller, VXNaviBarItemRef item);  \
  VXNaviBarItemList vx_naviPresent##Group##Items(vx::ViewController& controller);   \
  VXNaviBarItemRef vx_naviPresent##Group##Item(vx::ViewController& controller);

VX_NAVI_BAR_ITEMS(Left)
VX_NAVI_BAR_ITEMS(Center)
VX_NAVI_BAR_ITEMS(Right)
#undef VX_NAVI_BAR_ITEMS

// The screen's default items, made on first use and kept.
VXNaviBarItemRef vx_topBarDefaultBackItem(vx::ViewController& controller);
VXNaviBarItemRef vx_topBarDefaultCancelItem(vx::ViewController& controller);

// Status bar values: declared for every screen, kept by none.
inline std::int64_t vx_topBarStatusBarStyle(const vx::ViewController&) { return 0; }
inline bool vx_topBarStatusBarHidden(const vx::ViewController&) { return false; }
inline std::int64_t vx_topBarStatusBarAnimation(const vx::ViewController&) { return 0; }
inline void vx_refreshStatusBar(vx::ViewController&) {}

// ---- Process-wide hooks

// Installed once per process, by the item refreshes and the application's
// navigation controller:
// - every title change (ViewController::setTitle with a new title) asks the
//   screen's navigation controller to render the center item again, so a
//   screen whose center item is its title shows the new one (a title
//   observer installed before is still called);
// - search screens (VXSearchViewController, in the kit below this library)
//   get their access to the per-screen bar values.
void vx_naviInstallHooks();

// ---- Hooks a screen may answer

enum class VXNaviScreenHook {
  leftItemAction,
  centerItemAction,
  rightItemAction,
  popGestureShouldBegin,
  willPushViewController,
  transitionPrepare,
  transitioning,
  transitionFinish,
};

// Mixed into screens that answer the rendering questions themselves.
class VXNaviRenderScreen {
 public:
  virtual ~VXNaviRenderScreen() = default;
  // Default: the shared rule.
  virtual bool vx_enableVXNaviRender();
  // Default: vx_defaultNaviBackItemAction. Screens override it to ask
  // before leaving, to save first, and the like.
  virtual void vx_naviBackItemAction(const std::shared_ptr<VXNaviBarItem>& item);

  // Which of the optional hooks below the screen implements (none by
  // default); a screen implementing the center action also gets a title
  // item that takes touches.
  virtual bool vx_naviRespondsTo(VXNaviScreenHook hook) const {
    (void)hook;
    return false;
  }
  virtual void vx_naviLeftItemAction(const std::shared_ptr<VXNaviBarItem>& item) { (void)item; }
  virtual void vx_naviCenterItemAction(const std::shared_ptr<VXNaviBarItem>& item) { (void)item; }
  virtual void vx_naviRightItemAction(const std::shared_ptr<VXNaviBarItem>& item) { (void)item; }
  // NO stops a swipe-back that is about to begin.
  virtual bool vx_naviPopGestureShouldBegin() { return true; }
  // Another screen is pushed above this one.
  virtual void vx_naviWillPushViewController(vx::ViewController& pushed) { (void)pushed; }
  // Around the transition that brings the screen on top (null context for
  // a transition without motion).
  virtual void vx_naviTransitionPrepare(vx::TransitionCoordinator* coordinator) { (void)coordinator; }
  virtual void vx_naviTransitioning(const vx::TransitionCoordinator* context) { (void)context; }
  virtual void vx_navitransitionFinish(const vx::TransitionCoordinator* context) { (void)context; }

 protected:
  // The controller this screen is (null when mixed into something else).
  vx::ViewController* naviRenderController();
};

// The screen's answer, or false for a screen without VXNaviRenderScreen.
bool vx_naviRespondsTo(const vx::ViewController& controller, VXNaviScreenHook hook);
// The screen as a hook answerer, or null.
VXNaviRenderScreen* vx_naviRenderScreen(vx::ViewController& controller);

// What the bar's back item does on the screen: the screen's own action when
// it derives from VXNaviRenderScreen, else vx_defaultNaviBackItemAction.
void vx_naviBackItemAction(vx::ViewController& controller, const std::shared_ptr<VXNaviBarItem>& item);
// Pops the screen when its navigation controller holds more than one;
// dismisses a presented navigation controller holding only this screen;
// dismisses the screen when it was presented itself; otherwise nothing.
void vx_defaultNaviBackItemAction(vx::ViewController& controller);
