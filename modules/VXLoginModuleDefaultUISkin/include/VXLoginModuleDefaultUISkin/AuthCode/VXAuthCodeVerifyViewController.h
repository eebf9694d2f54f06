#pragma once
// The page on which the user enters the six-digit code sent to an e-mail
// address or mobile number. One page serves every purpose (`type`): code
// sign-in, sign-up, password reset, binding, the second factor of a
// password sign-in, completing a guest account, changing the bound account
// and terminating the account. It checks the code as soon as six digits
// are in, re-sends it on request, and then moves on by purpose. The code
// and the password are never logged. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "vx/runtime/Error.h"
#include "vx/ui/Button.h"

class VXAuthCodeInputView;
class VXAuthCodeUsecase;
class VXVerifyCodeUsecase;

// Purposes of the page. Every opener uses these numbers.
enum VXAuthCodeVerifyType : int {
  VXAuthCodeVerifyTypeLoginEmail = 0,         // sign in with a code sent by e-mail
  VXAuthCodeVerifyTypeLoginPhone = 1,         // sign in with a code sent by SMS
  VXAuthCodeVerifyTypeRegisterEmail = 2,      // sign up with an e-mail address
  VXAuthCodeVerifyTypeRegisterPhone = 3,      // sign up with a mobile number
  VXAuthCodeVerifyTypeForgetEmail = 4,        // reset the password of an e-mail account
  VXAuthCodeVerifyTypeForgetPhone = 5,        // reset the password of a mobile account
  VXAuthCodeVerifyTypeBindPhone = 6,          // bind a mobile number
  VXAuthCodeVerifyTypeBindEmail = 7,          // bind an e-mail address
  VXAuthCodeVerifyTypeTwiceLogin = 8,         // second factor of a password sign-in
  VXAuthCodeVerifyTypeCompleteInfo = 9,       // complete a guest account
  VXAuthCodeVerifyTypeChangeBindPhone = 10,   // change the bound mobile number
  VXAuthCodeVerifyTypeChangeBindEmail = 11,   // change the bound e-mail address
  VXAuthCodeVerifyTypeLogOff = 12,            // terminate the account
};

// Posted (no object) after a binding that needs no password of its own.
inline constexpr const char* kVXLoginEmailBindSuccessNotification = "VXLoginEmailBindSuccess";
inline constexpr const char* kVXLoginMobildBindSuccessNotification = "VXLoginMobildBindSuccess";
// Error codes the page reacts to.
inline constexpr std::int64_t kVXLoginErrorNetwork = 1500;
inline constexpr std::int64_t kVXLoginErrorWrongCode = 1516;
inline constexpr std::int64_t kVXLoginErrorCodeExpired = 1519;

class VXAuthCodeVerifyViewController : public VXLoginBaseViewController {
  VX_DECLARE_CLASS(VXAuthCodeVerifyViewController, VXLoginBaseViewController)

 public:
  VXAuthCodeVerifyViewController();
  ~VXAuthCodeVerifyViewController() override;

  // ---- Set by the opener before the page is shown
  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  const std::string& account() const { return account_; }
  void setAccount(std::string account) { account_ = std::move(account); }
  const std::string& countryCode() const { return countryCode_; }
  void setCountryCode(std::string countryCode) { countryCode_ = std::move(countryCode); }
  // The password typed on the sign-in page (second factor only).
  void setPassword(std::string password) { password_ = std::move(password); }
  bool hasPassword() const { return !password_.empty(); }
  const std::string& registerRegion() const { return registerRegion_; }
  void setRegisterRegion(std::string region) { registerRegion_ = std::move(region); }
  // When not empty, replaces the generated sent-to line.
  const std::string& attentionText() const { return attentionText_; }
  void setAttentionText(std::string text) { attentionText_ = std::move(text); }
  bool isVas() const { return isVas_; }
  void setIsVas(bool isVas) { isVas_ = isVas; }
  // Run after a binding when no password has to be set.
  void setBindEmailSuccessBlock(std::function<void()> block) { bindEmailSuccessBlock_ = std::move(block); }
  // Run first after a correct second-factor code.
  void setVertifyCodeSuccessBlock(std::function<void()> block) { vertifyCodeSuccessBlock_ = std::move(block); }

  // ---- Kinds of type
  bool isEmailType() const;
  bool isLoginType() const { return type_ == VXAuthCodeVerifyTypeLoginEmail || type_ == VXAuthCodeVerifyTypeLoginPhone; }
  bool isRegisterType() const {
    return type_ == VXAuthCodeVerifyTypeRegisterEmail || type_ == VXAuthCodeVerifyTypeRegisterPhone;
  }
  bool isForgetType() const { return type_ == VXAuthCodeVerifyTypeForgetEmail || type_ == VXAuthCodeVerifyTypeForgetPhone; }

  // ---- Parts
  // Made on first use ("verification_enter").
  const std::shared_ptr<VXAuthCodeInputView>& authCodeView();
  const std::shared_ptr<vx::Button>& noReceiveButton();
  std::shared_ptr<VXAuthCodeUsecase> codeUsecase();
  std::shared_ptr<VXVerifyCodeUsecase> verifyCodeUsecase();

  std::string titleDesc() const override { return "verification_text"; }
  void viewDidLoad() override;
  void viewDidAppearAtFirstTime(bool animated) override;

  // ---- Actions
  void verifyAuthCode();
  void verifyAuthCodeSuccess();
  void verifyAuthCodeFailure(const std::string& message);
  // Sends the code again (also called once by openers that did not send it).
  void resendAuthCode();
  void noReceiveButtonAction();

  // ---- Follow-ups
  void loginSuccess();
  void verifyRegisterAuthCodeSuccess();
  void verifyForgetAuthCodeSuccess();
  void verifyBindAccountSuccess();
  void verifyCompleteInfoAuthCodeSuccess();

  // The sent-to line the page builds for its type and account.
  std::string sentToMessage() const;

 private:
  void initView();
  void pushSetPassword(int setPasswordType);
  void handleCheckFailure(const vx::Error& error);
  void handleBoolAnswer(bool right);
  void handleResendFailure(const vx::Error& error);
  void hideHUD();
  std::weak_ptr<VXAuthCodeVerifyViewController> weakSelf();

  int type_ = VXAuthCodeVerifyTypeLoginEmail;
  std::string account_;
  std::string countryCode_;
  std::string password_;
  std::string registerRegion_;
  std::string attentionText_;
  bool isVas_ = false;
  std::function<void()> bindEmailSuccessBlock_;
  std::function<void()> vertifyCodeSuccessBlock_;
  std::shared_ptr<VXAuthCodeInputView> authCodeView_;
  std::shared_ptr<vx::Button> noReceiveButton_;
  std::shared_ptr<VXAuthCodeUsecase> codeUsecase_;
  std::shared_ptr<VXVerifyCodeUsecase> verifyCodeUsecase_;
};
