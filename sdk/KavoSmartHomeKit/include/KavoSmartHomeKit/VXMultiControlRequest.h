#pragma once
// The cloud calls of multi-control groups. Every call but switching a group
// on or off carries the home of the call as the extra common parameter
// "gid" (see getDataWithHomeId). Answers are handed on as the cloud gives
// them; VXMultiControlService turns them into records. Absent texts (empty)
// are left out of the post data; failure blocks receive the cloud's error
// unchanged.

#include <cstdint>
#include <functional>
#include <string>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

namespace VXMultiControlApi {
inline constexpr const char* kDpI18nInfo = "kavo.m.linkage.multi.query.i18n";
inline constexpr const char* kLinkInfo = "kavo.m.linkage.multi.control.list";
inline constexpr const char* kDpRelation = "kavo.m.linkage.device.multi.datapoint";
inline constexpr const char* kSave = "kavo.m.linkage.multi.control.save";
inline constexpr const char* kEnable = "kavo.m.linkage.multi.control.enable";
inline constexpr const char* kDisable = "kavo.m.linkage.multi.control.disable";
inline constexpr const char* kVersion = "1.0";
inline constexpr const char* kDeviceList = "kavo.m.linkage.dev.list";
inline constexpr const char* kDeviceListVersion = "3.0";
// "sourceType" of the device list.
inline constexpr const char* kDeviceListSourceType = "multiControlGroup";
// The only "groupType" a save sends.
inline constexpr std::int64_t kGroupType = 1;
}  // namespace VXMultiControlApi

using VXMultiControlAnswerSuccess = std::function<void(const vx::Value& answer)>;
using VXMultiControlBoolSuccess = std::function<void(bool result)>;
using VXMultiControlFailure = std::function<void(const vx::Error& error)>;

class VXMultiControlRequest : public VXApiRequest {
  VX_DECLARE_CLASS(VXMultiControlRequest, VXApiRequest)
 public:
  VXMultiControlRequest() = default;

  // "kavo.m.linkage.multi.query.i18n" "1.0": "devId".
  void getDeviceDpi18nInfoWithHomeId(std::int64_t homeId, const std::string& devId,
                                     VXMultiControlAnswerSuccess success, VXMultiControlFailure failure);
  // "kavo.m.linkage.multi.control.list" "1.0": "devId", "dpId".
  void queryDeviceLinkInfoWithHomeId(std::int64_t homeId, const std::string& devId, const std::string& dpId,
                                     VXMultiControlAnswerSuccess success, VXMultiControlFailure failure);
  // "kavo.m.linkage.device.multi.datapoint" "1.0": "devId".
  void queryDeviceDpRelationWithHomeId(std::int64_t homeId, const std::string& devId,
                                       VXMultiControlAnswerSuccess success, VXMultiControlFailure failure);
  // "kavo.m.linkage.multi.control.save" "1.0": "groupExpr" as a JSON object
  // (not as text), sent as given.
  void updateMultiControlWithHomeId(std::int64_t homeId, vx::Dictionary groupExpr,
                                    VXMultiControlAnswerSuccess success, VXMultiControlFailure failure);
  // "kavo.m.linkage.multi.control.enable" / ".disable" "1.0":
  // "multiControlId"; no home parameter. Success: a numeric answer's truth
  // value, any other answer true when there is one.
  void setMultiControlEnable(bool enable, const std::string& multiControlId, VXMultiControlBoolSuccess success,
                             VXMultiControlFailure failure);
  // "kavo.m.linkage.dev.list" "3.0": "gid" the home id as a number (always),
  // "sourceType" "multiControlGroup".
  void getMultiControlDeviceListWithHomeId(std::int64_t homeId, VXMultiControlAnswerSuccess success,
                                           VXMultiControlFailure failure);

  // The extra common parameters of a call for the home: {"gid": homeId}
  // when the id is above 0, else empty.
  static vx::Dictionary getDataWithHomeId(std::int64_t homeId);
};
