#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXLoginModuleBizKit/UseCase/VXAuthCodeDataModel.h"
#include "VXLoginModuleBizKit/UseCase/VXAuthCodeUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXVerifyCodeUsecase.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeInputView.h"
#include "VXLoginModuleDefaultUISkin/Password/VXSetPasswordViewController.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXProgressHUD/VXProgressHUD.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/runtime/Class.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Font.h"
#include "vx/ui/NavigationController.h"

namespace {

constexpr double kVerifySideMargin = 34;
constexpr double kVerifyCodeTop = 48;
constexpr double kVerifyNoReceiveTop = 26;
constexpr double kVerifyNoReceiveHeight = 20;
// How far back a change of the bound account returns: to the page that
// started it, four pages under this one.
constexpr std::size_t kVerifyChangeBindDepth = 5;

bool verifyAccountIsEmail(const std::string& account) { return account.find('@') != std::string::npos; }

VXAuthCodeDataModel verifyRecord(const std::string& account, const std::string& countryCode, std::int64_t viewType) {
  VXAuthCodeDataModel data;
  data.setAccount(account);
  data.setCountryCode(countryCode);
  data.setViewType(viewType);
  return data;
}

std::optional<std::string> verifyUserRegion() { return KavoSmartUser::sharedInstance()->regionCode(); }

}  // namespace

VXAuthCodeVerifyViewController::VXAuthCodeVerifyViewController() = default;
VXAuthCodeVerifyViewController::~VXAuthCodeVerifyViewController() = default;

std::weak_ptr<VXAuthCodeVerifyViewController> VXAuthCodeVerifyViewController::weakSelf() {
  return std::static_pointer_cast<VXAuthCodeVerifyViewController>(shared_from_this());
}

bool VXAuthCodeVerifyViewController::isEmailType() const {
  switch (type_) {
    case VXAuthCodeVerifyTypeLoginEmail:
    case VXAuthCodeVerifyTypeRegisterEmail:
    case VXAuthCodeVerifyTypeForgetEmail:
    case VXAuthCodeVerifyTypeBindEmail:
    case VXAuthCodeVerifyTypeChangeBindEmail:
      return true;
    default:
      return false;
  }
}

const std::shared_ptr<VXAuthCodeInputView>& VXAuthCodeVerifyViewController::authCodeView() {
  if (!authCodeView_) {
    authCodeView_ = std::make_shared<VXAuthCodeInputView>();
    authCodeView_->setAccessibilityIdentifier("verification_enter");
  }
  return authCodeView_;
}

const std::shared_ptr<vx::Button>& VXAuthCodeVerifyViewController::noReceiveButton() {
  if (!noReceiveButton_) {
    noReceiveButton_ = std::make_shared<vx::Button>(vx::ButtonType::custom);
    noReceiveButton_->setTitle(vx_localized("vx_not_receive"));
    noReceiveButton_->setContentHorizontalAlignment(vx::ControlContentHorizontalAlignment::left);
    auto font = vx::Font::fontWithName("PingFangSC-Regular", 14);
    noReceiveButton_->titleLabel()->setFont(font ? *font : vx::Font::systemFont(14));
    noReceiveButton_->setTitleColor(VXTheme::theme()->M4());
    noReceiveButton_->setAccessibilityIdentifier("verification_not_receive");
  }
  return noReceiveButton_;
}

std::shared_ptr<VXAuthCodeUsecase> VXAuthCodeVerifyViewController::codeUsecase() {
  if (!codeUsecase_) codeUsecase_ = std::make_shared<VXAuthCodeUsecase>();
  return codeUsecase_;
}

std::shared_ptr<VXVerifyCodeUsecase> VXAuthCodeVerifyViewController::verifyCodeUsecase() {
  if (!verifyCodeUsecase_) verifyCodeUsecase_ = std::make_shared<VXVerifyCodeUsecase>();
  return verifyCodeUsecase_;
}

void VXAuthCodeVerifyViewController::viewDidLoad() {
  VXLoginBaseViewController::viewDidLoad();
  setTitle(vx_localized("vx_input_validate_code"));
  initView();
}

