#pragma once
// The device core's client of the device cloud APIs: device and sub-device
// records (completed from product information), product information,
// rename and icon, shared devices and groups, removal and factory reset,
// the phone's location for gateways, upload signing, and DP commands to the
// cloud (over MQTT when the channel serves, else over HTTP).
//
// Several calls keep the device cache in step with what the cloud answered
// (see each operation). A bad answer (a result that is not the object or
// list the API gives) fails with the API client's "answer not an object"
// error and leaves the cache untouched; cloud refusals arrive unchanged.
//
// Follow-up requests (product information after a fetch, a sub-device list
// or a shared list) hold the service only weakly: when the owner released
// it before the first answer, the follow-up is not sent and neither block
// runs. Owners keep the service alive for the duration of a call.
//
// Threads: start calls on the main thread; blocks run on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class VXDeviceModel;

using VXDeviceServiceSuccess = std::function<void()>;
using VXDeviceServiceDeviceSuccess = std::function<void(const std::shared_ptr<VXDeviceModel>& device)>;
using VXDeviceServiceDeviceListSuccess =
    std::function<void(const std::vector<std::shared_ptr<VXDeviceModel>>& devices)>;
using VXDeviceServiceProductListSuccess = std::function<void(const std::vector<vx::Dictionary>& products)>;

// API names and versions of the device cloud calls.
namespace VXDeviceServiceApi {
inline constexpr const char* kNameUpdate = "kavo.m.device.name.update";
inline constexpr const char* kNameUpdateVersion = "1.0";
inline constexpr const char* kDeviceUpdate = "kavo.m.device.update";
inline constexpr const char* kDeviceUpdateVersion = "1.1";
inline constexpr const char* kDeviceReset = "kavo.m.device.reset";
inline constexpr const char* kDeviceResetVersion = "3.0";
inline constexpr const char* kGatewayFactoryReset = "s.m.gw.factory.reset";
inline constexpr const char* kGatewayFactoryResetVersion = "1.0";
inline constexpr const char* kUploadSign = "kavo.m.storage.upload.sign";
inline constexpr const char* kUploadSignVersion = "2.0";
inline constexpr const char* kLocationUpdate = "s.m.gw.location.update";
inline constexpr const char* kLocationUpdateVersion = "1.0";
inline constexpr const char* kDeviceGet = "kavo.m.device.get";
inline constexpr const char* kDeviceGetVersion = "4.0";
inline constexpr const char* kSubDeviceList = "kavo.m.device.sub.list";
inline constexpr const char* kSubDeviceListVersion = "2.0";
inline constexpr const char* kSubDeviceGet = "kavo.m.device.sub.get";
inline constexpr const char* kSubDeviceGetVersion = "2.0";
inline constexpr const char* kProductInfoList = "kavo.m.device.ref.info.list";
inline constexpr const char* kProductInfoListVersion = "5.4";
inline constexpr const char* kStandardConfigList = "kavo.m.product.standard.config.list";
inline constexpr const char* kStandardConfigListVersion = "1.0";
inline constexpr const char* kProductRefList = "kavo.m.device.product.ref.list";
inline constexpr const char* kProductRefListVersion = "1.0";
inline constexpr const char* kSharedDeviceList = "kavo.m.my.shared.device.list";
inline constexpr const char* kSharedDeviceListVersion = "3.0";
inline constexpr const char* kSharedGroupList = "kavo.m.my.shared.device.group.list";
inline constexpr const char* kSharedGroupListVersion = "1.0";
inline constexpr const char* kDpPublish = "kavo.m.device.dp.publish";
inline constexpr const char* kDpPublishVersion = "1.0";
// The MQTT protocol of a DP command.
inline constexpr std::int64_t kDpPublishProtocol = 5;
// Delay of the DP refresh after an HTTP command sent while MQTT was down.
inline constexpr double kDpRefreshDelaySeconds = 1.0;
}  // namespace VXDeviceServiceApi

