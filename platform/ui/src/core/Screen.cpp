#include "vx/ui/Screen.h"

#include "vx/ui/Window.h"

namespace vx {

std::shared_ptr<Screen> Screen::main() {
  static const std::shared_ptr<Screen> screen = std::make_shared<Screen>();
  return screen;
}

void Screen::setSize(Size size) {
  if (size == size_ || size.width < 0 || size.height < 0) return;
  size_ = size;
  didChangeMetrics();
}

void Screen::setScale(double scale) {
  if (scale == scale_ || !(scale > 0)) return;
  scale_ = scale;
  didChangeMetrics();
}

void Screen::setSafeAreaInsets(const EdgeInsets& insets) {
  if (insets == safeAreaInsets_) return;
  safeAreaInsets_ = insets;
  didChangeMetrics();
}

void Screen::resetToDefaults() {
  bool changed = size_ != kDefaultSize || scale_ != kDefaultScale || safeAreaInsets_ != kDefaultSafeAreaInsets;
  size_ = kDefaultSize;
  scale_ = kDefaultScale;
  safeAreaInsets_ = kDefaultSafeAreaInsets;
  brightness_ = 0.5;
  if (changed) didChangeMetrics();
}

void Screen::didChangeMetrics() {
  // Every view's safe area and display scale may have changed.
  for (auto& window : Window::windows()) {
    window->setNeedsLayout();
    window->updateTraitsIfNeeded();
  }
}

}  // namespace vx
