#pragma once
// Going back in the navigation stack to a controller of a given class, one
// page back or all the way to the first page whatever mix of pushes and
// presentations led here, turning the device to a screen's orientation, the
// top edge of a screen's safe content, and whether a screen is on display.

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "vx/ui/ViewController.h"

namespace vx {
class NavigationController;
}

// A test of "is of this class" for a controller: exact (the dynamic type is
// the class) or kind (the class or a subclass).
struct VXControllerClass {
  std::function<bool(const vx::ViewController&)> isKind;
  const std::type_info* exact = nullptr;

  template <class T>
  static VXControllerClass of() {
    return {[](const vx::ViewController& c) { return dynamic_cast<const T*>(&c) != nullptr; }, &typeid(T)};
  }
};

// Walking from the root up: the first controller of exactly the class wins
// at once; otherwise the first instance of the class or a subclass; null
// when there is none.
std::shared_ptr<vx::ViewController> vx_viewControllerWithKindOfClass(const vx::NavigationController& nav,
                                                                     const VXControllerClass& cls);
bool vx_canPopToViewControllerWithKindOfClass(const vx::NavigationController& nav, const VXControllerClass& cls);
// The controllers popped; empty (and nothing done) when none matches.
std::vector<std::shared_ptr<vx::ViewController>> vx_popToViewControllerWithKindOfClass(
    vx::NavigationController& nav, const VXControllerClass& cls, bool animated);
bool vx_canPopToSpecificViewController(const vx::NavigationController& nav, const VXControllerClass& cls);
void vx_popToSpecificViewController(vx::NavigationController& nav, const VXControllerClass& cls, bool animated);

// One step back: pop inside a navigation stack of more than one screen,
// else dismiss the presented navigation controller, else dismiss the
// controller itself when presented; else nothing.
void vx_goBackToPreviousPage(vx::ViewController& controller, bool animated);
// Dismisses every presentation from the top down, one at a time, then pops
// the root stack (the selected tab's, for a tab bar controller) to its root.
void vx_goBackToFirstPage(vx::ViewController& controller, bool animated);

// Portrait when supported, else landscape left, landscape right, upside
// down; unknown for an empty mask.
vx::InterfaceOrientation vx_preferredOrientationForWindowRotation(const vx::ViewController& controller);

// The device's orientation facility. The phone reaches it only by name and
// may lack it; without a setter vx_rotateWindowIfNeed does nothing.
struct VXDeviceOrientation {
  std::function<vx::InterfaceOrientation()> statusBarOrientation;
  std::function<void(vx::InterfaceOrientation)> setOrientation;
  static VXDeviceOrientation& shared();
  static void resetForTesting();
};
// Turns the device to the controller's preferred orientation when that
// differs from the status bar's, the key window has a root controller and
// the controller autorotates.
void vx_rotateWindowIfNeed(vx::ViewController& controller);

// The bottom edge of a shown navigation bar (alpha above 0.001, not hidden);
// else 0 for a page sheet; else the status bar height.
double vx_safeTop(const vx::ViewController& controller);
// Loaded and in a window; asking does not load the view.
bool isVx_visible(const vx::ViewController& controller);
