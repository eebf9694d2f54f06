#include "KavoSmartHomeKit/VXMessageService.h"

#include <utility>

#include "service/VXHomeServiceSupport.h"

namespace {
using vxhomesvc::PostData;

vxhomesvc::Answer answerDatas(VXMessageAnswerSuccess success) {
  return vxhomesvc::answerMember("datas", std::move(success));
}
}  // namespace

std::string VXMessageService::joinedIds(const std::vector<std::string>& ids) {
  std::string joined;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) joined += ',';
    joined += ids[i];
  }
  return joined;
}

void VXMessageService::getMessageList(VXMessageAnswerSuccess success, VXMessageFailure failure) {
  vxhomesvc::send(*this, VXMessageApi::kList, VXMessageApi::kListAllVersion, {}, std::move(success),
                  std::move(failure));
}

void VXMessageService::getMessageList(std::int64_t limit, std::int64_t offset, VXMessageAnswerSuccess success,
                                      VXMessageFailure failure) {
  vxhomesvc::send(*this, VXMessageApi::kList, VXMessageApi::kListPageVersion,
                  PostData().number("limit", limit).number("offset", offset).take(), answerDatas(std::move(success)),
                  std::move(failure));
}

void VXMessageService::getMessageListWithType(std::int64_t msgType, std::int64_t limit, std::int64_t offset,
                                              VXMessageAnswerSuccess success, VXMessageFailure failure) {
  vxhomesvc::send(*this, VXMessageApi::kList, VXMessageApi::kListTypeVersion,
                  PostData().number("msgType", msgType).number("limit", limit).number("offset", offset).take(),
                  answerDatas(std::move(success)), std::move(failure));
}

void VXMessageService::getMessageDetailListWithType(std::int64_t msgType, const std::string& msgSrcId,
                                                    std::int64_t limit, std::int64_t offset,
                                                    VXMessageAnswerSuccess success, VXMessageFailure failure) {
  auto post = PostData()
                  .number("msgType", msgType)
                  .value("msgSrcId", vx::Value(msgSrcId))
                  .number("limit", limit)
                  .number("offset", offset)
                  .take();
  vxhomesvc::send(*this, VXMessageApi::kList, VXMessageApi::kListDetailVersion, std::move(post),
                  answerDatas(std::move(success)), std::move(failure));
}

void VXMessageService::deleteMessage(const std::vector<std::string>& ids, VXMessageDoneSuccess success,
                                     VXMessageFailure failure) {
  vxhomesvc::send(*this, VXMessageApi::kRemove, VXMessageApi::kRemoveVersion,
                  PostData().value("ids", vx::Value(joinedIds(ids))).take(),
                  vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}

void VXMessageService::deleteMessageWithType(std::int64_t msgType, const std::vector<std::string>& ids,
                                             const std::vector<std::string>& msgSrcIds,
                                             VXMessageDoneSuccess success, VXMessageFailure failure) {
  auto post = PostData()
                  .number("msgType", msgType)
                  .value("ids", vx::Value(joinedIds(ids)))
                  .value("msgSrcIds", vx::Value(joinedIds(msgSrcIds)))
                  .take();
  vxhomesvc::send(*this, VXMessageApi::kRemove, VXMessageApi::kRemoveTypeVersion, std::move(post),
                  vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}

void VXMessageService::getMessageMaxTime(VXMessageMaxTimeSuccess success, VXMessageFailure failure) {
  vxhomesvc::Answer answer;
  if (success) {
    answer = [success = std::move(success)](const vx::Value& result) {
      std::int32_t maxTime = 0;
      vx::readValue(result, maxTime);
      success(maxTime);
    };
  }
  vxhomesvc::send(*this, VXMessageApi::kMaxTime, VXMessageApi::kMaxTimeVersion, {}, std::move(answer),
                  std::move(failure));
}

void VXMessageService::getLatestMessageWithSuccess(VXMessageAnswerSuccess success, VXMessageFailure failure) {
  vxhomesvc::send(*this, VXMessageApi::kLatest, VXMessageApi::kLatestVersion, {}, std::move(success),
                  std::move(failure));
}
