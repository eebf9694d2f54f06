#include "KavoSmartHomeKit/VXMessageCenterFacade.h"

#include <utility>

#include "service/VXHomeServiceSupport.h"

namespace {
using vxhomesvc::PostData;

vxhomesvc::Answer answerAsMessages(VXMessageListSuccess success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value& list) {
    success(VXMessageListModel::modelListWithJSON(list));
  };
}
}  // namespace

const std::shared_ptr<VXMessageService>& VXMessageCenterFacade::messageService() {
  return vxhomesvc::madeOnFirstUse(messageService_);
}

void VXMessageCenterFacade::getMessageListWithType(std::int64_t msgType, std::int64_t limit, std::int64_t offset,
                                                   VXMessageListSuccess success, VXMessageFailure failure) {
  messageService()->getMessageListWithType(msgType, limit, offset, answerAsMessages(std::move(success)),
                                           std::move(failure));
}

void VXMessageCenterFacade::getMessageDetailListWithType(std::int64_t msgType, const std::string& msgSrcId,
                                                         std::int64_t limit, std::int64_t offset,
                                                         VXMessageListSuccess success, VXMessageFailure failure) {
  messageService()->getMessageDetailListWithType(msgType, msgSrcId, limit, offset,
                                                 answerAsMessages(std::move(success)), std::move(failure));
}

void VXMessageCenterFacade::getMessageList(VXMessageListSuccess success, VXMessageFailure failure) {
  messageService()->getMessageList(answerAsMessages(std::move(success)), std::move(failure));
}

void VXMessageCenterFacade::getMessageList(std::int64_t limit, std::int64_t offset, VXMessageListSuccess success,
                                           VXMessageFailure failure) {
  messageService()->getMessageList(limit, offset, answerAsMessages(std::move(success)), std::move(failure));
}

void VXMessageCenterFacade::deleteMessage(const std::vector<std::string>& ids, VXMessageDoneSuccess success,
                                          VXMessageFailure failure) {
  messageService()->deleteMessage(ids, std::move(success), std::move(failure));
}

void VXMessageCenterFacade::deleteMessageWithType(std::int64_t msgType, const std::vector<std::string>& ids,
                                                  const std::vector<std::string>& msgSrcIds,
                                                  VXMessageDoneSuccess success, VXMessageFailure failure) {
  messageService()->deleteMessageWithType(msgType, ids, msgSrcIds, std::move(success), std::move(failure));
}

void VXMessageCenterFacade::getMessageMaxTime(VXMessageMaxTimeSuccess success, VXMessageFailure failure) {
  messageService()->getMessageMaxTime(std::move(success), std::move(failure));
}

void VXMessageCenterFacade::getLatestMessageWithSuccess(VXMessageAnswerSuccess success, VXMessageFailure failure) {
  messageService()->getLatestMessageWithSuccess(std::move(success), std::move(failure));
}

void VXMessageCenterFacade::fetchMessageListWithListRequestModel(const VXMessageListRequestModel& requestModel,
                                                                 VXMessageListSuccess success,
                                                                 VXMessageFailure failure) {
  getMessageListWithType(requestModel.msgType, requestModel.limit, requestModel.offset, std::move(success),
                         std::move(failure));
}

void VXMessageCenterFacade::fetchMessageDetailListWithListRequestModel(
    const VXMessageDetailListRequestModel& requestModel, VXMessageListSuccess success, VXMessageFailure failure) {
  auto post = PostData()
                  .number("msgType", requestModel.msgType)
                  .number("limit", requestModel.limit)
                  .number("offset", requestModel.offset)
                  .text("msgSrcId", requestModel.msgSrcId)
                  .flag("keepOrig", true)
                  .take();
  vxhomesvc::send(*messageService(), VXMessageApi::kList, VXMessageApi::kListDetailOrigVersion, std::move(post),
                  vxhomesvc::answerMember("datas", answerAsMessages(std::move(success))), std::move(failure));
}

void VXMessageCenterFacade::readMessageWithReadRequestModel(const VXMessageReadRequestModel& requestModel,
                                                            VXMessageBoolSuccess success, VXMessageFailure failure) {
  PostData post;
  post.number("msgType", requestModel.msgType);
  const bool some = !requestModel.msgIds.empty();
  if (some) post.value("ids", vx::Value(VXMessageService::joinedIds(requestModel.msgIds)));
  vxhomesvc::Answer answer;
  if (success) {
    answer = [success = std::move(success)](const vx::Value& result) { success(!result.isNull()); };
  }
  vxhomesvc::send(*messageService(), some ? VXMessageApi::kReadBatch : VXMessageApi::kReadAll,
                  VXMessageApi::kReadVersion, post.take(), std::move(answer), std::move(failure));
}

void VXMessageCenterFacade::deleteMessageWithDeleteRequestModel(const VXMessageDeleteRequestModel& requestModel,
                                                                VXMessageBoolSuccess success,
                                                                VXMessageFailure failure) {
  VXMessageDoneSuccess done;
  if (success) done = [success = std::move(success)] { success(true); };
  deleteMessageWithType(requestModel.msgType, requestModel.msgIds, requestModel.msgSrcIds, std::move(done),
                        std::move(failure));
}
