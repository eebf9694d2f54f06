#include "VXLoginModuleDefaultUISkin/Password/VXSetPasswordViewController.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/UseCase/VXAuthCodeDataModel.h"
#include "VXLoginModuleBizKit/UseCase/VXPasswordUsecase.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "vx/sys/NotificationCenter.h"

namespace {

constexpr double kSetPwSideMargin = 34;
constexpr double kSetPwSubTitleTop = 12;
constexpr double kSetPwFieldTopBelowSubTitle = 39;
constexpr double kSetPwFieldTop = 14;
constexpr double kSetPwFieldHeight = 69;
constexpr double kSetPwDoneTop = 40;
constexpr double kSetPwDoneHeight = 48;

bool setPwIsEmail(const std::string& account) { return account.find('@') != std::string::npos; }

// "vx_password_bind" is a format with one text argument.
std::string setPwFormatOne(const std::string& format, const std::string& argument) {
  if (auto at = format.find("%@"); at != std::string::npos) {
    return format.substr(0, at) + argument + format.substr(at + 2);
  }
  return format + " " + argument;
}

}  // namespace

VXSetPasswordViewController::VXSetPasswordViewController() = default;
VXSetPasswordViewController::~VXSetPasswordViewController() = default;

std::weak_ptr<VXSetPasswordViewController> VXSetPasswordViewController::weakSelf() {
  return std::static_pointer_cast<VXSetPasswordViewController>(shared_from_this());
}

const std::shared_ptr<VXLoginTextFieldView>& VXSetPasswordViewController::passwordView() {
  if (!passwordView_) {
    passwordView_ = std::make_shared<VXLoginTextFieldView>(true, true);
    passwordView_->setVx_accessibilityIdentifier("setpw_password");
  }
  return passwordView_;
}

const std::shared_ptr<VXLoadingButton>& VXSetPasswordViewController::doneButton() {
  if (!doneButton_) {
    doneButton_ = std::make_shared<VXLoadingButton>();
    doneButton_->layer().setCornerRadius(VXTheme::theme()->C1_1());
    doneButton_->setTitle(vx_localized("done"));
    doneButton_->setAccessibilityIdentifier("setpw_complete");
    doneButton_->setEnabled(false);
  }
  return doneButton_;
}

const std::shared_ptr<vx::Label>& VXSetPasswordViewController::subTitleLabel() {
  if (!subTitleLabel_) {
    subTitleLabel_ = std::make_shared<vx::Label>();
    subTitleLabel_->setFont(vx::Font::systemFont(14));
    subTitleLabel_->setTextColor(N2(VXTheme::theme()->B6()));
    subTitleLabel_->setNumberOfLines(0);
    subTitleLabel_->setLineBreakMode(vx::LineBreakMode::byWordWrapping);
    subTitleLabel_->setAccessibilityIdentifier("setpw_subtitle");
  }
  return subTitleLabel_;
}

std::shared_ptr<VXPasswordUsecase> VXSetPasswordViewController::passwordUsecase() {
  if (!passwordUsecase_) passwordUsecase_ = std::make_shared<VXPasswordUsecase>();
  return passwordUsecase_;
}

void VXSetPasswordViewController::viewDidLoad() {
  VXLoginBaseViewController::viewDidLoad();
  setTitle(vx_localized("vx_set_password"));
  makeViews();
}

