#include "KavoSmartDeviceCoreKit/VXGroupService.h"

#include <utility>

#include "../cache/CacheSupport.h"
#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "vx/runtime/Json.h"

namespace {

using namespace VXGroupServiceApi;

// Sets the entry unless the text is empty (the cloud reads a missing key
// as "not given").
void putUnlessEmpty(vx::Dictionary& dict, const char* key, const std::string& value) {
  if (!value.empty()) dict[key] = value;
}

// A success block of a call that answers nothing the caller needs.
VXApiSuccessBlock listResult(VXGroupServiceDeviceListSuccess success,
                             std::vector<VXGroupDeviceListItemModel> (*build)(const vx::Value&)) {
  return [success = std::move(success), build](const vx::Value& result) {
    if (success) success(build(result));
  };
}

}  // namespace

std::shared_ptr<VXDeviceService> VXGroupService::deviceService() {
  if (!deviceService_) deviceService_ = std::make_shared<VXDeviceService>();
  return deviceService_;
}

void VXGroupService::setDeviceService(std::shared_ptr<VXDeviceService> deviceService) {
  deviceService_ = std::move(deviceService);
}

std::vector<VXGroupDeviceListItemModel> VXGroupService::deviceListItems(const vx::Value& result) {
  std::vector<VXGroupDeviceListItemModel> items;
  for (const auto& element : result.asArray()) {
    if (element.isDictionary()) items.push_back(VXGroupDeviceListItemModel::modelWithDictionary(element));
  }
  return items;
}

std::vector<VXGroupDeviceListItemModel> VXGroupService::meshDeviceListItems(const vx::Value& result) {
  std::vector<VXGroupDeviceListItemModel> items;
  // Our dictionaries are keyed by text, so an answer keyed by the number 6
  // arrives under "6" as well.
  const auto& byType = result.asDictionary();
  auto entry = byType.find(std::to_string(kMeshDeviceEntityType));
  if (entry == byType.end() || !entry->second.isArray()) return items;
  for (const auto& element : entry->second.asArray()) {
    const auto* dict = element.dictPtr();
    if (!dict) continue;
    auto id = dict->find("id");
    if (id == dict->end() || !id->second.isString() || id->second.asString().empty()) continue;
    vx::Dictionary copy = *dict;
    copy["devId"] = id->second;
    auto item = VXGroupDeviceListItemModel::modelWithDictionary(vx::Value(std::move(copy)));
    // They are the group's current members.
    item.checked = true;
    items.push_back(std::move(item));
  }
  return items;
}

void VXGroupService::getGroupAddDevList(const std::string& groupId, const std::string& productId,
                                        VXGroupServiceDeviceListSuccess success, VXApiFailureBlock failure) {
  vx::Dictionary post;
  putUnlessEmpty(post, "groupId", groupId);
  putUnlessEmpty(post, "productId", productId);
  requestWithApiName(kAddDevList, std::move(post), kAddDevListVersion, listResult(std::move(success), &deviceListItems),
                     std::move(failure));
}

void VXGroupService::getZigbeeGroupAddDevListWithGroupId(const std::string& groupId, const std::string& gwId,
                                                         std::int64_t homeId, const std::string& productId,
                                                         VXGroupServiceDeviceListSuccess success,
                                                         VXApiFailureBlock failure) {
  vx::Dictionary post;
  putUnlessEmpty(post, "productId", productId);
  putUnlessEmpty(post, "meshId", gwId);
  putUnlessEmpty(post, "groupId", groupId);
  requestWithApiName(kAddDevList, std::move(post), vx::Dictionary{{"gid", homeId}}, kZigbeeAddDevListVersion,
                     listResult(std::move(success), &deviceListItems), std::move(failure));
}

void VXGroupService::fetchMeshDeviveListInfoWithGroupId(const std::string& groupId,
                                                        VXGroupServiceDeviceListSuccess success,
                                                        VXApiFailureBlock failure) {
  vx::Dictionary post{{"parentId", groupId}, {"parentType", kMeshGroupParentType}};
  requestWithApiName(kMeshDevList, std::move(post), kMeshDevListVersion,
                     listResult(std::move(success), &meshDeviceListItems), std::move(failure));
}

