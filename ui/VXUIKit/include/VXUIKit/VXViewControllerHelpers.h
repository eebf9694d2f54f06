#pragma once
// Finding the application's main window and the screen the user looks at.

#include <memory>

namespace vx {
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
