#include "VXUIKit/VXViewControllerHelpers.h"

#include "vx/runtime/Class.h"
#include "vx/ui/Application.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

std::shared_ptr<vx::Window> vxMainWindow() {
  if (auto delegate = vx::Application::shared()->delegate()) {
    if (auto window = delegate->window()) return window;
  }
  const auto windows = vx::Window::windows();
  if (windows.size() == 1) return windows.front();
  for (const auto& window : windows) {
    if (window->windowLevel() == vx::WindowLevel::normal) return window;
  }
  return nullptr;
}

std::shared_ptr<vx::ViewController> vxTopViewControllerFrom(std::shared_ptr<vx::ViewController> root) {
  auto current = std::move(root);
  // Each step goes one screen deeper; a cycle cannot occur in a real
  // hierarchy, but the bound keeps a broken one from hanging the caller.
  for (int step = 0; current && step < 256; ++step) {
    std::shared_ptr<vx::ViewController> next;
    if (auto* nav = dynamic_cast<vx::NavigationController*>(current.get())) {
      next = nav->visibleViewController();
    } else if (auto* tab = dynamic_cast<vx::TabBarController*>(current.get())) {
      next = tab->selectedViewController();
    } else {
      next = current->presentedViewController();
    }
    if (!next || next == current) break;
    current = std::move(next);
  }
  return current;
}

std::shared_ptr<vx::ViewController> vxTopViewController() {
  auto window = vxMainWindow();
  if (!window) return nullptr;
  return vxTopViewControllerFrom(window->rootViewController());
}

void vx_uikit_swizzleSEL(const vx::ClassInfo& cls, vx::Selector target, vx::Selector replacement,
                         const vx::ClassInfo* source) {
  const vx::ClassInfo& from = source ? *source : cls;
  auto original = cls.findMethod(target);
  auto replacing = from.findMethod(replacement);
  if (!original || !replacing) return;
  // Own entries first (no-ops when the class has them), so the exchange
  // below touches this class only.
  cls.addMethod(target, *original);
  cls.addMethod(replacement, *replacing);
  cls.exchangeMethods(target, replacement);
}
