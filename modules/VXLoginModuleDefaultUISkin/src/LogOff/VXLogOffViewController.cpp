#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffViewController.h"

#include "VXEncryptImage_iOS/VXWebImageViewHelpers.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginResources.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffPresenter.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffRouter.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/LayoutConstraint.h"

namespace vxlogoff_page {
constexpr const char* kDefaultPortrait = "VXLoginModule.bundle/images/vx_user_icon_default";

bool isWebAddress(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}
}  // namespace vxlogoff_page

VXLogOffViewController::VXLogOffViewController() = default;
VXLogOffViewController::~VXLogOffViewController() = default;

std::weak_ptr<VXLogOffViewController> VXLogOffViewController::weakSelf() {
  return std::static_pointer_cast<VXLogOffViewController>(sharedController());
}

const std::shared_ptr<VXLogOffPresenterProtocol>& VXLogOffViewController::presenter() {
  if (!presenter_) {
    auto presenter = std::make_shared<VXLogOffPresenter>();
    presenter->setRouter(std::make_shared<VXLogOffRouter>());
    presenter->setView(std::static_pointer_cast<VXLogOffViewProtocol>(
        std::static_pointer_cast<VXLogOffViewController>(sharedController())));
    presenter_ = presenter;
  }
  return presenter_;
}

