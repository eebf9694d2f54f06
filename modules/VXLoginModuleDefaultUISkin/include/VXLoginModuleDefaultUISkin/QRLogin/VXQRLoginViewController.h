#pragma once
// The page on which a signed-in user confirms the sign-in of another client
// (a tablet, or the cloud platform) whose QR code was scanned.
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginProtocols.h"
#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "vx/ui/Button.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/LayoutConstraint.h"

class VXLoadingButton;
class VXQRLoginExpiredView;

// Accessibility identifiers of the page's controls.
inline constexpr const char* kVXQRLoginMessageId = "qrlogin_message";
inline constexpr const char* kVXQRLoginErrorId = "qrlogin_error";
inline constexpr const char* kVXQRLoginConfirmId = "qrlogin_confirm";
inline constexpr const char* kVXQRLoginCancelId = "qrlogin_cancel";
inline constexpr const char* kVXQRLoginExpiredId = "qrlogin_expired";

class VXQRLoginViewController : public ZDBaseViewController, public VXQRLoginViewProtocol {
  VX_DECLARE_CLASS(VXQRLoginViewController, ZDBaseViewController)

 public:
  VXQRLoginViewController();
  ~VXQRLoginViewController() override;

  const std::shared_ptr<VXQRLoginPresenterProtocol>& presenter() const { return presenter_; }
  void setPresenter(std::shared_ptr<VXQRLoginPresenterProtocol> presenter) { presenter_ = std::move(presenter); }

  void viewDidLoad() override;

  // ---- Views, made on first use
  const std::shared_ptr<vx::ImageView>& logoBgImage();
  const std::shared_ptr<vx::Label>& loginText();
  const std::shared_ptr<vx::Label>& errorLabel();
  const std::shared_ptr<VXLoadingButton>& loginButton();
  const std::shared_ptr<vx::Button>& cancleButton();
  const std::shared_ptr<VXQRLoginExpiredView>& outOfTimeView();
  bool showsOutOfTimeView() const;

  // ---- VXQRLoginViewProtocol
  void configureWithQRText(const std::string& text) override;
  void configureOutTimeView() override;
  void configureLoginButtonTitle(const std::string& title) override;
  void loginSuccess() override;
  void loginFailure(const vx::Error& error) override;
  void configureLoginAvailable(bool available) override;
  void configureErrorText(const std::string& text) override;

  // The confirm button's action: loading, then the presenter.
  void loginAction();

 private:
  void makeConstraints();
  void fitMessageHeight();

  std::shared_ptr<VXQRLoginPresenterProtocol> presenter_;
  std::shared_ptr<vx::ImageView> logoBgImage_;
  std::shared_ptr<vx::Label> loginText_;
  std::shared_ptr<vx::Label> errorLabel_;
  std::shared_ptr<VXLoadingButton> loginButton_;
  std::shared_ptr<vx::Button> cancleButton_;
  std::shared_ptr<VXQRLoginExpiredView> outOfTimeView_;
  vx::LayoutConstraintRef messageHeight_;
};
