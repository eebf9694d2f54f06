#pragma once
// The first page of terminating an account: the user proves to be the
// owner, with a code sent to the account's e-mail address or phone, or
// with the account password (by `type`).
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffProtocols.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"

class VXLoadingButton;
class VXLoginTextFieldView;

// Accessibility identifiers of the page's controls.
inline constexpr const char* kVXLogOffPasswordId = "login_pw";
inline constexpr const char* kVXLogOffCheckButtonId = "logoff_continue";
inline constexpr const char* kVXLogOffGetCodeButtonId = "fgt_getcode";

class VXLogOffViewController : public VXLoginBaseViewController, public VXLogOffViewProtocol {
  VX_DECLARE_CLASS(VXLogOffViewController, VXLoginBaseViewController)

 public:
  VXLogOffViewController();
  ~VXLogOffViewController() override;

  // ---- VXLogOffViewProtocol
  int type() const override { return type_; }
  void setType(int type) override { type_ = type; }
  void refreshButtonState(bool enabled) override;
  void configureMessageText(const std::string& text) override;
  void configureHeader(const std::string& url) override;
  void configureAccountText(const std::string& text) override;
  void checkSucess() override;
  void checkFailure(const vx::Error& error) override;

  // Made on first use: a presenter with a router of its own.
  const std::shared_ptr<VXLogOffPresenterProtocol>& presenter();
  void setPresenter(std::shared_ptr<VXLogOffPresenterProtocol> presenter) { presenter_ = std::move(presenter); }

  void viewDidLoad() override;

  // ---- Views, made on first use
  const std::shared_ptr<vx::ImageView>& userPortraitImageView();
  const std::shared_ptr<vx::Label>& guideTitleLabel();
  const std::shared_ptr<vx::Label>& accountLabel();
  const std::shared_ptr<vx::Label>& messageLabel();
  const std::shared_ptr<VXLoginTextFieldView>& passwordView();
  const std::shared_ptr<VXLoadingButton>& checkButton();
  const std::shared_ptr<VXLoadingButton>& getAuthCodeButton();

  // Continue: loading, then the presenter's password check.
  void checkAction();

 private:
  void layoutPasswordKind();
  void layoutCodeKind();
  std::weak_ptr<VXLogOffViewController> weakSelf();

  int type_ = VXLogOffCheckTypePassword;
  std::shared_ptr<VXLogOffPresenterProtocol> presenter_;
  std::shared_ptr<vx::ImageView> userPortraitImageView_;
  std::shared_ptr<vx::Label> guideTitleLabel_;
  std::shared_ptr<vx::Label> accountLabel_;
  std::shared_ptr<vx::Label> messageLabel_;
  std::shared_ptr<VXLoginTextFieldView> passwordView_;
  std::shared_ptr<VXLoadingButton> checkButton_;
  std::shared_ptr<VXLoadingButton> getAuthCodeButton_;
};
