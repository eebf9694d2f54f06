#include "VXUIKit/VXScreenMetrics.h"

#include <cmath>
#include <optional>

#include "vx/device/SystemVersion.h"
#include "vx/ui/Screen.h"
#include "vx/ui/Window.h"

namespace {

bool hasSafeAreas() { return vxSystemVersion() >= 11.0; }

vx::EdgeInsets keyWindowSafeArea() {
  if (auto window = vx::Window::keyWindow()) return window->safeAreaInsets();
  return vx::Screen::main()->safeAreaInsets();
}

// The notch answer together with the screen metrics it was worked out
// under. A phone's screen never changes, so on a device this is computed
// once; the simulated screen can be swapped by tests and then asks again.
struct NotchFlag {
  std::optional<bool> value;
  vx::Size screenSize;
  vx::EdgeInsets screenInsets;
};

NotchFlag& notchFlag() {
  static NotchFlag flag;
  return flag;
}

double roundedToPixels(double length) {
  const double scale = vx::Screen::main()->scale() > 0 ? vx::Screen::main()->scale() : 1;
  // Single precision as the platform's rounding works on; halves go away
  // from zero.
  return static_cast<double>(std::round(static_cast<float>(length * scale))) / scale;
}

double scaledByWidth(double length) { return roundedToPixels(length / kVXDesignScreenWidth * vxScreenWidth()); }

}  // namespace

double vxSystemVersion() { return static_cast<double>(static_cast<float>(vx::SystemVersion::majorVersion())); }

vx::Rect vxScreenBounds() { return vx::Screen::main()->bounds(); }
double vxScreenWidth() { return vxScreenBounds().size.width; }
double vxScreenHeight() { return vxScreenBounds().size.height; }

vx::EdgeInsets vxSafeAreaInsets() { return hasSafeAreas() ? keyWindowSafeArea() : vx::EdgeInsets{}; }
double vxSafeAreaTop() { return vxSafeAreaInsets().top; }
double vxSafeAreaBottom() { return vxSafeAreaInsets().bottom; }

bool vx_isNotchScreen() {
  if (!hasSafeAreas()) return false;
  auto& flag = notchFlag();
  const auto screen = vx::Screen::main();
  if (!flag.value || flag.screenSize != screen->bounds().size || flag.screenInsets != screen->safeAreaInsets()) {
    flag.screenSize = screen->bounds().size;
    flag.screenInsets = screen->safeAreaInsets();
    // Only the bottom inset tells: the top one is a status bar on any phone.
    flag.value = keyWindowSafeArea().bottom > 0;
  }
  return *flag.value;
}

bool vxIsNotchScreen() { return hasSafeAreas() && vx_isNotchScreen(); }

double vxStatusBarHeight() {
  if (!vxIsNotchScreen()) return kVXPlainStatusBarHeight;
  return keyWindowSafeArea().top;
}

double vxStatusAndNaviBarHeight() { return vxStatusBarHeight() + kVXNavigationBarHeight; }

double vxTabBarHeight() { return kVXTabBarHeight + (hasSafeAreas() ? keyWindowSafeArea().bottom : 0); }

double vxScaledByScreenWidth(double length) { return scaledByWidth(length); }

vx::Size vxScaledSizeByScreenWidth(double width, double height) { return {scaledByWidth(width), scaledByWidth(height)}; }

vx::EdgeInsets vxScaledInsetsByScreenWidth(double top, double left, double bottom, double right) {
  return {scaledByWidth(top), scaledByWidth(left), scaledByWidth(bottom), scaledByWidth(right)};
}

void vxResetNotchScreenForTesting() { notchFlag() = NotchFlag{}; }
