#pragma once
// What an application uses of multi-control groups: the devices that can
// take part, the localized DPs of a device, the groups and rules a device or
// one of its DPs belongs to, creating, changing and removing groups, and
// switching a group on or off.
//
// Device-based operations first check the device (verifyDevice): it must be
// known to the device core and belong to a home (home id above 0); that
// home is the home of the call. Argument errors (code 1501, English
// message) reach the failure block synchronously, before any cloud call;
// cloud errors reach it unchanged. A null block is never called. Main
// thread.
//
// A save always sends "groupType" 1. Removing a group is a save of the
// group with an empty "groupDetail".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "KavoSmartHomeKit/VXMultiControlModel.h"
#include "KavoSmartHomeKit/VXMultiControlRequest.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class KavoSmartDevice;

namespace VXMultiControlErrorText {
inline constexpr const char* kInvalidDevId = "devId is invalid.";
inline constexpr const char* kDeviceWithoutHome = "Device not belong to current home.";
inline constexpr const char* kInvalidRequestJson = "Invalid request json.";
inline constexpr const char* kInvalidMultiControlId = "Invalid multiControlId.";
}  // namespace VXMultiControlErrorText

using VXMultiControlDatapointsSuccess = std::function<void(const std::vector<VXMultiControlDatapointModel>& dps)>;
using VXMultiControlDevicesSuccess = std::function<void(const std::vector<VXMultiControlDeviceModel>& devices)>;
// A record is absent when the answer is not an object.
using VXMultiControlDpRelationSuccess =
    std::function<void(const std::optional<VXMultiControlDpRelationModel>& relation)>;
using VXMultiControlLinkInfoSuccess = std::function<void(const std::optional<VXMultiControlLinkInfoModel>& info)>;
using VXMultiControlSavedSuccess = std::function<void(const std::optional<VXMultiControlRequestModel>& group)>;

class VXMultiControlService {
 public:
  VXMultiControlService() = default;

  // The request object the calls go through: made on first use, replaceable.
  const std::shared_ptr<VXMultiControlRequest>& service();
  void setService(std::shared_ptr<VXMultiControlRequest> service) { service_ = std::move(service); }

  void getDeviceDpInfoWithDevId(const std::string& devId, VXMultiControlDatapointsSuccess success,
                                VXMultiControlFailure failure);
  void queryDeviceLinkInfoWithDevId(const std::string& devId, const std::string& dpId,
                                    VXMultiControlDpRelationSuccess success, VXMultiControlFailure failure);
  void queryDeviceDpRelationWithDevId(const std::string& devId, VXMultiControlLinkInfoSuccess success,
                                      VXMultiControlFailure failure);
  // Creates a group: "groupName" and "groupDetail" as given (an empty name
  // or an absent list leaves its key out), no "id".
  void addMultiControlWithDevId(const std::string& devId, const std::string& groupName,
                                const std::optional<std::vector<VXMultiControlDetailItemModel>>& groupDetail,
                                VXMultiControlSavedSuccess success, VXMultiControlFailure failure);
  // Saves the whole record; its multiControlId must be a non-empty text.
  void updateMultiControlWithDevId(const std::string& devId, const VXMultiControlRequestModel& multiControlModel,
                                   VXMultiControlSavedSuccess success, VXMultiControlFailure failure);
  // Removes the group: {"id", "groupDetail": []}. The id must not be empty.
  void removeMultiControlWithDevId(const std::string& devId, const std::string& multiControlId,
                                   VXMultiControlSavedSuccess success, VXMultiControlFailure failure);
  // Saves a group expression given as a dictionary (anything else fails);
  // its "groupType" is replaced by 1.
  void updateMultiControlWithDevId(const std::string& devId, const vx::Value& requestJSON,
                                   VXMultiControlSavedSuccess success, VXMultiControlFailure failure);
  // No check, no home parameter.
  void enableMultiControlWithMultiControlId(const std::string& multiControlId, bool enable,
                                            VXMultiControlBoolSuccess success, VXMultiControlFailure failure);
  // No check: the home id goes into the post data always, and into the
  // common parameters when above 0.
  void getMultiControlDeviceListWithHomeId(std::int64_t homeId, VXMultiControlDevicesSuccess success,
                                           VXMultiControlFailure failure);

  // An error when the device may not be used (none, or no home), else none.
  static std::optional<vx::Error> verifyDevice(const std::shared_ptr<KavoSmartDevice>& device);

 private:
  // The home of a device-based call, or the check's error (already handed
  // to `failure`).
  std::optional<std::int64_t> homeOfDevice(const std::string& devId, const VXMultiControlFailure& failure);

  std::shared_ptr<VXMultiControlRequest> service_;
};
