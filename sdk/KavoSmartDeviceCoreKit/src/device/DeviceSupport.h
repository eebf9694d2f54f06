#pragma once
// Small pieces shared by the device object's sources.

#include <cstdint>
#include <string>
#include <string_view>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "dp/DpLog.h"
#include "vx/runtime/Error.h"

namespace device_support {

// The LAN command that asks for chosen DPs.
inline constexpr std::int64_t kLanQueryDpsType = 18;
// MQTT protocols: a device request (answered by a custom message), and the
// query of chosen DPs.
inline constexpr std::int64_t kMqttDeviceRequestProtocol = 22;
inline constexpr std::int64_t kMqttQueryDpsProtocol = 31;
// Topic a sleeping device listens on for its wake-up.
inline constexpr std::string_view kWakeTopicPrefix = "m/w/";

inline std::string wakeTopic(const std::string& devId) { return std::string(kWakeTopicPrefix) + devId; }

// CRC-32 as zlib computes it (reflected polynomial 0xEDB88320).
std::uint32_t crc32(std::string_view bytes);

// Calls the failure block on the main queue, when there is one.
void failOnMain(VXDeviceFailure failure, const vx::Error& error);

// A cloud answer of another shape than the API gives.
vx::Error malformedAnswer(const char* apiName);

}  // namespace device_support
