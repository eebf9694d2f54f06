#include "KavoSmartHomeKit/VXRoomFacade.h"

#include <cstdio>
#include <utility>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeDataLoader.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartHomeKit/VXRoomModel.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "service/VXHomeServiceSupport.h"
#include "vx/runtime/ValueCodec.h"
#include "vx/sys/Clock.h"
#include "vx/ui/Image.h"

namespace {

using vxhomesvc::homeCache;

// Group ids reach the room object as decimal text; the caches key groups by
// the number. A text that is no number gives none.
std::optional<std::int64_t> groupNumber(const std::string& groupId) {
  std::int64_t number = 0;
  if (!vx::detail::lenientInt64(vx::Value(groupId), number)) return std::nullopt;
  return number;
}

void postRoomNotification(const char* name, std::int64_t roomId, std::int64_t homeId) {
  vxsdk_postNotificationName(name, vx::Value(VXRoomFacade::notificationObject(roomId, homeId)));
}

// The success step of a member change: the cache change, the relation
// notification, then the caller's block.
VXRoomSuccess relationChanged(std::function<void()> cacheStep, std::int64_t roomId, std::int64_t homeId,
                              VXRoomSuccess success) {
  return [cacheStep = std::move(cacheStep), roomId, homeId, success = std::move(success)] {
    cacheStep();
    postRoomNotification(kNotificationRoomRelation, roomId, homeId);
    if (success) success();
  };
}

}  // namespace

std::shared_ptr<VXRoomFacade> VXRoomFacade::roomWithRoomId(std::int64_t roomId, std::int64_t homeId) {
  if (roomId == 0) return nullptr;
  if (!homeCache().getRoomInfoWithHomeId(homeId, roomId)) return nullptr;
  return std::make_shared<VXRoomFacade>(roomId, homeId);
}

std::shared_ptr<VXRoomFacade> VXRoomFacade::initWithRoomId(std::int64_t roomId, std::int64_t homeId) {
  return roomWithRoomId(roomId, homeId);
}

std::shared_ptr<VXRoomRequestService> VXRoomFacade::roomService() {
  std::lock_guard lock(mutex_);
  if (!roomService_) roomService_ = std::make_shared<VXRoomRequestService>();
  return roomService_;
}

void VXRoomFacade::setRoomService(std::shared_ptr<VXRoomRequestService> service) {
  std::lock_guard lock(mutex_);
  roomService_ = std::move(service);
}

std::shared_ptr<const VXRoomModel> VXRoomFacade::roomModel() const {
  return homeCache().getRoomInfoWithHomeId(homeId_, roomId_);
}

std::vector<std::shared_ptr<const VXDeviceModel>> VXRoomFacade::deviceList() const {
  return homeCache().getDeviceListWithRoomId(roomId_);
}

std::vector<std::shared_ptr<const VXGroupModel>> VXRoomFacade::groupList() const {
  return homeCache().getGroupListWithRoomId(roomId_);
}

vx::Dictionary VXRoomFacade::notificationObject(std::int64_t roomId, std::int64_t homeId) {
  return {{"roomId", roomId}, {"homeId", homeId}};
}

std::string VXRoomFacade::iconFileName(double secondsSince1970) {
  char text[64];
  std::snprintf(text, sizeof text, "%f.png", secondsSince1970);
  return text;
}

void VXRoomFacade::updateRoomName(const std::string& name, VXRoomSuccess success, VXRoomFailure failure) {
  const std::int64_t roomId = roomId_;
  const std::int64_t homeId = homeId_;
  roomService()->updateNameWithRoomId(
      roomId, name,
      [roomId, homeId, name, success = std::move(success)] {
        homeCache().updateRoom(roomId, [&name](VXRoomModel& room) { room.name = name; });
        postRoomNotification(kNotificationRoomRename, roomId, homeId);
        if (success) success();
      },
      std::move(failure));
}

void VXRoomFacade::addDeviceWithDeviceId(const std::string& devId, VXRoomSuccess success, VXRoomFailure failure) {
  const std::int64_t roomId = roomId_;
  const std::int64_t homeId = homeId_;
  roomService()->addDeviceWithRoomId(
      roomId, devId,
      relationChanged([=] { homeCache().addRoomDeviceRelationWithDeviceId(devId, homeId, roomId); }, roomId, homeId,
                      std::move(success)),
      std::move(failure));
}

