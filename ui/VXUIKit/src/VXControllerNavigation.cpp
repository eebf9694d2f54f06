#include "VXUIKit/VXControllerNavigation.h"

#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/NavigationBar.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

std::shared_ptr<vx::ViewController> vx_viewControllerWithKindOfClass(const vx::NavigationController& nav,
                                                                     const VXControllerClass& cls) {
  std::shared_ptr<vx::ViewController> firstKind;
  for (const auto& controller : nav.viewControllers()) {
    if (!controller || !cls.isKind || !cls.isKind(*controller)) continue;
    const vx::ViewController& screen = *controller;
    if (cls.exact && typeid(screen) == *cls.exact) return controller;
    if (!firstKind) firstKind = controller;
  }
  return firstKind;
}

bool vx_canPopToViewControllerWithKindOfClass(const vx::NavigationController& nav, const VXControllerClass& cls) {
  return vx_viewControllerWithKindOfClass(nav, cls) != nullptr;
}

std::vector<std::shared_ptr<vx::ViewController>> vx_popToViewControllerWithKindOfClass(
    vx::NavigationController& nav, const VXControllerClass& cls, bool animated) {
  auto target = vx_viewControllerWithKindOfClass(nav, cls);
  if (!target) return {};
  return nav.popToViewController(target.get(), animated);
}

bool vx_canPopToSpecificViewController(const vx::NavigationController& nav, const VXControllerClass& cls) {
  return vx_canPopToViewControllerWithKindOfClass(nav, cls);
}

void vx_popToSpecificViewController(vx::NavigationController& nav, const VXControllerClass& cls, bool animated) {
  vx_popToViewControllerWithKindOfClass(nav, cls, animated);
}

namespace {

// The presenter of `controller` when that presenter's presented controller
// is `controller` itself.
std::shared_ptr<vx::ViewController> presenterOf(const vx::ViewController& controller) {
  auto presenter = controller.presentingViewController();
  if (presenter && presenter->presentedViewController().get() == &controller) return presenter;
  return nullptr;
}

}  // namespace

void vx_goBackToPreviousPage(vx::ViewController& controller, bool animated) {
  auto* nav = controller.navigationController();
  if (nav && nav->viewControllers().size() > 1) {
    nav->popViewController(animated);
  } else if (nav && presenterOf(*nav)) {
    nav->dismiss(animated);
  } else if (presenterOf(controller)) {
    controller.dismiss(animated);
  }
}

void vx_goBackToFirstPage(vx::ViewController& controller, bool animated) {
  if (auto presented = controller.presentedViewController()) {
    vx_goBackToFirstPage(*presented, animated);
    return;
  }
  if (auto presenter = controller.presentingViewController()) {
    auto top = presenter->presentedViewController();
    if (top) {
      // The presenter stays alive through the completion, which carries the
      // unwinding on one presentation lower.
      top->dismiss(animated, [presenter, animated] { vx_goBackToFirstPage(*presenter, animated); });
      return;
    }
  }
  if (auto* nav = controller.navigationController()) {
    nav->popToRootViewController(animated);
  } else if (auto* ownNav = dynamic_cast<vx::NavigationController*>(&controller)) {
    ownNav->popToRootViewController(animated);
  } else if (auto* tab = dynamic_cast<vx::TabBarController*>(&controller)) {
    if (auto selected = tab->selectedViewController()) vx_goBackToFirstPage(*selected, animated);
  }
}

vx::InterfaceOrientation vx_preferredOrientationForWindowRotation(const vx::ViewController& controller) {
  const unsigned mask = controller.supportedInterfaceOrientations();
  if (mask & vx::kOrientationMaskPortrait) return vx::InterfaceOrientation::portrait;
  if (mask & vx::kOrientationMaskLandscapeLeft) return vx::InterfaceOrientation::landscapeLeft;
  if (mask & vx::kOrientationMaskLandscapeRight) return vx::InterfaceOrientation::landscapeRight;
  if (mask & vx::kOrientationMaskPortraitUpsideDown) return vx::InterfaceOrientation::portraitUpsideDown;
  return vx::InterfaceOrientation::unknown;
}

VXDeviceOrientation& VXDeviceOrientation::shared() {
  static VXDeviceOrientation device;
  return device;
}

void VXDeviceOrientation::resetForTesting() { shared() = VXDeviceOrientation{}; }

void vx_rotateWindowIfNeed(vx::ViewController& controller) {
  const auto& device = VXDeviceOrientation::shared();
  const auto current =
      device.statusBarOrientation ? device.statusBarOrientation() : vx::InterfaceOrientation::portrait;
  auto key = vx::Window::keyWindow();
  if (current == vx::InterfaceOrientation::unknown || !key || !key->rootViewController()) return;
  if (!controller.shouldAutorotate()) return;
  if (!device.setOrientation) return;
  const auto target = vx_preferredOrientationForWindowRotation(controller);
  if (target == vx::InterfaceOrientation::unknown || target == current) return;
  device.setOrientation(target);
}

double vx_safeTop(const vx::ViewController& controller) {
  if (auto* nav = controller.navigationController()) {
    const auto& bar = nav->navigationBar();
    if (bar.alpha() > 0.001 && !bar.isHidden() && !nav->isNavigationBarHidden()) {
      return bar.frame().origin.y + bar.frame().size.height;
    }
  }
  if (auto presenter = controller.presentingViewController()) {
    auto presented = presenter->presentedViewController();
    if (presented && presented->modalPresentationStyle() == vx::ModalPresentationStyle::pageSheet) return 0;
  }
  return vxStatusBarHeight();
}

bool isVx_visible(const vx::ViewController& controller) {
  auto view = controller.viewIfLoaded();
  return view && view->window() != nullptr;
}
