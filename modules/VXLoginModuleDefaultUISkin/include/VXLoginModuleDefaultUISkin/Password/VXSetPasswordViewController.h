#pragma once
// The last page of the sign-up, password reset, guest completion and
// binding flows: one password field held to the application's password
// rule, and Done. What Done sends, and what follows, depends on the mode.
// The password is never logged. Main thread only.
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "vx/runtime/Error.h"
#include "vx/ui/Label.h"

class VXLoadingButton;
class VXLoginTextFieldView;
class VXPasswordUsecase;

enum VXSetPasswordType : int {
  VXSetPasswordTypeRegisterEmail = 0,  // a sign-up code for an e-mail address was accepted
  VXSetPasswordTypeRegisterPhone = 1,  // a sign-up code for a mobile number was accepted
  VXSetPasswordTypeResetEmail = 2,     // a reset code for an e-mail address was accepted
  VXSetPasswordTypeResetPhone = 3,     // a reset code for a mobile number was accepted
  VXSetPasswordTypeCompleteInfo = 4,   // a guest-completion code was accepted
  VXSetPasswordTypeBindAccount = 5,    // an account without password was just bound
};

class VXSetPasswordViewController : public VXLoginBaseViewController {
  VX_DECLARE_CLASS(VXSetPasswordViewController, VXLoginBaseViewController)

 public:
  VXSetPasswordViewController();
  ~VXSetPasswordViewController() override;

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  const std::string& account() const { return account_; }
  void setAccount(std::string account) { account_ = std::move(account); }
  const std::string& countryCode() const { return countryCode_; }
  void setCountryCode(std::string countryCode) { countryCode_ = std::move(countryCode); }
  void setAuthCode(std::string authCode) { authCode_ = std::move(authCode); }
  bool hasAuthCode() const { return !authCode_.empty(); }
  const std::string& registerRegion() const { return registerRegion_; }
  void setRegisterRegion(std::string region) { registerRegion_ = std::move(region); }

  // Made on first use.
  const std::shared_ptr<VXLoginTextFieldView>& passwordView();
  const std::shared_ptr<VXLoadingButton>& doneButton();
  const std::shared_ptr<vx::Label>& subTitleLabel();
  std::shared_ptr<VXPasswordUsecase> passwordUsecase();

  std::string titleDesc() const override { return "setpw_text"; }
  void viewDidLoad() override;
  void viewDidAppearAtFirstTime(bool animated) override;

  // Done (or the return key while the password passes the rule).
  void handleDone();
  // The skip confirmation of the bind mode.
  void handleSkip();
  // Enables Done and shows or clears the rule text; answers whether the
  // password passes.
  bool checkDoneButtonEnable();

 private:
  void makeViews();
  void requestFailed(const vx::Error& error, bool shake);
  void loginWithNewPassword();
  void postBindNotification();
  std::weak_ptr<VXSetPasswordViewController> weakSelf();

  int type_ = VXSetPasswordTypeRegisterEmail;
  std::string account_;
  std::string countryCode_;
  std::string authCode_;
  std::string registerRegion_;
  std::shared_ptr<VXLoginTextFieldView> passwordView_;
  std::shared_ptr<VXLoadingButton> doneButton_;
  std::shared_ptr<vx::Label> subTitleLabel_;
  std::shared_ptr<VXPasswordUsecase> passwordUsecase_;
};
