#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeRequestViewController.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXLoginModuleBizKit/UseCase/VXAuthCodeDataModel.h"
#include "VXLoginModuleBizKit/UseCase/VXAuthCodeUsecase.h"
#include "VXLoginModuleBizKit/VXLoginConfig.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountryCodeSelectView.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/NavigationController.h"

namespace {

std::string requestAccountPlaceholderKey(int type) {
  switch (type) {
    case VXAuthCodeRequestTypeLogin:
      return VXLoginBaseViewController::configuredAccountPlaceholderKey();
    case VXAuthCodeRequestTypeBindPhone:
    case VXAuthCodeRequestTypeChangeBindPhone:
      return "input_telephone_number";
    default:
      return "vx_input_email";
  }
}

}  // namespace

VXAuthCodeRequestViewController::VXAuthCodeRequestViewController() = default;

VXAuthCodeRequestViewController::VXAuthCodeRequestViewController(const vx::Dictionary& query)
    : VXLoginBaseViewController(query) {
  const vx::Value params(query);
  if (query.count("type")) type_ = vx_intForKey(params, "type");
  if (auto abb = vx_stringForKey(params, "countryAbb"); abb && !abb->empty()) setCountryAbb(*abb);
  if (auto account = vx_stringForKey(params, "account"); account && !account->empty()) setAccount(*account);
  if (auto title = vx_stringForKey(params, "title"); title && !title->empty()) setTitle(*title);
}

VXAuthCodeRequestViewController::~VXAuthCodeRequestViewController() = default;

std::weak_ptr<VXAuthCodeRequestViewController> VXAuthCodeRequestViewController::weakSelf() {
  return std::static_pointer_cast<VXAuthCodeRequestViewController>(shared_from_this());
}

const std::shared_ptr<VXCountryCodeSelectView>& VXAuthCodeRequestViewController::selectCountryView() {
  if (!selectCountryView_) {
    selectCountryView_ = std::make_shared<VXCountryCodeSelectView>();
    const auto& user = KavoSmartUser::sharedInstance();
    if (user->isLogin()) {
      if (auto code = user->countryCode(); code && !code->empty()) {
        selectCountryView_->setCountryCode(*code);
        userCountryCode_ = *code;
      }
    }
  }
  return selectCountryView_;
}

const std::shared_ptr<VXLoginTextFieldView>& VXAuthCodeRequestViewController::accountView() {
  if (!accountView_) {
    accountView_ = std::make_shared<VXLoginTextFieldView>(true, false);
    accountView_->setVx_accessibilityIdentifier("login_account");
  }
  return accountView_;
}

const std::shared_ptr<VXLoadingButton>& VXAuthCodeRequestViewController::getAuthCodeButton() {
  if (!getAuthCodeButton_) getAuthCodeButton_ = makeGetAuthCodeButton("login_btn_get_code");
  return getAuthCodeButton_;
}

std::shared_ptr<VXAuthCodeUsecase> VXAuthCodeRequestViewController::codeUsecase() {
  if (!codeUsecase_) codeUsecase_ = std::make_shared<VXAuthCodeUsecase>();
  return codeUsecase_;
}

std::string VXAuthCodeRequestViewController::account() { return accountView()->text(); }

void VXAuthCodeRequestViewController::setAccount(const std::string& account) { accountView()->setText(account); }

std::string VXAuthCodeRequestViewController::countryCode() {
  const auto& row = selectCountryView()->countryCode();
  // A signed-in user's calling code that the country list does not name
  // still belongs to the account: it is sent rather than none.
  return row.empty() ? userCountryCode_ : row;
}

std::string VXAuthCodeRequestViewController::countryAbb() { return selectCountryView()->countryAbb(); }

void VXAuthCodeRequestViewController::setCountryAbb(const std::string& countryAbb) {
  selectCountryView()->setCountryAbb(countryAbb);
}

