#include "VXNavigationController/VXNaviBarAppearance.h"

#include <algorithm>

VXNaviBarAppearance& VXNaviBarAppearance::shareAppearance() {
  static VXNaviBarAppearance appearance;
  return appearance;
}

void VXNaviBarAppearance::resetForTesting() {
  std::lock_guard lock(mutex_);
  background_.reset();
  separatorAlpha_ = 1;
  back_ = left_ = center_ = {};
}

std::optional<vx::Color> VXNaviBarAppearance::naviBarBackgroundColor() const {
  std::lock_guard lock(mutex_);
  return background_;
}
void VXNaviBarAppearance::setNaviBarBackgroundColor(std::optional<vx::Color> color) {
  std::lock_guard lock(mutex_);
  background_ = std::move(color);
}
double VXNaviBarAppearance::naviBarSeparatorAlpha() const {
  std::lock_guard lock(mutex_);
  return separatorAlpha_;
}
void VXNaviBarAppearance::setNaviBarSeparatorAlpha(double alpha) {
  std::lock_guard lock(mutex_);
  separatorAlpha_ = std::clamp(alpha, 0.0, 1.0);
}
VXNaviBarItemAppearance VXNaviBarAppearance::naviBarBackItem() const {
  std::lock_guard lock(mutex_);
  return back_;
}
void VXNaviBarAppearance::setNaviBarBackItem(const VXNaviBarItemAppearance& item) {
  std::lock_guard lock(mutex_);
  back_ = item;
}
VXNaviBarItemAppearance VXNaviBarAppearance::naviBarLeftItem() const {
  std::lock_guard lock(mutex_);
  return left_;
}
void VXNaviBarAppearance::setNaviBarLeftItem(const VXNaviBarItemAppearance& item) {
  std::lock_guard lock(mutex_);
  left_ = item;
}
VXNaviBarItemAppearance VXNaviBarAppearance::naviBarCenterItem() const {
  std::lock_guard lock(mutex_);
  return center_;
}
void VXNaviBarAppearance::setNaviBarCenterItem(const VXNaviBarItemAppearance& item) {
  std::lock_guard lock(mutex_);
  center_ = item;
}
