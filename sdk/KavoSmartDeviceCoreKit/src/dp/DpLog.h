#pragma once
// The device core's log tag.

#include "KavoSmartBaseKit/VXSDKLog.h"

inline constexpr const char* kVXDeviceCoreLogModule = "KavoSmartDeviceCoreKit";
