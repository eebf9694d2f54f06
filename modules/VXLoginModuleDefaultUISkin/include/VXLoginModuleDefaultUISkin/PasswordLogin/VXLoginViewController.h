#pragma once
// The password sign-in page: country, account (mobile number or e-mail
// address) and password, the sign-in button, the forgot-password link and
// the social sign-in row. A successful sign-in hands over to the login
// completion, which replaces the login pages with the main screen. Login
// errors show under the password field (a failed request as an alert).
// Main thread only.
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "VXLoginModuleDefaultUISkin/Social/VXSocialLoginView.h"
#include "vx/runtime/Error.h"
#include "vx/ui/Label.h"
#include "vx/ui/ScrollView.h"

// The hint shown under the password when the account is neither a mobile
// number nor an e-mail address (of the kinds the application accepts).
inline constexpr const char* kVXLoginAccountFormatErrorKey = "login_account_format_error";

class VXCountryCodeSelectView;
class VXLoadingButton;
class VXLoginTextFieldView;

class VXLoginViewController : public VXLoginBaseViewController, public VXSocialLoginViewDelegate {
  VX_DECLARE_CLASS(VXLoginViewController, VXLoginBaseViewController)

 public:
  VXLoginViewController();
  ~VXLoginViewController() override;

  // ---- Views (made on first use)
  const std::shared_ptr<vx::ScrollView>& scrollView();
  const std::shared_ptr<vx::View>& contentView();
  const std::shared_ptr<VXCountryCodeSelectView>& selectCountryView();
  const std::shared_ptr<VXLoginTextFieldView>& accountView();
  const std::shared_ptr<VXLoginTextFieldView>& passwordView();
  const std::shared_ptr<VXLoadingButton>& loginButton();
  const std::shared_ptr<vx::Label>& fgtPswButton();
  const std::shared_ptr<VXSocialLoginView>& socialContentView();

  // ---- Values
  // Fills the account field and gives the password field the focus.
  void setAccount(const std::string& account);
  void setCountryAbb(const std::string& countryAbb);
  std::string account();
  std::string countryCode();
  std::string countryAbb();
  std::string titleDesc() const override { return "login_text"; }

  // ---- Life cycle
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  // The title sits in the scroll view.
  void initTitleLabel() override;
  void makeTitleLabelConstraint() override {}

  // ---- Actions
  // Enables the sign-in button by the login type and the fields; answers
  // the new state.
  bool checkLoginButtonEnable();
  // Whether the account's kind suits the configured login type.
  bool accountKindAllowed();
  void clearErrorMessage();
  void handleLogin();
  void loginSuccess();
  void loginFromPhoneSuccess();
  void loginFailure(const vx::Error& error);
  void handleForgetPassword();
  // VXSocialLoginViewDelegate.
  void handleSocialLogin(int socialType) override;
  // The register item (shown only when this is the first page).
  void vx_naviRightItemAction(const std::shared_ptr<VXNaviBarItem>& item) override;
  bool vx_naviRespondsTo(VXNaviScreenHook hook) const override;

 private:
  std::weak_ptr<VXLoginViewController> weakSelf();
  bool socialRowShown() const;

  std::shared_ptr<vx::ScrollView> scrollView_;
  std::shared_ptr<vx::View> contentView_;
  std::shared_ptr<VXCountryCodeSelectView> selectCountryView_;
  std::shared_ptr<VXLoginTextFieldView> accountView_;
  std::shared_ptr<VXLoginTextFieldView> passwordView_;
  std::shared_ptr<VXLoadingButton> loginButton_;
  std::shared_ptr<vx::Label> fgtPswButton_;
  std::shared_ptr<VXSocialLoginView> socialContentView_;
  bool registerItemShown_ = false;
};
