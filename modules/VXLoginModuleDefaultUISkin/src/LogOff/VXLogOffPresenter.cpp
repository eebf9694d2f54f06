#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffPresenter.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXLoginModuleBizKit/UseCase/VXPasswordUsecase.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountText.h"

std::shared_ptr<VXPasswordUsecaseProtocol> VXLogOffPresenter::passwordUsecase() {
  if (!passwordUsecase_) passwordUsecase_ = std::make_shared<VXPasswordUsecase>();
  return passwordUsecase_;
}

void VXLogOffPresenter::checkButtonEnable(const std::string& text) {
  password_ = VXLoginTextFieldView::removeLeftAndRightUnreadCharacters(text);
  if (auto page = view()) page->refreshButtonState(!password_.empty());
}

void VXLogOffPresenter::viewLoadWithType(int type) {
  auto page = view();
  if (!page) return;
  auto user = KavoSmartUser::sharedInstance();
  page->configureHeader(user->headIconUrl().value_or(""));
  const std::string email = user->email().value_or("");
  const std::string phone = user->phoneNumber().value_or("");
  if (type == VXLogOffCheckTypePassword) {
    page->configureAccountText(isValid(std::string_view(email)) ? email : phone);
    page->configureMessageText(vx_localized("vx_logoff_password"));
  } else if (type == VXLogOffCheckTypeEmailCode) {
    page->configureMessageText(vxaccount_localizedFormat("account_vertify_message_for_email", {email}));
  } else {
    page->configureMessageText(vxaccount_localizedFormat("account_vertify_message_for_phone", {phone}));
  }
}

void VXLogOffPresenter::routerAuthcodeWithType(int type) {
  if (router_) router_->gotoAuthCodePageWithType(type);
}

void VXLogOffPresenter::checkPassword() {
  std::weak_ptr<VXLogOffPresenter> weak = std::static_pointer_cast<VXLogOffPresenter>(shared_from_this());
  passwordUsecase()->checkPassword(
      password_,
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        if (auto page = self->view()) page->checkSucess();
        self->gotoPage();
      },
      [weak](const vx::Error& error) {
        auto self = weak.lock();
        if (!self) return;
        if (auto page = self->view()) page->checkFailure(error);
      });
}

void VXLogOffPresenter::gotoPage() {
  if (router_) router_->gotoLogOffPage();
}
