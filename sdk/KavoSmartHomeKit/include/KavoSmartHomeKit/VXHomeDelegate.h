#pragma once
// What a screen showing one home hears about it. A home object (VXHomeFacade)
// calls its delegate for the kit notifications that concern its home and
// after its own operations succeed. Every method is optional and does
// nothing by default; the first argument is always the home object.
//
// Calls are made on the thread that delivered the notification, or where the
// cloud answer of the home object's own operation arrived (the main thread).
// Records are the caches' own objects.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Value.h"

class VXHomeFacade;
class VXRoomModel;
class VXDeviceModel;
class VXGroupModel;
class VXDeviceOtaStatusModel;
class VXFirmwareUpgradeStatusModel;

class VXHomeDelegate {
 public:
  static constexpr std::string_view kProtocolName = "VXHomeDelegate";
  virtual ~VXHomeDelegate() = default;

  // The home's name or place changed ("kNotificationHomeInfoUpdate", or the
  // home object's own information update).
  virtual void homeDidUpdateInfo(VXHomeFacade& home) { (void)home; }
  // The devices or groups shared with the user changed.
  virtual void homeDidUpdateSharedInfo(VXHomeFacade& home) { (void)home; }
  // A room added or removed through the home object.
  virtual void homeDidAddRoom(VXHomeFacade& home, const std::shared_ptr<const VXRoomModel>& room) {
    (void)home, (void)room;
  }
  virtual void homeDidRemoveRoom(VXHomeFacade& home, std::int64_t roomId) { (void)home, (void)roomId; }
  // A room renamed, or its devices and groups changed. The room is null
  // when the home data cache holds no record of it.
  virtual void homeRoomInfoUpdate(VXHomeFacade& home, const std::shared_ptr<const VXRoomModel>& room) {
    (void)home, (void)room;
  }
  virtual void homeRoomRelationUpdate(VXHomeFacade& home, const std::shared_ptr<const VXRoomModel>& room) {
    (void)home, (void)room;
  }
  // A device of this home added or removed (spelled as the screens know it).
  virtual void homeDidAddDeivice(VXHomeFacade& home, const std::shared_ptr<const VXDeviceModel>& device) {
    (void)home, (void)device;
  }
  virtual void homeDidRemoveDeivice(VXHomeFacade& home, const std::string& devId) { (void)home, (void)devId; }
  // Information of a device of this home, or of one shared with the user.
  virtual void homeDeviceInfoUpdate(VXHomeFacade& home, const std::shared_ptr<const VXDeviceModel>& device) {
    (void)home, (void)device;
  }
  // Reported DP values (DP id text -> value).
  virtual void homeDeviceDpsUpdate(VXHomeFacade& home, const std::shared_ptr<const VXDeviceModel>& device,
                                   const vx::Dictionary& dps) {
    (void)home, (void)device, (void)dps;
  }
  // A product warning; `payload` is the whole notification payload.
  virtual void homeDeviceWarningInfoUpdate(VXHomeFacade& home, const std::shared_ptr<const VXDeviceModel>& device,
                                           const vx::Dictionary& payload) {
    (void)home, (void)device, (void)payload;
  }
  virtual void homeDeviceFirmwareUpgradeStatusModel(VXHomeFacade& home,
                                                    const std::shared_ptr<const VXDeviceModel>& device,
                                                    const VXFirmwareUpgradeStatusModel& status) {
    (void)home, (void)device, (void)status;
  }
  // The firmware-upgrade states of the home's devices after a query.
  virtual void homeDidUpdateOTAModelList(VXHomeFacade& home,
                                         const std::vector<std::shared_ptr<const VXDeviceOtaStatusModel>>& list) {
    (void)home, (void)list;
  }
  virtual void homeDidAddGroup(VXHomeFacade& home, const std::shared_ptr<const VXGroupModel>& group) {
    (void)home, (void)group;
  }
  virtual void homeGroupDpsUpdate(VXHomeFacade& home, const std::shared_ptr<const VXGroupModel>& group,
                                  const vx::Dictionary& dps) {
    (void)home, (void)group, (void)dps;
  }
  // The group id as the notification carried it (a number becomes its text).
  virtual void homeDidRemoveGroup(VXHomeFacade& home, const std::string& groupId) { (void)home, (void)groupId; }
  virtual void homeGroupInfoUpdate(VXHomeFacade& home, const std::shared_ptr<const VXGroupModel>& group) {
    (void)home, (void)group;
  }
  // A room added, removed or re-sorted through the home object.
  virtual void homeDidUpdateRoomInfo(VXHomeFacade& home) { (void)home; }
  // The upgrade status (2 upgrading, 3 done, 4 failed) of a device of this home.
  virtual void homeDeviceUpgradeStatus(VXHomeFacade& home, const std::shared_ptr<const VXDeviceModel>& device,
                                       std::int64_t upgradeStatus) {
    (void)home, (void)device, (void)upgradeStatus;
  }
};
