#include "KavoSmartHomeKit/VXShareService.h"

#include <utility>

#include "service/VXHomeServiceSupport.h"

namespace {

using vxhomesvc::PostData;

// The cloud names relations by the decimal text of their id.
std::string relationText(std::int64_t relationId) { return std::to_string(relationId); }

PostData relation(std::int64_t relationId) { return PostData().text("relationId", relationText(relationId)); }

// The member a share-adding call hands back: the answer names the relation
// and the receiver; the account is the one that was sent, since the answer
// need not repeat it.
vxhomesvc::Answer answerAsAddedMember(std::string userAccount, VXShareMemberSuccess success) {
  if (!success) return {};
  return [userAccount = std::move(userAccount), success = std::move(success)](const vx::Value& answer) {
    VXShareMemberModel member;
    vx::readValue(answer["relationId"], member.memberId);
    vx::readValue(answer["receiverName"], member.nickName);
    member.userName = userAccount;
    success(member);
  };
}

vxhomesvc::Answer answerAsMembers(VXShareMemberListSuccess success) {
  return vxhomesvc::answerAsRecords<VXShareMemberModel>(std::move(success));
}

}  // namespace

const std::shared_ptr<VXApiRequest>& VXShareService::request() { return vxhomesvc::madeOnFirstUse(request_); }

void VXShareService::addShareWithAccount(const char* apiName, const char* version, vx::Dictionary post,
                                         std::string userAccount, VXShareMemberSuccess success,
                                         VXShareFailure failure) {
  vxhomesvc::send(*request(), apiName, version, std::move(post),
                  answerAsAddedMember(std::move(userAccount), std::move(success)), std::move(failure));
}

void VXShareService::addShareWithHomeId(std::int64_t homeId, const std::string& countryCode,
                                        const std::string& userAccount, const std::vector<std::string>& devIds,
                                        VXShareMemberSuccess success, VXShareFailure failure) {
  auto post = PostData()
                  .number("groupId", homeId)
                  .text("countryCode", countryCode)
                  .text("userAccount", userAccount)
                  .texts("devIds", devIds)
                  .texts("devGroupIds", {})
                  .flag("autoSharing", false)
                  .take();
  addShareWithAccount(VXShareApi::kMemberAdd, VXShareApi::kMemberAddVersion, std::move(post), userAccount,
                      std::move(success), std::move(failure));
}

void VXShareService::addDeviceShareWithHomeId(std::int64_t homeId, const std::string& countryCode,
                                              const std::string& userAccount, const std::string& devId,
                                              VXShareMemberSuccess success, VXShareFailure failure) {
  auto post = PostData()
                  .number("groupId", homeId)
                  .text("countryCode", countryCode)
                  .text("userAccount", userAccount)
                  .texts("devIds", {devId})
                  .take();
  addShareWithAccount(VXShareApi::kDeviceAccountAdd, VXShareApi::kDeviceAccountAddVersion, std::move(post), userAccount,
                      std::move(success), std::move(failure));
}

void VXShareService::addDeviceShareWithRequestModel(const VXDeviceShareRequestModel& requestModel,
                                                    VXShareMemberSuccess success, VXShareFailure failure) {
  auto post = PostData()
                  .number("groupId", requestModel.homeID)
                  .optionalText("countryCode", requestModel.countryCode)
                  .optionalText("userAccount", requestModel.userAccount)
                  .texts("devIds", requestModel.devIds)
                  .take();
  addShareWithAccount(VXShareApi::kDeviceAccountAdd, VXShareApi::kDeviceAccountAddVersion, std::move(post),
                      requestModel.userAccount.value_or(std::string()), std::move(success), std::move(failure));
}

void VXShareService::addShareWithMemberId(std::int64_t memberId, const std::vector<std::string>& devIds,
                                          VXShareDoneSuccess success, VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kDeviceBatchAdd, VXShareApi::kDeviceBatchAddVersion,
                  relation(memberId).texts("devIds", devIds).take(), vxhomesvc::ignoringAnswer(std::move(success)),
                  std::move(failure));
}

void VXShareService::addGroupShareToMemberWithHomeId(std::int64_t homeId, const std::string& countyCode,
                                                     const std::string& userAccount, const std::string& groupId,
                                                     VXShareAnswerSuccess success, VXShareFailure failure) {
  auto post = PostData()
                  .number("groupId", homeId)
                  .text("countryCode", countyCode)
                  .text("userAccount", userAccount)
                  .text("devGroupId", groupId)
                  .flag("autoSharing", false)
                  .take();
  vxhomesvc::send(*request(), VXShareApi::kGroupAccountAdd, VXShareApi::kGroupAccountAddVersion, std::move(post),
                  std::move(success), std::move(failure));
}

void VXShareService::inviteShareWithCountryCode(const std::string& countryCode, const std::string& userAccount,
                                                const std::string& devId, VXShareIdSuccess success,
                                                VXShareFailure failure) {
  auto post = PostData()
                  .text("countryCode", countryCode)
                  .text("userAccount", userAccount)
                  .text("resId", devId)
                  .number("resType", VXShareApi::kInviteDeviceResourceType)
                  .take();
  vxhomesvc::send(*request(), VXShareApi::kInvite, VXShareApi::kInviteVersion, std::move(post),
                  vxhomesvc::answerAsInt(std::move(success)), std::move(failure));
}

