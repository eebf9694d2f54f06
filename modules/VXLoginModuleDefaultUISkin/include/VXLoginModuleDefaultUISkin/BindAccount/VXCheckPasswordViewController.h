#pragma once
// The page that asks for the current password before the bound account
// changes.
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordProtocols.h"
#include "vx/ui/Label.h"

class VXLoadingButton;
class VXLoginTextFieldView;

inline constexpr const char* kVXCheckPasswordFieldId = "login_pw";
inline constexpr const char* kVXCheckPasswordNextId = "check_password_next";
inline constexpr const char* kVXCheckPasswordForgetId = "login_forget";

class VXCheckPasswordViewController : public VXLoginBaseViewController, public VXCheckPasswordViewProtocol {
  VX_DECLARE_CLASS(VXCheckPasswordViewController, VXLoginBaseViewController)

 public:
  VXCheckPasswordViewController();
  ~VXCheckPasswordViewController() override;

  const std::shared_ptr<VXCheckPasswordPresenterProtocol>& presenter() const { return presenter_; }
  void setPresenter(std::shared_ptr<VXCheckPasswordPresenterProtocol> presenter) { presenter_ = std::move(presenter); }

  void viewDidLoad() override;

  const std::shared_ptr<vx::Label>& subTitleLabel();
  const std::shared_ptr<VXLoginTextFieldView>& passwordView();
  const std::shared_ptr<VXLoadingButton>& nextButton();
  const std::shared_ptr<vx::Label>& forgetLabel();

  // Next: loading, then the presenter's check.
  void nextAction();

  // ---- VXCheckPasswordViewProtocol
  void configureTitle(const std::string& title) override;
  void configureSubTitle(const std::string& text) override;
  void configureButtonTitle(const std::string& title) override;
  void checkSucess() override;
  void checkFailure(const vx::Error& error) override;
  void checkButtonEnable(bool enabled) override;
  void hideForgetButton(bool hidden) override;

 private:
  void makeConstraints();
  std::weak_ptr<VXCheckPasswordViewController> weakSelf();

  std::shared_ptr<VXCheckPasswordPresenterProtocol> presenter_;
  std::shared_ptr<vx::Label> subTitleLabel_;
  std::shared_ptr<VXLoginTextFieldView> passwordView_;
  std::shared_ptr<VXLoadingButton> nextButton_;
  std::shared_ptr<vx::Label> forgetLabel_;
};
