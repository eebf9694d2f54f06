#include "KavoSmartHomeKit/VXInvitationService.h"

#include <optional>
#include <utility>

#include "service/VXHomeServiceSupport.h"

namespace {

using vxhomesvc::PostData;

vxhomesvc::Answer answerAsInvitationResult(VXInvitationResultSuccess success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value& result) {
    success(VXInvitationResultModel::modelWithJSON(result));
  };
}

PostData& optionalNumber(PostData& post, std::string key, const std::optional<std::int64_t>& number) {
  if (number) post.number(std::move(key), *number);
  return post;
}

// The invitee's calls are made for a code; without one there is nothing to
// ask, and the caller hears so rather than waiting for ever.
bool checkCode(const std::string& invitationCode, const VXInvitationFailure& failure) {
  if (!invitationCode.empty()) return true;
  vxhomesvc::failArgument(failure, "The invitation code is missing.");
  return false;
}

}  // namespace

std::shared_ptr<VXApiRequest> VXInvitationService::request() {
  std::lock_guard lock(mutex_);
  return vxhomesvc::madeOnFirstUse(request_);
}

void VXInvitationService::setRequest(std::shared_ptr<VXApiRequest> request) {
  std::lock_guard lock(mutex_);
  request_ = std::move(request);
}

void VXInvitationService::createInvitationWithCreateRequestModel(const VXCreateInvitationRequestModel& model,
                                                                 VXInvitationResultSuccess success,
                                                                 VXInvitationFailure failure) {
  auto post = PostData().number("groupId", model.homeID).flag("isMsgContent", model.needMsgContent).take();
  vxhomesvc::send(*request(), VXInvitationApi::kCreate, VXInvitationApi::kVersion, std::move(post),
                  answerAsInvitationResult(std::move(success)), std::move(failure));
}

void VXInvitationService::reinviteInvitationWithReinviteRquestModel(const VXReinviteRequestModel& model,
                                                                    VXInvitationResultSuccess success,
                                                                    VXInvitationFailure failure) {
  PostData post;
  optionalNumber(post, "invitationId", model.invitationID).flag("isMsgContent", model.needMsgContent);
  vxhomesvc::send(*request(), VXInvitationApi::kRenew, VXInvitationApi::kVersion, post.take(),
                  answerAsInvitationResult(std::move(success)), std::move(failure));
}

void VXInvitationService::cancelInvitationWithInvitationID(std::int64_t invitationID, VXInvitationDoneSuccess success,
                                                           VXInvitationFailure failure) {
  vxhomesvc::send(*request(), VXInvitationApi::kCancel, VXInvitationApi::kVersion,
                  PostData().number("invitationId", invitationID).take(), vxhomesvc::answerAsTrue(std::move(success)),
                  std::move(failure));
}

void VXInvitationService::fetchInvitationRecordListWithHomeID(std::int64_t homeID,
                                                              VXInvitationRecordListSuccess success,
                                                              VXInvitationFailure failure) {
  vxhomesvc::Answer answer;
  if (success) {
    answer = [success = std::move(success)](const vx::Value& result) {
      success(VXInvitationRecordModel::modelListWithJSON(result));
    };
  }
  vxhomesvc::send(*request(), VXInvitationApi::kList, VXInvitationApi::kVersion,
                  PostData().number("groupId", homeID).take(), std::move(answer), std::move(failure));
}

void VXInvitationService::updateInvitationInfoWithInvitationInfoRequestModel(const VXInvitationInfoRequestModel& model,
                                                                             VXInvitationDoneSuccess success,
                                                                             VXInvitationFailure failure) {
  PostData post;
  optionalNumber(post, "invitationId", model.invitationID).optionalText("name", model.name);
  vxhomesvc::send(*request(), VXInvitationApi::kUpdate, VXInvitationApi::kVersion, post.take(),
                  vxhomesvc::answerAsTrue(std::move(success)), std::move(failure));
}

void VXInvitationService::fetchInvitationHomeInfoWithInvitationCode(const std::string& invitationCode,
                                                                    VXInvitationHomeSuccess success,
                                                                    VXInvitationFailure failure) {
  if (!checkCode(invitationCode, failure)) return;
  vxhomesvc::Answer answer;
  if (success) {
    answer = [success = std::move(success)](const vx::Value& result) { success(VXHomeModel::modelWithJSON(result)); };
  }
  vxhomesvc::send(*request(), VXInvitationApi::kHomeInfo, VXInvitationApi::kVersion,
                  PostData().text("invitationCode", invitationCode).take(), std::move(answer), std::move(failure));
}

void VXInvitationService::joinHomeWithInvitationCode(const std::string& invitationCode,
                                                     VXInvitationDoneSuccess success, VXInvitationFailure failure) {
  if (!checkCode(invitationCode, failure)) return;
  vxhomesvc::send(*request(), VXInvitationApi::kJoin, VXInvitationApi::kVersion,
                  PostData().text("invitationCode", invitationCode).take(), vxhomesvc::answerAsTrue(std::move(success)),
                  std::move(failure));
}