void VXRoomFacade::removeDeviceWithDeviceId(const std::string& devId, VXRoomSuccess success, VXRoomFailure failure) {
  const std::int64_t roomId = roomId_;
  const std::int64_t homeId = homeId_;
  roomService()->removeDeviceWithRoomId(
      roomId, devId,
      relationChanged([=] { homeCache().removeRoomDeviceRelationWithDevId(devId, roomId); }, roomId, homeId,
                      std::move(success)),
      std::move(failure));
}

void VXRoomFacade::addGroupWithGroupId(const std::string& groupId, VXRoomSuccess success, VXRoomFailure failure) {
  const std::int64_t roomId = roomId_;
  const std::int64_t homeId = homeId_;
  roomService()->addGroupWithRoomId(roomId, groupId,
                                    relationChanged(
                                        [=] {
                                          if (auto number = groupNumber(groupId)) {
                                            homeCache().addRoomGroupRelationWithGroupId(*number, homeId, roomId);
                                          }
                                        },
                                        roomId, homeId, std::move(success)),
                                    std::move(failure));
}

void VXRoomFacade::removeGroupWithGroupId(const std::string& groupId, VXRoomSuccess success, VXRoomFailure failure) {
  const std::int64_t roomId = roomId_;
  const std::int64_t homeId = homeId_;
  roomService()->removeGroupWithRoomId(roomId, groupId,
                                       relationChanged(
                                           [=] {
                                             if (auto number = groupNumber(groupId)) {
                                               homeCache().removeRoomGroupRelationWithGroupId(*number, roomId);
                                             }
                                           },
                                           roomId, homeId, std::move(success)),
                                       std::move(failure));
}

void VXRoomFacade::saveBatchRoomRelationWithDeviceGroupList(const std::vector<std::string>& deviceGroupList,
                                                            VXRoomSuccess success, VXRoomFailure failure) {
  std::vector<std::string> known;
  for (const auto& id : deviceGroupList) {
    if (KavoSmartDevice::deviceWithDeviceId(id) || KavoSmartGroup::groupWithGroupId(id)) known.push_back(id);
  }
  const std::int64_t roomId = roomId_;
  const std::int64_t homeId = homeId_;
  roomService()->saveBatchRoomRelationWithRoomId(
      roomId, known,
      [roomId, homeId, success = std::move(success)](const vx::Value& answer) {
        homeCache().updateRoomRelationWithDeviceGroupList(answer, roomId);
        postRoomNotification(kNotificationRoomRelation, roomId, homeId);
        if (success) success();
      },
      std::move(failure));
}

void VXRoomFacade::updateIcon(const vx::ImageRef& image, VXRoomSuccess success, VXRoomFailure failure) {
  vx::Bytes png;
  if (image) {
    if (auto encoded = image->pngData()) png = std::move(encoded).value();
  }
  const auto fileName = iconFileName(vx::Clock::shared()->wallTime().secondsSince1970);
  std::weak_ptr<VXRoomFacade> weak = std::static_pointer_cast<VXRoomFacade>(weak_from_this().lock());
  uploadToServe(
      fileName, kVXUploadBizRoom, kVXUploadTypeImage, png,
      [weak, success, failure](const std::string& cloudKey) {
        auto self = weak.lock();
        if (!self) {
          // The icon belongs to a room screen that is gone: it is not
          // recorded. The caller hears so, as it does when the room goes
          // during the sign call, instead of waiting for ever.
          if (failure) failure(VXUploadService::uploaderReleasedError());
          return;
        }
        self->updateIconWithCloudKey(cloudKey, success, failure);
      },
      failure);
}

void VXRoomFacade::updateIconWithCloudKey(const std::string& cloudKey, VXRoomSuccess success,
                                          VXRoomFailure failure) {
  const std::int64_t homeId = homeId_;
  roomService()->updateRoomIcon(
      cloudKey, roomId_,
      [homeId, success = std::move(success), failure](const vx::Value&) {
        auto loader = std::make_shared<VXHomeDataLoader>();
        loader->getHomeDetailsWithHomeId(homeId, success, failure);
      },
      failure);
}

void VXRoomFacade::uploadToServe(const std::string& fileName, const std::string& biz, const std::string& type,
                                 const vx::Bytes& data, VXUploadKeySuccess success, VXUploadFailure failure) {
  VXUploadService::uploadThroughRequest(roomService(), kVXUploadRoomSignApiVersion, VXUploadKeySource::CloudKey,
                                        fileName, biz, type, data, std::move(success), std::move(failure));
}

void VXRoomFacade::uploadHeadIcon(const vx::Bytes& data, const std::string& url, const vx::Dictionary& headers,
                                  VXUploadPutSuccess success, VXUploadFailure failure) {
  VXUploadService::putData(data, url, headers, std::move(success), std::move(failure));
}
