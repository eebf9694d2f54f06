#pragma once
// The cloud calls of firmware upgrades: which module upgrades a device has,
// confirming (starting) and cancelling an upgrade, reporting a new version,
// and the device's automatic-upgrade switch. Every call that starts an
// upgrade first records one upgrade event and sends the same trace id with
// its request, so the event and the cloud's side of the upgrade can be
// joined.
//
// Threads: any thread may call; blocks run on the main thread. Cloud errors
// reach the failure block unchanged; a result of the wrong shape fails with
// the API client's "answer not an object" error.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartDeviceCoreKit/VXFirmwareUpgradeModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class VXDeviceModel;

using VXFirmwareSuccess = std::function<void()>;
using VXFirmwareInfoSuccess = std::function<void(const VXFirmwareUpgradeModel& model)>;
// The device's module and its gateway's module; each absent when the cloud
// gave none.
using VXFirmwareInfoPairSuccess = std::function<void(const std::optional<VXFirmwareUpgradeModel>& device,
                                                     const std::optional<VXFirmwareUpgradeModel>& gateway)>;
using VXFirmwareInfoListSuccess = std::function<void(const std::vector<VXFirmwareUpgradeModel>& models)>;

namespace VXFirmwareUpgradeApi {
inline constexpr const char* kUpgradeInfo = "s.m.upgrade.info";
inline constexpr const char* kUpgradeConfirm = "s.m.upgrade.confirm";
inline constexpr const char* kNewUpgradeInfo = "kavo.m.device.upgrade.info";
inline constexpr const char* kNewUpgradeInfoVersion = "1.1";
inline constexpr const char* kNewUpgradeConfirm = "kavo.m.device.upgrade.confirm";
inline constexpr const char* kNewUpgradeConfirmVersion = "3.0";
inline constexpr const char* kVersionUpdate = "kavo.m.device.version.update";
inline constexpr const char* kVersionUpdateVersion = "4.1";
inline constexpr const char* kAutoSwitchGet = "kavo.m.device.upgrade.auto.switch.get";
inline constexpr const char* kAutoSwitchSave = "kavo.m.device.upgrade.auto.switch.save";
inline constexpr const char* kUpgradeCancel = "kavo.m.device.upgrade.cancel";
// The analytics event that opens an upgrade trace, and the trace's domain.
inline constexpr const char* kOtaBeginEventType = "95ea1e3d91c087ed372f8019289447b7";
inline constexpr const char* kOtaTraceDomain = "device_ota";
}  // namespace VXFirmwareUpgradeApi

class VXFirmwareUpgradeService : public VXApiRequest {
  VX_DECLARE_CLASS(VXFirmwareUpgradeService, VXApiRequest)
 public:
  VXFirmwareUpgradeService() = default;

  // ---- Older calls (by gateway id and device id)
  void checkFirmwareUpgradeInfo(const std::string& gwId, const std::string& devId, VXFirmwareInfoSuccess success,
                                VXApiFailureBlock failure);
  // Sends the product id of the device's cached record as "productKey".
  void checkFirmwareUpgradeInfoV2(const std::string& gwId, const std::string& devId,
                                  VXFirmwareInfoPairSuccess success, VXApiFailureBlock failure);
  void firmwareUpgradeConfirm(const std::string& gwId, const std::string& devId, VXFirmwareSuccess success,
                              VXApiFailureBlock failure);
  // An empty devId is left out of the post data.
  void firmwareUpgradeConfirmV2(const std::string& gwId, const std::string& devId, VXFirmwareSuccess success,
                                VXApiFailureBlock failure);

  // ---- By device record: choose the older pair by the record's isNewFirmware
  // Fails at once with 3006 ("system_error") when the record has no devId.
  void checkFirmwareUpgradeInfo(const VXDeviceModel& device, VXFirmwareInfoPairSuccess success,
                                VXApiFailureBlock failure);
  void firmwareUpgradeConfirm(const VXDeviceModel& device, std::int64_t type, VXFirmwareSuccess success,
                              VXApiFailureBlock failure);

  // ---- Newer calls (by device id and module type)
  void checkNewFirmwareUpgradeInfo(const std::string& devId, VXFirmwareInfoListSuccess success,
                                   VXApiFailureBlock failure);
  void newFirmwareUpgradeConfirm(const std::string& devId, std::int64_t type, VXFirmwareSuccess success,
                                 VXApiFailureBlock failure);
  void updateDeviceVersion(const std::string& version, std::int64_t type, const std::string& devId,
                           VXFirmwareSuccess success, VXApiFailureBlock failure);

  // ---- Automatic upgrade and cancel: an empty devId sends nothing and
  // calls neither block.
  // Success gets the result as the cloud sent it.
  void getAutoUpgradeSwitchInfoWithDeviceId(const std::string& devId, VXApiSuccessBlock success,
                                            VXApiFailureBlock failure);
  void saveUpgradeInfoWithDeviceId(const std::string& devId, std::int64_t autoSwitchValue, VXFirmwareSuccess success,
                                   VXApiFailureBlock failure);
  void cancelUpgradeFirmwareWithDeviceId(const std::string& devId, std::int64_t type, VXFirmwareSuccess success,
                                         VXApiFailureBlock failure);

  // ---- The upgrade trace
  // {"ctId": MD5 hex of the SDK's event identifier (empty text without one),
  //  "bizDM": "device_ota"}.
  static vx::Dictionary _getOTATraceDict();
  // Records the event that opens an upgrade trace.
  static void _otaEventBeginWithDevId(const std::string& devId, std::int64_t firmwareType,
                                      const std::string& apiVersion, const std::string& traceId);
};
