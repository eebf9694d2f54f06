#pragma once
// How a navigation controller brings its top screen's bar values onto the
// bar: a gate deciding whether a refresh may run at all, item refreshes
// deferred while a push or pop animates and otherwise coalesced into one
// main-queue block per item group, the bar-level refreshes, the alpha veto
// and the push and pop steps that prepare the bar for a rendering screen.
//
// Every navigation controller takes part through the free functions below;
// a controller deriving from VXNaviBarRefreshing (the application's own)
// replaces the bar-level refreshes with its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx {
class GestureRecognizer;
class NavigationController;
class ViewController;
}  // namespace vx
class VXNaviBarAppearance;

enum class VXNaviRefresh {
  backAndLeftItems,
  centerItem,
  rightItem,
  barAlpha,
  hidden,
  transform,
  background,
  separator,
  popGesture,
  backgroundAlpha,
  backgroundColor,
  backgroundImage,
  blurAlpha,
  hitThrough,
};
// "vx_refreshBackAndLeftItems" and so on.
const char* vx_naviRefreshName(VXNaviRefresh refresh);

// Bar-level refreshes. The defaults are those of a plain navigation
// controller over the platform bar; each runs only through the gate (the
// free functions below check it).
class VXNaviBarRefreshing {
 public:
  virtual ~VXNaviBarRefreshing() = default;
  virtual void vx_refreshBarAlpha();
  virtual void vx_refreshTransform();
  virtual void vx_refreshBackground();
  virtual void vx_refreshSeparator();
  virtual void vx_refreshPopGesture();
  virtual void vx_refreshBackgroundAlpha() {}
  virtual void vx_refreshBackgroundColor() {}
  virtual void vx_refreshBackgroundImage() {}
  virtual void vx_refreshBlurAlpha() {}
  virtual void vx_refreshHitThrough() {}
  // Whether the bar may take this alpha now (the alpha veto).
  virtual bool vx_naviBarShouldSetAlpha(double alpha);

 protected:
  // The navigation controller this is (null when mixed into something else).
  vx::NavigationController* naviRefreshController();
};

// ---- Gate and transition state
// Open: a plain controller holding one screen; closed: a plain controller
// whose top screen does not render; otherwise the stored flag (open when
// none is stored).
bool vx_refreshEnable(vx::NavigationController& nav);
void setVx_refreshEnable(vx::NavigationController& nav, bool enable);
// YES while an animated push or pop runs (set by the delegate proxy).
bool vx_inPushAnimation(const vx::NavigationController& nav);
void setVx_inPushAnimation(vx::NavigationController& nav, bool value);
// Refreshes asked for during the transition (by name), run and forgotten
// when it ends.
std::vector<std::string> vx_pushFinishRefresh(const vx::NavigationController& nav);
void vx_runPushFinishRefresh(vx::NavigationController& nav);
// Whether the stack is not empty and its top screen renders.
bool vx_naviTopRenders(vx::NavigationController& nav);

// ---- Appearance: the controller's own, else the shared one (read-only
// here: change the shared appearance through shareAppearance()).
const VXNaviBarAppearance& vx_naviApperance(const vx::NavigationController& nav);
void setVx_naviApperance(vx::NavigationController& nav, std::shared_ptr<VXNaviBarAppearance> appearance);

// ---- Refreshes. Item refreshes are deferred and coalesced; bar-level
// refreshes run at once. All do nothing while the gate is closed.
void vx_naviRefresh(vx::NavigationController& nav, VXNaviRefresh refresh);
inline void vx_refreshBackAndLeftItems(vx::NavigationController& nav) {
  vx_naviRefresh(nav, VXNaviRefresh::backAndLeftItems);
}
inline void vx_refreshCenterItem(vx::NavigationController& nav) { vx_naviRefresh(nav, VXNaviRefresh::centerItem); }
inline void vx_refreshRightItem(vx::NavigationController& nav) { vx_naviRefresh(nav, VXNaviRefresh::rightItem); }
inline void vx_refreshBarAlpha(vx::NavigationController& nav) { vx_naviRefresh(nav, VXNaviRefresh::barAlpha); }
inline void vx_refreshHidden(vx::NavigationController& nav) { vx_naviRefresh(nav, VXNaviRefresh::hidden); }
inline void vx_refreshTransform(vx::NavigationController& nav) { vx_naviRefresh(nav, VXNaviRefresh::transform); }
inline void vx_refreshBackground(vx::NavigationController& nav) { vx_naviRefresh(nav, VXNaviRefresh::background); }
inline void vx_refreshSeparator(vx::NavigationController& nav) { vx_naviRefresh(nav, VXNaviRefresh::separator); }
inline void vx_refreshPopGesture(vx::NavigationController& nav) { vx_naviRefresh(nav, VXNaviRefresh::popGesture); }
inline void vx_refreshBlurAlpha(vx::NavigationController& nav) { vx_naviRefresh(nav, VXNaviRefresh::blurAlpha); }
inline void vx_refreshHitThrough(vx::NavigationController& nav) { vx_naviRefresh(nav, VXNaviRefresh::hitThrough); }
// The item groups applied at once (gate permitting), as the coalesced
// blocks and the transition steps do.
void vx_naviApplyItems(vx::NavigationController& nav, VXNaviRefresh group);
// The whole bar at once: items, transform, alpha, background, separator
// and pop gesture.
void vx_naviRefreshAll(vx::NavigationController& nav);

// Whether the bar may take `alpha` now: YES when the top screen does not
// render or its own vx_topBarUseAlphaInsteadHidden is NO; otherwise only
// an alpha within 0.01 of the screen's expected one (0 when hidden).
bool vx_naviBarShouldSetAlpha(vx::NavigationController& nav, double alpha);
// Sets the bar's alpha unless the veto refuses it; answers whether it did.
bool vx_naviSetBarAlpha(vx::NavigationController& nav, double alpha);

// ---- Push and pop steps, called by the controller's push and pops with
// the platform's operation.
using VXNaviPlatformPush = std::function<bool()>;
bool vx_navi_swiz_pushViewController(vx::NavigationController& nav, const std::shared_ptr<vx::ViewController>& pushed,
                                     bool animated, const VXNaviPlatformPush& platformPush);
// `decisive` is the screen that will be on top afterwards; the platform pop
// runs only with two screens or more.
void vx_navi_swiz_pop(vx::NavigationController& nav, vx::ViewController* decisive, const std::function<void()>& platformPop);
// The screen whose orientation answers count while a push or pop runs.
vx::ViewController* vx_orientationDecisiveVC(const vx::NavigationController& nav);

// The platform swipe-back test: the top screen's vx_naviPopGestureShouldBegin
// for the interactive pop gesture when its pop gesture type is 1 or 2.
bool vx_naviGestureShouldBegin(vx::NavigationController& nav, const vx::GestureRecognizer* recognizer);
// Whether the screen lets the swipe back begin: its own answer when it gives
// one (search screens refuse while searching), else yes.
bool vx_naviScreenAllowsPop(vx::ViewController& screen);

// ---- Item assembly: the groups built from the top screen's items and put
// into its navigation item (defined with the bar item assembly).
void _vx_refreshBackAndLeftItems(vx::NavigationController& nav);
void _vx_refreshCenterItem(vx::NavigationController& nav);
void _vx_refreshRightItem(vx::NavigationController& nav);

// Kept for fixtures: pending refreshes live on their navigation controller.
void vx_naviRefreshResetForTesting();
