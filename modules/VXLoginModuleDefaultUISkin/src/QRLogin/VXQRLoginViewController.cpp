#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginViewController.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginResources.h"
#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginExpiredView.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"

namespace vxqrlogin_page {
// The message is measured at this width with the bold 15-point font.
constexpr double kMeasureWidth = 176;
}  // namespace vxqrlogin_page

VXQRLoginViewController::VXQRLoginViewController() = default;
VXQRLoginViewController::~VXQRLoginViewController() = default;

void VXQRLoginViewController::viewDidLoad() {
  ZDBaseViewController::viewDidLoad();
  view()->setBackgroundColor(VXTheme::theme()->B6());
  setTitle(vx_localized("login_qr_app_info"));
  view()->addSubview(logoBgImage());
  view()->addSubview(loginText());
  view()->addSubview(errorLabel());
  view()->addSubview(loginButton());
  view()->addSubview(cancleButton());
  makeConstraints();
  if (presenter_) presenter_->viewLoad();
}

const std::shared_ptr<vx::ImageView>& VXQRLoginViewController::logoBgImage() {
  if (!logoBgImage_) {
    logoBgImage_ =
        std::make_shared<vx::ImageView>(vxlogin_templateImageNamed("VXLoginModule.bundle/images/vx_qrlogin_bg"));
    logoBgImage_->setImageName("VXLoginModule.bundle/images/vx_qrlogin_bg");
    logoBgImage_->setTintColor(N3(VXTheme::theme()->B6()));
  }
  return logoBgImage_;
}

const std::shared_ptr<vx::Label>& VXQRLoginViewController::loginText() {
  if (!loginText_) {
    loginText_ = std::make_shared<vx::Label>();
    loginText_->setTextAlignment(vx::TextAlignment::center);
    loginText_->setFont(vx::Font::systemFont(15));
    loginText_->setNumberOfLines(0);
    loginText_->setTextColor(N1(VXTheme::theme()->B6()));
    loginText_->setAccessibilityIdentifier(kVXQRLoginMessageId);
  }
  return loginText_;
}

const std::shared_ptr<vx::Label>& VXQRLoginViewController::errorLabel() {
  if (!errorLabel_) {
    errorLabel_ = std::make_shared<vx::Label>();
    errorLabel_->setFont(vx::Font::systemFont(13));
    errorLabel_->setTextColor(VXTheme::theme()->M2());
    errorLabel_->setNumberOfLines(0);
    errorLabel_->setTextAlignment(vx::TextAlignment::center);
    errorLabel_->setAccessibilityIdentifier(kVXQRLoginErrorId);
  }
  return errorLabel_;
}

const std::shared_ptr<VXLoadingButton>& VXQRLoginViewController::loginButton() {
  if (!loginButton_) {
    loginButton_ = std::make_shared<VXLoadingButton>();
    loginButton_->layer().setCornerRadius(VXTheme::theme()->C1_1());
    loginButton_->setEnabled(true);
    loginButton_->setAccessibilityIdentifier(kVXQRLoginConfirmId);
    std::weak_ptr<VXQRLoginViewController> weak =
        std::static_pointer_cast<VXQRLoginViewController>(sharedController());
    loginButton_->addAction(
        [weak](vx::Control&) {
          if (auto self = weak.lock()) self->loginAction();
        },
        vx::ControlEvent::touchUpInside);
  }
  return loginButton_;
}

const std::shared_ptr<vx::Button>& VXQRLoginViewController::cancleButton() {
  if (!cancleButton_) {
    cancleButton_ = std::make_shared<vx::Button>();
    cancleButton_->setTitle(vx_localized("cancel"));
    cancleButton_->setTitleColor(N2(VXTheme::theme()->B6()));
    cancleButton_->titleLabel()->setFont(vx::Font::systemFont(16));
    cancleButton_->setAccessibilityIdentifier(kVXQRLoginCancelId);
    std::weak_ptr<VXQRLoginViewController> weak =
        std::static_pointer_cast<VXQRLoginViewController>(sharedController());
    cancleButton_->addAction(
        [weak](vx::Control&) {
          auto self = weak.lock();
          if (self && self->presenter_) self->presenter_->handleCancel();
        },
        vx::ControlEvent::touchUpInside);
  }
  return cancleButton_;
}

