#pragma once
// The sign-up form: country row, account field, get-code button, the
// agreement row and, where offered, the social sign-in row. It asks the
// cloud for a sign-up (or guest completion) code and opens the code entry
// page. The register pages embed it as a child page. Main thread only.
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountryCodeSelectView.h"
#include "VXLoginModuleDefaultUISkin/Social/VXSocialLoginView.h"
#include "vx/runtime/Error.h"

class VXLoadingButton;
class VXLoginTextFieldView;
class VXPrivacyAgreementView;

enum VXRegisterFormType : int {
  VXRegisterFormTypeAll = 0,                // phone number or e-mail, sign-up
  VXRegisterFormTypeEmail = 1,              // e-mail, sign-up
  VXRegisterFormTypePhone = 2,              // phone number, sign-up
  VXRegisterFormTypeCompleteInfoEmail = 3,  // e-mail, guest completion
  VXRegisterFormTypeCompleteInfoAll = 4,    // phone number or e-mail, guest completion
};

// The cloud's refusal for an account that is already registered.
inline constexpr std::int64_t kVXLoginErrorAlreadyRegistered = 1506;

// What the form tells the page that holds it (both optional).
class VXRegisterViewControllerDelegate {
 public:
  virtual ~VXRegisterViewControllerDelegate() = default;
  virtual void countryAbbDidChanged(const std::string& countryAbb) { (void)countryAbb; }
  virtual void countryAbbDidChanged(const std::string& countryAbb, const std::string& countryCode) {
    (void)countryAbb;
    (void)countryCode;
  }
};

class VXRegisterViewController : public VXLoginBaseViewController,
                                 public VXCountryCodeSelectViewDelegate,
                                 public VXSocialLoginViewDelegate {
  VX_DECLARE_CLASS(VXRegisterViewController, VXLoginBaseViewController)

 public:
  VXRegisterViewController() : VXRegisterViewController(VXRegisterFormTypeAll) {}
  // initWithType: the calling code shows in the country row.
  explicit VXRegisterViewController(int type);
  ~VXRegisterViewController() override;

  int type() const { return type_; }
  bool isEmailKind() const { return type_ == VXRegisterFormTypeEmail || type_ == VXRegisterFormTypeCompleteInfoEmail; }
  bool isPhoneKind() const { return type_ == VXRegisterFormTypePhone; }
  bool isCompletionKind() const {
    return type_ == VXRegisterFormTypeCompleteInfoEmail || type_ == VXRegisterFormTypeCompleteInfoAll;
  }

  // ---- Parts, made on first use
  const std::shared_ptr<VXCountryCodeSelectView>& selectCountryView();
  const std::shared_ptr<VXLoginTextFieldView>& accountView();
  const std::shared_ptr<VXLoadingButton>& getAuthCodeButton();
  const std::shared_ptr<VXPrivacyAgreementView>& apView();
  const std::shared_ptr<VXSocialLoginView>& socialContentView();

  std::string countryAbb();
  void setCountryAbb(const std::string& countryAbb);
  std::string countryCode();
  std::string account();
  void setAccount(const std::string& account);
  const std::string& registerRegion() const { return registerRegion_; }
  void setRegisterRegion(std::string region) { registerRegion_ = std::move(region); }
  bool showCountryCode() const { return showCountryCode_; }
  void setShowCountryCode(bool show);
  void setDelegate(std::weak_ptr<VXRegisterViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  std::string titleDesc() const override { return "register_text"; }
  void viewDidLoad() override;

  // VXCountryCodeSelectViewDelegate: handed on to the page.
  void countryAbbDidChanged(const std::string& countryAbb) override;
  void countryAbbDidChanged(const std::string& countryAbb, const std::string& countryCode) override;
  // VXSocialLoginViewDelegate
  void handleSocialLogin(int socialType) override;

  bool checkGetAuthCodeButtonEnable();
  void handleGetAuthCode();
  // The dialog for an account that is already registered.
  void gotoLogin();

 private:
  void makeViews();
  void checkPhoneInEmailForm();
  void getAuthCodeFailure(const vx::Error& error);
  std::weak_ptr<VXRegisterViewController> weakSelf();

  int type_;
  bool showCountryCode_ = true;
  std::string registerRegion_;
  std::weak_ptr<VXRegisterViewControllerDelegate> delegate_;
  std::shared_ptr<VXCountryCodeSelectView> selectCountryView_;
  std::shared_ptr<VXLoginTextFieldView> accountView_;
  std::shared_ptr<VXLoadingButton> getAuthCodeButton_;
  std::shared_ptr<VXPrivacyAgreementView> apView_;
  std::shared_ptr<VXSocialLoginView> socialContentView_;
};
