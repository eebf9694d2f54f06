#pragma once
// The forgot-password page: a country row, an account field and a
// get-code button. It asks the cloud for a password-reset code and opens
// the code entry page in its reset purpose, which leads on to the set
// password page. Main thread only.
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountryCodeSelectView.h"
#include "vx/runtime/Error.h"

class VXLoadingButton;
class VXLoginTextFieldView;

class VXForgetPasswordViewController : public VXLoginBaseViewController, public VXCountryCodeSelectViewDelegate {
  VX_DECLARE_CLASS(VXForgetPasswordViewController, VXLoginBaseViewController)

 public:
  VXForgetPasswordViewController();
  // The route's form: "countryAbb" and "account" when present.
  explicit VXForgetPasswordViewController(const vx::Dictionary& query);
  ~VXForgetPasswordViewController() override;

  // Made on first use, so an opener may set the country and the account
  // before the page is shown.
  const std::shared_ptr<VXCountryCodeSelectView>& selectCountryView();
  const std::shared_ptr<VXLoginTextFieldView>& accountView();
  const std::shared_ptr<VXLoadingButton>& getAuthCodeButton();

  std::string countryAbb();
  void setCountryAbb(const std::string& countryAbb);
  // The row's calling code (a calling code handed in by an opener changes
  // nothing: the row decides).
  std::string countryCode();
  void setCountryCode(const std::string& countryCode) { (void)countryCode; }
  std::string account();
  void setAccount(const std::string& account);

  void viewDidLoad() override;
  void viewDidAppearAtFirstTime(bool animated) override;

  // VXCountryCodeSelectViewDelegate
  void countryAbbDidChanged(const std::string& countryAbb, const std::string& countryCode) override;
  using VXCountryCodeSelectViewDelegate::countryAbbDidChanged;

  void updateViewWithCountryCode(const std::string& countryCode);
  bool checkGetAuthCodeButtonEnable();
  void handleGetAuthCode();

 private:
  void makeViews();
  void getAuthCodeFailure(const vx::Error& error);
  std::weak_ptr<VXForgetPasswordViewController> weakSelf();

  std::shared_ptr<VXCountryCodeSelectView> selectCountryView_;
  std::shared_ptr<VXLoginTextFieldView> accountView_;
  std::shared_ptr<VXLoadingButton> getAuthCodeButton_;
};
