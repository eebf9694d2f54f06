#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "cloud/DeviceServiceSupport.h"

namespace device_service {

void publishThroughIntake(const vx::Dictionary& body, const std::string& devId, std::int64_t protocol,
                          std::function<void()> success, std::function<void(const vx::Error&)> failure) {
  VXMessageHandleService::sharedInstance()->publishMessage(body, devId, protocol, std::move(success),
                                                           std::move(failure));
}

}  // namespace device_service
