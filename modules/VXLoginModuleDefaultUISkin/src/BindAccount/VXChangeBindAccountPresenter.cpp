#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountPresenter.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/UseCase/VXBindAccountUsecase.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountText.h"

VXChangeBindAccountPresenter::VXChangeBindAccountPresenter(std::weak_ptr<VXChangeBindAccountViewProtocol> view,
                                                           std::shared_ptr<VXChangeBindAccountRouterProtocol> router)
    : view_(std::move(view)), router_(std::move(router)) {}

std::shared_ptr<VXBindAccountUsecaseProtocol> VXChangeBindAccountPresenter::bindUsecase() {
  if (!bindUsecase_) bindUsecase_ = std::make_shared<VXBindAccountUsecase>();
  return bindUsecase_;
}

void VXChangeBindAccountPresenter::loadView() {
  auto page = view();
  if (!page) return;
  auto user = KavoSmartUser::sharedInstance();
  const bool email = isEmail();
  page->configureTitle(vx_localized(email ? "login_change_email" : "login_change_phone"));
  page->configureIcon(email ? "VXLoginModule.bundle/images/vx_email_change"
                            : "VXLoginModule.bundle/images/vx_mobile_change");
  page->configureSubTitle(vx_localized(email ? "vx_login_youremail" : "vx_login_yourmobile"));
  page->configureAccount(email ? user->email().value_or("") : user->phoneNumber().value_or(""));
  page->configureButtonTitle(vx_localized(email ? "vx_login_change_email_title" : "vx_mobile_change_button"));
  page->configureContent(vx_localized(email ? "vx_login_waring_email" : "vx_login_warning_mobile"));
}

void VXChangeBindAccountPresenter::didClickChangedButton() {
  const bool email = isEmail();
  const bool overLimit =
      email ? bindUsecase()->isOverTimeOfEmailChangedIn24Hours() : bindUsecase()->isOverTimeOfMobileChangedIn24Hours();
  if (overLimit) {
    if (auto page = view()) page->overTimesInday();
    return;
  }
  if (email) {
    gotoCheckPagewordPage();
    return;
  }
  std::weak_ptr<VXChangeBindAccountPresenter> weak =
      std::static_pointer_cast<VXChangeBindAccountPresenter>(shared_from_this());
  bindUsecase()->checkPartyInfoSuccess(
      [weak](std::int64_t sms, std::int64_t phone) {
        auto self = weak.lock();
        if (!self) return;
        if (sms == 0 && phone == 0) {
          self->gotoCheckPagewordPage();
          return;
        }
        if (auto page = self->view()) page->showSubscribedInfoWithText(vxaccount_thirdPartyNotice(sms, phone));
      },
      [weak](const vx::Error&) {
        // Without the subscriptions there is nothing to warn about.
        if (auto self = weak.lock()) self->gotoCheckPagewordPage();
      });
}

void VXChangeBindAccountPresenter::gotoCheckPagewordPage() {
  if (router_) router_->gotoCheckPasswordPageWithType(viewType_);
}
