#include "VXNaviAppearanceAccess.h"

#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXNavigationController/VXNaviBarItem.h"

namespace vx_navi_access {

BarDefaults barDefaults(const VXNaviBarAppearance& appearance) {
  BarDefaults defaults;
  defaults.hidden = appearance.naviBarHidden();
  defaults.alpha = appearance.naviBarAlpha();
  defaults.useAlphaInsteadHidden = appearance.naviBarUseAlphaInsteadHidden();
  defaults.blurAlpha = appearance.naviBarBlurAlpha();
  defaults.transform = appearance.naviBarTransform();
  defaults.backgroundAlpha = appearance.naviBarBackgroundAlpha();
  defaults.backgroundColor = appearance.naviBarBackgroundColor();
  defaults.backgroundImage = appearance.naviBarBackgroundImage();
  defaults.backgroundLayer = appearance.naviBarBackgroundLayer();
  defaults.separatorColor = appearance.naviBarSeparatorColor();
  defaults.separatorAlpha = appearance.naviBarSeparatorAlpha();
  defaults.popGestureType = appearance.naviBarPopGestureType();
  defaults.hitThrough = appearance.naviBarHitThrough();
  return defaults;
}

std::shared_ptr<VXNaviBarItem> centerItem(const std::string& title, bool touchable) {
  auto item = VXNaviBarItem::centerItem(title);
  item->setUserInteractionEnabled(touchable);
  return item;
}

std::shared_ptr<VXNaviBarItem> backItem() { return VXNaviBarItem::backItem(); }

std::shared_ptr<VXNaviBarItem> cancelItem() { return VXNaviBarItem::cancelItem(); }

}  // namespace vx_navi_access
