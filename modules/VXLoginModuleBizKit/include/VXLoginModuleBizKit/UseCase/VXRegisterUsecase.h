#pragma once
// Registers a new account with the code and password the sign-up pages
// collected, then announces the registration to every module
// (`userDidRegisterSuccess`, "VXUserDidRegisterSuccessNotification")
// before the caller hears of it.

#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"
#include "vx/runtime/Object.h"

class VXRegisterUsecase : public vx::Object, public VXRegisterUsecaseProtocol {
  VX_DECLARE_CLASS(VXRegisterUsecase, vx::Object)
 public:
  VXRegisterUsecase() = default;
  void registerWithWithData(const VXAuthCodeDataModel& data, VXUsecaseBoolSuccess success,
                            VXUsecaseFailure failure) override;
  void cancelRequest() { pending_.cancel(); }
  bool isRequestPending() const noexcept { return pending_.isPending(); }

 private:
  VXUsecasePendingRequest pending_;
};
