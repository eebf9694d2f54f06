#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"

#include "CacheState.h"
#include "CacheSupport.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXDeviceOtaStatusModel.h"

// Firmware statuses of devices, stored under their devId.

void VXDeviceCoreCache::updateDeviceOtaInfoWithList(std::vector<OtaStatusRef> list) {
  writeAsync("updateDeviceOtaInfoWithList", [list = std::move(list)](State& s) {
    for (const auto& entry : list) {
      if (entry && !entry->devId.empty()) s.deviceOtaInfo[entry->devId] = entry;
    }
  });
}

VXDeviceCoreCache::OtaStatusRef VXDeviceCoreCache::getDeviceOtaInfoWithDevId(const std::string& devId) {
  OtaStatusRef found;
  readSync("getDeviceOtaInfoWithDevId", [&](State& s) {
    if (auto it = s.deviceOtaInfo.find(devId); it != s.deviceOtaInfo.end()) found = it->second;
  });
  return found;
}