void VXAuthCodeVerifyViewController::viewDidAppearAtFirstTime(bool animated) {
  VXLoginBaseViewController::viewDidAppearAtFirstTime(animated);
  authCodeView()->becomeFirstResponder();
}

std::string VXAuthCodeVerifyViewController::sentToMessage() const {
  if (!attentionText_.empty()) return attentionText_;
  const bool email = (type_ == VXAuthCodeVerifyTypeTwiceLogin || type_ == VXAuthCodeVerifyTypeCompleteInfo)
                         ? verifyAccountIsEmail(account_)
                         : isEmailType();
  if (email) return vx_localized("code_has_send_to_email") + " " + account_;
  return vx_localized("code_has_send_to_phone") + " " + countryCode_ + "-" + account_;
}

void VXAuthCodeVerifyViewController::initView() {
  const auto& root = view();
  auto codeView = authCodeView();
  auto weak = weakSelf();
  codeView->authCodeCompleted([weak](const std::string&) {
    if (auto self = weak.lock()) self->verifyAuthCode();
  });
  codeView->retryButtonAddTarget(shared_from_this(), [weak] {
    if (auto self = weak.lock()) self->resendAuthCode();
  });
  codeView->setSuccessMessage(sentToMessage());
  codeView->setTranslatesAutoresizingMaskIntoConstraints(false);
  root->addSubview(codeView);
  // The resend link waits 60 s from the moment the page is built.
  codeView->retryButtonStartCountDown();

  auto button = noReceiveButton();
  button->addAction(
      [weak](vx::Control&) {
        if (auto self = weak.lock()) self->noReceiveButtonAction();
      },
      vx::ControlEvent::touchUpInside);
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  root->addSubview(button);

  vx::LayoutConstraint::activate({
      codeView->leftAnchor().constraintEqualTo(root->leftAnchor(), kVerifySideMargin),
      codeView->rightAnchor().constraintEqualTo(root->rightAnchor(), -kVerifySideMargin),
      codeView->topAnchor().constraintEqualTo(titleBottomConstraint(), kVerifyCodeTop),
      codeView->heightAnchor().constraintEqualToConstant(codeView->frame().size.height),
      button->leftAnchor().constraintEqualTo(root->leftAnchor(), kVerifySideMargin),
      button->rightAnchor().constraintEqualTo(root->rightAnchor(), -kVerifySideMargin),
      button->topAnchor().constraintEqualTo(codeView->bottomAnchor(), kVerifyNoReceiveTop),
      button->heightAnchor().constraintEqualToConstant(kVerifyNoReceiveHeight),
  });
}

void VXAuthCodeVerifyViewController::hideHUD() { ZDProgressUtils::hideHUDForView(view().get(), true); }

// ---- Check ------------------------------------------------------------------------

