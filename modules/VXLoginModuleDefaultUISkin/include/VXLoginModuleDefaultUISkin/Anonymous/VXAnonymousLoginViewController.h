#pragma once
// The guest-mode page (type 0: what a guest account offers, continue as a
// guest or register instead) and the complete-account page of a guest
// (any other type: bind an e-mail address or mobile number to keep the
// account). Main thread only.
#include <memory>
#include <vector>

#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "vx/ui/Button.h"
#include "vx/ui/LayoutConstraint.h"
#include "vx/ui/ScrollView.h"

class VXAnonymousTipItemView;
class VXCountrySelectView;
class VXLoadingButton;
class VXSpacingLabel;

class VXAnonymousLoginViewController : public VXLoginBaseViewController {
  VX_DECLARE_CLASS(VXAnonymousLoginViewController, VXLoginBaseViewController)

 public:
  VXAnonymousLoginViewController();  // the guest-mode page
  explicit VXAnonymousLoginViewController(int type);
  static std::shared_ptr<VXAnonymousLoginViewController> initWithType(int type);
  ~VXAnonymousLoginViewController() override;

  // NO: guest-mode page; YES: complete-account page.
  bool pageType() const { return pageType_; }

  void viewDidLoad() override;
  void initTitleLabel() override;
  void makeTitleLabelConstraint() override;
  void viewDidLayoutSubviews() override;

  const std::shared_ptr<vx::ScrollView>& scrollView();
  const std::shared_ptr<vx::View>& contentView();
  const std::shared_ptr<vx::View>& bottomView();
  const std::shared_ptr<VXSpacingLabel>& subTitleLabel();
  const std::shared_ptr<VXLoadingButton>& continueButton();
  // Null on the complete-account page.
  const std::shared_ptr<vx::Button>& registerButton();
  const std::shared_ptr<VXCountrySelectView>& selectCountryItem();
  const std::vector<std::shared_ptr<VXAnonymousTipItemView>>& tipItems() const { return tipItems_; }

  // Actions.
  void loginButtonTapped();
  void loginWithAnonymous();
  void registerAccount();
  void completeUserInfo();

 private:
  void initView();
  void makeConstraint();
  void initStatementViews();

  bool pageType_ = false;
  std::shared_ptr<vx::ScrollView> scrollView_;
  std::shared_ptr<vx::View> contentView_;
  std::shared_ptr<vx::View> bottomView_;
  std::shared_ptr<VXSpacingLabel> subTitleLabel_;
  std::shared_ptr<VXLoadingButton> continueButton_;
  std::shared_ptr<vx::Button> registerButton_;
  std::shared_ptr<VXCountrySelectView> selectCountryItem_;
  std::vector<std::shared_ptr<VXAnonymousTipItemView>> tipItems_;
  std::vector<vx::LayoutConstraintRef> tipHeights_;
  vx::LayoutConstraintRef contentHeight_;
};
