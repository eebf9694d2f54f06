#include "KavoSmartHomeKit/KavoSmartGroup+HomeKit.h"

#include <mutex>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXGroupService.h"
#include "service/VXGroupCreation.h"
#include "service/VXHomeServiceSupport.h"

namespace {

using vxhomesvc::PostData;

// The request object of the DP-code group class operations, kept for the
// process.
struct DpCodeRequest {
  std::mutex mutex;
  std::shared_ptr<VXApiRequest> request;
};
DpCodeRequest& dpCodeRequestHolder() {
  static DpCodeRequest holder;
  return holder;
}
std::shared_ptr<VXApiRequest> dpCodeRequest() {
  auto& holder = dpCodeRequestHolder();
  std::lock_guard lock(holder.mutex);
  return vxhomesvc::madeOnFirstUse(holder.request);
}

using vxhomesvc::answerAsCandidates;
using vxhomesvc::homeParameter;

// The group object of the new group for the caller.
VXGroupCreateIdSuccess asGroupObject(KavoSmartGroupCreateSuccess success) {
  if (!success) return {};
  return [success = std::move(success)](const std::string& groupId) {
    success(KavoSmartGroup::groupWithGroupId(groupId));
  };
}

void createDpCodeGroup(const char* version, PostData post, std::int64_t homeId,
                       const std::vector<std::string>& devIdList, KavoSmartGroupCreateSuccess success,
                       VXGroupCreateFailure failure) {
  post.texts("devIds", devIdList);
  vxhomesvc::send(*dpCodeRequest(), VXGroupCreateApi::kDpCodeGroupAdd, version, post.take(),
                  vxhomesvc::groupCreationAnswer(VXGroupCreationKind::DpCode, homeId, devIdList,
                                                 asGroupObject(std::move(success)), failure),
                  failure, homeParameter(homeId));
}

void getDpCodeDevList(const char* version, PostData post, std::int64_t homeId, VXGroupCreateDeviceListSuccess success,
                      VXGroupCreateFailure failure) {
  vxhomesvc::send(*dpCodeRequest(), VXGroupCreateApi::kDpCodeDevList, version, post.take(),
                  answerAsCandidates(std::move(success)), std::move(failure), homeParameter(homeId));
}

// The record's group and product ids; the object's id when the record left.
struct GroupIds {
  std::string groupId;
  std::string productId;
};
GroupIds idsOf(const KavoSmartGroup& group) {
  auto model = group.groupModel();
  if (!model) return {group.groupId(), {}};
  return {model->groupId, model->productId};
}

}  // namespace

void KavoSmartGroup_createGroupWithName(const std::string& name, const std::string& productId, std::int64_t homeId,
                                        const std::vector<std::string>& devIdList,
                                        KavoSmartGroupCreateSuccess success, VXGroupCreateFailure failure) {
  VXGroupCreateService::sharedInstance()->addDevGroup(name, productId, homeId, devIdList, {},
                                                      asGroupObject(std::move(success)), std::move(failure));
}

void KavoSmartGroup_createGroupWithName(const std::string& name, std::int64_t homeId, const std::string& gwId,
                                        const std::string& productId, KavoSmartGroupCreateSuccess success,
                                        VXGroupCreateFailure failure) {
  VXGroupCreateService::sharedInstance()->createZigbeeGroup(name, homeId, gwId, productId,
                                                            asGroupObject(std::move(success)), std::move(failure));
}

void KavoSmartGroup_getDevList(const std::string& productId, std::int64_t homeId,
                               VXGroupCreateDeviceListSuccess success, VXGroupCreateFailure failure) {
  VXGroupCreateService::sharedInstance()->getGroupAddDevListWithHomeId(homeId, productId, std::move(success),
                                                                       std::move(failure));
}

void KavoSmartGroup_getDevListWithProductId(const std::string& productId, const std::string& gwId,
                                            std::int64_t homeId, VXGroupCreateDeviceListSuccess success,
                                            VXGroupCreateFailure failure) {
  VXGroupCreateService::sharedInstance()->getZigbeeGroupAddDevListWithHomeId(homeId, gwId, productId,
                                                                             std::move(success), std::move(failure));
}

void KavoSmartGroup_createDpCodeGroupWithName_categoryCode(const std::string& name, std::int64_t homeId,
                                                           const std::string& categoryCode,
                                                           const std::vector<std::string>& devIdList,
                                                           KavoSmartGroupCreateSuccess success,
                                                           VXGroupCreateFailure failure) {
  createDpCodeGroup(VXGroupCreateApi::kDpCodeGroupAddCategoryVersion,
                    PostData().text("name", name).text("categoryCode", categoryCode), homeId, devIdList,
                    std::move(success), std::move(failure));
}

