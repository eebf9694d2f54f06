#pragma once
// The cloud apps linked to the account: the list and the unbind call.

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"

class VXCloudAppUsecase : public VXApiRequest, public VXCloudAppUsecaseProtocol {
  VX_DECLARE_CLASS(VXCloudAppUsecase, VXApiRequest)
 public:
  VXCloudAppUsecase() = default;
  // "kavo.op.user.capp.list" 1.0; success gets the records (an answer that
  // is no array gives an empty list).
  void getCloudAppBindListWithSuccess(ListSuccess success, VXUsecaseFailure failure) override;
  // "kavo.op.user.capp.unbind" 1.0 with "cappId" and "appUserId".
  void unbindCloudAppWithAppID(const std::optional<std::string>& appId, const std::optional<std::string>& userId,
                               VXUsecaseBoolSuccess success, VXUsecaseFailure failure) override;
  void cancelRequest() { pending_.cancel(); }
  bool isRequestPending() const noexcept { return pending_.isPending(); }

 private:
  VXUsecasePendingRequest pending_;
};
