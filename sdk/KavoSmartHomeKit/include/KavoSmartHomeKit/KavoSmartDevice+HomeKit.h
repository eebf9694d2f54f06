#pragma once
// Device sync into a home: fetch one device's record from the cloud and file
// it under a home in the home data cache, so that a device just paired shows
// up in its home at once. Free functions KavoSmartDevice_<operation>, the
// home kit's additions to the device object's class operations.
//
// The fetch is the device core's syncDeviceInfoWithDevId; on success the
// fresh record gets the home given here (whatever home the cloud named),
// goes into the device core cache through the home data cache, and success
// runs without a value. Failure gets the fetch's error unchanged and the
// caches are not touched. Either block may be null.

#include <cstdint>
#include <functional>
#include <string>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

using KavoSmartDeviceSyncSuccess = std::function<void()>;
using KavoSmartDeviceSyncFailure = std::function<void(const vx::Error& error)>;

void KavoSmartDevice_syncDeviceInfoWithDevId(const std::string& devId, std::int64_t homeId,
                                             KavoSmartDeviceSyncSuccess success, KavoSmartDeviceSyncFailure failure);
// The same, `userInfo` sent with the device request as extra parameters.
void KavoSmartDevice_syncDeviceInfoWithDevId(const std::string& devId, std::int64_t homeId,
                                             const vx::Dictionary& userInfo, KavoSmartDeviceSyncSuccess success,
                                             KavoSmartDeviceSyncFailure failure);
