#include "VXLoginModuleBizKit/UseCase/VXCloudAppUsecase.h"

#include "UseCase/VXUsecaseSupport.h"

void VXCloudAppUsecase::getCloudAppBindListWithSuccess(ListSuccess success, VXUsecaseFailure failure) {
  VXUsecaseResultSuccess onList;
  if (success) {
    onList = [success = std::move(success)](const vx::Value& result) { success(result.asArray()); };
  }
  const auto ticket = pending_.begin(std::move(onList), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  requestWithApiName(
      "kavo.op.user.capp.list", vx::Dictionary{}, vx::Dictionary{}, "1.0",
      [weak, ticket](const vx::Value& result) {
        if (auto self = weak.lock()) self->pending_.succeed(ticket, result);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXCloudAppUsecase::unbindCloudAppWithAppID(const std::optional<std::string>& appId,
                                                const std::optional<std::string>& userId,
                                                VXUsecaseBoolSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adaptBool(std::move(success)), std::move(failure));
  vx::Dictionary postData;
  if (appId) postData["cappId"] = vx::Value(*appId);
  if (userId) postData["appUserId"] = vx::Value(*userId);
  auto weak = vx_usecase::weakSelf(this);
  requestWithApiName(
      "kavo.op.user.capp.unbind", std::move(postData), vx::Dictionary{}, "1.0",
      [weak, ticket](const vx::Value& result) {
        if (auto self = weak.lock()) self->pending_.succeed(ticket, vx::Value(result.asBool()));
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}
