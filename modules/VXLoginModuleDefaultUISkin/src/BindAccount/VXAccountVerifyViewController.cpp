#include "VXLoginModuleDefaultUISkin/BindAccount/VXAccountVerifyViewController.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountText.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/LayoutConstraint.h"
#include "vx/ui/NavigationController.h"

VXAccountVerifyViewController::VXAccountVerifyViewController() = default;
VXAccountVerifyViewController::~VXAccountVerifyViewController() = default;

void VXAccountVerifyViewController::viewDidLoad() {
  VXLoginBaseViewController::viewDidLoad();
  setTitle(vx_localized("account_vertify"));
  auto user = KavoSmartUser::sharedInstance();
  const std::string email = user->email().value_or("");
  messageLabel()->setText(email.empty()
                              ? vxaccount_localizedFormat("account_vertify_message_for_phone",
                                                          {user->phoneNumber().value_or("")})
                              : vxaccount_localizedFormat("account_vertify_message_for_email", {email}));
  auto& page = *view();
  page.addSubview(messageLabel());
  page.addSubview(getCodeButton());
  messageLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
  getCodeButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
  vx::LayoutConstraint::activate({
      messageLabel_->leadingAnchor().constraintEqualTo(page.leadingAnchor(), 34),
      messageLabel_->trailingAnchor().constraintEqualTo(page.trailingAnchor(), -34),
      messageLabel_->topAnchor().constraintEqualTo(titleBottomConstraint(), 14),
      getCodeButton_->leftAnchor().constraintEqualTo(page.leftAnchor(), 34),
      getCodeButton_->rightAnchor().constraintEqualTo(page.rightAnchor(), -34),
      getCodeButton_->topAnchor().constraintEqualTo(messageLabel_->bottomAnchor(), 70),
      getCodeButton_->heightAnchor().constraintEqualToConstant(48),
  });
}

const std::shared_ptr<vx::Label>& VXAccountVerifyViewController::messageLabel() {
  if (!messageLabel_) {
    messageLabel_ = std::make_shared<vx::Label>();
    messageLabel_->setFont(vx::Font::systemFont(14));
    messageLabel_->setTextColor(vx_themeColorWithHex(0x495054));
    messageLabel_->setNumberOfLines(0);
  }
  return messageLabel_;
}

const std::shared_ptr<VXLoadingButton>& VXAccountVerifyViewController::getCodeButton() {
  if (!getCodeButton_) {
    getCodeButton_ = makeGetAuthCodeButton(kVXAccountVerifyGetCodeId);
    getCodeButton_->setEnabled(true);
    std::weak_ptr<VXAccountVerifyViewController> weak =
        std::static_pointer_cast<VXAccountVerifyViewController>(sharedController());
    getCodeButton_->addAction(
        [weak](vx::Control&) {
          if (auto self = weak.lock()) self->getCodeAction();
        },
        vx::ControlEvent::touchUpInside);
  }
  return getCodeButton_;
}

void VXAccountVerifyViewController::getCodeAction() {
  auto user = KavoSmartUser::sharedInstance();
  const std::string email = user->email().value_or("");
  const std::string phone = user->phoneNumber().value_or("");
  std::string account;
  int type = VXAuthCodeVerifyTypeForgetEmail;
  if (!email.empty()) {
    account = email;
  } else if (!phone.empty()) {
    account = vxaccount_nationalNumber(phone);
    type = VXAuthCodeVerifyTypeForgetPhone;
  }
  if (account.empty()) return;
  auto page = std::make_shared<VXAuthCodeVerifyViewController>();
  page->setCountryCode(user->countryCode().value_or(""));
  page->setType(type);
  page->setAccount(account);
  page->resendAuthCode();
  auto top = vxTopViewController();
  if (top && top->navigationController()) top->navigationController()->pushViewController(page, true);
}
