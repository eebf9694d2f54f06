#pragma once
// Applies what devices report to the cached records and announces each
// change: sub-device online lists and DP lists, device and group DP reports,
// beacon reports, gateway online changes, names and icons.
//
// Every operation runs on the caller's thread (the MQTT delivery thread, the
// LAN service, the Bluetooth queues, the main thread): it has the device
// cache replace the record by a changed copy on the cache queue (waiting for
// it), then posts the notification. Record lookups wait on the cache queue,
// so no operation is meant to be called from a block running on it: the
// cache refuses such a lookup, and an operation that needs one changes
// nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "vx/runtime/Value.h"

class VXDeviceModel;

class VXDeviceCacheService {
 public:
  static VXDeviceCacheService& sharedInstance();
  VXDeviceCacheService(const VXDeviceCacheService&) = delete;
  VXDeviceCacheService& operator=(const VXDeviceCacheService&) = delete;

  // {"online": [node id], "offline": [node id], "devId": gateway id}: feeds the
  // mesh online store, then switches every device of the home whose node id
  // matches and announces it.
  void updateSubDeviceOnlineInfo(const vx::Dictionary& report, std::int64_t homeId);
  // [{"cid": node id, "dps": {...}}]: DP reports of the home's sub-devices.
  void updateSubDeviceDpsList(const vx::Array& reports, std::int64_t homeId);
  // Updates only the DPs the record already has; posts
  // "kNotificationMeshDeviceDpsChange" with the changed ones.
  void filterDpsAndNotifyUpdateByDps(const vx::Dictionary& dps, const std::shared_ptr<const VXDeviceModel>& device);
  // A device DP report: `lookupId` names the record updated (sent as "gwId"),
  // `devId` goes to the filter and out as "devId". `dps` that is not a
  // dictionary changes nothing; a null `dpsTime` counts as empty.
  void updateDeviceDpsToLocal(const std::string& lookupId, const std::string& devId, const vx::Value& dps,
                              const vx::Value& dpsTime);
  // A beacon report, routed to the group `devId` names when `isGroup`, else
  // to the device.
  void updateBeaconDeviceDpsToLocal(const std::string& lookupId, const std::string& devId, const vx::Value& dps,
                                    const vx::Value& dpsTime, bool isGroup);
  void updateGroupDpsWithGroupId(std::int64_t groupId, const vx::Dictionary& dps);
  // Standard DP codes of a standard group.
  void updateGroupDpsWithGroupIdDpsCode(std::int64_t groupId, const vx::Dictionary& dpsCode);
  // Offline also announces the gateway's sub-devices (their own state is not
  // changed). Announces also when the state did not change.
  void updateGatewayOnline(const std::string& devId, bool isOnline);
  // Non-empty name and icon are stored; the device is announced on the main
  // thread in every case where it is cached.
  void updateDeviceNameIconWithDevId(const std::string& devId, const std::string& name, const std::string& iconUrl);

 private:
  VXDeviceCacheService() = default;
};
