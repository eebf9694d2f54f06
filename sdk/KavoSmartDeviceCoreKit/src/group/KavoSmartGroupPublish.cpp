// The group object's commands: DP publish by group kind, the refresh from
// the cloud after an HTTP publish, the members of a Zigbee gateway's local
// group, and dismissal.

#include <utility>

#include "../cache/CacheSupport.h"
#include "../dp/DpLog.h"
#include "GroupSupport.h"
#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDpFilterService.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartDeviceCoreKit/VXSocketService.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "vx/sys/DispatchQueue.h"

namespace {

bool mqttConnected() {
  return KavoSmartMQTTChannel::sharedInstance().connectState() == KavoSmartMQTTConnectStateConnected;
}

// The DP ids of a dictionary, for log lines: the values are the user's
// commands and stay out of the log.
std::string dpIdList(const vx::Dictionary& dps) {
  std::string ids;
  for (const auto& [id, value] : dps) ids += (ids.empty() ? "" : ",") + id;
  return "[" + ids + "]";
}

// The member a Zigbee group command names: the first whose DP dictionary is
// as large as the group's (it carries every DP of the product), else the
// first.
const std::shared_ptr<const VXDeviceModel>& zigbeeTarget(
    const std::vector<std::shared_ptr<const VXDeviceModel>>& members, const VXGroupModel& group) {
  for (const auto& member : members) {
    if (member && member->dps.size() == group.dps.size()) return member;
  }
  return members.front();
}

}  // namespace

void KavoSmartGroup::publishDps(const vx::Dictionary& dps, KavoSmartGroupSuccess success,
                                KavoSmartGroupFailure failure) {
  auto record = groupModel();
  vx::Dictionary command = dps;
  if (record) {
    auto schema = record->schemaArray();
    // Without a schema there is nothing to check against; the cloud decides.
    if (schema && !schema->empty()) {
      std::optional<vx::Error> error;
      command = VXDpFilterService::filter(dps, groupId_, *schema, true, &error);
      if (error) {
        VXSDKLogError(kVXDeviceCoreLogModule, "publish dps filter error, groupId: %s dps: %s", groupId_.c_str(),
                      dpIdList(dps).c_str());
        vx::DispatchQueue::main()->async([failure = std::move(failure), error = *error] {
          if (failure) failure(error);
        });
        return;
      }
    }
  }

  if (record && group_detail::isZigbeeGroup(record->type())) {
    publishZigbeeDps(record, command, std::move(success), std::move(failure));
    return;
  }

  // While MQTT is up the group's reports bring the new values; otherwise
  // they are read back from the cloud once the command went through.
  const bool refreshAfterwards = !mqttConnected();
  const std::int64_t homeId = record ? record->homeId : 0;
  groupService()->batchUpdateDeviceDpsToCloud(
      groupId_, command,
      [weak = weakSelf(), groupId = groupId_, command, homeId, refreshAfterwards, success = std::move(success)] {
        if (success) success();
        if (!refreshAfterwards) return;
        if (auto self = weak.lock()) self->getDevListWithHomeId(homeId, groupId, command);
      },
      std::move(failure));
}

void KavoSmartGroup::publishZigbeeDps(const std::shared_ptr<const VXGroupModel>& group, const vx::Dictionary& dps,
                                      KavoSmartGroupSuccess success, KavoSmartGroupFailure failure) {
  if (dps.empty()) {
    if (failure) failure(vxDeviceCoreError(kVXDeviceCoreErrorNoDps, "system_error"));
    return;
  }
  const auto members = group->deviceList();
  if (members.empty()) {
    if (failure) failure(vxDeviceCoreError(kVXDeviceCoreErrorGroupNoDevice, "group_no_device"));
    return;
  }
  const auto& member = zigbeeTarget(members, *group);
  vx::Dictionary body{{"cid", member ? member->nodeId : std::string()},
                      {"ctype", 2},
                      {"dps", dps},
                      {"mbid", group->localId}};
  const std::string gatewayId = group->meshId;

  auto lan = VXSocketService::sharedInstance();
  if (lan && lan->gatewayListContains(gatewayId)) {
    lan->tcpRequest(
        gatewayId, kKavoSmartGroupZigbeeLanType, std::move(body),
        [success = std::move(success)](const std::shared_ptr<KavoSmartSocketReadModel>&) {
          if (success) success();
        },
        std::move(failure));
    return;
  }
  if (mqttConnected()) {
    VXMessageHandleService::sharedInstance()->publishMessage(body, gatewayId, kKavoSmartGroupZigbeeDpProtocol,
                                                             std::move(success), std::move(failure));
    return;
  }
  groupService()->batchUpdateDeviceDpsToCloud(
      groupId_, dps,
      [weak = weakSelf(), groupId = groupId_, dps, homeId = group->homeId, success = std::move(success)] {
        if (success) success();
        if (auto self = weak.lock()) self->getDevListWithHomeId(homeId, groupId, dps);
      },
      std::move(failure));
}