void KavoSmartGroup_createDpCodeGroupWithName(const std::string& name, std::int64_t homeId,
                                              const std::vector<std::string>& devIdList,
                                              KavoSmartGroupCreateSuccess success, VXGroupCreateFailure failure) {
  createDpCodeGroup(VXGroupCreateApi::kDpCodeGroupAddVersion, PostData().text("name", name), homeId, devIdList,
                    std::move(success), std::move(failure));
}

void KavoSmartGroup_createDpCodeGroupWithName_productId(const std::string& name, std::int64_t homeId,
                                                        const std::string& productId,
                                                        const std::vector<std::string>& devIdList,
                                                        KavoSmartGroupCreateSuccess success,
                                                        VXGroupCreateFailure failure) {
  createDpCodeGroup(VXGroupCreateApi::kDpCodeGroupAddProductVersion,
                    PostData().text("name", name).text("productId", productId), homeId, devIdList, std::move(success),
                    std::move(failure));
}

void KavoSmartGroup_getDpCodeDevListWithHomeId_categoryCode(std::int64_t homeId, const std::string& categoryCode,
                                                            VXGroupCreateDeviceListSuccess success,
                                                            VXGroupCreateFailure failure) {
  getDpCodeDevList(VXGroupCreateApi::kDpCodeDevListCategoryVersion, PostData().text("categoryCode", categoryCode),
                   homeId, std::move(success), std::move(failure));
}

void KavoSmartGroup_getDpCodeDevListWithHomeId(std::int64_t homeId, VXGroupCreateDeviceListSuccess success,
                                               VXGroupCreateFailure failure) {
  getDpCodeDevList(VXGroupCreateApi::kDpCodeDevListVersion, PostData(), homeId, std::move(success), std::move(failure));
}

void KavoSmartGroup_getDpCodeDevListWithHomeId_productId(std::int64_t homeId, const std::string& productId,
                                                         VXGroupCreateDeviceListSuccess success,
                                                         VXGroupCreateFailure failure) {
  getDpCodeDevList(VXGroupCreateApi::kDpCodeDevListVersion, PostData().text("productId", productId), homeId,
                   std::move(success), std::move(failure));
}

void KavoSmartGroup_getDpCodeDevList(KavoSmartGroup& group, VXGroupCreateDeviceListSuccess success,
                                     VXGroupCreateFailure failure) {
  const GroupIds ids = idsOf(group);
  vxhomesvc::send(*group.request(), VXGroupCreateApi::kDpCodeDevList, VXGroupCreateApi::kDpCodeDevListVersion,
                  PostData().text("groupId", ids.groupId).text("productId", ids.productId).take(),
                  answerAsCandidates(std::move(success)), std::move(failure));
}

void KavoSmartGroup_updateDpCodeGroupRelationsWithDevList(KavoSmartGroup& group,
                                                          const std::vector<std::string>& devList,
                                                          VXGroupCreateSuccess success, VXGroupCreateFailure failure) {
  const GroupIds ids = idsOf(group);
  vxhomesvc::send(
      *group.request(), VXGroupCreateApi::kDpCodeRelationSave, VXGroupCreateApi::kDpCodeRelationSaveVersion,
      PostData().texts("devIds", devList).text("groupId", ids.groupId).take(),
      [devList, groupId = ids.groupId, success = std::move(success)](const vx::Value&) {
        VXDeviceCoreCache::sharedInstance()->updateDeviceGroupRelationWithDeviceList(
            devList, vxhomesvc::groupIdNumber(groupId), true);
        if (success) success();
      },
      std::move(failure));
}

void KavoSmartGroup_publishDpCodes(KavoSmartGroup& group, const vx::Dictionary& dpCodes, VXGroupCreateSuccess success,
                                   VXGroupCreateFailure failure) {
  vxhomesvc::send(*group.request(), VXGroupCreateApi::kDpCodePublish, VXGroupCreateApi::kDpCodePublishVersion,
                  PostData().jsonText("dps", vx::Value(dpCodes)).text("groupId", idsOf(group).groupId).take(),
                  vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}

void KavoSmartGroup_addZigbeeDeviceWithNodeList(KavoSmartGroup& group, const std::vector<std::string>& nodeList,
                                                VXGroupCreateSuccess success, VXGroupCreateFailure failure) {
  group.addSubDeviceWithSubDeviceNodeList(nodeList, std::move(success), std::move(failure));
}

void KavoSmartGroup_removeZigbeeDeviceWithNodeList(KavoSmartGroup& group, const std::vector<std::string>& nodeList,
                                                   VXGroupCreateSuccess success, VXGroupCreateFailure failure) {
  group.removeSubDeviceWithSubDeviceNodeList(nodeList, std::move(success), std::move(failure));
}

void KavoSmartGroup_resetHomeKitRequestsForTesting() {
  {
    auto& holder = dpCodeRequestHolder();
    std::lock_guard lock(holder.mutex);
    holder.request.reset();
  }
  VXGroupCreateService::resetForTesting();
}
