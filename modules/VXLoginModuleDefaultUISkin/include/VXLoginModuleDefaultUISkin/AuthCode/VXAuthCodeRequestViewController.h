#pragma once
// The page on which the user types the account (mobile number or e-mail
// address) a verification code goes to, for one of five purposes: code
// sign-in, binding a mobile number or an e-mail address, and changing the
// bound mobile number or e-mail address. Once the cloud has sent the code,
// the code entry page opens with the matching purpose. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "vx/runtime/Error.h"

class VXAuthCodeUsecase;
class VXCountryCodeSelectView;
class VXLoadingButton;
class VXLoginTextFieldView;

enum VXAuthCodeRequestType : int {
  VXAuthCodeRequestTypeLogin = 0,            // sign in with a code
  VXAuthCodeRequestTypeBindPhone = 1,        // bind a mobile number
  VXAuthCodeRequestTypeBindEmail = 2,        // bind an e-mail address
  VXAuthCodeRequestTypeChangeBindPhone = 3,  // change the bound mobile number
  VXAuthCodeRequestTypeChangeBindEmail = 4,  // change the bound e-mail address
};

// The cloud's refusal for an account that is not registered.
inline constexpr std::int64_t kVXLoginErrorNotRegistered = 1520;

class VXAuthCodeRequestViewController : public VXLoginBaseViewController {
  VX_DECLARE_CLASS(VXAuthCodeRequestViewController, VXLoginBaseViewController)

 public:
  VXAuthCodeRequestViewController();
  // The routes' form: "type", "countryAbb" and "account" when present.
  explicit VXAuthCodeRequestViewController(const vx::Dictionary& query);
  ~VXAuthCodeRequestViewController() override;

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  bool isVas() const { return isVas_; }
  void setIsVas(bool isVas) { isVas_ = isVas; }
  void setBindEmailSuccessBlock(std::function<void()> block) { bindEmailSuccessBlock_ = std::move(block); }

  // ---- Parts, made on first use (an opener may set the account and the
  // country before the page is shown)
  const std::shared_ptr<VXCountryCodeSelectView>& selectCountryView();
  const std::shared_ptr<VXLoginTextFieldView>& accountView();
  const std::shared_ptr<VXLoadingButton>& getAuthCodeButton();
  std::shared_ptr<VXAuthCodeUsecase> codeUsecase();

  std::string account();
  void setAccount(const std::string& account);
  std::string countryCode();
  std::string countryAbb();
  void setCountryAbb(const std::string& countryAbb);

  void viewDidLoad() override;
  void viewDidAppearAtFirstTime(bool animated) override;

  void handleGetAuthCode();
  bool checkGetAuthCodeButtonEnable();
  void getAuthCodeSuccess();
  void getAuthCodeFailure(const vx::Error& error);
  void gotoAuthCode();
  void gotoRegister();
  void clearErrorMessage();

 private:
  void makeViews();
  std::weak_ptr<VXAuthCodeRequestViewController> weakSelf();

  int type_ = VXAuthCodeRequestTypeLogin;
  bool isVas_ = false;
  std::function<void()> bindEmailSuccessBlock_;
  std::shared_ptr<VXCountryCodeSelectView> selectCountryView_;
  std::shared_ptr<VXLoginTextFieldView> accountView_;
  std::shared_ptr<VXLoadingButton> getAuthCodeButton_;
  std::shared_ptr<VXAuthCodeUsecase> codeUsecase_;
  // The signed-in user's calling code, when there is one.
  std::string userCountryCode_;
};
