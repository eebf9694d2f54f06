#pragma once
// The last page of terminating an account: asks the cloud to cancel the
// account; once it did, the session is gone and the login page shows.
#include <memory>

#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "vx/ui/Label.h"

class VXLoadingButton;

inline constexpr const char* kVXLogOffConfirmButtonId = "login_login";

class VXLogOffConfirmViewController : public VXLoginBaseViewController {
  VX_DECLARE_CLASS(VXLogOffConfirmViewController, VXLoginBaseViewController)

 public:
  VXLogOffConfirmViewController();
  ~VXLogOffConfirmViewController() override;

  void viewDidLoad() override;

  const std::shared_ptr<vx::Label>& subTitleLabel();
  const std::shared_ptr<vx::Label>& contentLabel();
  const std::shared_ptr<VXLoadingButton>& logOffButton();

  // The button's action.
  void logOffAction();

 private:
  std::shared_ptr<vx::Label> subTitleLabel_;
  std::shared_ptr<vx::Label> contentLabel_;
  std::shared_ptr<VXLoadingButton> logOffButton_;
};