void VXShareService::confirmInviteShareWithShareId(std::int64_t shareId, VXShareDoneSuccess success,
                                                   VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kAccept, VXShareApi::kAcceptVersion, PostData().number("id", shareId).take(),
                  vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}

void VXShareService::getShareMemberListWithHomeId(std::int64_t homeId, VXShareMemberListSuccess success,
                                                  VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kMemberList, VXShareApi::kMemberListVersion,
                  PostData().number("groupId", homeId).take(), answerAsMembers(std::move(success)), std::move(failure));
}

void VXShareService::getShareMemberDetailWithMemberId(std::int64_t memberId, VXShareMemberDetailSuccess success,
                                                      VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kMemberDetail, VXShareApi::kMemberDetailVersion, relation(memberId).take(),
                  vxhomesvc::answerAsRecord<VXShareMemberDetailModel>(std::move(success)), std::move(failure));
}

void VXShareService::renameShareMemberNameWithMemberId(std::int64_t memberId, const std::string& name,
                                                       VXShareDoneSuccess success, VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kMemberRename, VXShareApi::kMemberRenameVersion,
                  relation(memberId).text("name", name).take(), vxhomesvc::ignoringAnswer(std::move(success)),
                  std::move(failure));
}

void VXShareService::removeShareMemberWithMemberId(std::int64_t memberId, VXShareDoneSuccess success,
                                                   VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kMemberRemove, VXShareApi::kMemberRemoveVersion, relation(memberId).take(),
                  vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}

void VXShareService::removeDeviceShareWithMemberId(std::int64_t memberId, const std::string& devId,
                                                   VXShareDoneSuccess success, VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kDeviceRemove, VXShareApi::kDeviceRemoveVersion,
                  relation(memberId).text("devId", devId).take(), vxhomesvc::ignoringAnswer(std::move(success)),
                  std::move(failure));
}

void VXShareService::getDeviceShareMemberListWithDevId(const std::string& devId, VXShareMemberListSuccess success,
                                                       VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kDeviceMemberList, VXShareApi::kDeviceMemberListVersion,
                  PostData().text("devId", devId).take(), answerAsMembers(std::move(success)), std::move(failure));
}

void VXShareService::getGroupShareMemberListWithGroupId(const std::string& groupId, VXShareMemberListSuccess success,
                                                        VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kGroupMemberList, VXShareApi::kGroupMemberListVersion,
                  PostData().text("devGroupId", groupId).take(), answerAsMembers(std::move(success)),
                  std::move(failure));
}

void VXShareService::removeGroupShareWithRelationId(std::int64_t relationId, const std::string& groupId,
                                                    VXShareDoneSuccess success, VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kGroupRemove, VXShareApi::kGroupRemoveVersion,
                  relation(relationId).text("devGroupId", groupId).take(),
                  vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}

void VXShareService::getReceiveMemberListWithSuccess(VXShareMemberListSuccess success, VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kSharerList, VXShareApi::kSharerListVersion, {},
                  answerAsMembers(std::move(success)), std::move(failure));
}

void VXShareService::getReceiveMemberDetailWithMemberId(std::int64_t memberId, VXReceiveMemberDetailSuccess success,
                                                        VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kSharerDetail, VXShareApi::kSharerDetailVersion, relation(memberId).take(),
                  vxhomesvc::answerAsRecord<VXReceiveMemberDetailModel>(std::move(success)), std::move(failure));
}

void VXShareService::renameReceiveShareMemberNameWithMemberId(std::int64_t memberId, const std::string& name,
                                                              VXShareDoneSuccess success, VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kSharerRename, VXShareApi::kSharerRenameVersion,
                  relation(memberId).text("name", name).take(), vxhomesvc::ignoringAnswer(std::move(success)),
                  std::move(failure));
}

void VXShareService::removeReceiveShareMemberWithMemberId(std::int64_t memberId, VXShareDoneSuccess success,
                                                          VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kSharerRemove, VXShareApi::kSharerRemoveVersion, relation(memberId).take(),
                  vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}

void VXShareService::removeReceiveDeviceShareWithDevId(const std::string& devId, VXShareDoneSuccess success,
                                                       VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kSharerRemoveResource, VXShareApi::kSharerRemoveResourceVersion,
                  PostData().text("resId", devId).take(), vxhomesvc::ignoringAnswer(std::move(success)),
                  std::move(failure));
}

void VXShareService::removeShareGroupWithGroupId(const std::string& groupId, VXShareAnswerSuccess success,
                                                 VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kSharerRemoveResource, VXShareApi::kSharerRemoveResourceVersion,
                  PostData().text("resId", groupId).text("resType", VXShareApi::kDeviceGroupResourceType).take(),
                  std::move(success), std::move(failure));
}

void VXShareService::getShareInfoWithDevId(const std::string& devId, VXShareUserInfoSuccess success,
                                           VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kResourceOwnerFind, VXShareApi::kResourceOwnerFindVersion,
                  PostData().text("resId", devId).take(),
                  vxhomesvc::answerAsRecord<VXShareUserInfoModel>(std::move(success)), std::move(failure));
}

void VXShareService::getShareGroupFromInfoWithGroupId(const std::string& groupId, VXShareAnswerSuccess success,
                                                      VXShareFailure failure) {
  vxhomesvc::send(*request(), VXShareApi::kResourceOwnerFind, VXShareApi::kResourceOwnerFindVersion,
                  PostData().text("resId", groupId).text("resType", VXShareApi::kDeviceGroupResourceType).take(),
                  std::move(success), std::move(failure));
}