void VXAuthCodeRequestViewController::viewDidLoad() {
  VXLoginBaseViewController::viewDidLoad();
  makeViews();
  switch (type_) {
    case VXAuthCodeRequestTypeLogin:
      setTitle(vx_localized("vx_login_sms"));
      break;
    case VXAuthCodeRequestTypeBindEmail:
    case VXAuthCodeRequestTypeChangeBindEmail:
      setTitle(vx_localized("vx_bind_email"));
      break;
    case VXAuthCodeRequestTypeChangeBindPhone:
      setTitle(vx_localized("mobile_binding"));
      break;
    default:
      // The mobile binding keeps the title its opener gave.
      break;
  }
  if (type_ == VXAuthCodeRequestTypeChangeBindPhone || type_ == VXAuthCodeRequestTypeChangeBindEmail) {
    selectCountryView()->setEnable(false);
  }
}

void VXAuthCodeRequestViewController::makeViews() {
  auto country = selectCountryView();
  auto field = accountView();
  auto button = getAuthCodeButton();
  auto weak = weakSelf();

  field->setAttributedPlaceholder(vx_localized(requestAccountPlaceholderKey(type_)));
  field->returnType(false, [weak](const std::string&) {
    auto self = weak.lock();
    if (self && self->checkGetAuthCodeButtonEnable()) self->handleGetAuthCode();
    return true;
  });
  field->textChanged([weak](const std::string&) {
    auto self = weak.lock();
    if (!self) return;
    self->checkGetAuthCodeButtonEnable();
    self->clearErrorMessage();
  });
  button->addAction(
      [weak](vx::Control&) {
        if (auto self = weak.lock()) self->handleGetAuthCode();
      },
      vx::ControlEvent::touchUpInside);

  vx::LayoutConstraint::activate(accountFormConstraints(country, field, button));
  // An account filled in by the opener decides the button at once.
  checkGetAuthCodeButtonEnable();
}

void VXAuthCodeRequestViewController::viewDidAppearAtFirstTime(bool animated) {
  VXLoginBaseViewController::viewDidAppearAtFirstTime(animated);
  accountView()->becomeFirstResponder();
}

bool VXAuthCodeRequestViewController::checkGetAuthCodeButtonEnable() {
  const int kind = accountView()->verifyContent();
  const bool phone = kind == VXLoginContentPhone;
  const bool email = kind == VXLoginContentEmail;
  bool enabled = false;
  switch (type_) {
    case VXAuthCodeRequestTypeBindEmail:
    case VXAuthCodeRequestTypeChangeBindEmail:
      enabled = email;
      break;
    case VXAuthCodeRequestTypeBindPhone:
    case VXAuthCodeRequestTypeChangeBindPhone:
      enabled = phone;
      break;
    case VXAuthCodeRequestTypeLogin:
      enabled = accountFitsConfiguredLoginType(kind);
      break;
    default:
      enabled = false;
      break;
  }
  getAuthCodeButton()->setEnabled(enabled);
  return enabled;
}

void VXAuthCodeRequestViewController::clearErrorMessage() {
  if (!accountView()->errorMessage().empty()) accountView()->setErrorMessage(std::string());
}

