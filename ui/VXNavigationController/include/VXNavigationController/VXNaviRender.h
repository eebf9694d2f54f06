#pragma once
// Per-screen navigation bar rendering: whether a screen takes part, the
// separator alpha it wants under its bar, and what its back item does.
//
// A screen may change these answers by deriving from VXNaviRenderScreen
// (the base controllers do); every other screen gets the shared rule of the
// free functions below. Flags live in the screen's associated values, so any
// controller can be given them without a subclass.
#include <memory>
#include <optional>

namespace vx {
class ViewController;
}
class VXNaviBarItem;

// Whether the screen takes part in the per-screen bar rendering. Screens
// that derive from VXNaviRenderScreen answer through it; others by
// vx_defaultEnableVXNaviRender.
bool vx_enableVXNaviRender(vx::ViewController& controller);
void setVx_enableVXNaviRender(vx::ViewController& controller, bool enable);
// The flag stored with setVx_enableVXNaviRender, if any.
std::optional<bool> vx_storedEnableVXNaviRender(const vx::ViewController& controller);
// The shared rule: the stored flag; else NO (and stored) for classes whose
// name begins with a platform prefix ("UI", "NS", "_" ...); else the main
// bundle's information key "VX_EnableVXNaviRender" (NO when absent).
bool vx_defaultEnableVXNaviRender(vx::ViewController& controller);

// Alpha of the bottom separator of the screen's bar (clamped to 0...1);
// applied at once when the screen is on top of its navigation controller,
// else when it next comes on top. Unset: the shared appearance's alpha.
void setVx_topBarSeperatorAlpha(vx::ViewController& controller, double alpha);
std::optional<double> vx_topBarSeperatorAlpha(const vx::ViewController& controller);

// What the bar's back item does on the screen: the screen's own action when
// it derives from VXNaviRenderScreen, else vx_defaultNaviBackItemAction.
void vx_naviBackItemAction(vx::ViewController& controller, const std::shared_ptr<VXNaviBarItem>& item);
// Pops the screen when its navigation controller holds more than one;
// dismisses a presented navigation controller holding only this screen;
// dismisses the screen when it was presented itself; otherwise nothing.
void vx_defaultNaviBackItemAction(vx::ViewController& controller);

// Mixed into screens that answer the rendering questions themselves.
class VXNaviRenderScreen {
 public:
  virtual ~VXNaviRenderScreen() = default;
  // Default: the shared rule.
  virtual bool vx_enableVXNaviRender();
  // Default: vx_defaultNaviBackItemAction. Screens override it to ask
  // before leaving, to save first, and the like.
  virtual void vx_naviBackItemAction(const std::shared_ptr<VXNaviBarItem>& item);

 protected:
  // The controller this screen is (null when mixed into something else).
  vx::ViewController* naviRenderController();
};
