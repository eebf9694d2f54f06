#pragma once
// The device core's client of the device-group cloud APIs: the devices that
// may join a group (cloud, Zigbee gateway and mesh groups), rename, dismiss
// and re-populate a group, group DP commands over HTTP, a group's record,
// its icon, and upload signing.
//
// Every call is one request issued on the service itself. Successful
// changes are written into the device cache (rename, dismiss, member list);
// a failed call changes nothing and hands the error to the failure block
// unchanged.
//
// Threads: start calls on the main thread; blocks run on the main thread.
// The cache reads and writes go through the cache queue, so no call may be
// started from a block running on it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class VXDeviceService;

using VXGroupServiceSuccess = std::function<void()>;
using VXGroupServiceDeviceListSuccess = std::function<void(const std::vector<VXGroupDeviceListItemModel>& devices)>;

// API names and versions of the group cloud calls.
namespace VXGroupServiceApi {
inline constexpr const char* kAddDevList = "s.m.dev.group.add.dev.list";
inline constexpr const char* kAddDevListVersion = "2.0";
inline constexpr const char* kZigbeeAddDevListVersion = "3.0";
inline constexpr const char* kMeshDevList = "kavo.m.device.relation.entity.list";
inline constexpr const char* kMeshDevListVersion = "1.0";
// The parent type of a mesh group in the relation list, and the key of the
// answer under which the member devices come.
inline constexpr std::int64_t kMeshGroupParentType = 5;
inline constexpr std::int64_t kMeshDeviceEntityType = 6;
inline constexpr const char* kUpdate = "s.m.dev.group.update";
inline constexpr const char* kUpdateVersion = "1.0";
inline constexpr const char* kDismiss = "s.m.dev.group.dismiss";
inline constexpr const char* kDismissVersion = "1.0";
inline constexpr const char* kRelationsSave = "s.m.dev.group.relations.save";
inline constexpr const char* kRelationsSaveVersion = "2.0";
inline constexpr const char* kZigbeeRelationsSaveVersion = "3.0";
inline constexpr const char* kDpPublish = "s.m.dev.group.dp.publish";
inline constexpr const char* kDpPublishVersion = "1.0";
inline constexpr const char* kGroupGet = "kavo.m.device.group.get";
inline constexpr const char* kGroupGetVersion = "1.1";
inline constexpr const char* kIconUpdate = "kavo.m.device.group.icon.update";
inline constexpr const char* kIconUpdateVersion = "1.0";
inline constexpr const char* kUploadSign = "kavo.m.storage.upload.sign";
inline constexpr const char* kUploadSignVersion = "3.0";
// The group type of a Zigbee gateway group.
inline constexpr std::uint64_t kZigbeeGroupType = 2;
}  // namespace VXGroupServiceApi

class VXGroupService : public VXApiRequest {
  VX_DECLARE_CLASS(VXGroupService, VXApiRequest)
 public:
  VXGroupService() = default;

  // A device cloud service, made on first read; replaceable.
  std::shared_ptr<VXDeviceService> deviceService();
  void setDeviceService(std::shared_ptr<VXDeviceService> deviceService);

  // ---- Member candidates (empty ids are left out of the post data)
  // Devices that may join a cloud group.
  void getGroupAddDevList(const std::string& groupId, const std::string& productId,
                          VXGroupServiceDeviceListSuccess success, VXApiFailureBlock failure);
  // Devices of the gateway `gwId` that may join its Zigbee group; the home
  // id travels as the extra common parameter "gid".
  void getZigbeeGroupAddDevListWithGroupId(const std::string& groupId, const std::string& gwId, std::int64_t homeId,
                                           const std::string& productId, VXGroupServiceDeviceListSuccess success,
                                           VXApiFailureBlock failure);
  // The current members of a mesh group, each marked `checked`. An answer
  // without a device list gives an empty list.
  void fetchMeshDeviveListInfoWithGroupId(const std::string& groupId, VXGroupServiceDeviceListSuccess success,
                                          VXApiFailureBlock failure);

  // ---- Changes
  // On success the cached record (if any) takes the name and
  // "kNotificationGroupUpdate" is posted with the group id.
  void updateGroupNameToCloud(const std::string& groupId, const std::string& name, VXGroupServiceSuccess success,
                              VXApiFailureBlock failure);
  // On success the group leaves the cache.
  void dismissGroup(const std::string& groupId, VXGroupServiceSuccess success, VXApiFailureBlock failure);
  // Sends the new member id list (version by the cached group's type: a
  // Zigbee group uses its own); on success the cache's member list follows,
  // announced for every group but a Zigbee one. `name`, `productId` and
  // `devices` are the caller's context and are not sent.
  void saveGroupRelations(const std::string& groupId, const std::string& name, const std::string& productId,
                          const std::vector<std::string>& devList, const vx::Array& devices,
                          VXGroupServiceSuccess success, VXApiFailureBlock failure);
  // The group DP command over HTTP; "dps" travels as JSON text.
  void batchUpdateDeviceDpsToCloud(const std::string& groupId, const vx::Dictionary& dps,
                                   VXGroupServiceSuccess success, VXApiFailureBlock failure);

  // ---- Records and icon
  // Success gets the group's JSON object.
  void getGroupInfoWithGroupId(const std::string& groupId, VXApiSuccessBlock success, VXApiFailureBlock failure);
  // `icon` is the uploaded icon's cloud key (left out when empty); success
  // gets the result (the new icon address).
  void updateGroupIcon(const std::string& icon, const std::string& groupId, VXApiSuccessBlock success,
                       VXApiFailureBlock failure);
  // Success gets the signed upload description ({"url", "headers",
  // "cloudKey"}).
  void uploadSign(const std::string& fileName, const std::string& biz, const std::string& type,
                  VXApiSuccessBlock success, VXApiFailureBlock failure);

  // The member candidates of a result list: one per dictionary element.
  static std::vector<VXGroupDeviceListItemModel> deviceListItems(const vx::Value& result);
  // The member candidates of a mesh relation answer, all checked.
  static std::vector<VXGroupDeviceListItemModel> meshDeviceListItems(const vx::Value& result);

 private:
  std::shared_ptr<VXDeviceService> deviceService_;
};