void VXAuthCodeRequestViewController::handleGetAuthCode() {
  // The return key reaches here too; nothing goes out for an account the
  // button would refuse.
  if (!checkGetAuthCodeButtonEnable()) return;
  view()->endEditing(true);
  startLoadingWithButton(getAuthCodeButton());
  auto weak = weakSelf();
  auto onSuccess = [weak] {
    if (auto self = weak.lock()) self->getAuthCodeSuccess();
  };
  auto onFailure = [weak](const vx::Error& error) {
    if (auto self = weak.lock()) self->getAuthCodeFailure(error);
  };
  const std::string account = this->account();
  const std::string countryCode = this->countryCode();
  auto record = [&](std::int64_t viewType) {
    VXAuthCodeDataModel data;
    data.setAccount(account);
    data.setCountryCode(countryCode);
    data.setViewType(viewType);
    return data;
  };
  switch (type_) {
    case VXAuthCodeRequestTypeLogin:
      service()->getAuthCodeWithUserName(account, std::nullopt, countryCode, VXAuthCodeTypeLogin, onSuccess,
                                         onFailure);
      break;
    case VXAuthCodeRequestTypeBindPhone:
      codeUsecase()->getAuthCodeWithData(
          record(isVas_ ? VXAuthCodeViewTypeBindAccountForVas : VXAuthCodeViewTypeBindAccount), onSuccess, onFailure);
      break;
    case VXAuthCodeRequestTypeBindEmail:
      service()->getAuthCodeWithEmail(account, countryCode, onSuccess, onFailure);
      break;
    case VXAuthCodeRequestTypeChangeBindPhone:
    case VXAuthCodeRequestTypeChangeBindEmail:
      codeUsecase()->getAuthCodeWithData(record(VXAuthCodeViewTypeChangeBindAccount), onSuccess, onFailure);
      break;
    default:
      stopLoadingWithButton(getAuthCodeButton());
      break;
  }
}

void VXAuthCodeRequestViewController::getAuthCodeSuccess() {
  stopLoadingWithButton(getAuthCodeButton());
  gotoAuthCode();
}

void VXAuthCodeRequestViewController::getAuthCodeFailure(const vx::Error& error) {
  stopLoadingWithButton(getAuthCodeButton());
  if (error.code() == kVXLoginErrorNotRegistered) {
    gotoRegister();
  } else {
    showAccountRefusal(accountView(), error);
  }
}

void VXAuthCodeRequestViewController::gotoAuthCode() {
  auto page = std::make_shared<VXAuthCodeVerifyViewController>();
  page->setBindEmailSuccessBlock(bindEmailSuccessBlock_);
  const bool email = accountView()->verifyContent() == VXLoginContentEmail;
  int verifyType = 0;
  if (type_ == VXAuthCodeRequestTypeChangeBindEmail) {
    verifyType = VXAuthCodeVerifyTypeChangeBindEmail;
  } else if (type_ == VXAuthCodeRequestTypeChangeBindPhone) {
    verifyType = VXAuthCodeVerifyTypeChangeBindPhone;
  } else if (email) {
    verifyType = type_ == VXAuthCodeRequestTypeBindEmail ? VXAuthCodeVerifyTypeBindEmail : VXAuthCodeVerifyTypeLoginEmail;
  } else {
    verifyType = type_ == VXAuthCodeRequestTypeBindPhone ? VXAuthCodeVerifyTypeBindPhone : VXAuthCodeVerifyTypeLoginPhone;
  }
  page->setType(verifyType);
  if (type_ == VXAuthCodeRequestTypeBindPhone || type_ == VXAuthCodeRequestTypeChangeBindPhone) page->setIsVas(isVas_);
  page->setCountryCode(countryCode());
  page->setAccount(account());
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

void VXAuthCodeRequestViewController::gotoRegister() {
  auto alert = vx::AlertController::alertControllerWithTitle(vx_localized("login_error_gotoreg"), std::nullopt,
                                                             vx::AlertControllerStyle::alert);
  alert->addAction(vx::AlertAction::actionWithTitle(vx_localized("action_cancel"), vx::AlertActionStyle::cancel));
  auto weak = weakSelf();
  alert->addAction(vx::AlertAction::actionWithTitle(
      vx_localized("vx_alert_confirm"), vx::AlertActionStyle::defaultStyle, [weak](vx::AlertAction&) {
        auto self = weak.lock();
        if (!self) return;
        auto routes = std::dynamic_pointer_cast<VXRouteService>(VXModuleCenter::routeService());
        if (!routes) return;
        routes->openRoute("registernew", vx::Dictionary{{"countryAbb", vx::Value(self->countryAbb())},
                                                        {"account", vx::Value(self->account())},
                                                        {"resetVC", vx::Value(std::int64_t{2})}});
      }));
  present(alert, true);
}
