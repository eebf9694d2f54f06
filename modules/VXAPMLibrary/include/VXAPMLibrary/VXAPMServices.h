#pragma once
// What the rest of the application uses of analytics and crash monitoring:
// two service protocols reached through the module center, and helpers that
// reach them and do nothing when no such service is registered, so callers
// never need to check.

#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

// A non-fatal fault worth reporting: the name and reason of what went wrong,
// with optional details.
struct VXExceptionInfo {
  std::string name;
  std::string reason;
  vx::Dictionary userInfo;
};

// Analytics events, batched for upload by the service.
class VXAnalyticsEventProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXAnalyticsEventProtocol";
  virtual ~VXAnalyticsEventProtocol() = default;

  // Records one event with its attributes (empty allowed) once the service
  // has been started; before that it does nothing. An implementation answers
  // the class operation of the same name as well and lets this one call it.
  virtual void event(std::string_view eventId, const vx::Dictionary& attributes) = 0;
  // Asks for the pending events to be uploaded now; nobody waits for it.
  virtual void forceUpload() = 0;
};

// Crash monitoring and non-fatal error reports.
class VXCrashReportProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXCrashReportProtocol";
  virtual ~VXCrashReportProtocol() = default;

  // The previous run of the application ended in a crash.
  virtual bool crashedLastLaunch() = 0;
  // Once the monitor has been started: records a non-fatal report named
  // kVXAPMErrorExceptionName with the exception's reason (no stack; the
  // process goes on) and starts an upload; before that, nothing. As with
  // events, the instance operation calls the class operation.
  virtual void reportErrorException(const VXExceptionInfo& exception) = 0;
};

// Name under which reported exceptions are recorded.
inline constexpr std::string_view kVXAPMErrorExceptionName = "KavoSmart_Error";

// The registered services' operations; each does nothing (or answers NO)
// when the service is not registered.
void vxAPMEvent(std::string_view eventId, const vx::Dictionary& attributes = {});
void vxAPMForceUpload();
bool vxAPMCrashedLastLaunch();
void vxAPMReportErrorException(const VXExceptionInfo& exception);
