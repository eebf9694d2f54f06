#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordViewController.h"

#include "VXBlockKit/VXControlBlocks.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/LayoutConstraint.h"

VXCheckPasswordViewController::VXCheckPasswordViewController() = default;
VXCheckPasswordViewController::~VXCheckPasswordViewController() = default;

std::weak_ptr<VXCheckPasswordViewController> VXCheckPasswordViewController::weakSelf() {
  return std::static_pointer_cast<VXCheckPasswordViewController>(sharedController());
}

void VXCheckPasswordViewController::viewDidLoad() {
  VXLoginBaseViewController::viewDidLoad();
  auto& page = *view();
  page.addSubview(subTitleLabel());
  page.addSubview(passwordView());
  page.addSubview(nextButton());
  page.addSubview(forgetLabel());
  makeConstraints();
  if (presenter_) presenter_->loadView();
}

void VXCheckPasswordViewController::makeConstraints() {
  auto& page = *view();
  for (vx::View* v : {static_cast<vx::View*>(subTitleLabel_.get()), static_cast<vx::View*>(passwordView_.get()),
                      static_cast<vx::View*>(nextButton_.get()), static_cast<vx::View*>(forgetLabel_.get())}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  vx::LayoutConstraint::activate({
      subTitleLabel_->topAnchor().constraintEqualTo(titleBottomConstraint(), 12),
      subTitleLabel_->leftAnchor().constraintEqualTo(page.leftAnchor(), 34),
      subTitleLabel_->rightAnchor().constraintEqualTo(page.rightAnchor(), -34),
      passwordView_->topAnchor().constraintEqualTo(subTitleLabel_->bottomAnchor(), 39),
      passwordView_->leftAnchor().constraintEqualTo(page.leftAnchor(), 34),
      passwordView_->rightAnchor().constraintEqualTo(page.rightAnchor(), -34),
      // The field, its underline and its error line.
      passwordView_->heightAnchor().constraintGreaterThanOrEqualToConstant(69),
      nextButton_->topAnchor().constraintEqualTo(passwordView_->bottomAnchor(), 40),
      nextButton_->leftAnchor().constraintEqualTo(page.leftAnchor(), 34),
      nextButton_->rightAnchor().constraintEqualTo(page.rightAnchor(), -34),
      nextButton_->heightAnchor().constraintEqualToConstant(48),
      forgetLabel_->rightAnchor().constraintEqualTo(page.rightAnchor(), -34),
      forgetLabel_->topAnchor().constraintEqualTo(nextButton_->bottomAnchor(), 16),
      forgetLabel_->widthAnchor().constraintLessThanOrEqualToConstant((vxScreenWidth() - 68 - 30) / 2),
  });
}

const std::shared_ptr<vx::Label>& VXCheckPasswordViewController::subTitleLabel() {
  if (!subTitleLabel_) {
    subTitleLabel_ = std::make_shared<vx::Label>();
    subTitleLabel_->setFont(vx::Font::systemFont(14));
    subTitleLabel_->setTextColor(N2(VXTheme::theme()->B6()));
    subTitleLabel_->setNumberOfLines(0);
    subTitleLabel_->setLineBreakMode(vx::LineBreakMode::byWordWrapping);
  }
  return subTitleLabel_;
}

const std::shared_ptr<VXLoginTextFieldView>& VXCheckPasswordViewController::passwordView() {
  if (!passwordView_) {
    passwordView_ = std::make_shared<VXLoginTextFieldView>(true, true);
    passwordView_->setPlaceholder(vx_localized("input_password"));
    passwordView_->setVx_accessibilityIdentifier(kVXCheckPasswordFieldId);
    auto weak = weakSelf();
    passwordView_->textChanged([weak](const std::string& text) {
      auto self = weak.lock();
      if (self && self->presenter_) self->presenter_->changePasswordText(text);
    });
    passwordView_->returnType(false, [weak](const std::string&) {
      auto self = weak.lock();
      if (self && self->nextButton()->isEnabled()) self->nextAction();
      return true;
    });
  }
  return passwordView_;
}

const std::shared_ptr<VXLoadingButton>& VXCheckPasswordViewController::nextButton() {
  if (!nextButton_) {
    nextButton_ = std::make_shared<VXLoadingButton>();
    nextButton_->layer().setCornerRadius(VXTheme::theme()->C1_1());
    nextButton_->setEnabled(false);
    nextButton_->setAccessibilityIdentifier(kVXCheckPasswordNextId);
    auto weak = weakSelf();
    nextButton_->addAction(
        [weak](vx::Control&) {
          if (auto self = weak.lock()) self->nextAction();
        },
        vx::ControlEvent::touchUpInside);
  }
  return nextButton_;
}

const std::shared_ptr<vx::Label>& VXCheckPasswordViewController::forgetLabel() {
  if (!forgetLabel_) {
    forgetLabel_ = std::make_shared<vx::Label>();
    forgetLabel_->setFont(vx::Font::systemFont(13));
    forgetLabel_->setTextColor(VXTheme::theme()->M4());
    forgetLabel_->setTextAlignment(vx::TextAlignment::right);
    forgetLabel_->setNumberOfLines(0);
    forgetLabel_->setText(vx_localized("login_forget"));
    forgetLabel_->setAccessibilityIdentifier(kVXCheckPasswordForgetId);
    forgetLabel_->setUserInteractionEnabled(true);
    auto weak = weakSelf();
    bk_whenTapped(*forgetLabel_, [weak] {
      auto self = weak.lock();
      if (self && self->presenter_) self->presenter_->gotoFgtPasswordPage();
    });
  }
  return forgetLabel_;
}

void VXCheckPasswordViewController::nextAction() {
  startLoadingWithButton(nextButton());
  if (presenter_) presenter_->checkPassword();
}

void VXCheckPasswordViewController::configureTitle(const std::string& title) { setTitle(title); }

void VXCheckPasswordViewController::configureSubTitle(const std::string& text) { subTitleLabel()->setText(text); }

void VXCheckPasswordViewController::configureButtonTitle(const std::string& title) { nextButton()->setTitle(title); }

void VXCheckPasswordViewController::checkSucess() { stopLoadingWithButton(nextButton()); }

void VXCheckPasswordViewController::checkFailure(const vx::Error& error) {
  stopLoadingWithButton(nextButton());
  if (error.code() == kVXRequestFailedErrorCode) {
    ZDProgressUtils::showError(error);
    return;
  }
  passwordView()->setErrorMessage(error.localizedDescription());
  passwordView()->shakeTextField();
}

void VXCheckPasswordViewController::checkButtonEnable(bool enabled) { nextButton()->setEnabled(enabled); }

void VXCheckPasswordViewController::hideForgetButton(bool hidden) { forgetLabel()->setHidden(hidden); }
