#include "VXNavigationController/VXNaviBarAppearance.h"

#include "vx/ui/Layer.h"

vx::Color VXNaviBarItemAppearance::kDefaultTint() { return vx::Color::fromRGB255(0x49, 0x50, 0x54); }

VXNaviBarAppearance& VXNaviBarAppearance::shareAppearance() {
  // Never destroyed: bars may read it during static destruction.
  static auto* appearance = new VXNaviBarAppearance();
  return *appearance;
}

void VXNaviBarAppearance::resetForTesting() { *this = VXNaviBarAppearance(); }

std::shared_ptr<VXNaviBarItemAppearance> VXNaviBarAppearance::defaultBackItem() {
  auto item = std::make_shared<VXNaviBarItemAppearance>();
  item->setLeftEdge(12);
  item->setRightEdge(4);
  return item;
}

std::shared_ptr<VXNaviBarItemAppearance> VXNaviBarAppearance::defaultLeftItem() {
  auto item = std::make_shared<VXNaviBarItemAppearance>();
  item->setLeftEdge(8);
  return item;
}

std::shared_ptr<VXNaviBarItemAppearance> VXNaviBarAppearance::defaultCenterItem() {
  auto item = std::make_shared<VXNaviBarItemAppearance>();
  const auto tint = vx::Color::fromRGB255(0x22, 0x24, 0x2C);
  item->setTitleFont(vx::Font::boldSystemFont(17));
  item->setNormalTintColor(tint);
  item->setDisableTintColor(tint.withAlphaComponent(0.2));
  item->setLeftEdge(4);
  item->setRightEdge(4);
  return item;
}

std::shared_ptr<VXNaviBarItemAppearance> VXNaviBarAppearance::defaultRightItem() {
  auto item = std::make_shared<VXNaviBarItemAppearance>();
  item->setRightEdge(8);
  return item;
}

std::shared_ptr<VXNaviBarItemAppearance> VXNaviBarAppearance::naviBarBackItem() const {
  if (!back_) back_ = defaultBackItem();
  return back_;
}

std::shared_ptr<VXNaviBarItemAppearance> VXNaviBarAppearance::naviBarLeftItem() const {
  if (!left_) left_ = defaultLeftItem();
  return left_;
}

std::shared_ptr<VXNaviBarItemAppearance> VXNaviBarAppearance::naviBarCenterItem() const {
  if (!center_) center_ = defaultCenterItem();
  return center_;
}

std::shared_ptr<VXNaviBarItemAppearance> VXNaviBarAppearance::naviBarRightItem() const {
  if (!right_) right_ = defaultRightItem();
  return right_;
}
