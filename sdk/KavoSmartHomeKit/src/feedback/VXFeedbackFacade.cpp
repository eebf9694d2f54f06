#include "KavoSmartHomeKit/VXFeedbackFacade.h"

#include <utility>

#include "service/VXHomeServiceSupport.h"

const vx::RecordTable<VXFeedbackTypeItemModel>& VXFeedbackTypeItemModel::recordTable() {
  static const vx::RecordTable<VXFeedbackTypeItemModel> table("VXFeedbackTypeItemModel", {
      vx::field(&VXFeedbackTypeItemModel::hdId, "hdId"),
      vx::field(&VXFeedbackTypeItemModel::hdType, "hdType"),
      vx::field(&VXFeedbackTypeItemModel::title, "title"),
  });
  return table;
}

const vx::RecordTable<VXFeedbackTypeListModel>& VXFeedbackTypeListModel::recordTable() {
  static const vx::RecordTable<VXFeedbackTypeListModel> table("VXFeedbackTypeListModel", {
      vx::field(&VXFeedbackTypeListModel::type, "type"),
      vx::field(&VXFeedbackTypeListModel::list, "list"),
  });
  return table;
}

const vx::RecordTable<VXFeedbackTalkModel>& VXFeedbackTalkModel::recordTable() {
  static const vx::RecordTable<VXFeedbackTalkModel> table("VXFeedbackTalkModel", {
      vx::field(&VXFeedbackTalkModel::dateTime, "dateTime"),
      vx::field(&VXFeedbackTalkModel::hdId, "hdId"),
      vx::field(&VXFeedbackTalkModel::hdType, "hdType"),
      vx::field(&VXFeedbackTalkModel::title, "title"),
      vx::field(&VXFeedbackTalkModel::content, "content"),
  });
  return table;
}

const vx::RecordTable<VXFeedbackMessageModel>& VXFeedbackMessageModel::recordTable() {
  static const vx::RecordTable<VXFeedbackMessageModel> table("VXFeedbackMessageModel", {
      vx::field(&VXFeedbackMessageModel::type, "type"),
      vx::field(&VXFeedbackMessageModel::ctime, "ctime"),
      vx::field(&VXFeedbackMessageModel::uniqueId, "id"),
      vx::field(&VXFeedbackMessageModel::content, "content"),
  });
  return table;
}

const std::shared_ptr<VXFeedbackService>& VXFeedbackFacade::feedbackService() {
  return vxhomesvc::madeOnFirstUse(feedbackService_);
}

void VXFeedbackFacade::getFeedbackTypeList(VXFeedbackTypeListSuccess success, VXFeedbackFailure failure) {
  feedbackService()->getFeedbackTypeList(vxhomesvc::answerAsRecords<VXFeedbackTypeListModel>(std::move(success)),
                                         std::move(failure));
}

void VXFeedbackFacade::getFeedbackTalkList(VXFeedbackTalkListSuccess success, VXFeedbackFailure failure) {
  feedbackService()->getFeedbackTalkList(vxhomesvc::answerAsRecords<VXFeedbackTalkModel>(std::move(success)),
                                         std::move(failure));
}

void VXFeedbackFacade::getFeedbackList(const std::string& hdId, std::uint64_t hdType,
                                       VXFeedbackMessageListSuccess success, VXFeedbackFailure failure) {
  feedbackService()->getFeedbackList(
      hdId, hdType,
      vxhomesvc::answerMember("list", vxhomesvc::answerAsRecords<VXFeedbackMessageModel>(std::move(success))),
      std::move(failure));
}

void VXFeedbackFacade::addFeedback(const std::string& content, const std::string& hdId, std::uint64_t hdType,
                                   const std::string& contact, VXFeedbackDoneSuccess success,
                                   VXFeedbackFailure failure) {
  feedbackService()->addFeedback(content, hdId, hdType, contact, vxhomesvc::ignoringAnswer(std::move(success)),
                                 std::move(failure));
}

void VXFeedbackFacade::addFeedback(const std::string& content, const std::string& hdId, std::uint64_t hdType,
                                   const std::optional<std::string>& contact, const std::string& uuid,
                                   const std::string& region, VXFeedbackDoneSuccess success,
                                   VXFeedbackFailure failure) {
  feedbackService()->addFeedback(content, hdId, hdType, contact, uuid, region,
                                 vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}