void VXAuthCodeVerifyViewController::verifyAuthCode() {
  const std::string code = authCodeView()->authCode();
  ZDProgressUtils::showMessag(std::string(), view().get());
  auto weak = weakSelf();
  auto onSuccess = [weak] {
    if (auto self = weak.lock()) self->verifyAuthCodeSuccess();
  };
  auto onFailure = [weak](const vx::Error& error) {
    if (auto self = weak.lock()) self->handleCheckFailure(error);
  };
  auto onBool = [weak](bool right) {
    if (auto self = weak.lock()) self->handleBoolAnswer(right);
  };
  auto& service = *this->service();
  switch (type_) {
    case VXAuthCodeVerifyTypeLoginEmail:
      service.loginWithEmail(account_, countryCode_, code, onSuccess, onFailure);
      break;
    case VXAuthCodeVerifyTypeLoginPhone:
      service.loginWithMobile(account_, countryCode_, code, onSuccess, onFailure);
      break;
    case VXAuthCodeVerifyTypeRegisterEmail:
    case VXAuthCodeVerifyTypeRegisterPhone:
      service.verifyAuthCodeWithUserName(account_, std::nullopt, countryCode_, code, VXAuthCodeTypeRegister, onBool,
                                         onFailure);
      break;
    case VXAuthCodeVerifyTypeForgetEmail:
    case VXAuthCodeVerifyTypeForgetPhone:
      service.verifyAuthCodeWithUserName(account_, std::nullopt, countryCode_, code, VXAuthCodeTypeResetPassword,
                                         onBool, onFailure);
      break;
    case VXAuthCodeVerifyTypeBindPhone: {
      auto data = verifyRecord(account_, countryCode_, VXAuthCodeViewTypeBindAccount);
      data.setAuthcode(code);
      verifyCodeUsecase()->verifyAuthCodeWithData(data, [onSuccess](bool) { onSuccess(); }, onFailure);
      break;
    }
    case VXAuthCodeVerifyTypeBindEmail:
      service.bindEmail(account_, countryCode_, code, onSuccess, onFailure);
      break;
    case VXAuthCodeVerifyTypeTwiceLogin:
      if (verifyAccountIsEmail(account_)) {
        service.loginByEmail(countryCode_, account_, password_, code, onSuccess, onFailure);
      } else {
        service.loginByPhone(countryCode_, account_, password_, code, onSuccess, onFailure);
      }
      break;
    case VXAuthCodeVerifyTypeCompleteInfo:
      service.verifyAuthCodeWithUserName(account_, verifyUserRegion(), countryCode_, code, VXAuthCodeTypeCompleteInfo,
                                         onBool, onFailure);
      break;
    case VXAuthCodeVerifyTypeChangeBindPhone:
    case VXAuthCodeVerifyTypeChangeBindEmail: {
      auto data = verifyRecord(account_, countryCode_, VXAuthCodeViewTypeChangeBindAccount);
      data.setAuthcode(code);
      verifyCodeUsecase()->verifyAuthCodeWithData(data, [onSuccess](bool) { onSuccess(); }, onFailure);
      break;
    }
    case VXAuthCodeVerifyTypeLogOff:
      service.verifyAuthCodeWithUserName(
          account_, verifyUserRegion(), countryCode_, code, VXAuthCodeTypeLogOff,
          [weak](bool right) {
            auto self = weak.lock();
            if (!self) return;
            self->handleBoolAnswer(right);
            if (!right) return;
            auto confirm = std::dynamic_pointer_cast<vx::ViewController>(
                vx::ClassRegistry::shared().createInstance("VXLogOffConfirmViewController"));
            auto top = vxTopViewController();
            if (confirm && top && top->navigationController()) {
              top->navigationController()->pushViewController(confirm, true);
            }
          },
          onFailure);
      break;
    default:
      // No check exists for the type: nothing was sent, so nothing answers.
      hideHUD();
      break;
  }
}

void VXAuthCodeVerifyViewController::handleBoolAnswer(bool right) {
  if (right) {
    verifyAuthCodeSuccess();
  } else {
    verifyAuthCodeFailure(vx_localized("login_error_verify_code"));
  }
}

void VXAuthCodeVerifyViewController::handleCheckFailure(const vx::Error& error) {
  switch (error.code()) {
    case kVXLoginErrorWrongCode:
    case kVXLoginErrorCodeExpired:
      verifyAuthCodeFailure(vx_localized("login_error_verify_code"));
      break;
    case kVXLoginErrorNetwork:
      hideHUD();
      ZDProgressUtils::showError(error);
      break;
    default:
      verifyAuthCodeFailure(error.localizedDescription());
      break;
  }
}

void VXAuthCodeVerifyViewController::verifyAuthCodeFailure(const std::string& message) {
  hideHUD();
  auto codeView = authCodeView();
  codeView->setErrorMessage(message);
  std::weak_ptr<VXAuthCodeInputView> weakView = codeView;
  codeView->shakeCodeViewWithCompletion([weakView] {
    if (auto view = weakView.lock()) view->setAuthCode(std::string());
  });
}

