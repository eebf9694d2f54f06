#include "VXLoginModuleDefaultUISkin/Region/VXRegionBaseViewController.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleDefaultUISkin/Region/VXRegionSelectViewController.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "vx/ui/NavigationController.h"

VXRegionBaseViewController::VXRegionBaseViewController() = default;

VXRegionBaseViewController::VXRegionBaseViewController(const vx::Dictionary& query) : ZDBaseViewController(query) {}

void VXRegionBaseViewController::viewDidLoad() {
  ZDBaseViewController::viewDidLoad();
  setVx_topBarSeperatorAlpha(*this, 0);
  setVx_topBarBlurAlpha(*this, 0);
  setVx_topBarBackgroundAlpha(*this, 0);
  view()->setBackgroundColor(VXTheme::theme()->B6());

  std::string countryCode;
  if (!countryAbb_.empty()) {
    if (auto model = VXLoginModuleBiz::getCountryModelWithAbb(countryAbb_)) countryCode = model->countryCode;
  } else if (auto current = ZDCountryService::getCurrentCountryModel()) {
    countryCode = current->countryCode;
  }
  refreshDefaultRegion(countryCode);
}

void VXRegionBaseViewController::refreshDefaultRegion(const std::string& countryCode) {
  currentCountryCode_ = countryCode;
  VXRegionModel model;
  model.region = KavoSmartUser::sharedInstance()->getDefaultRegionWithCountryCode(countryCode);
  model.name = _regionName(model.region);
  updateRegisterRegion(model);
}

void VXRegionBaseViewController::updateRegisterRegion(const VXRegionModel& model) {
  registerRegion_ = model.region;
  registerRegionDidChanged();
}

void VXRegionBaseViewController::regionDidChanged(const VXRegionModel& model) { updateRegisterRegion(model); }

bool VXRegionBaseViewController::vx_naviRespondsTo(VXNaviScreenHook hook) const {
  return hook == VXNaviScreenHook::rightItemAction || ZDBaseViewController::vx_naviRespondsTo(hook);
}

void VXRegionBaseViewController::vx_naviRightItemAction(const std::shared_ptr<VXNaviBarItem>& item) {
  (void)item;
  auto page = std::make_shared<VXRegionSelectViewController>(currentCountryCode_, registerRegion_);
  page->setIsRegister(true);
  page->setDelegate(std::dynamic_pointer_cast<VXRegionBaseViewController>(shared_from_this()));
  if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}
