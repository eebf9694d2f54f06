#pragma once
// The cloud side of do-not-disturb for device alarms: the mode switch and
// the list of quiet periods. The service keeps no copy of the settings and
// checks nothing it sends (validLoops is offered to callers). Failure blocks
// receive the cloud's error unchanged; a null block is never called.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartHomeKit/VXDndRequestModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

namespace VXDoNotDisturbApi {
inline constexpr const char* kSetting = "kavo.m.device.alarm.nodisturb.setting";
inline constexpr const char* kStatus = "kavo.m.device.alarm.nodisturb.status";
inline constexpr const char* kList = "kavo.m.device.alarm.nodisturb.list";
inline constexpr const char* kDevices = "kavo.m.device.alarm.nodisturb.devices";
inline constexpr const char* kAdd = "kavo.m.device.alarm.nodisturb.add";
inline constexpr const char* kUpdate = "kavo.m.device.alarm.nodisturb.update";
inline constexpr const char* kRemove = "kavo.m.device.alarm.nodisturb.remove";
inline constexpr const char* kVersion = "1.0";
}  // namespace VXDoNotDisturbApi

using VXDndDoneSuccess = std::function<void()>;
using VXDndBoolSuccess = std::function<void(bool open)>;
using VXDndAnswerSuccess = std::function<void(const vx::Value& answer)>;
using VXDndFailure = std::function<void(const vx::Error& error)>;

class VXDoNotDisturbService {
 public:
  VXDoNotDisturbService() = default;

  // The request object the calls go through, made on first use and kept.
  const std::shared_ptr<VXApiRequest>& request();

  // "...nodisturb.setting": "open".
  void setDeviceDNDSettingStatus(bool open, VXDndDoneSuccess success, VXDndFailure failure);
  // "...nodisturb.status": the answer's boolean value.
  void getDeviceDNDSettingstatusSuccess(VXDndBoolSuccess success, VXDndFailure failure);
  // "...nodisturb.list": the periods, as the cloud gives them.
  void getDNDListSuccess(VXDndAnswerSuccess success, VXDndFailure failure);
  // "...nodisturb.devices": the device list of these settings, as given.
  void getDNDDeviceListSuccess(VXDndAnswerSuccess success, VXDndFailure failure);
  // "...nodisturb.add": "startTime", "endTime", "devIds", "loops" (see
  // periodPostData).
  void addDNDWithDNDRequestModel(const VXDndRequestModel& requestModel, VXDndDoneSuccess success,
                                 VXDndFailure failure);
  // "...nodisturb.update": "id" and the period.
  void modifyDNDWithTimerID(std::int64_t timerId, const VXDndRequestModel& requestModel, VXDndDoneSuccess success,
                            VXDndFailure failure);
  // "...nodisturb.remove": "id".
  void removeDNDWithTimerID(std::int64_t timerId, VXDndDoneSuccess success, VXDndFailure failure);

  // Cancels the running calls of the request object, when there is one.
  void cancelRequest();

  // Whether `loops` is a weekday pattern: exactly seven places, each 0 or 1.
  static bool validLoops(std::string_view loops);
  // The post data of a period: "startTime", "endTime" and "loops" as given,
  // and "devIds" the compact JSON text of {"devIds": [...], "allDevIds":
  // bool} (a text field, not a nested object).
  static vx::Dictionary periodPostData(const VXDndRequestModel& requestModel);

 private:
  std::shared_ptr<VXApiRequest> request_;
};
