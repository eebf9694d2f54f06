#pragma once
// The page that helps a person whose phone has no network: reached from the
// "Help" button of the no-network alert. Made plainly and pushed onto a
// navigation controller.
#include <functional>
#include <memory>

#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "vx/ui/ViewController.h"

class VXCheckNetworkViewController : public vx::ViewController, public VXNaviRenderScreen {
  VX_DECLARE_CLASS(VXCheckNetworkViewController, vx::ViewController)

 public:
  VXCheckNetworkViewController();

  // The right bar item, titled with the localized "network_diagnosis".
  const std::shared_ptr<VXNaviBarItem>& diagnosisItem() const { return diagnosisItem_; }
  // What the diagnosis item starts; nothing until the application sets it.
  void setDiagnosisHandler(std::function<void(VXCheckNetworkViewController&)> handler) {
    diagnosisHandler_ = std::move(handler);
  }

  // The stored flag; takes part when none is stored, as the base screens.
  bool vx_enableVXNaviRender() override;
  void viewDidLoad() override;

 private:
  std::shared_ptr<VXNaviBarItem> diagnosisItem_;
  std::function<void(VXCheckNetworkViewController&)> diagnosisHandler_;
};
