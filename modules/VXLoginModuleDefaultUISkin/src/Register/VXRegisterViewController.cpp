#include "VXLoginModuleDefaultUISkin/Register/VXRegisterViewController.h"

#include <algorithm>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/UseCase/VXAuthCodeDataModel.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/Privacy/VXPrivacyAgreementView.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/runtime/Class.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Screen.h"

#if __has_include("VXLoginModuleDefaultUISkin/PasswordLogin/VXLoginViewController.h")
#include "VXLoginModuleDefaultUISkin/PasswordLogin/VXLoginViewController.h"
#define VX_REGISTER_HAS_LOGIN_PAGE 1
#endif

namespace {

constexpr double kRegisterAgreementTop = 20;
constexpr double kRegisterAgreementHeight = 40;
constexpr double kRegisterSocialHeight = 45;
// Six digits or more in an e-mail form are taken as a phone number typed
// by mistake.
constexpr std::size_t kRegisterPhoneWarningLength = 6;

bool registerAllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

VXRegisterViewController::VXRegisterViewController(int type) : type_(type) {}
VXRegisterViewController::~VXRegisterViewController() = default;

std::weak_ptr<VXRegisterViewController> VXRegisterViewController::weakSelf() {
  return std::static_pointer_cast<VXRegisterViewController>(shared_from_this());
}

const std::shared_ptr<VXCountryCodeSelectView>& VXRegisterViewController::selectCountryView() {
  if (!selectCountryView_) {
    selectCountryView_ = std::make_shared<VXCountryCodeSelectView>();
    selectCountryView_->setAccessibilityIdentifier("register_country");
    selectCountryView_->setShowCountryCode(showCountryCode_);
  }
  return selectCountryView_;
}

const std::shared_ptr<VXLoginTextFieldView>& VXRegisterViewController::accountView() {
  if (!accountView_) {
    accountView_ = std::make_shared<VXLoginTextFieldView>(true, false);
    accountView_->setVx_accessibilityIdentifier("register_account");
  }
  return accountView_;
}

const std::shared_ptr<VXLoadingButton>& VXRegisterViewController::getAuthCodeButton() {
  if (!getAuthCodeButton_) getAuthCodeButton_ = makeGetAuthCodeButton("register_verification");
  return getAuthCodeButton_;
}

const std::shared_ptr<VXPrivacyAgreementView>& VXRegisterViewController::apView() {
  if (!apView_) {
    apView_ = std::make_shared<VXPrivacyAgreementView>();
    apView_->setAccessibilityIdentifier("register_agree");
    apView_->setAgree(true);
  }
  return apView_;
}

const std::shared_ptr<VXSocialLoginView>& VXRegisterViewController::socialContentView() {
  if (!socialContentView_) socialContentView_ = std::make_shared<VXSocialLoginView>();
  return socialContentView_;
}

std::string VXRegisterViewController::countryAbb() { return selectCountryView()->countryAbb(); }
void VXRegisterViewController::setCountryAbb(const std::string& countryAbb) {
  selectCountryView()->setCountryAbb(countryAbb);
}
std::string VXRegisterViewController::countryCode() { return selectCountryView()->countryCode(); }
std::string VXRegisterViewController::account() { return accountView()->text(); }
void VXRegisterViewController::setAccount(const std::string& account) { accountView()->setText(account); }

void VXRegisterViewController::setShowCountryCode(bool show) {
  showCountryCode_ = show;
  selectCountryView()->setShowCountryCode(show);
}

void VXRegisterViewController::viewDidLoad() {
  VXLoginBaseViewController::viewDidLoad();
  view()->setBackgroundColor(VXTheme::theme()->B6());
  switch (type_) {
    case VXRegisterFormTypeAll:
      setTitle(vx_localized("login_register"));
      break;
    case VXRegisterFormTypeEmail:
      setTitle(vx_localized("login_register_by_email"));
      break;
    case VXRegisterFormTypePhone:
      setTitle(vx_localized("login_register_by_phone"));
      break;
    default:
      break;
  }
  makeViews();
  checkGetAuthCodeButtonEnable();
}

void VXRegisterViewController::makeViews() {
  const auto& root = view();
  auto country = selectCountryView();
  auto field = accountView();
  auto button = getAuthCodeButton();
  auto agreement = apView();
  auto weak = weakSelf();

  country->setDelegate(std::static_pointer_cast<VXCountryCodeSelectViewDelegate>(
      std::static_pointer_cast<VXRegisterViewController>(shared_from_this())));
  const char* placeholder = isEmailKind() ? "login_change_email" : (isPhoneKind() ? "login_change_phone" : "vx_phone_email");
  field->setAttributedPlaceholder(vx_localized(placeholder));
  field->textChanged([weak](const std::string&) {
    auto self = weak.lock();
    if (!self) return;
    self->checkGetAuthCodeButtonEnable();
    self->checkPhoneInEmailForm();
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
  agreement->agreeButtonTapped([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->accountView()->setErrorMessage(std::string());
    self->checkGetAuthCodeButtonEnable();
  });

  auto constraints = accountFormConstraints(country, field, button);
  agreement->setTranslatesAutoresizingMaskIntoConstraints(false);
  root->addSubview(agreement);
  constraints.insert(
      constraints.end(),
      {
          agreement->topAnchor().constraintEqualTo(button->bottomAnchor(), kRegisterAgreementTop),
          agreement->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
          agreement->widthAnchor().constraintLessThanOrEqualToConstant(vx::Screen::main()->bounds().size.width - 68),
          agreement->heightAnchor().constraintGreaterThanOrEqualToConstant(kRegisterAgreementHeight),
      });
  if (!isCompletionKind()) {
    auto social = socialContentView();
    if (!social->socialDataArray().empty()) {
      social->setDelegate(std::static_pointer_cast<VXSocialLoginViewDelegate>(
          std::static_pointer_cast<VXRegisterViewController>(shared_from_this())));
      social->setTranslatesAutoresizingMaskIntoConstraints(false);
      root->addSubview(social);
      constraints.push_back(social->centerXAnchor().constraintEqualTo(root->centerXAnchor()));
      constraints.push_back(social->heightAnchor().constraintEqualToConstant(kRegisterSocialHeight));
      constraints.push_back(social->bottomAnchor().constraintEqualTo(root->bottomAnchor(), vxIsNotchScreen() ? -64 : -30));
    }
  }
  vx::LayoutConstraint::activate(constraints);
}

void VXRegisterViewController::countryAbbDidChanged(const std::string& countryAbb) {
  if (auto delegate = delegate_.lock()) delegate->countryAbbDidChanged(countryAbb);
}

void VXRegisterViewController::countryAbbDidChanged(const std::string& countryAbb, const std::string& countryCode) {
  if (auto delegate = delegate_.lock()) delegate->countryAbbDidChanged(countryAbb, countryCode);
}

bool VXRegisterViewController::checkGetAuthCodeButtonEnable() {
  const int kind = accountView()->verifyContent();
  const bool phone = kind == VXLoginContentPhone;
  const bool email = kind == VXLoginContentEmail;
  bool accountFits = false;
  if (isEmailKind()) {
    accountFits = email;
  } else if (isPhoneKind()) {
    accountFits = phone;
  } else {
    accountFits = phone || email;
  }
  const bool enabled = accountFits && apView()->agree();
  getAuthCodeButton()->setEnabled(enabled);
  return enabled;
}

void VXRegisterViewController::checkPhoneInEmailForm() {
  if (!isEmailKind()) return;
  const std::string text = accountView()->text();
  if (text.size() < kRegisterPhoneWarningLength) return;
  if (registerAllDigits(text)) {
    accountView()->setErrorMessage(vx_localized("vx_not_support_mobile"));
  } else {
    accountView()->setErrorMessage(std::string());
  }
}

void VXRegisterViewController::handleGetAuthCode() {
  // Nothing goes out while the button refuses (malformed or wrong-kind
  // account, agreement not given), whoever asks.
  if (!checkGetAuthCodeButtonEnable()) return;
  view()->endEditing(true);
  startLoadingWithButton(getAuthCodeButton());
  const std::string account = this->account();
  const std::string countryCode = this->countryCode();
  const bool completion = isCompletionKind();
  const bool email = accountView()->verifyContent() == VXLoginContentEmail;
  std::optional<std::string> region;
  if (completion) region = KavoSmartUser::sharedInstance()->regionCode();
  auto weak = weakSelf();
  service()->getAuthCodeWithUserName(
      account, region, countryCode, completion ? VXAuthCodeTypeCompleteInfo : VXAuthCodeTypeRegister,
      [weak, account, countryCode, completion, email] {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoadingWithButton(self->getAuthCodeButton());
        auto page = std::make_shared<VXAuthCodeVerifyViewController>();
        page->setRegisterRegion(self->registerRegion_);
        page->setAccount(account);
        page->setCountryCode(countryCode);
        page->setType(completion ? VXAuthCodeVerifyTypeCompleteInfo
                                 : (email ? VXAuthCodeVerifyTypeRegisterEmail : VXAuthCodeVerifyTypeRegisterPhone));
        auto* navigation = self->navigationController();
        if (!navigation) {
          // The form is a child of the register page: push on its stack.
          if (auto* parent = self->parent()) navigation = parent->navigationController();
        }
        if (navigation) navigation->pushViewController(page, true);
      },
      [weak](const vx::Error& error) {
        if (auto self = weak.lock()) self->getAuthCodeFailure(error);
      });
}

void VXRegisterViewController::getAuthCodeFailure(const vx::Error& error) {
  stopLoadingWithButton(getAuthCodeButton());
  if (error.code() == kVXLoginErrorAlreadyRegistered && !isCompletionKind()) {
    gotoLogin();
  } else {
    showAccountRefusal(accountView(), error);
  }
}

void VXRegisterViewController::gotoLogin() {
  auto alert = vx::AlertController::alertControllerWithTitle(vx_localized("login_error_gotologin"), std::nullopt,
                                                             vx::AlertControllerStyle::alert);
  alert->addAction(vx::AlertAction::actionWithTitle(vx_localized("action_cancel"), vx::AlertActionStyle::cancel));
  auto weak = weakSelf();
  alert->addAction(vx::AlertAction::actionWithTitle(
      vx_localized("vx_alert_confirm"), vx::AlertActionStyle::defaultStyle, [weak](vx::AlertAction&) {
        auto self = weak.lock();
        if (!self) return;
#ifdef VX_REGISTER_HAS_LOGIN_PAGE
        auto login = std::make_shared<VXLoginViewController>();
        login->setCountryAbb(self->countryAbb());
        login->setAccount(self->account());
#else
        auto login = std::dynamic_pointer_cast<vx::ViewController>(
            vx::ClassRegistry::shared().createInstance("VXLoginViewController"));
#endif
        if (!login) return;
        // The register page (this form's parent when embedded) gives way to
        // the login page, so going back skips it.
        auto* holder = self->parent() ? self->parent() : self.get();
        auto* navigation = holder->navigationController();
        if (!navigation) return;
        auto stack = navigation->viewControllers();
        if (!stack.empty()) stack.pop_back();
        stack.push_back(login);
        navigation->setViewControllers(std::move(stack), false);
      }));
  auto* presenter = parent() ? parent() : this;
  presenter->present(alert, true);
}

void VXRegisterViewController::handleSocialLogin(int socialType) {
  auto weak = weakSelf();
  service()->loginWithSocialType(
      socialType,
      [weak] {
        if (auto self = weak.lock()) self->startLoadingWithButton(self->getAuthCodeButton());
      },
      [weak] {
        VXLoginModuleBiz::loginCompleted([weak](bool) {
          if (auto self = weak.lock()) self->stopLoadingWithButton(self->getAuthCodeButton());
        });
      },
      [weak](const vx::Error& error) {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoadingWithButton(self->getAuthCodeButton());
        ZDProgressUtils::showError(error.localizedDescription());
      });
}