void KavoSmartGroup::getDevListWithHomeId(std::int64_t homeId, const std::string& groupId,
                                          const vx::Dictionary& dps) {
  (void)homeId;
  // Refresh steps fail silently: the publish itself has already succeeded.
  groupService()->getGroupInfoWithGroupId(
      groupId,
      [weak = weakSelf(), groupId, dps](const vx::Value& result) {
        auto self = weak.lock();
        if (!self) return;
        const VXGroupModel fetched = VXGroupModel::modelWithDictionary(result);
        auto record = VXDeviceCoreCache::sharedInstance()->updateGroup(cache_detail::decimalValue(groupId),
                                                                       [&fetched](VXGroupModel& g) {
                                                                         g.dps = fetched.dps;
                                                                         g.name = fetched.name;
                                                                         g.iconUrl = fetched.iconUrl;
                                                                       });
        if (!record) return;

        vx::Array devIds;
        for (const auto& member : record->deviceList()) {
          if (member) devIds.emplace_back(member->devId);
        }
        auto request = std::make_shared<VXApiRequest>();
        request->requestWithApiName(
            kKavoSmartGroupDeviceBatchGet, vx::Dictionary{{"devIds", std::move(devIds)}},
            kKavoSmartGroupDeviceBatchGetVersion,
            [weak, groupId, dps](const vx::Value& devices) {
              if (weak.expired()) return;
              auto& cache = *VXDeviceCoreCache::sharedInstance();
              for (const auto& element : devices.asArray()) {
                const auto& answer = element.asDictionary();
                const std::string devId = cache_detail::idText(answer, answer.contains("devId") ? "devId" : "id");
                if (devId.empty()) continue;
                auto reported = answer.find("dps");
                if (reported == answer.end()) continue;
                cache.updateDevice(devId, [&](VXDeviceModel& device) {
                  cache_detail::mergeInto(device.dps, VXDpFilterService::filter(reported->second.asDictionary(), devId,
                                                                                device.schemaArray, false));
                });
              }
              VXDeviceCacheService::sharedInstance().updateGroupDpsWithGroupId(cache_detail::decimalValue(groupId),
                                                                               dps);
            },
            nullptr);
      },
      nullptr);
}

void KavoSmartGroup::publishLocalGroupMembers(std::int64_t action, const std::vector<std::string>& nodeIds,
                                              KavoSmartGroupSuccess success, KavoSmartGroupFailure failure) {
  auto record = groupModel();
  vx::Dictionary body{{"action", action},
                      {"gid", record ? record->localId : std::string()},
                      {"cids", vx::Array(nodeIds.begin(), nodeIds.end())}};
  // Without a record there is no gateway to address; the intake refuses the
  // empty device id with its own error.
  VXMessageHandleService::sharedInstance()->publishMessage(body, record ? record->meshId : std::string(),
                                                           kKavoSmartGroupZigbeeMemberProtocol, std::move(success),
                                                           std::move(failure));
}

void KavoSmartGroup::addSubDeviceWithSubDeviceNodeList(const std::vector<std::string>& nodeIds,
                                                       KavoSmartGroupSuccess success, KavoSmartGroupFailure failure) {
  publishLocalGroupMembers(0, nodeIds, std::move(success), std::move(failure));
}

void KavoSmartGroup::removeSubDeviceWithSubDeviceNodeList(const std::vector<std::string>& nodeIds,
                                                          KavoSmartGroupSuccess success,
                                                          KavoSmartGroupFailure failure) {
  publishLocalGroupMembers(1, nodeIds, std::move(success), std::move(failure));
}

void KavoSmartGroup::dismissGroup(KavoSmartGroupSuccess success, KavoSmartGroupFailure failure) {
  auto record = groupModel();
  if (record && group_detail::isZigbeeGroup(record->type())) {
    // The gateway forgets its local group first, whatever the cloud answers.
    std::vector<std::string> nodeIds;
    for (const auto& member : record->deviceList()) {
      if (member) nodeIds.push_back(member->nodeId);
    }
    removeSubDeviceWithSubDeviceNodeList(nodeIds, nullptr, nullptr);
  }
  groupService()->dismissGroup(groupId_, std::move(success), std::move(failure));
}