void VXGroupService::updateGroupNameToCloud(const std::string& groupId, const std::string& name,
                                            VXGroupServiceSuccess success, VXApiFailureBlock failure) {
  vx::Dictionary post{{"groupId", groupId}, {"name", name}};
  requestWithApiName(
      kUpdate, std::move(post), kUpdateVersion,
      [groupId, name, success = std::move(success)](const vx::Value&) {
        VXDeviceCoreCache::sharedInstance()->updateGroup(cache_detail::decimalValue(groupId),
                                                         [&name](VXGroupModel& g) { g.name = name; });
        // Announced even when the group is not cached: screens
        // showing it by id refresh from the cloud.
        VXDeviceCoreNotifier::groupUpdate(groupId);
        if (success) success();
      },
      std::move(failure));
}

void VXGroupService::dismissGroup(const std::string& groupId, VXGroupServiceSuccess success,
                                  VXApiFailureBlock failure) {
  requestWithApiName(kDismiss, vx::Dictionary{{"groupId", groupId}}, kDismissVersion,
                     [groupId, success = std::move(success)](const vx::Value&) {
                       VXDeviceCoreCache::sharedInstance()->removeGroupWithGroupId(
                           cache_detail::decimalValue(groupId));
                       if (success) success();
                     },
                     std::move(failure));
}

void VXGroupService::saveGroupRelations(const std::string& groupId, const std::string& name,
                                        const std::string& productId, const std::vector<std::string>& devList,
                                        const vx::Array& devices, VXGroupServiceSuccess success,
                                        VXApiFailureBlock failure) {
  (void)name, (void)productId, (void)devices;
  std::uint64_t type = 0;
  if (auto group = KavoSmartGroup::groupWithGroupId(groupId)) {
    if (auto record = group->groupModel()) type = record->type();
  }
  const bool zigbee = type == kZigbeeGroupType;
  vx::Array ids(devList.begin(), devList.end());
  vx::Dictionary post{{"groupId", groupId}, {"devIds", std::move(ids)}};
  requestWithApiName(kRelationsSave, std::move(post), zigbee ? kZigbeeRelationsSaveVersion : kRelationsSaveVersion,
                     [groupId, devList, zigbee, success = std::move(success)](const vx::Value&) {
                       // A Zigbee group's members are announced by its
                       // gateway's answers instead.
                       VXDeviceCoreCache::sharedInstance()->updateDeviceGroupRelationWithDeviceList(
                           devList, cache_detail::decimalValue(groupId), !zigbee);
                       if (success) success();
                     },
                     std::move(failure));
}

void VXGroupService::batchUpdateDeviceDpsToCloud(const std::string& groupId, const vx::Dictionary& dps,
                                                 VXGroupServiceSuccess success, VXApiFailureBlock failure) {
  vx::Dictionary post{{"groupId", groupId}, {"dps", vx::toJson(vx::Value(dps))}};
  requestWithApiName(VXGroupServiceApi::kDpPublish, std::move(post), VXGroupServiceApi::kDpPublishVersion,
                     VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXGroupService::getGroupInfoWithGroupId(const std::string& groupId, VXApiSuccessBlock success,
                                             VXApiFailureBlock failure) {
  requestWithApiName(kGroupGet, vx::Dictionary{{"id", groupId}}, kGroupGetVersion, std::move(success),
                     std::move(failure));
}

void VXGroupService::updateGroupIcon(const std::string& icon, const std::string& groupId, VXApiSuccessBlock success,
                                     VXApiFailureBlock failure) {
  vx::Dictionary post{{"groupId", groupId}};
  putUnlessEmpty(post, "icon", icon);
  requestWithApiName(kIconUpdate, std::move(post), kIconUpdateVersion, std::move(success), std::move(failure));
}

void VXGroupService::uploadSign(const std::string& fileName, const std::string& biz, const std::string& type,
                                VXApiSuccessBlock success, VXApiFailureBlock failure) {
  vx::Dictionary post{{"uploadFileName", fileName}, {"type", type}, {"method", "PUT"}, {"biz", biz}};
  requestWithApiName(VXGroupServiceApi::kUploadSign, std::move(post), VXGroupServiceApi::kUploadSignVersion,
                     std::move(success), std::move(failure));
}
