#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffConfirmViewController.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/LayoutConstraint.h"

VXLogOffConfirmViewController::VXLogOffConfirmViewController() = default;
VXLogOffConfirmViewController::~VXLogOffConfirmViewController() = default;

void VXLogOffConfirmViewController::viewDidLoad() {
  VXLoginBaseViewController::viewDidLoad();
  setTitle(vx_localized("terminate_account"));
  auto& page = *view();
  page.addSubview(subTitleLabel());
  page.addSubview(contentLabel());
  page.addSubview(logOffButton());
  for (vx::View* v : {static_cast<vx::View*>(subTitleLabel_.get()), static_cast<vx::View*>(contentLabel_.get()),
                      static_cast<vx::View*>(logOffButton_.get())}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  vx::LayoutConstraint::activate({
      subTitleLabel_->topAnchor().constraintEqualTo(titleBottomConstraint(), 16),
      subTitleLabel_->leftAnchor().constraintEqualTo(page.leftAnchor(), 34),
      subTitleLabel_->rightAnchor().constraintEqualTo(page.rightAnchor(), -34),
      contentLabel_->topAnchor().constraintEqualTo(subTitleLabel_->bottomAnchor(), 6),
      contentLabel_->leftAnchor().constraintEqualTo(page.leftAnchor(), 34),
      contentLabel_->rightAnchor().constraintEqualTo(page.rightAnchor(), -34),
      logOffButton_->widthAnchor().constraintEqualToConstant(244),
      logOffButton_->heightAnchor().constraintEqualToConstant(48),
      logOffButton_->centerXAnchor().constraintEqualTo(page.centerXAnchor()),
      logOffButton_->bottomAnchor().constraintEqualTo(page.bottomAnchor(), -(vxSafeAreaBottom() + 44)),
  });
}

const std::shared_ptr<vx::Label>& VXLogOffConfirmViewController::subTitleLabel() {
  if (!subTitleLabel_) {
    subTitleLabel_ = std::make_shared<vx::Label>();
    subTitleLabel_->setFont(vx::Font::boldSystemFont(15));
    subTitleLabel_->setTextColor(N1(VXTheme::theme()->B6()));
    subTitleLabel_->setNumberOfLines(0);
    subTitleLabel_->setLineBreakMode(vx::LineBreakMode::byWordWrapping);
    subTitleLabel_->setText(vx_localized("second_confirm_terminate_account"));
  }
  return subTitleLabel_;
}

const std::shared_ptr<vx::Label>& VXLogOffConfirmViewController::contentLabel() {
  if (!contentLabel_) {
    contentLabel_ = std::make_shared<vx::Label>();
    contentLabel_->setFont(vx::Font::systemFont(14));
    contentLabel_->setTextColor(N3(VXTheme::theme()->B6()));
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(vx::LineBreakMode::byWordWrapping);
    contentLabel_->setText(vx_localized("terminate_account_introductions"));
  }
  return contentLabel_;
}

const std::shared_ptr<VXLoadingButton>& VXLogOffConfirmViewController::logOffButton() {
  if (!logOffButton_) {
    logOffButton_ = std::make_shared<VXLoadingButton>();
    logOffButton_->setTitle(vx_localized("vx_logoff_conform"));
    logOffButton_->setAccessibilityIdentifier(kVXLogOffConfirmButtonId);
    logOffButton_->layer().setCornerRadius(VXTheme::theme()->C1_1());
    logOffButton_->setEnabled(true);
    logOffButton_->setBackgroundColor(VXTheme::theme()->M2());
    std::weak_ptr<VXLogOffConfirmViewController> weak =
        std::static_pointer_cast<VXLogOffConfirmViewController>(sharedController());
    logOffButton_->addAction(
        [weak](vx::Control&) {
          if (auto self = weak.lock()) self->logOffAction();
        },
        vx::ControlEvent::touchUpInside);
  }
  return logOffButton_;
}

void VXLogOffConfirmViewController::logOffAction() {
  startLoadingWithButton(logOffButton());
  std::weak_ptr<VXLogOffConfirmViewController> weak =
      std::static_pointer_cast<VXLogOffConfirmViewController>(sharedController());
  KavoSmartUser::sharedInstance()->cancelAccount(
      [weak] {
        if (auto self = weak.lock()) self->stopLoadingWithButton(self->logOffButton());
        if (auto top = vxTopViewController()) top->dismiss(false);
        // The session is gone: the sign-out completion shows the login page.
        if (auto login = VXModuleCenter::typedServiceOf<VXLoginProtocol>()) {
          login->resetLoginViewController();
        } else {
          VXLoginModuleBiz::signOutCompleted();
        }
      },
      [weak](const vx::Error& error) {
        if (auto self = weak.lock()) self->stopLoadingWithButton(self->logOffButton());
        ZDProgressUtils::showError(error);
      });
}
