#pragma once
// The first page of someone signed out (unless the configuration hides it):
// the application logo over a full-screen picture and three ways in:
// sign in with an existing account, create one, or, where the
// configuration allows it, try the application as a guest. The account
// buttons ask for consent to the privacy policy and the service agreement
// first and go on only when the person agrees. Main thread only.
#include <memory>

#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "vx/ui/Button.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/LayoutConstraint.h"

class ZDCountryService;

class VXGuideViewController : public ZDBaseViewController {
  VX_DECLARE_CLASS(VXGuideViewController, ZDBaseViewController)

 public:
  VXGuideViewController();
  ~VXGuideViewController() override;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  bool prefersStatusBarHidden() const override { return true; }

  // Views, made on first use.
  const std::shared_ptr<vx::ImageView>& bgImage();
  const std::shared_ptr<vx::ImageView>& logoImage();
  const std::shared_ptr<vx::Button>& loginBtn();
  const std::shared_ptr<vx::Button>& regBtn();
  const std::shared_ptr<vx::Button>& anonymousBtn();
  const std::shared_ptr<ZDCountryService>& countryService();
  // Bottom safe-area inset of the key window plus 142.
  double loginButtonBottomPadding() const;
  // The constant of the sign-in button's bottom constraint (points above
  // the page's bottom).
  double loginButtonBottomOffset() const;

  void initView();
  void makeConstraint();
  void animateButton();

  // Actions.
  void login();
  void signIn();  // create an account
  void anonymous();
  void updateCountryListData();

 private:
  std::shared_ptr<vx::Button> _createLoginOrRegisterBtn();
  void setLogo(const std::shared_ptr<vx::ImageView>& imageView);
  void placeLogo();

  std::shared_ptr<vx::ImageView> bgImage_;
  std::shared_ptr<vx::ImageView> logoImage_;
  std::shared_ptr<vx::Button> loginBtn_;
  std::shared_ptr<vx::Button> regBtn_;
  std::shared_ptr<vx::Button> anonymousBtn_;
  std::shared_ptr<ZDCountryService> countryService_;
  vx::LayoutConstraintRef loginBottom_;
  bool entranceStarted_ = false;
};