const std::shared_ptr<VXQRLoginExpiredView>& VXQRLoginViewController::outOfTimeView() {
  if (!outOfTimeView_) {
    outOfTimeView_ = std::make_shared<VXQRLoginExpiredView>();
    outOfTimeView_->setAccessibilityIdentifier(kVXQRLoginExpiredId);
  }
  return outOfTimeView_;
}

bool VXQRLoginViewController::showsOutOfTimeView() const {
  return outOfTimeView_ && outOfTimeView_->superview() != nullptr;
}

void VXQRLoginViewController::makeConstraints() {
  auto& page = *view();
  for (vx::View* v : {static_cast<vx::View*>(logoBgImage_.get()), static_cast<vx::View*>(loginText_.get()),
                      static_cast<vx::View*>(errorLabel_.get()), static_cast<vx::View*>(loginButton_.get()),
                      static_cast<vx::View*>(cancleButton_.get())}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  messageHeight_ = loginText_->heightAnchor().constraintEqualToConstant(0);
  vx::LayoutConstraint::activate({
      logoBgImage_->widthAnchor().constraintEqualToConstant(176),
      logoBgImage_->heightAnchor().constraintEqualToConstant(116),
      logoBgImage_->topAnchor().constraintEqualTo(page.topAnchor(), vxStatusAndNaviBarHeight() + 103),
      logoBgImage_->centerXAnchor().constraintEqualTo(page.centerXAnchor()),
      loginText_->topAnchor().constraintEqualTo(logoBgImage_->bottomAnchor(), 25),
      loginText_->leftAnchor().constraintEqualTo(page.leftAnchor(), 20),
      loginText_->rightAnchor().constraintEqualTo(page.rightAnchor(), -20),
      messageHeight_,
      errorLabel_->topAnchor().constraintEqualTo(loginText_->bottomAnchor(), 10),
      errorLabel_->heightAnchor().constraintGreaterThanOrEqualToConstant(18),
      errorLabel_->leftAnchor().constraintEqualTo(page.leftAnchor()),
      errorLabel_->rightAnchor().constraintEqualTo(page.rightAnchor()),
      loginButton_->topAnchor().constraintEqualTo(errorLabel_->bottomAnchor(), 15),
      loginButton_->widthAnchor().constraintEqualToConstant(225),
      loginButton_->heightAnchor().constraintEqualToConstant(48),
      loginButton_->centerXAnchor().constraintEqualTo(page.centerXAnchor()),
      cancleButton_->topAnchor().constraintEqualTo(loginButton_->bottomAnchor(), 20),
      cancleButton_->widthAnchor().constraintEqualToConstant(100),
      cancleButton_->heightAnchor().constraintEqualToConstant(22),
      cancleButton_->centerXAnchor().constraintEqualTo(page.centerXAnchor()),
  });
  fitMessageHeight();
}

void VXQRLoginViewController::fitMessageHeight() {
  if (!messageHeight_) return;
  vx::Label measure;
  measure.setFont(vx::Font::boldSystemFont(15));
  measure.setNumberOfLines(0);
  measure.setText(loginText()->text());
  const double height = measure.sizeThatFits({vxqrlogin_page::kMeasureWidth, 1e6}).height;
  messageHeight_->setConstant(height + 1);
}

void VXQRLoginViewController::configureWithQRText(const std::string& text) {
  if (outOfTimeView_) {
    outOfTimeView_->removeFromSuperview();
    outOfTimeView_.reset();
  }
  loginText()->setText(text);
  fitMessageHeight();
}

void VXQRLoginViewController::configureOutTimeView() {
  auto expired = outOfTimeView();
  expired->setFrame(view()->bounds());
  view()->addSubview(expired);
}

void VXQRLoginViewController::configureLoginButtonTitle(const std::string& title) { loginButton()->setTitle(title); }

void VXQRLoginViewController::loginSuccess() { loginButton()->stopLoading(); }

void VXQRLoginViewController::loginFailure(const vx::Error& error) {
  loginButton()->stopLoading();
  errorLabel()->setText(error.localizedDescription());
}

void VXQRLoginViewController::configureLoginAvailable(bool available) { loginButton()->setHidden(!available); }

void VXQRLoginViewController::configureErrorText(const std::string& text) { errorLabel()->setText(text); }

void VXQRLoginViewController::loginAction() {
  if (loginButton()->isLoading()) return;
  errorLabel()->setText("");
  loginButton()->startLoading();
  if (presenter_) presenter_->handleQRLogin();
}
