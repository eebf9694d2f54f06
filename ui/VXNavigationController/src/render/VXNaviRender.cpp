#include "VXNavigationController/VXNaviRender.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "VXUIKit/VXSearchViewController.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/ViewController.h"

namespace {

// Keys among the screen's associated values.
const char kEnableNaviRenderKey = 0;

// Class-name prefixes of the platform's own screens and of private classes:
// those never take part in the rendering.
constexpr std::array<std::string_view, 29> kDisabledPrefixes = {
    "AB", "AC", "AL", "AU", "AV", "CA", "CB", "CF", "CL", "CG", "EA", "EK", "GC", "MF", "MK",
    "MP", "NK", "NS", "PK", "QL", "SC", "SK", "SS", "TW", "UI", "UT", "PU", "PL", "_"};

bool hasDisabledPrefix(std::string_view name) {
  return std::any_of(kDisabledPrefixes.begin(), kDisabledPrefixes.end(),
                     [name](std::string_view prefix) { return name.starts_with(prefix); });
}

}  // namespace

std::optional<bool> vx_storedEnableVXNaviRender(const vx::ViewController& controller) {
  const auto value = controller.associated(&kEnableNaviRenderKey);
  if (value.isNull()) return std::nullopt;
  return value.asBool(false);
}

void setVx_enableVXNaviRender(vx::ViewController& controller, bool enable) {
  controller.setAssociated(&kEnableNaviRenderKey, vx::Value(enable));
}

bool vx_defaultEnableVXNaviRender(vx::ViewController& controller) {
  if (auto stored = vx_storedEnableVXNaviRender(controller)) return *stored;
  if (hasDisabledPrefix(controller.className())) {
    setVx_enableVXNaviRender(controller, false);
    return false;
  }
  return vx::Bundle::main()->objectForInfoDictionaryKey("VX_EnableVXNaviRender").asBool(false);
}

void vx_enableVXNaviRenderIfNeed(vx::ViewController& controller) {
  if (vx_storedEnableVXNaviRender(controller)) return;
  // An excluded class stores its NO on this first question and stays out.
  if (!vx_enableVXNaviRender(controller) && !vx_storedEnableVXNaviRender(controller)) {
    setVx_enableVXNaviRender(controller, true);
  }
}

std::vector<std::string> vxNaviDisabledPrefixes() { return {kDisabledPrefixes.begin(), kDisabledPrefixes.end()}; }

bool vx_enableVXNaviRender(vx::ViewController& controller) {
  if (auto* screen = dynamic_cast<VXNaviRenderScreen*>(&controller)) return screen->vx_enableVXNaviRender();
  if (auto* search = dynamic_cast<VXSearchViewController*>(&controller)) return search->vx_enableVXNaviRender();
  return vx_defaultEnableVXNaviRender(controller);
}

void vx_defaultNaviBackItemAction(vx::ViewController& controller) {
  // Held across the pop or dismissal, which may release the screen.
  auto self = std::static_pointer_cast<vx::ViewController>(controller.shared_from_this());
  if (auto* nav = controller.navigationController()) {
    if (nav->viewControllers().size() > 1) {
      nav->popViewController(true);
      return;
    }
    if (nav->presentingViewController() && nav->viewControllers().size() == 1) {
      nav->dismiss(true);
      return;
    }
  }
  if (controller.presentingViewController()) controller.dismiss(true);
}

void vx_naviBackItemAction(vx::ViewController& controller, const std::shared_ptr<VXNaviBarItem>& item) {
  if (auto* screen = dynamic_cast<VXNaviRenderScreen*>(&controller)) {
    screen->vx_naviBackItemAction(item);
    return;
  }
  vx_defaultNaviBackItemAction(controller);
}

VXNaviRenderScreen* vx_naviRenderScreen(vx::ViewController& controller) {
  return dynamic_cast<VXNaviRenderScreen*>(&controller);
}

bool vx_naviRespondsTo(const vx::ViewController& controller, VXNaviScreenHook hook) {
  auto* screen = dynamic_cast<const VXNaviRenderScreen*>(&controller);
  return screen && screen->vx_naviRespondsTo(hook);
}

vx::ViewController* VXNaviRenderScreen::naviRenderController() { return dynamic_cast<vx::ViewController*>(this); }

bool VXNaviRenderScreen::vx_enableVXNaviRender() {
  auto* controller = naviRenderController();
  return controller ? vx_defaultEnableVXNaviRender(*controller) : false;
}

void VXNaviRenderScreen::vx_naviBackItemAction(const std::shared_ptr<VXNaviBarItem>&) {
  if (auto* controller = naviRenderController()) vx_defaultNaviBackItemAction(*controller);
}
