#pragma once
// Guest accounts: create one named after the device, complete it into a
// full account, delete it. The guest is the signed-in user of user type 8.

#include <string>

#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"
#include "vx/runtime/Object.h"

inline constexpr std::int64_t kVXAnonymousUserType = 8;

class VXAnonymousUsecase : public vx::Object, public VXAnonymousUsecaseProtocol {
  VX_DECLARE_CLASS(VXAnonymousUsecase, vx::Object)
 public:
  VXAnonymousUsecase() = default;

  void deleteAnonymousAccountWithSuccess(VXUsecaseSuccess success, VXUsecaseFailure failure) override;
  void registerWithCountryCode(const std::string& countryCode, VXUsecaseSuccess success,
                               VXUsecaseFailure failure) override;
  void compeletionUseInfoWithData(const VXAuthCodeDataModel& data, VXUsecaseSuccess success,
                                  VXUsecaseFailure failure) override;
  void anonymousCompleteUserInfo() override;
  bool isAnonymousUser() override;

  // The user name a guest account gets: the device's name.
  static std::string deviceName();

  void cancelRequest() { pending_.cancel(); }
  bool isRequestPending() const noexcept { return pending_.isPending(); }

 private:
  VXUsecasePendingRequest pending_;
};
