#include "VXAPMLibrary/VXAPMServices.h"

#include "VXModuleManager/VXModuleCenter.h"

void vxAPMEvent(std::string_view eventId, const vx::Dictionary& attributes) {
  if (auto service = VXModuleCenter::typedServiceOf<VXAnalyticsEventProtocol>()) {
    service->event(eventId, attributes);
  }
}

void vxAPMForceUpload() {
  if (auto service = VXModuleCenter::typedServiceOf<VXAnalyticsEventProtocol>()) service->forceUpload();
}

bool vxAPMCrashedLastLaunch() {
  auto service = VXModuleCenter::typedServiceOf<VXCrashReportProtocol>();
  return service && service->crashedLastLaunch();
}

void vxAPMReportErrorException(const VXExceptionInfo& exception) {
  if (auto service = VXModuleCenter::typedServiceOf<VXCrashReportProtocol>()) {
    service->reportErrorException(exception);
  }
}
