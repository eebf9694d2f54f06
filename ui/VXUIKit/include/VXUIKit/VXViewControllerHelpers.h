#pragma once
// Finding the application's main window and the screen the user looks at.

#include <memory>

#include "vx/runtime/Selector.h"

namespace vx {
class ClassInfo;
class ViewController;
class Window;
}  // namespace vx

// The application delegate's window when it has one, else the only shown
// window, else the first shown window at the normal level; null when none.
std::shared_ptr<vx::Window> vxMainWindow();

// The topmost visible controller: from the main window's root it follows
// the visible controller of navigation controllers, the selected controller
// of tab bar controllers and then presented controllers, until there is
// none. Null without a main window or root.
std::shared_ptr<vx::ViewController> vxTopViewController();
// The same walk from a given controller.
std::shared_ptr<vx::ViewController> vxTopViewControllerFrom(std::shared_ptr<vx::ViewController> root);

// Puts the replacement selector's implementation in place of the target
// selector's on instances of `cls` (and its subclasses), once; the
// replacement reaches the former implementation by sending its own
// selector. The replacement is looked up in `source` (the class itself when
// null); both are looked up with inheritance, and an inherited target is
// first copied into `cls`, so the superclass and sibling classes keep their
// behaviour. Nothing changes when either method is missing. Exchanging the
// same pair again undoes it, so each exchange is made once, when its class
// is set up.
void vx_uikit_swizzleSEL(const vx::ClassInfo& cls, vx::Selector target, vx::Selector replacement,
                         const vx::ClassInfo* source = nullptr);
