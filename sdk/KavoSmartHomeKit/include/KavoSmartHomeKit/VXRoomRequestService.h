#pragma once
// The cloud calls of rooms: create, rename and dismiss a room, put a device
// or group into a room or take it out, set a room's whole content, list it,
// and set the room's picture. Room ids, home ids and "parentId" travel as
// 64-bit numbers, the relation kinds as numbers; group ids travel as the
// text the caller gave. Blocks run on the main thread and get the cloud's
// error unchanged.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "vx/runtime/Value.h"

// Relation kinds of the relation calls.
inline constexpr std::int64_t kVXRelationParentTypeRoom = 4;  // "parentType"
inline constexpr std::int64_t kVXRelationBizTypeGroup = 5;    // "bizType" / "type"
inline constexpr std::int64_t kVXRelationBizTypeDevice = 6;

using VXRoomSuccess = std::function<void()>;
using VXRoomValueSuccess = std::function<void(const vx::Value& result)>;
using VXRoomFailure = std::function<void(const vx::Error& error)>;

class VXRoomRequestService : public VXApiRequest {
  VX_DECLARE_CLASS(VXRoomRequestService, VXApiRequest)
 public:
  VXRoomRequestService() = default;

  // "kavo.m.room.add" "2.0" {"name", "gid"}; the answer ({"id",
  // "displayOrder"}) as it is.
  void createRoomWithName(const std::string& name, std::int64_t homeId, VXRoomValueSuccess success,
                          VXRoomFailure failure);
  // "kavo.m.room.update" "1.0" {"roomId", "name"}.
  void updateNameWithRoomId(std::int64_t roomId, const std::string& name, VXRoomSuccess success,
                            VXRoomFailure failure);
  // "kavo.m.room.dismiss" "2.0" {"roomId"}.
  void dismissWithRoomId(std::int64_t roomId, VXRoomSuccess success, VXRoomFailure failure);
  // "kavo.m.device.relation.save" / ".delete" "1.0" {"parentId", "parentType"
  // 4, "bizId", "bizType" 6 (device) or 5 (group)}.
  void addDeviceWithRoomId(std::int64_t roomId, const std::string& devId, VXRoomSuccess success,
                           VXRoomFailure failure);
  void removeDeviceWithRoomId(std::int64_t roomId, const std::string& devId, VXRoomSuccess success,
                              VXRoomFailure failure);
  void addGroupWithRoomId(std::int64_t roomId, const std::string& groupId, VXRoomSuccess success,
                          VXRoomFailure failure);
  void removeGroupWithRoomId(std::int64_t roomId, const std::string& groupId, VXRoomSuccess success,
                             VXRoomFailure failure);
  // "kavo.m.device.relation.entity.list" "1.0" {"parentId", "parentType" 4}.
  void getDeviceGroupInfoWithRoomId(std::int64_t roomId, VXRoomValueSuccess success, VXRoomFailure failure);
  // "kavo.m.device.relations.selected.save" "2.0" {"parentId", "parentType"
  // 4, "bizs": JSON text of [{"id", "type"}], "onlyParent" true}. Each id
  // becomes an entry by the device core cache: a device record gives type 6,
  // else a group record (the id read as a number) type 5; others are left
  // out. The answer as it is.
  void saveBatchRoomRelationWithRoomId(std::int64_t roomId, const std::vector<std::string>& deviceGroupList,
                                       VXRoomValueSuccess success, VXRoomFailure failure);
  // "kavo.m.room.background.update" "1.0" {"roomId", "background"}.
  void updateRoomIcon(const std::string& cloudKey, std::int64_t roomId, VXRoomValueSuccess success,
                      VXRoomFailure failure);

  // The "bizs" entries of a batch save, in list order (see above).
  static vx::Array batchRelationEntries(const std::vector<std::string>& deviceGroupList);
};