void VXLogOffViewController::viewDidLoad() {
  VXLoginBaseViewController::viewDidLoad();
  auto& page = *view();
  page.addSubview(userPortraitImageView());
  page.addSubview(guideTitleLabel());
  for (vx::View* v : {static_cast<vx::View*>(userPortraitImageView_.get()),
                      static_cast<vx::View*>(guideTitleLabel_.get())}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  vx::LayoutConstraint::activate({
      userPortraitImageView_->widthAnchor().constraintEqualToConstant(60),
      userPortraitImageView_->heightAnchor().constraintEqualToConstant(60),
      userPortraitImageView_->topAnchor().constraintEqualTo(page.topAnchor(), vxStatusAndNaviBarHeight() + 12),
      userPortraitImageView_->centerXAnchor().constraintEqualTo(page.centerXAnchor()),
      guideTitleLabel_->topAnchor().constraintEqualTo(userPortraitImageView_->bottomAnchor(), 18),
      guideTitleLabel_->leftAnchor().constraintEqualTo(page.leftAnchor()),
      guideTitleLabel_->rightAnchor().constraintEqualTo(page.rightAnchor()),
      guideTitleLabel_->heightAnchor().constraintEqualToConstant(40),
  });
  if (type_ == VXLogOffCheckTypePassword) {
    layoutPasswordKind();
  } else {
    layoutCodeKind();
  }
  presenter()->viewLoadWithType(type_);
}

void VXLogOffViewController::layoutPasswordKind() {
  auto& page = *view();
  page.addSubview(accountLabel());
  page.addSubview(messageLabel());
  page.addSubview(passwordView());
  page.addSubview(checkButton());
  for (vx::View* v : {static_cast<vx::View*>(accountLabel_.get()), static_cast<vx::View*>(messageLabel_.get()),
                      static_cast<vx::View*>(passwordView_.get()), static_cast<vx::View*>(checkButton_.get())}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  vx::LayoutConstraint::activate({
      accountLabel_->topAnchor().constraintEqualTo(guideTitleLabel_->bottomAnchor(), 4),
      accountLabel_->leftAnchor().constraintEqualTo(page.leftAnchor()),
      accountLabel_->rightAnchor().constraintEqualTo(page.rightAnchor()),
      accountLabel_->heightAnchor().constraintEqualToConstant(20),
      messageLabel_->topAnchor().constraintEqualTo(accountLabel_->bottomAnchor(), 10),
      messageLabel_->leftAnchor().constraintEqualTo(page.leftAnchor(), 34),
      messageLabel_->rightAnchor().constraintEqualTo(page.rightAnchor(), -34),
      passwordView_->topAnchor().constraintEqualTo(messageLabel_->bottomAnchor(), 27),
      passwordView_->leftAnchor().constraintEqualTo(page.leftAnchor(), 34),
      passwordView_->rightAnchor().constraintEqualTo(page.rightAnchor(), -34),
      passwordView_->heightAnchor().constraintEqualToConstant(48),
      checkButton_->topAnchor().constraintEqualTo(passwordView_->bottomAnchor(), 40),
      checkButton_->leftAnchor().constraintEqualTo(page.leftAnchor(), 34),
      checkButton_->rightAnchor().constraintEqualTo(page.rightAnchor(), -34),
      checkButton_->heightAnchor().constraintEqualToConstant(48),
  });
}

void VXLogOffViewController::layoutCodeKind() {
  auto& page = *view();
  page.addSubview(messageLabel());
  page.addSubview(getAuthCodeButton());
  for (vx::View* v : {static_cast<vx::View*>(messageLabel_.get()), static_cast<vx::View*>(getAuthCodeButton_.get())}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  vx::LayoutConstraint::activate({
      messageLabel_->topAnchor().constraintEqualTo(guideTitleLabel_->bottomAnchor(), 14),
      messageLabel_->leftAnchor().constraintEqualTo(page.leftAnchor(), 34),
      messageLabel_->rightAnchor().constraintEqualTo(page.rightAnchor(), -34),
      getAuthCodeButton_->topAnchor().constraintEqualTo(messageLabel_->bottomAnchor(), 70),
      getAuthCodeButton_->leftAnchor().constraintEqualTo(page.leftAnchor(), 34),
      getAuthCodeButton_->rightAnchor().constraintEqualTo(page.rightAnchor(), -34),
      getAuthCodeButton_->heightAnchor().constraintEqualToConstant(48),
  });
}

const std::shared_ptr<vx::ImageView>& VXLogOffViewController::userPortraitImageView() {
  if (!userPortraitImageView_) {
    userPortraitImageView_ = std::make_shared<vx::ImageView>();
    userPortraitImageView_->layer().setCornerRadius(30);
    userPortraitImageView_->setClipsToBounds(true);
  }
  return userPortraitImageView_;
}

const std::shared_ptr<vx::Label>& VXLogOffViewController::guideTitleLabel() {
  if (!guideTitleLabel_) {
    guideTitleLabel_ = std::make_shared<vx::Label>();
    guideTitleLabel_->setFont(vx::Font::systemFont(24, vx::FontWeight::semibold));
    guideTitleLabel_->setTextColor(N1(VXTheme::theme()->B1()));
    guideTitleLabel_->setTextAlignment(vx::TextAlignment::center);
    guideTitleLabel_->setText(vx_localized("terminate_account"));
  }
  return guideTitleLabel_;
}

const std::shared_ptr<vx::Label>& VXLogOffViewController::accountLabel() {
  if (!accountLabel_) {
    accountLabel_ = std::make_shared<vx::Label>();
    accountLabel_->setFont(vx::Font::systemFont(14));
    accountLabel_->setTextColor(N2(VXTheme::theme()->B1()));
    accountLabel_->setTextAlignment(vx::TextAlignment::center);
  }
  return accountLabel_;
}

const std::shared_ptr<vx::Label>& VXLogOffViewController::messageLabel() {
  if (!messageLabel_) {
    messageLabel_ = std::make_shared<vx::Label>();
    messageLabel_->setFont(vx::Font::systemFont(14));
    messageLabel_->setTextColor(vx_themeColorWithHex(0x495054));
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setTextAlignment(vx::TextAlignment::center);
  }
  return messageLabel_;
}

const std::shared_ptr<VXLoginTextFieldView>& VXLogOffViewController::passwordView() {
  if (!passwordView_) {
    passwordView_ = std::make_shared<VXLoginTextFieldView>(true, true);
    passwordView_->setPlaceholder(vx_localized("input_password"));
    passwordView_->setVx_accessibilityIdentifier(kVXLogOffPasswordId);
    auto weak = weakSelf();
    passwordView_->textChanged([weak](const std::string& text) {
      if (auto self = weak.lock()) self->presenter()->checkButtonEnable(text);
    });
    passwordView_->returnType(false, [weak](const std::string&) {
      auto self = weak.lock();
      if (self && self->checkButton()->isEnabled()) self->checkAction();
      return true;
    });
  }
  return passwordView_;
}

const std::shared_ptr<VXLoadingButton>& VXLogOffViewController::checkButton() {
  if (!checkButton_) {
    checkButton_ = std::make_shared<VXLoadingButton>();
    checkButton_->setTitle(vx_localized("vx_login_btn_continue"));
    checkButton_->layer().setCornerRadius(VXTheme::theme()->C1_1());
    checkButton_->setEnabled(false);
    checkButton_->setAccessibilityIdentifier(kVXLogOffCheckButtonId);
    auto weak = weakSelf();
    checkButton_->addAction(
        [weak](vx::Control&) {
          if (auto self = weak.lock()) self->checkAction();
        },
        vx::ControlEvent::touchUpInside);
  }
  return checkButton_;
}

const std::shared_ptr<VXLoadingButton>& VXLogOffViewController::getAuthCodeButton() {
  if (!getAuthCodeButton_) {
    // The account is the signed-in one: nothing to wait for.
    getAuthCodeButton_ = makeGetAuthCodeButton(kVXLogOffGetCodeButtonId);
    getAuthCodeButton_->setEnabled(true);
    auto weak = weakSelf();
    getAuthCodeButton_->addAction(
        [weak](vx::Control&) {
          if (auto self = weak.lock()) self->presenter()->routerAuthcodeWithType(self->type_);
        },
        vx::ControlEvent::touchUpInside);
  }
  return getAuthCodeButton_;
}

void VXLogOffViewController::checkAction() {
  startLoadingWithButton(checkButton());
  presenter()->checkPassword();
}

void VXLogOffViewController::refreshButtonState(bool enabled) { checkButton()->setEnabled(enabled); }

void VXLogOffViewController::configureMessageText(const std::string& text) { messageLabel()->setText(text); }

void VXLogOffViewController::configureHeader(const std::string& url) {
  auto placeholder = vxlogin_imageNamed(vxlogoff_page::kDefaultPortrait);
  userPortraitImageView()->setImageName(vxlogoff_page::kDefaultPortrait);
  if (vxlogoff_page::isWebAddress(url)) {
    vx_setImageWithURL(userPortraitImageView(), url, placeholder);
  } else {
    userPortraitImageView()->setImage(placeholder);
  }
}

void VXLogOffViewController::configureAccountText(const std::string& text) { accountLabel()->setText(text); }

void VXLogOffViewController::checkSucess() { stopLoadingWithButton(checkButton()); }

void VXLogOffViewController::checkFailure(const vx::Error& error) {
  stopLoadingWithButton(checkButton());
  if (error.code() == kVXRequestFailedErrorCode) {
    passwordView()->setText("");
    ZDProgressUtils::showError(error);
    return;
  }
  // The message goes on the error line after the text is cleared, since
  // clearing the text empties the error line; the shake needs the text.
  passwordView()->shakeTextField();
  passwordView()->setText("");
  passwordView()->setErrorMessage(error.localizedDescription());
}
