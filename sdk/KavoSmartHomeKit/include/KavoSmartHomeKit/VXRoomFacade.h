#pragma once
// One room of one home. The object keeps no copy of the room: its record,
// devices and groups are read from the home data cache at every access. Its
// operations change the room on the cloud and, after each success, bring
// the cache up to date, post a home kit notification ("kNotificationRoomRename"
// or "kNotificationRoomRelation" with {"roomId", "homeId"} as numbers) and
// then call success. On failure only failure runs; cache and notifications
// are left alone.
//
// Used from the main thread. Completions hold the room object weakly; the
// cache and notification steps use the ids taken when the call was made, so
// an answer arriving after the object is gone still files the change under
// the right room (and never under another one).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KavoSmartHomeKit/VXRoomRequestService.h"
#include "KavoSmartHomeKit/VXUploadService.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

class VXRoomModel;
class VXDeviceModel;
class VXGroupModel;

namespace vx {
class Image;
using ImageRef = std::shared_ptr<const Image>;
}  // namespace vx

class VXRoomFacade : public vx::Object {
  VX_DECLARE_CLASS(VXRoomFacade, vx::Object)
 public:
  // The room object, or null when the room id is 0 or the home data cache
  // holds no record of the room. Every call gives a new object.
  static std::shared_ptr<VXRoomFacade> roomWithRoomId(std::int64_t roomId, std::int64_t homeId);
  static std::shared_ptr<VXRoomFacade> initWithRoomId(std::int64_t roomId, std::int64_t homeId);

  // For the class registry; use roomWithRoomId.
  VXRoomFacade() = default;
  VXRoomFacade(std::int64_t roomId, std::int64_t homeId) : roomId_(roomId), homeId_(homeId) {}

  std::int64_t roomId() const noexcept { return roomId_; }
  std::int64_t homeId() const noexcept { return homeId_; }

  // Made on first use; a service set from outside is used instead.
  std::shared_ptr<VXRoomRequestService> roomService();
  void setRoomService(std::shared_ptr<VXRoomRequestService> service);

  // Read anew from the home data cache on every call.
  std::shared_ptr<const VXRoomModel> roomModel() const;
  std::vector<std::shared_ptr<const VXDeviceModel>> deviceList() const;
  std::vector<std::shared_ptr<const VXGroupModel>> groupList() const;

  // Success: the cached record carries the new name, then
  // "kNotificationRoomRename".
  void updateRoomName(const std::string& name, VXRoomSuccess success, VXRoomFailure failure);
  // Success: the device (group) is moved into, or taken out of, this room in
  // the cache, then "kNotificationRoomRelation". Group ids are decimal text.
  void addDeviceWithDeviceId(const std::string& devId, VXRoomSuccess success, VXRoomFailure failure);
  void removeDeviceWithDeviceId(const std::string& devId, VXRoomSuccess success, VXRoomFailure failure);
  void addGroupWithGroupId(const std::string& groupId, VXRoomSuccess success, VXRoomFailure failure);
  void removeGroupWithGroupId(const std::string& groupId, VXRoomSuccess success, VXRoomFailure failure);
  // The room's whole content. Ids that are neither a known device nor a
  // known group are dropped first; the cloud's answer becomes the room's
  // content in the cache, then "kNotificationRoomRelation".
  void saveBatchRoomRelationWithDeviceGroupList(const std::vector<std::string>& deviceGroupList,
                                                VXRoomSuccess success, VXRoomFailure failure);
  // The picture: encoded as PNG, uploaded (biz "room", sign "3.0"), then
  // updateIconWithCloudKey. When the object is gone by the time the upload
  // ends, the icon step is not taken and failure receives
  // VXUploadService::uploaderReleasedError().
  void updateIcon(const vx::ImageRef& image, VXRoomSuccess success, VXRoomFailure failure);
  // Records the uploaded picture, then reloads the home's details (rooms with
  // their icons) into the cache; the reload ends the operation.
  void updateIconWithCloudKey(const std::string& cloudKey, VXRoomSuccess success, VXRoomFailure failure);
  // The upload with the room variant: sign "3.0" through roomService, PUT,
  // success with the answer's "cloudKey".
  void uploadToServe(const std::string& fileName, const std::string& biz, const std::string& type,
                     const vx::Bytes& data, VXUploadKeySuccess success, VXUploadFailure failure);
  // The PUT step on its own.
  void uploadHeadIcon(const vx::Bytes& data, const std::string& url, const vx::Dictionary& headers,
                      VXUploadPutSuccess success, VXUploadFailure failure);

  // The object of both room notifications.
  static vx::Dictionary notificationObject(std::int64_t roomId, std::int64_t homeId);
  // The file name of an icon upload made at `secondsSince1970` ("%f.png").
  static std::string iconFileName(double secondsSince1970);

 private:
  std::int64_t roomId_ = 0;
  std::int64_t homeId_ = 0;
  std::mutex mutex_;
  std::shared_ptr<VXRoomRequestService> roomService_;
};
