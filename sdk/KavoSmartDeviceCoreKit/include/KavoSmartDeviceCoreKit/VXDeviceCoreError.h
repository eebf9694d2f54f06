#pragma once
// The error domain and codes of the device core. Texts are the SDK's
// localized texts for the keys below.

#include <cstdint>

#include "vx/runtime/Error.h"

inline constexpr const char* kVXDeviceCoreKitErrorDomain = "com.kavo.smart.devicecorekit";

inline constexpr std::int64_t kVXDeviceCoreErrorNotSupported = 3000;
inline constexpr std::int64_t kVXDeviceCoreErrorNoDps = 3002;
inline constexpr std::int64_t kVXDeviceCoreErrorGroupNoDevice = 3003;
inline constexpr std::int64_t kVXDeviceCoreErrorDpDataIllegal = 3005;
inline constexpr std::int64_t kVXDeviceCoreErrorMissingArgument = 3006;
inline constexpr std::int64_t kVXDeviceCoreErrorNoLocalKey = 3007;
inline constexpr std::int64_t kVXDeviceCoreErrorEndOfChain = 1501;
inline constexpr std::int64_t kVXDeviceCoreErrorGatewayOffline = 1505;
inline constexpr std::int64_t kVXDeviceCoreErrorTimeout = 1512;

// An error of the device core domain whose description is the SDK text for
// the key ("dp_data_illegal", "system_error", ...).
vx::Error vxDeviceCoreError(std::int64_t code, const char* textKey);