void VXSetPasswordViewController::makeViews() {
  const auto& root = view();
  auto weak = weakSelf();
  std::vector<vx::LayoutConstraintRef> constraints;
  auto fieldTop = titleBottomConstraint();
  double fieldTopGap = kSetPwFieldTop;

  if (type_ == VXSetPasswordTypeBindAccount) {
    auto subTitle = subTitleLabel();
    const std::string who = setPwIsEmail(account_) ? account_ : countryCode_ + "-" + account_;
    subTitle->setText(setPwFormatOne(vx_localized("vx_password_bind"), who));
    subTitle->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(subTitle);
    constraints.push_back(subTitle->leftAnchor().constraintEqualTo(root->leftAnchor(), kSetPwSideMargin));
    constraints.push_back(subTitle->rightAnchor().constraintEqualTo(root->rightAnchor(), -kSetPwSideMargin));
    constraints.push_back(subTitle->topAnchor().constraintEqualTo(titleBottomConstraint(), kSetPwSubTitleTop));
    fieldTop = subTitle->bottomAnchor();
    fieldTopGap = kSetPwFieldTopBelowSubTitle;

    const auto theme = VXTheme::theme();
    auto skip = VXNaviBarItem::itemWithMaker([&](VXNaviBarItemMaker& make) {
      make.normalTitle(vx_localized("guide_skip"))
          .normalTintColor(N1(theme->B1()))
          .titleFont(vx::Font::systemFont(16))
          .accessibilityIdentifier("guide_skip");
    });
    skip->setAction([weak](VXNaviBarItem&) {
      if (auto self = weak.lock()) self->handleSkip();
    });
    setVx_topBarRightItem(*this, skip);
  }

  auto field = passwordView();
  field->setErrorMessage(vx_localized(VXLoginModuleBiz::passwordMessage()));
  field->textChanged([weak](const std::string&) {
    if (auto self = weak.lock()) self->checkDoneButtonEnable();
  });
  field->returnType(false, [weak](const std::string&) {
    auto self = weak.lock();
    if (self && self->checkDoneButtonEnable()) self->handleDone();
    return true;
  });
  auto done = doneButton();
  done->addAction(
      [weak](vx::Control&) {
        if (auto self = weak.lock()) self->handleDone();
      },
      vx::ControlEvent::touchUpInside);
  for (const auto& part : {std::static_pointer_cast<vx::View>(field), std::static_pointer_cast<vx::View>(done)}) {
    part->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(part);
  }
  constraints.push_back(field->leftAnchor().constraintEqualTo(root->leftAnchor(), kSetPwSideMargin));
  constraints.push_back(field->rightAnchor().constraintEqualTo(root->rightAnchor(), -kSetPwSideMargin));
  constraints.push_back(field->topAnchor().constraintEqualTo(fieldTop, fieldTopGap));
  constraints.push_back(field->heightAnchor().constraintGreaterThanOrEqualToConstant(kSetPwFieldHeight));
  constraints.push_back(done->leftAnchor().constraintEqualTo(root->leftAnchor(), kSetPwSideMargin));
  constraints.push_back(done->rightAnchor().constraintEqualTo(root->rightAnchor(), -kSetPwSideMargin));
  constraints.push_back(done->topAnchor().constraintEqualTo(field->bottomAnchor(), kSetPwDoneTop));
  constraints.push_back(done->heightAnchor().constraintEqualToConstant(kSetPwDoneHeight));
  vx::LayoutConstraint::activate(constraints);
}

void VXSetPasswordViewController::viewDidAppearAtFirstTime(bool animated) {
  VXLoginBaseViewController::viewDidAppearAtFirstTime(animated);
  passwordView()->becomeFirstResponder();
}

bool VXSetPasswordViewController::checkDoneButtonEnable() {
  const bool passes = passwordView()->verifyContent() == VXLoginContentPassword;
  doneButton()->setEnabled(passes);
  passwordView()->setErrorMessage(passes ? std::string() : vx_localized(VXLoginModuleBiz::passwordMessage()));
  return passes;
}

