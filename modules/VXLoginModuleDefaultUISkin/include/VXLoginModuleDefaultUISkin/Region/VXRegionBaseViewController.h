#pragma once
// The base page of the register flow: keeps the page's calling code and
// the register region (the cloud region in which an account made on the
// page is registered), and opens the region select page from its right bar
// item. Main thread only.
#include <memory>
#include <string>

#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "VXLoginModuleDefaultUISkin/Region/VXRegionSelectDelegate.h"
#include "VXSmartBusinessLibrary/ZDBaseViewController.h"

class VXRegionBaseViewController : public ZDBaseViewController, public VXRegionSelectDelegate {
  VX_DECLARE_CLASS(VXRegionBaseViewController, ZDBaseViewController)

 public:
  VXRegionBaseViewController();
  explicit VXRegionBaseViewController(const vx::Dictionary& query);

  const std::string& currentCountryCode() const { return currentCountryCode_; }
  const std::string& registerRegion() const { return registerRegion_; }
  const std::string& countryAbb() const { return countryAbb_; }
  void setCountryAbb(std::string countryAbb) { countryAbb_ = std::move(countryAbb); }
  const std::string& account() const { return account_; }
  void setAccount(std::string account) { account_ = std::move(account); }
  bool regionBtnWidthLimit() const { return regionBtnWidthLimit_; }
  void setRegionBtnWidthLimit(bool value) { regionBtnWidthLimit_ = value; }

  // Transparent bar, theme B6 background, the initial calling code.
  void viewDidLoad() override;

  // Sets the calling code and its default region as the register region.
  void refreshDefaultRegion(const std::string& countryCode);
  void updateRegisterRegion(const VXRegionModel& model);
  // VXRegionSelectDelegate.
  void regionDidChanged(const VXRegionModel& model) override;
  // Pushes the region select page for the current calling code.
  void vx_naviRightItemAction(const std::shared_ptr<VXNaviBarItem>& item) override;
  bool vx_naviRespondsTo(VXNaviScreenHook hook) const override;

  // ---- Hooks for subclasses
  virtual void registerRegionDidChanged() {}
  // The display name of a region code ("" here).
  virtual std::string _regionName(const std::string& region) {
    (void)region;
    return {};
  }

 private:
  std::string currentCountryCode_;
  std::string registerRegion_;
  std::string countryAbb_;
  std::string account_;
  bool regionBtnWidthLimit_ = false;
};
