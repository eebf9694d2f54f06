#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseCenter.h"

#include <mutex>

#include "VXLoginModuleBizKit/UseCase/VXAnonymousUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXAuthCodeUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXBindAccountUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXCloudAppUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUseCase.h"
#include "VXLoginModuleBizKit/UseCase/VXPasswordUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXRegionUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXRegisterUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXSocialLoginUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXVerifyCodeUsecase.h"

namespace vx_usecase_center {

std::mutex& sharedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<VXLoginUsecaseCenter>& sharedSlot() {
  static std::shared_ptr<VXLoginUsecaseCenter> center;
  return center;
}

template <class Protocol, class Concrete>
std::shared_ptr<Protocol> lazy(std::shared_ptr<Protocol>& slot) {
  if (!slot) slot = std::make_shared<Concrete>();
  return slot;
}

}  // namespace vx_usecase_center

std::shared_ptr<VXLoginUsecaseCenter> VXLoginUsecaseCenter::sharedInstance() {
  std::lock_guard lock(vx_usecase_center::sharedMutex());
  auto& slot = vx_usecase_center::sharedSlot();
  if (!slot) slot = std::make_shared<VXLoginUsecaseCenter>();
  return slot;
}

void VXLoginUsecaseCenter::resetForTesting() {
  std::lock_guard lock(vx_usecase_center::sharedMutex());
  vx_usecase_center::sharedSlot().reset();
}

#define VX_USECASE_CENTER_ACCESSOR(Protocol, Concrete, getter, Setter, member)                 \
  std::shared_ptr<Protocol> VXLoginUsecaseCenter::getter() {                                  \
    return vx_usecase_center::lazy<Protocol, Concrete>(member);                               \
  }                                                                                           \
  void VXLoginUsecaseCenter::Setter(std::shared_ptr<Protocol> usecase) { member = std::move(usecase); }

VX_USECASE_CENTER_ACCESSOR(VXAuthCodeUsecaseProtocol, VXAuthCodeUsecase, authcodeUsecase, setAuthcodeUsecase,
                           authcodeUsecase_)
VX_USECASE_CENTER_ACCESSOR(VXAnonymousUsecaseProtocol, VXAnonymousUsecase, anonymousUsecase, setAnonymousUsecase,
                           anonymousUsecase_)
VX_USECASE_CENTER_ACCESSOR(VXLoginUsecaseProtocol, VXLoginUseCase, loginUsecase, setLoginUsecase, loginUsecase_)
VX_USECASE_CENTER_ACCESSOR(VXRegisterUsecaseProtocol, VXRegisterUsecase, registerUsecase, setRegisterUsecase,
                           registerUsecase_)
VX_USECASE_CENTER_ACCESSOR(VXVerifyCodeUsecaseProtocol, VXVerifyCodeUsecase, verifyUsecase, setVerifyUsecase,
                           verifyUsecase_)
VX_USECASE_CENTER_ACCESSOR(VXSocialLoginUsecaseProtocol, VXSocialLoginUsecase, socailLoginUsecase,
                           setSocailLoginUsecase, socailLoginUsecase_)
VX_USECASE_CENTER_ACCESSOR(VXPasswordUsecaseProtocol, VXPasswordUsecase, settingPasswordUsecase,
                           setSettingPasswordUsecase, settingPasswordUsecase_)
VX_USECASE_CENTER_ACCESSOR(VXBindAccountUsecaseProtocol, VXBindAccountUsecase, bindUsecase, setBindUsecase,
                           bindUsecase_)
VX_USECASE_CENTER_ACCESSOR(VXRegionUsecaseProtocol, VXRegionUsecase, regionUsecase, setRegionUsecase,
                           regionUsecase_)
VX_USECASE_CENTER_ACCESSOR(VXCloudAppUsecaseProtocol, VXCloudAppUsecase, cloudAppUsecase, setCloudAppUsecase,
                           cloudAppUsecase_)

#undef VX_USECASE_CENTER_ACCESSOR
