#include "KavoSmartHomeKit/VXRoomRequestService.h"

#include <utility>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "vx/runtime/ValueCodec.h"

namespace {

VXApiSuccessBlock ignoringResult(VXRoomSuccess success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value&) { success(); };
}

VXApiSuccessBlock passingResult(VXRoomValueSuccess success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value& result) { success(result); };
}

vx::Dictionary relationPost(std::int64_t roomId, const std::string& bizId, std::int64_t bizType) {
  return {{"parentId", roomId},
          {"parentType", kVXRelationParentTypeRoom},
          {"bizId", bizId},
          {"bizType", bizType}};
}

}  // namespace

void VXRoomRequestService::createRoomWithName(const std::string& name, std::int64_t homeId,
                                              VXRoomValueSuccess success, VXRoomFailure failure) {
  requestWithApiName("kavo.m.room.add", {{"name", name}, {"gid", homeId}}, "2.0", passingResult(std::move(success)),
                     std::move(failure));
}

void VXRoomRequestService::updateNameWithRoomId(std::int64_t roomId, const std::string& name,
                                                VXRoomSuccess success, VXRoomFailure failure) {
  requestWithApiName("kavo.m.room.update", {{"roomId", roomId}, {"name", name}}, "1.0",
                     ignoringResult(std::move(success)), std::move(failure));
}

void VXRoomRequestService::dismissWithRoomId(std::int64_t roomId, VXRoomSuccess success, VXRoomFailure failure) {
  requestWithApiName("kavo.m.room.dismiss", {{"roomId", roomId}}, "2.0", ignoringResult(std::move(success)),
                     std::move(failure));
}

void VXRoomRequestService::addDeviceWithRoomId(std::int64_t roomId, const std::string& devId,
                                               VXRoomSuccess success, VXRoomFailure failure) {
  requestWithApiName("kavo.m.device.relation.save", relationPost(roomId, devId, kVXRelationBizTypeDevice), "1.0",
                     ignoringResult(std::move(success)), std::move(failure));
}

void VXRoomRequestService::removeDeviceWithRoomId(std::int64_t roomId, const std::string& devId,
                                                  VXRoomSuccess success, VXRoomFailure failure) {
  requestWithApiName("kavo.m.device.relation.delete", relationPost(roomId, devId, kVXRelationBizTypeDevice), "1.0",
                     ignoringResult(std::move(success)), std::move(failure));
}

void VXRoomRequestService::addGroupWithRoomId(std::int64_t roomId, const std::string& groupId,
                                              VXRoomSuccess success, VXRoomFailure failure) {
  requestWithApiName("kavo.m.device.relation.save", relationPost(roomId, groupId, kVXRelationBizTypeGroup), "1.0",
                     ignoringResult(std::move(success)), std::move(failure));
}

void VXRoomRequestService::removeGroupWithRoomId(std::int64_t roomId, const std::string& groupId,
                                                 VXRoomSuccess success, VXRoomFailure failure) {
  requestWithApiName("kavo.m.device.relation.delete", relationPost(roomId, groupId, kVXRelationBizTypeGroup), "1.0",
                     ignoringResult(std::move(success)), std::move(failure));
}

void VXRoomRequestService::getDeviceGroupInfoWithRoomId(std::int64_t roomId, VXRoomValueSuccess success,
                                                        VXRoomFailure failure) {
  requestWithApiName("kavo.m.device.relation.entity.list",
                     {{"parentId", roomId}, {"parentType", kVXRelationParentTypeRoom}}, "1.0",
                     passingResult(std::move(success)), std::move(failure));
}

vx::Array VXRoomRequestService::batchRelationEntries(const std::vector<std::string>& deviceGroupList) {
  auto& cache = *VXDeviceCoreCache::sharedInstance();
  vx::Array entries;
  for (const auto& id : deviceGroupList) {
    if (cache.getDeviceInfoWithDevId(id)) {
      entries.push_back(vx::Value::dict({{"id", id}, {"type", kVXRelationBizTypeDevice}}));
      continue;
    }
    std::int64_t groupId = 0;
    if (vx::detail::lenientInt64(vx::Value(id), groupId) && cache.getGroupInfoWithGroupId(groupId)) {
      entries.push_back(vx::Value::dict({{"id", id}, {"type", kVXRelationBizTypeGroup}}));
    }
  }
  return entries;
}

void VXRoomRequestService::saveBatchRoomRelationWithRoomId(std::int64_t roomId,
                                                           const std::vector<std::string>& deviceGroupList,
                                                           VXRoomValueSuccess success, VXRoomFailure failure) {
  const auto bizs = vxsdk_JSONString(vx::Value(batchRelationEntries(deviceGroupList)));
  requestWithApiName("kavo.m.device.relations.selected.save",
                     {{"parentId", roomId},
                      {"parentType", kVXRelationParentTypeRoom},
                      {"bizs", bizs.value_or("[]")},
                      {"onlyParent", true}},
                     "2.0", passingResult(std::move(success)), std::move(failure));
}

void VXRoomRequestService::updateRoomIcon(const std::string& cloudKey, std::int64_t roomId,
                                          VXRoomValueSuccess success, VXRoomFailure failure) {
  requestWithApiName("kavo.m.room.background.update", {{"roomId", roomId}, {"background", cloudKey}}, "1.0",
                     passingResult(std::move(success)), std::move(failure));
}