void VXSetPasswordViewController::handleDone() {
  // Nothing goes out for a password the rule refuses (the return key
  // reaches here as well as the button).
  if (!checkDoneButtonEnable()) return;
  startLoadingWithButton(doneButton());
  view()->endEditing(true);
  const bool wasSignedIn = KavoSmartUser::sharedInstance()->isLogin();
  // The password exactly as typed: blanks inside or around it are part of
  // the password.
  const std::string password = passwordView()->textField()->text();
  auto weak = weakSelf();
  auto onFailure = [weak](const vx::Error& error) {
    if (auto self = weak.lock()) self->requestFailed(error, true);
  };
  auto stopLoading = [weak](bool) {
    if (auto self = weak.lock()) self->stopLoadingWithButton(self->doneButton());
  };
  auto& service = *this->service();
  switch (type_) {
    case VXSetPasswordTypeRegisterEmail:
    case VXSetPasswordTypeRegisterPhone:
      service.registerWithUserName(
          account_, std::string(), countryCode_, authCode_, password,
          [weak, stopLoading] {
            if (!weak.lock()) return;
            VXLoginModuleBiz::registerCompleted(stopLoading);
          },
          onFailure);
      break;
    case VXSetPasswordTypeResetEmail:
    case VXSetPasswordTypeResetPhone: {
      auto onReset = [weak, wasSignedIn, password] {
        auto self = weak.lock();
        if (!self) return;
        if (wasSignedIn) {
          self->stopLoadingWithButton(self->doneButton());
          VXLoginModuleBiz::signOutCompleted();
          ZDProgressUtils::showErrorWithAlertVC(vx_localized("modify_password_success"));
        } else {
          self->loginWithNewPassword();
        }
      };
      if (type_ == VXSetPasswordTypeResetEmail) {
        service.resetPasswordByEmail(countryCode_, account_, password, authCode_, onReset, onFailure);
      } else {
        service.resetPasswordByPhone(countryCode_, account_, password, authCode_, onReset, onFailure);
      }
      break;
    }
    case VXSetPasswordTypeCompleteInfo:
      service.usernameBinding(
          countryCode_, KavoSmartUser::sharedInstance()->regionCode(), account_, authCode_, password,
          [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoadingWithButton(self->doneButton());
            VXLoginModuleBiz::anonymousCompleteUserInfo();
          },
          onFailure);
      break;
    case VXSetPasswordTypeBindAccount: {
      VXAuthCodeDataModel data;
      data.setCountryCode(countryCode_);
      data.setPassword(password);
      data.setAccount(account_);
      data.setViewType(VXAuthCodeViewTypeBindAccount);
      passwordUsecase()->settingPasswordWithData(
          data,
          [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoadingWithButton(self->doneButton());
            self->postBindNotification();
          },
          onFailure);
      break;
    }
    default:
      stopLoadingWithButton(doneButton());
      break;
  }
}

void VXSetPasswordViewController::loginWithNewPassword() {
  // The password field still holds what was just set.
  const std::string password = passwordView()->textField()->text();
  auto weak = weakSelf();
  auto onFailure = [weak](const vx::Error& error) {
    auto self = weak.lock();
    if (!self) return;
    // The login layer may have taken the refusal over itself (second-factor
    // page opened): nothing to show then.
    if (VXLoginModuleRequestBiz::isHandledByLoginSelfError(error)) {
      self->stopLoadingWithButton(self->doneButton());
      return;
    }
    self->requestFailed(error, false);
  };
  auto stopLoading = [weak](bool) {
    if (auto self = weak.lock()) self->stopLoadingWithButton(self->doneButton());
  };
  if (type_ == VXSetPasswordTypeResetEmail) {
    service()->loginByEmail(
        countryCode_, account_, password, [stopLoading] { VXLoginModuleBiz::loginCompleted(stopLoading); }, onFailure);
    return;
  }
  service()->loginByPhone(
      countryCode_, account_, password,
      [weak, stopLoading] {
        // The phone answer is only pending until it is made the session; a
        // malformed answer is refused there and shown, nothing is stored.
        if (auto error = VXLoginModuleBiz::setUserInfoToLoginInfo()) {
          if (auto self = weak.lock()) self->requestFailed(*error, false);
          return;
        }
        VXLoginModuleBiz::loginCompleted(stopLoading);
      },
      onFailure);
}

void VXSetPasswordViewController::requestFailed(const vx::Error& error, bool shake) {
  stopLoadingWithButton(doneButton());
  if (error.code() == kVXLoginErrorNetwork) {
    ZDProgressUtils::showError(error);
    return;
  }
  if (shake) passwordView()->shakeTextField();
  passwordView()->setErrorMessage(error.localizedDescription());
}

void VXSetPasswordViewController::postBindNotification() {
  vx::NotificationCenter::defaultCenter().post(setPwIsEmail(account_) ? kVXLoginEmailBindSuccessNotification
                                                                       : kVXLoginMobildBindSuccessNotification,
                                               vx::Value(std::int64_t{2}));
}

void VXSetPasswordViewController::handleSkip() {
  auto alert = VXAlertView::initSimpleAlertWithTitle(std::string(), vx_localized("vx_password_skip"), 0);
  auto weak = weakSelf();
  alert->addAlertAction(VXAlertAction::actionWithTitle(vx_localized("vx_ez_status_failed_know"), [weak] {
    if (auto self = weak.lock()) self->postBindNotification();
  }));
  alert->show();
}
