#include "VXLoginModuleBizKit/UseCase/VXAnonymousUsecase.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "UseCase/VXUsecaseSupport.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"


std::string VXAnonymousUsecase::deviceName() { return vxsdk_deviceNameString(); }

bool VXAnonymousUsecase::isAnonymousUser() {
  auto user = KavoSmartUser::sharedInstance();
  return user->isLogin() && user->userType() == kVXAnonymousUserType;
}

void VXAnonymousUsecase::deleteAnonymousAccountWithSuccess(VXUsecaseSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  KavoSmartUser::sharedInstance()->deleteAnonymousAccountWithSuccess(
      [weak, ticket] {
        if (auto self = weak.lock()) self->pending_.succeed(ticket);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXAnonymousUsecase::registerWithCountryCode(const std::string& countryCode, VXUsecaseSuccess success,
                                                 VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  VXAppEnvConfig::sharedInstance()->setCountryCode(countryCode);
  KavoSmartUser::sharedInstance()->registerAnonymousWithCountryCode(
      countryCode, deviceName(),
      [weak, ticket] {
        if (auto self = weak.lock()) self->pending_.succeed(ticket);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXAnonymousUsecase::compeletionUseInfoWithData(const VXAuthCodeDataModel& data, VXUsecaseSuccess success,
                                                    VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  KavoSmartUser::sharedInstance()->usernameBindingWithCountryCode(
      data.countryCode().value_or(""), data.account().value_or(""), data.authcode().value_or(""),
      data.password().value_or(""),
      [weak, ticket] {
        if (auto self = weak.lock()) self->pending_.succeed(ticket);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXAnonymousUsecase::anonymousCompleteUserInfo() {
  if (isAnonymousUser()) return;
  VXLoginModuleBiz::anonymousCompleteUserInfo();
}
