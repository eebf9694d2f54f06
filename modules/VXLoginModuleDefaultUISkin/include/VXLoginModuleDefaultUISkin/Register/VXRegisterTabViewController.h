#pragma once
// The register pages. VXRegisterTabViewController is the one the system
// opens (sign-up from the register route, guest completion from the guest
// page): by the country it shows one combined form, the e-mail form alone,
// or (only with the debug setting "DEBUG_FOREIGN_MODE" on) an e-mail tab
// and a phone tab. VXRegisterPageViewController embeds one form without
// tabs. Both keep the register region of their country. Main thread only.
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/Region/VXRegionBaseViewController.h"
#include "VXLoginModuleDefaultUISkin/Register/VXRegisterViewController.h"
#include "vx/ui/Label.h"
#include "vx/ui/ScrollView.h"

enum VXRegisterPageType : int {
  VXRegisterPageTypeRegister = 0,      // sign-up
  VXRegisterPageTypeCompleteInfo = 1,  // complete the guest account
};

class VXRegisterTabViewController : public VXRegionBaseViewController,
                                    public vx::ScrollViewDelegate,
                                    public VXRegisterViewControllerDelegate {
  VX_DECLARE_CLASS(VXRegisterTabViewController, VXRegionBaseViewController)

 public:
  VXRegisterTabViewController() : VXRegisterTabViewController(VXRegisterPageTypeRegister) {}
  explicit VXRegisterTabViewController(int pageType);
  ~VXRegisterTabViewController() override;
  static std::shared_ptr<VXRegisterTabViewController> initWithType(int pageType) {
    return std::make_shared<VXRegisterTabViewController>(pageType);
  }

  int pageType() const { return pageType_; }

  // ---- Parts, made on first use
  const std::shared_ptr<vx::View>& naviTitleView();
  const std::shared_ptr<vx::Label>& emailLabel();
  const std::shared_ptr<vx::Label>& phoneLabel();
  const std::shared_ptr<vx::View>& redLine();
  const std::shared_ptr<vx::ScrollView>& scrollView();
  const std::shared_ptr<VXRegisterViewController>& emailVC();
  const std::shared_ptr<VXRegisterViewController>& phoneVC();
  const std::shared_ptr<VXRegisterViewController>& registerVC();

  void viewDidLoad() override;
  // The scroll view's two pages follow the page's size.
  void viewDidLayoutSubviews() override;
  // Chooses what the user sees for a calling code.
  void selectSuitableVCWithCountryCode(const std::string& countryCode);
  // 0 the e-mail tab, 1 the phone tab.
  void selectTab(int page);
  int selectedTab() const { return selectedTab_; }

  // VXRegisterViewControllerDelegate
  void countryAbbDidChanged(const std::string& countryAbb, const std::string& countryCode) override;
  using VXRegisterViewControllerDelegate::countryAbbDidChanged;
  // VXRegionBaseViewController
  void registerRegionDidChanged() override;
  bool vx_naviRespondsTo(VXNaviScreenHook hook) const override;
  // vx::ScrollViewDelegate
  void scrollViewWillBeginDragging(vx::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(vx::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(vx::ScrollView& scrollView, bool willDecelerate) override;

 private:
  std::shared_ptr<VXRegisterViewController> makeForm(int formType);
  void layoutTabs();
  void moveRedLineUnder(const std::shared_ptr<vx::Label>& label);
  void pageDidSettle(vx::ScrollView& scrollView);
  void applyCompletionTitles();

  int pageType_;
  int selectedTab_ = 0;
  std::shared_ptr<vx::View> naviTitleView_;
  std::shared_ptr<vx::Label> emailLabel_;
  std::shared_ptr<vx::Label> phoneLabel_;
  std::shared_ptr<vx::View> redLine_;
  std::shared_ptr<vx::ScrollView> scrollView_;
  std::shared_ptr<VXRegisterViewController> emailVC_;
  std::shared_ptr<VXRegisterViewController> phoneVC_;
  std::shared_ptr<VXRegisterViewController> registerVC_;
};

class VXRegisterPageViewController : public VXRegionBaseViewController, public VXRegisterViewControllerDelegate {
  VX_DECLARE_CLASS(VXRegisterPageViewController, VXRegionBaseViewController)

 public:
  VXRegisterPageViewController();
  ~VXRegisterPageViewController() override;

  const std::shared_ptr<VXRegisterViewController>& registerVC();
  void viewDidLoad() override;
  void countryAbbDidChanged(const std::string& countryAbb) override;
  using VXRegisterViewControllerDelegate::countryAbbDidChanged;
  void registerRegionDidChanged() override;
  bool vx_naviRespondsTo(VXNaviScreenHook hook) const override;

 private:
  std::shared_ptr<VXRegisterViewController> registerVC_;
};
