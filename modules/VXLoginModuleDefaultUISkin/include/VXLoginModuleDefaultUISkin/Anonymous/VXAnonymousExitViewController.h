#pragma once
// What a guest sees on signing out: keep the account by completing it, or
// leave, which deletes the guest account. Main thread only.
#include <memory>

#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"

class VXLoadingButton;
class VXLoginModuleRequestBiz;

class VXAnonymousExitViewController : public ZDBaseViewController {
  VX_DECLARE_CLASS(VXAnonymousExitViewController, ZDBaseViewController)

 public:
  VXAnonymousExitViewController();
  ~VXAnonymousExitViewController() override;

  void viewDidLoad() override;

  const std::shared_ptr<vx::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<vx::Label>& titleLable() const { return titleLable_; }
  const std::shared_ptr<vx::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<VXLoadingButton>& completeInfoButton() const { return completeInfoButton_; }
  const std::shared_ptr<VXLoadingButton>& exitButton() const { return exitButton_; }
  const std::shared_ptr<VXLoginModuleRequestBiz>& request();

  // Actions.
  void completeUserInfo();
  void signOutAnonymous();

 private:
  void initView();
  void makeConstraint();

  std::shared_ptr<vx::ImageView> imageView_;
  std::shared_ptr<vx::Label> titleLable_;
  std::shared_ptr<vx::Label> contentLabel_;
  std::shared_ptr<VXLoadingButton> completeInfoButton_;
  std::shared_ptr<VXLoadingButton> exitButton_;
  std::shared_ptr<VXLoginModuleRequestBiz> request_;
};
