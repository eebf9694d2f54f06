#include "VXSettingsModule/VXCheckNetworkViewController.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "vx/ui/BarButtonItem.h"
#include "vx/ui/NavigationItem.h"

VXCheckNetworkViewController::VXCheckNetworkViewController() {
  setTitle(vx_localized("network_disconnect_guide_page_title"));
}

bool VXCheckNetworkViewController::vx_enableVXNaviRender() {
  return vx_storedEnableVXNaviRender(*this).value_or(true);
}

void VXCheckNetworkViewController::viewDidLoad() {
  vx::ViewController::viewDidLoad();
  view()->setBackgroundColor(vx::Color::white());
  std::weak_ptr<VXCheckNetworkViewController> weak =
      std::static_pointer_cast<VXCheckNetworkViewController>(shared_from_this());
  diagnosisItem_ = VXNaviBarItem::itemWithMaker([&](VXNaviBarItemMaker& make) {
    make.normalTitle(vx_localized("network_diagnosis"))
        .accessibilityIdentifier("network_diagnosis")
        .action([weak](VXNaviBarItem&) {
          auto page = weak.lock();
          if (page && page->diagnosisHandler_) page->diagnosisHandler_(*page);
        });
  });
  navigationItem().setRightBarButtonItem(diagnosisItem_->barButtonItem());
}
