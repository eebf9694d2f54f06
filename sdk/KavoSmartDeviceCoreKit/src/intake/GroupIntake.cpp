#include <cinttypes>
#include <cstdio>
#include <utility>

#include "../dp/DpLog.h"
#include "IntakeHandlers.h"
#include "IntakeNeighbours.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartUtil/VXSDKValue.h"

// Group messages: groups changed in the cloud, group DP reports and DP names,
// and the reload of a group's members.

namespace intake_detail {
namespace {

constexpr std::uint64_t kGroupTypeMesh = 1;
constexpr std::uint64_t kGroupTypeZigbee = 2;

std::string idText(std::int64_t id) {
  char out[24];
  std::snprintf(out, sizeof out, "%" PRId64, id);
  return out;
}

void updateGroup(VXMessageHandleService& service, const IncomingMessage& in, bool& genericNotice) {
  const auto& message = in.message();
  const std::int64_t groupId = integer(message["id"]);
  auto group = VXDeviceCoreCache::sharedInstance()->getGroupInfoWithGroupId(groupId);
  if (!group) {
    VXSDKLogWarn(kVXDeviceCoreLogModule, "update of a group not cached, ignored");
    return;
  }
  const std::string productId = text(message["productId"]);
  // "dps" travels as JSON text; anything that does not parse to a dictionary
  // leaves the group's DPs alone.
  const auto* dpsField = message.find("dps");
  const vx::Value dps = dpsField && dpsField->isString() ? vxsdk_objectFromJSONString(dpsField->asString()) : vx::Value();
  const bool panelChanged = productId != group->productId;
  const std::string name = text(message["name"]);
  const std::string iconUrl = text(message["iconUrl"]);
  bool meshGroup = false;
  // Name, DPs, icon and product change together, so no reader sees the
  // name of this update with the DPs of another.
  group = VXDeviceCoreCache::sharedInstance()->updateGroup(groupId, [&](VXGroupModel& g) {
    g.name = name;
    if (dps.isDictionary() && !dps.asDictionary().empty()) g.dps = dps.asDictionary();
    if (!iconUrl.empty()) g.iconUrl = iconUrl;
    meshGroup = g.type() == kGroupTypeSigMesh || g.type() == kGroupTypeMesh;
    // A mesh group keeps its product.
    if (!meshGroup && !productId.empty()) g.productId = productId;
  });
  if (!group) return;  // removed meanwhile

  const std::string groupKey = idText(groupId);
  if (meshGroup) {
    VXDeviceCoreNotifier::groupUpdate(groupKey);
    genericNotice = false;
    return;
  }
  if (productId.empty()) {
    service.updateGroupRelationWithGroupId(groupKey, false);
    return;
  }
  if (VXDeviceCoreCache::sharedInstance()->getGroupProductWithProductId(productId)) {
    service.updateGroupRelationWithGroupId(groupKey, panelChanged);
    return;
  }
  std::weak_ptr<VXMessageHandleService> weak = service.shared_from_this();
  fetchGroupProductInfo(productId, [weak, groupKey, panelChanged] {
    if (auto self = weak.lock()) self->updateGroupRelationWithGroupId(groupKey, panelChanged);
  });
}

}  // namespace

bool handleGroupChange(VXMessageHandleService& service, const IncomingMessage& in) {
  bool genericNotice = true;
  if (in.type() == "update") {
    updateGroup(service, in, genericNotice);
  } else if (in.type() == "del") {
    VXDeviceCoreCache::sharedInstance()->removeGroupWithGroupId(integer(in.message()["id"]));
  }
  return genericNotice;
}

bool handleGroupDpReport(VXMessageHandleService&, const IncomingMessage& in) {
  const std::int64_t groupId = vxsdk_toInt(vx::Value(in.topicId));
  auto& updates = VXDeviceCacheService::sharedInstance();
  const auto& dps = in.message()["dps"].asDictionary();
  if (!dps.empty()) updates.updateGroupDpsWithGroupId(groupId, dps);
  const auto& dpCodes = in.message()["dpCodes"].asDictionary();
  if (!dpCodes.empty()) updates.updateGroupDpsWithGroupIdDpsCode(groupId, dpCodes);
  return true;
}

bool handleGroupDpName(VXMessageHandleService&, const IncomingMessage& in) {
  const auto& message = in.message();
  const std::string gid = text(message["gid"]);
  const std::string dpId = text(message["dpId"]);
  auto group = gid.empty() ? nullptr : VXDeviceCoreCache::sharedInstance()->getGroupInfoWithGroupId(vxsdk_toInt(vx::Value(gid)));
  if (!group || dpId.empty()) {
    VXSDKLogWarn(kVXDeviceCoreLogModule, "dp name of no known group or dp, ignored");
    return true;
  }
  const std::string name = text(message["name"]);
  VXDeviceCoreCache::sharedInstance()->updateGroup(vxsdk_toInt(vx::Value(gid)),
                                                   [&](VXGroupModel& g) { g.dpName[dpId] = name; });
  VXDeviceCoreNotifier::groupUpdate(gid);
  return true;
}

}  // namespace intake_detail

void VXMessageHandleService::updateGroupRelationWithGroupId(const std::string& groupId, bool panelChanged) {
  const std::int64_t id = vxsdk_toInt(vx::Value(groupId));
  auto group = VXDeviceCoreCache::sharedInstance()->getGroupInfoWithGroupId(id);
  if (!group) return;
  const bool zigbee = group->type() == intake_detail::kGroupTypeZigbee;
  intake_detail::fetchGroupMemberIds(
      id,
      [groupId, id, zigbee, panelChanged](std::vector<std::string> checkedIds) {
        if (zigbee) VXDeviceCoreNotifier::groupUpdate(groupId, panelChanged);
        VXDeviceCoreCache::sharedInstance()->updateDeviceGroupRelationWithDeviceList(std::move(checkedIds), id);
      },
      [groupId, panelChanged] { VXDeviceCoreNotifier::groupUpdate(groupId, panelChanged); });
}