void VXAuthCodeVerifyViewController::verifyAuthCodeSuccess() {
  hideHUD();
  if (type_ == VXAuthCodeVerifyTypeTwiceLogin && vertifyCodeSuccessBlock_) {
    auto block = vertifyCodeSuccessBlock_;
    block();
  }
  if (isLoginType()) {
    loginSuccess();
  } else if (isRegisterType()) {
    verifyRegisterAuthCodeSuccess();
  } else if (isForgetType()) {
    verifyForgetAuthCodeSuccess();
  } else if (type_ == VXAuthCodeVerifyTypeBindPhone || type_ == VXAuthCodeVerifyTypeBindEmail) {
    verifyBindAccountSuccess();
  } else if (type_ == VXAuthCodeVerifyTypeCompleteInfo) {
    verifyCompleteInfoAuthCodeSuccess();
  } else if (type_ == VXAuthCodeVerifyTypeChangeBindPhone || type_ == VXAuthCodeVerifyTypeChangeBindEmail) {
    auto top = vxTopViewController();
    auto* navigation = top ? top->navigationController() : nullptr;
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    if (stack.size() >= kVerifyChangeBindDepth) {
      navigation->popToViewController(stack[stack.size() - kVerifyChangeBindDepth].get(), true);
    }
  }
}

// ---- Follow-ups ---------------------------------------------------------------------

void VXAuthCodeVerifyViewController::loginSuccess() { VXLoginModuleBiz::loginCompleted(nullptr); }

