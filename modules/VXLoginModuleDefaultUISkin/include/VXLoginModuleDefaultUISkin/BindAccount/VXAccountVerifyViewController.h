#pragma once
// The first page of changing the password of a signed-in user: a code goes
// to the bound e-mail address (or else the mobile number), and the code
// page leads on to setting the new password.
#include <memory>

#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "vx/ui/Label.h"

class VXLoadingButton;

inline constexpr const char* kVXAccountVerifyGetCodeId = "fgt_getcode";

class VXAccountVerifyViewController : public VXLoginBaseViewController {
  VX_DECLARE_CLASS(VXAccountVerifyViewController, VXLoginBaseViewController)

 public:
  VXAccountVerifyViewController();
  ~VXAccountVerifyViewController() override;

  void viewDidLoad() override;

  const std::shared_ptr<vx::Label>& messageLabel();
  const std::shared_ptr<VXLoadingButton>& getCodeButton();

  // The get-code button: pushes the code page (which sends the code) for
  // the session's e-mail address, else its mobile number; nothing when the
  // session has neither.
  void getCodeAction();

 private:
  std::shared_ptr<vx::Label> messageLabel_;
  std::shared_ptr<VXLoadingButton> getCodeButton_;
};
