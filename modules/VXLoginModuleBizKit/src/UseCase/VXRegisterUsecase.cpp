#include "VXLoginModuleBizKit/UseCase/VXRegisterUsecase.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "UseCase/VXUsecaseSupport.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXNotifyService.h"

namespace vx_register_usecase {

void announceRegistration() {
  if (auto notify = std::dynamic_pointer_cast<VXNotifyServiceProtocol>(VXModuleCenter::notifyService())) {
    notify->triggerNotify(vx::Selector("userDidRegisterSuccess"), vx::Value(),
                          vx::Value("VXUserDidRegisterSuccessNotification"));
  }
}

}  // namespace vx_register_usecase

void VXRegisterUsecase::registerWithWithData(const VXAuthCodeDataModel& data, VXUsecaseBoolSuccess success,
                                             VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adaptBool(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  KavoSmartUser::sharedInstance()->registerWithUserName(
      data.account().value_or(""), data.region().value_or(""), data.countryCode().value_or(""),
      data.authcode().value_or(""), data.password().value_or(""),
      [weak, ticket] {
        // The account exists and is signed in whoever still listens: the
        // modules hear of it in any case, the caller only while it waits.
        vx_register_usecase::announceRegistration();
        if (auto self = weak.lock()) self->pending_.succeed(ticket, vx::Value(true));
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}
