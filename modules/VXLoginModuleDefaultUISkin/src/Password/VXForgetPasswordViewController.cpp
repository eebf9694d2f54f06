#include "VXLoginModuleDefaultUISkin/Password/VXForgetPasswordViewController.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXLoginModuleBizKit/UseCase/VXAuthCodeDataModel.h"
#include "VXLoginModuleBizKit/VXLoginConfig.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "vx/ui/NavigationController.h"

VXForgetPasswordViewController::VXForgetPasswordViewController() = default;

VXForgetPasswordViewController::VXForgetPasswordViewController(const vx::Dictionary& query)
    : VXLoginBaseViewController(query) {
  const vx::Value params(query);
  if (auto abb = vx_stringForKey(params, "countryAbb"); abb && !abb->empty()) setCountryAbb(*abb);
  if (auto account = vx_stringForKey(params, "account"); account && !account->empty()) setAccount(*account);
}

VXForgetPasswordViewController::~VXForgetPasswordViewController() = default;

std::weak_ptr<VXForgetPasswordViewController> VXForgetPasswordViewController::weakSelf() {
  return std::static_pointer_cast<VXForgetPasswordViewController>(shared_from_this());
}

const std::shared_ptr<VXCountryCodeSelectView>& VXForgetPasswordViewController::selectCountryView() {
  if (!selectCountryView_) {
    selectCountryView_ = std::make_shared<VXCountryCodeSelectView>();
    selectCountryView_->setAccessibilityIdentifier("fgt_country");
  }
  return selectCountryView_;
}

const std::shared_ptr<VXLoginTextFieldView>& VXForgetPasswordViewController::accountView() {
  if (!accountView_) {
    accountView_ = std::make_shared<VXLoginTextFieldView>(true, false);
    accountView_->setVx_accessibilityIdentifier("fgt_account");
  }
  return accountView_;
}

const std::shared_ptr<VXLoadingButton>& VXForgetPasswordViewController::getAuthCodeButton() {
  if (!getAuthCodeButton_) getAuthCodeButton_ = makeGetAuthCodeButton("fgt_getcode");
  return getAuthCodeButton_;
}

std::string VXForgetPasswordViewController::countryAbb() { return selectCountryView()->countryAbb(); }
void VXForgetPasswordViewController::setCountryAbb(const std::string& countryAbb) {
  selectCountryView()->setCountryAbb(countryAbb);
}
std::string VXForgetPasswordViewController::countryCode() { return selectCountryView()->countryCode(); }
std::string VXForgetPasswordViewController::account() { return accountView()->text(); }
void VXForgetPasswordViewController::setAccount(const std::string& account) { accountView()->setText(account); }

void VXForgetPasswordViewController::viewDidLoad() {
  VXLoginBaseViewController::viewDidLoad();
  setTitle(vx_localized("vx_login_forget_keyword"));
  makeViews();
  updateViewWithCountryCode(countryCode());
  checkGetAuthCodeButtonEnable();
}

void VXForgetPasswordViewController::makeViews() {
  auto country = selectCountryView();
  auto field = accountView();
  auto button = getAuthCodeButton();
  auto weak = weakSelf();
  country->setDelegate(std::static_pointer_cast<VXCountryCodeSelectViewDelegate>(
      std::static_pointer_cast<VXForgetPasswordViewController>(shared_from_this())));
  field->setAttributedPlaceholder(vx_localized(configuredAccountPlaceholderKey()));
  field->textChanged([weak](const std::string&) {
    auto self = weak.lock();
    if (!self) return;
    self->checkGetAuthCodeButtonEnable();
    self->accountView()->setErrorMessage(std::string());
  });
  field->returnType(false, [weak](const std::string&) {
    auto self = weak.lock();
    if (self && self->checkGetAuthCodeButtonEnable()) self->handleGetAuthCode();
    return true;
  });
  button->addAction(
      [weak](vx::Control&) {
        if (auto self = weak.lock()) self->handleGetAuthCode();
      },
      vx::ControlEvent::touchUpInside);
  vx::LayoutConstraint::activate(accountFormConstraints(country, field, button));
}

void VXForgetPasswordViewController::viewDidAppearAtFirstTime(bool animated) {
  VXLoginBaseViewController::viewDidAppearAtFirstTime(animated);
  accountView()->becomeFirstResponder();
}

void VXForgetPasswordViewController::countryAbbDidChanged(const std::string& countryAbb,
                                                         const std::string& countryCode) {
  (void)countryAbb;
  updateViewWithCountryCode(countryCode);
}

void VXForgetPasswordViewController::updateViewWithCountryCode(const std::string& countryCode) {
  if (VXLoginModuleBiz::isSupportSmsWithCountryCode(countryCode)) {
    accountView()->setAttributedPlaceholder(vx_localized(configuredAccountPlaceholderKey()));
    selectCountryView()->setShowCountryCode(true);
  } else {
    accountView()->setAttributedPlaceholder(vx_localized("login_email"));
    selectCountryView()->setShowCountryCode(false);
  }
}

bool VXForgetPasswordViewController::checkGetAuthCodeButtonEnable() {
  const bool enabled = accountFitsConfiguredLoginType(accountView()->verifyContent());
  getAuthCodeButton()->setEnabled(enabled);
  return enabled;
}

void VXForgetPasswordViewController::handleGetAuthCode() {
  if (!checkGetAuthCodeButtonEnable()) return;
  view()->endEditing(true);
  startLoadingWithButton(getAuthCodeButton());
  auto weak = weakSelf();
  const std::string account = this->account();
  const std::string countryCode = this->countryCode();
  service()->getAuthCodeWithUserName(
      account, std::nullopt, countryCode, VXAuthCodeTypeResetPassword,
      [weak, account, countryCode] {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoadingWithButton(self->getAuthCodeButton());
        auto page = std::make_shared<VXAuthCodeVerifyViewController>();
        page->setType(self->accountView()->verifyContent() == VXLoginContentEmail ? VXAuthCodeVerifyTypeForgetEmail
                                                                                   : VXAuthCodeVerifyTypeForgetPhone);
        page->setCountryCode(countryCode);
        page->setAccount(account);
        if (auto* navigation = self->navigationController()) navigation->pushViewController(page, true);
      },
      [weak](const vx::Error& error) {
        if (auto self = weak.lock()) self->getAuthCodeFailure(error);
      });
}

void VXForgetPasswordViewController::getAuthCodeFailure(const vx::Error& error) {
  stopLoadingWithButton(getAuthCodeButton());
  showAccountRefusal(accountView(), error);
}