class VXDeviceService : public VXApiRequest {
  VX_DECLARE_CLASS(VXDeviceService, VXApiRequest)
 public:
  VXDeviceService() = default;

  // ---- One-API calls
  // Renames; on success the cached record of devId (if any) takes the name.
  void updateDeviceNameToCloud(const std::string& devId, const std::string& name, VXDeviceServiceSuccess success,
                               VXApiFailureBlock failure);
  // Sends the last "/"-part of `icon` (left out when empty); success gets the result.
  void updateDeviceIcon(const std::string& icon, const std::string& deviceId, const std::string& deviceName,
                        VXApiSuccessBlock success, VXApiFailureBlock failure);
  // On success the device leaves the cache.
  void removeDevice(const std::string& devId, bool resetFactory, VXDeviceServiceSuccess success,
                    VXApiFailureBlock failure);
  void resetFactory(const std::string& devId, VXDeviceServiceSuccess success, VXApiFailureBlock failure);
  // Success gets the signed upload description.
  void uploadSign(const std::string& fileName, const std::string& biz, const std::string& type,
                  VXApiSuccessBlock success, VXApiFailureBlock failure);
  // Reports the SDK's phone location to the gateway when it moved (to three
  // decimals) from the record's; sends nothing and calls neither block when
  // there is no location, no cached record or no change.
  void reportLocationWithDeviceId(const std::string& devId, VXDeviceServiceSuccess success,
                                  VXApiFailureBlock failure);

  // ---- Records
  // Fetches the device, completes it from product information and merges
  // the cached record's room, mesh link state; the cached record takes the
  // fetched dps and dpsTime. The new record is not cached here.
  void updateGatewayDataFromCloud(const std::string& devId, VXDeviceServiceDeviceSuccess success,
                                  VXApiFailureBlock failure);
  // The same with extra common parameters.
  void updateGatewayDataFromCloud(const std::string& devId, const vx::Dictionary& userInfo,
                                  VXDeviceServiceDeviceSuccess success, VXApiFailureBlock failure);
  // The gateway's sub-devices with their products, cached, in answer order.
  void getGatewaySubDeviceListWithGwId(const std::string& gwId, VXDeviceServiceDeviceListSuccess success,
                                       VXApiFailureBlock failure);
  // One sub-device, completed and cached.
  void getGatewaySubDeviceInfoWithGwId(const std::string& gwId, const std::string& devId,
                                       VXDeviceServiceDeviceSuccess success, VXApiFailureBlock failure);

  // ---- Product information
  // Product dictionaries with their standard functions ("standSchemaModel")
  // and configuration ("configMetas"), in answer order.
  void getProductInfoFromCloudWithProductIds(const std::vector<std::string>& productIds,
                                             VXDeviceServiceProductListSuccess success, VXApiFailureBlock failure);
  // Stores the product's information as a group product in the cache.
  void getGroupProductInfoWithProductId(const std::string& productId, VXDeviceServiceSuccess success,
                                        VXApiFailureBlock failure);

  // ---- Shared with the user
  void getSharedDeviceList(VXDeviceServiceSuccess success, VXApiFailureBlock failure);
  void getSharedGroupList(VXDeviceServiceSuccess success, VXApiFailureBlock failure);

  // ---- DP commands
  // Sends the DPs (DP id text -> value) over MQTT protocol 5 when the
  // deciding record (the gateway's for a sub-device) has pv 2.0 or more, no
  // cloud id, and the channel is connected; else over HTTP. Records a
  // publish event of the channel used (2 MQTT, 3 HTTP).
  void updateDeviceDpsToCloudWithDevId(const std::string& devId, const vx::Dictionary& dps,
                                       VXDeviceServiceSuccess success, VXApiFailureBlock failure);
  // One second later (main queue), fetches the device and posts its cached
  // DPs as "kNotificationDeviceDpsUpdate". Failures are ignored.
  void getDeviceDpsWithDevId(const std::string& devId);

 private:
  std::weak_ptr<VXDeviceService> weakSelf();
};
