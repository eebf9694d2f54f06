#include <mutex>
#include <utility>

#include "KavoSmartBaseKit/KavoSmartSDK+Push.h"
#include "KavoSmartUtil/VXSDKValue.h"

namespace {

struct PushServiceHolder {
  std::mutex mutex;
  std::shared_ptr<VXPushService> service;
};
PushServiceHolder& pushServiceHolder() {
  static PushServiceHolder holder;
  return holder;
}

constexpr const char* kPushEnableKey = "isPushEnable";

}  // namespace

std::shared_ptr<VXPushService> KavoSmartSDK_pushService(KavoSmartSDK& sdk) {
  std::shared_ptr<VXPushService> service;
  {
    auto& holder = pushServiceHolder();
    std::lock_guard lock(holder.mutex);
    if (!holder.service) holder.service = std::make_shared<VXPushService>();
    service = holder.service;
  }
  // Installed on every read so that the SDK's registration always reaches
  // the kept service, also after the SDK was reset. The registration holds
  // the service weakly: the holder owns it.
  std::weak_ptr<VXPushService> weak = service;
  sdk.setPushTokenRegistration([weak](const std::string& tokenHex, const std::optional<vx::Error>& error) {
    if (auto target = weak.lock()) target->registPushToken(tokenHex, error);
  });
  return service;
}

void KavoSmartSDK_getPushStatusWithSuccess(KavoSmartSDK& sdk, VXPushBoolSuccess success, VXPushFailure failure) {
  KavoSmartSDK_pushService(sdk)->getPushStatusWithSuccess(
      [success = std::move(success)](const vx::Value& result) {
        if (!success) return;
        const vx::Value* enable = result.find(kPushEnableKey);
        success(enable && enable->isInt() && enable->asInt() == 1);
      },
      std::move(failure));
}

void KavoSmartSDK_setPushStatusWithStatus(KavoSmartSDK& sdk, bool status, VXPushSuccess success,
                                          VXPushFailure failure) {
  KavoSmartSDK_pushService(sdk)->setPushStatusWithStatus(status, std::move(success), std::move(failure));
}

void KavoSmartSDK_getDevicePushStatusWithSuccess(KavoSmartSDK& sdk, VXPushBoolSuccess success,
                                                 VXPushFailure failure) {
  KavoSmartSDK_pushService(sdk)->getDevicePushStatusWithSuccess(std::move(success), std::move(failure));
}
void KavoSmartSDK_setDevicePushStatusWithStauts(KavoSmartSDK& sdk, bool status, VXPushSuccess success,
                                                VXPushFailure failure) {
  KavoSmartSDK_pushService(sdk)->setDevicePushStatusWithStauts(status, std::move(success), std::move(failure));
}
void KavoSmartSDK_getFamilyPushStatusWithSuccess(KavoSmartSDK& sdk, VXPushBoolSuccess success,
                                                 VXPushFailure failure) {
  KavoSmartSDK_pushService(sdk)->getFamilyPushStatusWithSuccess(std::move(success), std::move(failure));
}
void KavoSmartSDK_setFamilyPushStatusWithStauts(KavoSmartSDK& sdk, bool status, VXPushSuccess success,
                                                VXPushFailure failure) {
  KavoSmartSDK_pushService(sdk)->setFamilyPushStatusWithStauts(status, std::move(success), std::move(failure));
}
void KavoSmartSDK_getNoticePushStatusWithSuccess(KavoSmartSDK& sdk, VXPushBoolSuccess success,
                                                 VXPushFailure failure) {
  KavoSmartSDK_pushService(sdk)->getNoticePushStatusWithSuccess(std::move(success), std::move(failure));
}
void KavoSmartSDK_setNoticePushStatusWithStauts(KavoSmartSDK& sdk, bool status, VXPushSuccess success,
                                                VXPushFailure failure) {
  KavoSmartSDK_pushService(sdk)->setNoticePushStatusWithStauts(status, std::move(success), std::move(failure));
}
void KavoSmartSDK_getMarketingPushStatusWithSuccess(KavoSmartSDK& sdk, VXPushBoolSuccess success,
                                                    VXPushFailure failure) {
  KavoSmartSDK_pushService(sdk)->getMarketingPushStatusWithSuccess(std::move(success), std::move(failure));
}
void KavoSmartSDK_setMarketingPushStatusWithStauts(KavoSmartSDK& sdk, bool status, VXPushSuccess success,
                                                   VXPushFailure failure) {
  KavoSmartSDK_pushService(sdk)->setMarketingPushStatusWithStatus(status, std::move(success), std::move(failure));
}

void KavoSmartSDK_resetPushServiceForTesting() {
  auto& holder = pushServiceHolder();
  std::lock_guard lock(holder.mutex);
  holder.service.reset();
}
