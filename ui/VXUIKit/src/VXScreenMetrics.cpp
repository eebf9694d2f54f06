#include "VXUIKit/VXScreenMetrics.h"

#include <cmath>

#include "vx/ui/Screen.h"
#include "vx/ui/Window.h"

namespace {

// A plain status bar is 20 points; anything taller at the top is a notch.
constexpr double kPlainStatusBarHeight = 20;

vx::EdgeInsets keyWindowSafeArea() {
  if (auto window = vx::Window::keyWindow()) return window->safeAreaInsets();
  return vx::Screen::main()->safeAreaInsets();
}

}  // namespace

double vxScreenWidth() { return vx::Screen::main()->bounds().size.width; }

double vxScreenHeight() { return vx::Screen::main()->bounds().size.height; }

double vxScaledByScreenWidth(double length) {
  const auto screen = vx::Screen::main();
  const double scaled = length * vxScreenWidth() / 375.0;
  const double scale = screen->scale() > 0 ? screen->scale() : 1;
  return std::round(scaled * scale) / scale;
}

double vxSafeAreaBottom() { return keyWindowSafeArea().bottom; }

bool vxIsNotchScreen() { return vx::Screen::main()->safeAreaInsets().top > kPlainStatusBarHeight; }

double vxStatusBarHeight() { return vxIsNotchScreen() ? keyWindowSafeArea().top : kPlainStatusBarHeight; }
