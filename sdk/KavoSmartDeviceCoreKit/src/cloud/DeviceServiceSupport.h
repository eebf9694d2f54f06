#pragma once
// Small pieces shared by the device cloud service's files.

#include <cstdint>
#include <functional>
#include <string>

#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class VXDeviceCoreCache;

namespace device_service {

VXDeviceCoreCache& cache();

// The API client's error for an answer whose result is not the object or
// list the API gives; callers see the same fault as for a malformed answer.
vx::Error malformedAnswer(const char* apiName, const char* expected);

// `base` with every key of `top` put over it (the keys of `top` win).
vx::Dictionary overlay(vx::Dictionary base, const vx::Dictionary& top);

// An id as text, whether the cloud sent it as text or as a number; empty
// for anything else.
std::string idText(const vx::Value& value);

// The MQTT device information of a subscribed topic.
vx::Dictionary topicDeviceInfo(const std::string& gwId, const std::string& localKey, double pv);

// Publishes a DP command through the device message intake (kept apart
// because the intake's header brings its own notification names).
void publishThroughIntake(const vx::Dictionary& body, const std::string& devId, std::int64_t protocol,
                          std::function<void()> success, std::function<void(const vx::Error&)> failure);

}  // namespace device_service