void VXAuthCodeVerifyViewController::pushSetPassword(int setPasswordType) {
  auto page = std::make_shared<VXSetPasswordViewController>();
  page->setType(setPasswordType);
  page->setAccount(account_);
  page->setCountryCode(countryCode_);
  page->setAuthCode(authCodeView()->authCode());
  if (isRegisterType()) page->setRegisterRegion(registerRegion_);
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

void VXAuthCodeVerifyViewController::verifyRegisterAuthCodeSuccess() {
  pushSetPassword(type_ == VXAuthCodeVerifyTypeRegisterEmail ? VXSetPasswordTypeRegisterEmail
                                                             : VXSetPasswordTypeRegisterPhone);
}

void VXAuthCodeVerifyViewController::verifyForgetAuthCodeSuccess() {
  pushSetPassword(type_ == VXAuthCodeVerifyTypeForgetEmail ? VXSetPasswordTypeResetEmail
                                                           : VXSetPasswordTypeResetPhone);
}

void VXAuthCodeVerifyViewController::verifyCompleteInfoAuthCodeSuccess() {
  pushSetPassword(VXSetPasswordTypeCompleteInfo);
}

void VXAuthCodeVerifyViewController::verifyBindAccountSuccess() {
  const bool email = type_ == VXAuthCodeVerifyTypeBindEmail;
  VXProgressHUD::showSuccessMessage(vx_localized(email ? "vx_bind_email_success" : "login_bind_phone_success"),
                                    nullptr, nullptr);
  const auto& user = KavoSmartUser::sharedInstance();
  const auto extras = user->extras();
  const bool passwordSet = extras && vx_boolForKey(vx::Value(*extras), "passwordSet");
  if (user->regFrom() < 2 || passwordSet) {
    if (bindEmailSuccessBlock_) {
      auto block = bindEmailSuccessBlock_;
      block();
    }
    vx::NotificationCenter::defaultCenter().post(email ? kVXLoginEmailBindSuccessNotification
                                                       : kVXLoginMobildBindSuccessNotification);
    return;
  }
  // The account has no password of its own yet: it sets one now, in place
  // of the request page and this page.
  auto page = std::make_shared<VXSetPasswordViewController>();
  page->setType(VXSetPasswordTypeBindAccount);
  page->setAccount(account_);
  page->setCountryCode(countryCode_);
  page->setAuthCode(authCodeView()->authCode());
  auto* navigation = navigationController();
  if (!navigation) return;
  auto stack = navigation->viewControllers();
  if (stack.size() > 2) {
    stack.resize(stack.size() - 2);
  } else {
    // Opened on a short stack (the request page as root, or this page
    // alone): the set-password page takes this page's place, so the user
    // is never left on a code that is already spent.
    stack.pop_back();
  }
  stack.push_back(page);
  navigation->setViewControllers(std::move(stack), true);
}

// ---- Send again and help --------------------------------------------------------------

void VXAuthCodeVerifyViewController::resendAuthCode() {
  ZDProgressUtils::showMessag(std::string(), view().get());
  auto weak = weakSelf();
  auto onSuccess = [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->hideHUD();
    self->authCodeView()->retryButtonStartCountDown();
  };
  auto onFailure = [weak](const vx::Error& error) {
    if (auto self = weak.lock()) self->handleResendFailure(error);
  };
  auto& service = *this->service();
  switch (type_) {
    case VXAuthCodeVerifyTypeLoginEmail:
    case VXAuthCodeVerifyTypeLoginPhone:
      service.getAuthCodeWithUserName(account_, std::nullopt, countryCode_, VXAuthCodeTypeLogin, onSuccess, onFailure);
      break;
    case VXAuthCodeVerifyTypeRegisterEmail:
    case VXAuthCodeVerifyTypeRegisterPhone:
      service.getAuthCodeWithUserName(account_, std::nullopt, countryCode_, VXAuthCodeTypeRegister, onSuccess,
                                      onFailure);
      break;
    case VXAuthCodeVerifyTypeForgetEmail:
    case VXAuthCodeVerifyTypeForgetPhone:
      service.getAuthCodeWithUserName(account_, std::nullopt, countryCode_, VXAuthCodeTypeResetPassword, onSuccess,
                                      onFailure);
      break;
    case VXAuthCodeVerifyTypeBindPhone:
      codeUsecase()->getAuthCodeWithData(
          verifyRecord(account_, countryCode_, isVas_ ? VXAuthCodeViewTypeBindAccountForVas : VXAuthCodeViewTypeBindAccount),
          onSuccess, onFailure);
      break;
    case VXAuthCodeVerifyTypeBindEmail:
      service.getAuthCodeWithEmail(account_, countryCode_, onSuccess, onFailure);
      break;
    case VXAuthCodeVerifyTypeTwiceLogin:
      service.getAuthCodeTwiceLoginVertifyWithCountryCode(
          countryCode_, account_, password_, [onSuccess](const vx::Value&) { onSuccess(); }, onFailure);
      break;
    case VXAuthCodeVerifyTypeCompleteInfo:
      service.getAuthCodeWithUserName(account_, verifyUserRegion(), countryCode_, VXAuthCodeTypeCompleteInfo,
                                      onSuccess, onFailure);
      break;
    case VXAuthCodeVerifyTypeChangeBindPhone:
    case VXAuthCodeVerifyTypeChangeBindEmail:
      codeUsecase()->getAuthCodeWithData(verifyRecord(account_, countryCode_, VXAuthCodeViewTypeChangeBindAccount),
                                         onSuccess, onFailure);
      break;
    case VXAuthCodeVerifyTypeLogOff:
      service.getAuthCodeWithUserName(account_, std::nullopt, countryCode_, VXAuthCodeTypeLogOff, onSuccess,
                                      onFailure);
      break;
    default:
      hideHUD();
      break;
  }
}

void VXAuthCodeVerifyViewController::handleResendFailure(const vx::Error& error) {
  hideHUD();
  if (error.code() == kVXLoginErrorNetwork) ZDProgressUtils::showError(error);
  auto codeView = authCodeView();
  codeView->setErrorMessage(error.localizedDescription());
  codeView->retryButtonReset();
}

void VXAuthCodeVerifyViewController::noReceiveButtonAction() {
  auto routes = std::dynamic_pointer_cast<VXRouteService>(VXModuleCenter::routeService());
  if (!routes) return;
  routes->openRoute("notReceiveCodepage",
                    vx::Dictionary{{"account", vx::Value(account_)}, {"title", vx::Value(vx_localized("vx_not_receive"))}});
}
