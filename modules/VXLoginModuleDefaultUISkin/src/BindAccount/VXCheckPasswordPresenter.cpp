#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordPresenter.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/UseCase/VXPasswordUsecase.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountText.h"

VXCheckPasswordPresenter::VXCheckPasswordPresenter(std::weak_ptr<VXCheckPasswordViewProtocol> view,
                                                   std::shared_ptr<VXCheckPasswordRouterProtocol> router)
    : view_(std::move(view)), router_(std::move(router)) {}

std::shared_ptr<VXPasswordUsecaseProtocol> VXCheckPasswordPresenter::passwordUsecase() {
  if (!passwordUsecase_) passwordUsecase_ = std::make_shared<VXPasswordUsecase>();
  return passwordUsecase_;
}

void VXCheckPasswordPresenter::loadView() {
  auto page = view();
  if (!page) return;
  auto user = KavoSmartUser::sharedInstance();
  const bool email = viewType_ != 0;
  page->configureTitle(vx_localized(email ? "vx_login_change_email_title" : "vx_mobile_change_button"));
  page->configureSubTitle(
      email ? vxaccount_localizedFormat("vx_login_change_email", {user->email().value_or("")})
            : vxaccount_localizedFormat("vx_login_change_mobile", {user->phoneNumber().value_or("")}));
  page->configureButtonTitle(vx_localized("go_next"));
  page->hideForgetButton(false);
}

void VXCheckPasswordPresenter::changePasswordText(const std::string& text) {
  password_ = VXLoginTextFieldView::removeLeftAndRightUnreadCharacters(text);
  if (auto page = view()) page->checkButtonEnable(!password_.empty());
}

void VXCheckPasswordPresenter::checkPassword() {
  std::weak_ptr<VXCheckPasswordPresenter> weak = std::static_pointer_cast<VXCheckPasswordPresenter>(shared_from_this());
  passwordUsecase()->oldCheckPassword(
      password_,
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        if (auto page = self->view()) page->checkSucess();
        if (self->router_) self->router_->gotoBindPageWithType(self->viewType_);
      },
      [weak](const vx::Error& error) {
        auto self = weak.lock();
        if (!self) return;
        if (auto page = self->view()) page->checkFailure(error);
      });
}

void VXCheckPasswordPresenter::gotoFgtPasswordPage() {
  if (router_) router_->gotoFgtPasswordWithType(viewType_);
}
