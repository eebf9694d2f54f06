#include "KavoSmartHomeKit/VXFeedbackService.h"

#include <cstdio>
#include <utility>

#include "KavoSmartUtil/VXSDKUtil.h"
#include "service/VXHomeServiceSupport.h"

namespace {
using vxhomesvc::PostData;

// Subject types are the cloud's unsigned numbers; JSON carries them as
// integers.
std::int64_t typeNumber(std::uint64_t hdType) { return static_cast<std::int64_t>(hdType); }
}  // namespace

std::string VXFeedbackService::currentServerTimeText() {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", vxsdk_serverTimeIntervalSince1970());
  return text;
}

void VXFeedbackService::getFeedbackTypeList(VXFeedbackAnswerSuccess success, VXFeedbackFailure failure) {
  vxhomesvc::send(*this, VXFeedbackApi::kTypeList, VXFeedbackApi::kTypeListVersion, {}, std::move(success),
                  std::move(failure));
}

void VXFeedbackService::getFeedbackTalkList(VXFeedbackAnswerSuccess success, VXFeedbackFailure failure) {
  vxhomesvc::send(*this, VXFeedbackApi::kTalkList, VXFeedbackApi::kTalkListVersion, {}, std::move(success),
                  std::move(failure));
}

void VXFeedbackService::getFeedbackList(const std::string& hdId, std::uint64_t hdType,
                                        VXFeedbackAnswerSuccess success, VXFeedbackFailure failure) {
  auto post = PostData()
                  .text("hdId", hdId)
                  .number("hdType", typeNumber(hdType))
                  .value("limit", vx::Value(VXFeedbackApi::kDialogListLimit))
                  .value("ctime", vx::Value(std::string()))
                  .take();
  vxhomesvc::send(*this, VXFeedbackApi::kDialogList, VXFeedbackApi::kDialogListVersion, std::move(post),
                  std::move(success), std::move(failure));
}

void VXFeedbackService::addFeedback(const std::string& content, const std::string& hdId, std::uint64_t hdType,
                                    const std::string& contact, VXFeedbackAnswerSuccess success,
                                    VXFeedbackFailure failure) {
  auto post = PostData()
                  .text("content", content)
                  .text("hdId", hdId)
                  .number("hdType", typeNumber(hdType))
                  .value("ctime", vx::Value(currentServerTimeText()))
                  .value("contact", vx::Value(contact))
                  .take();
  vxhomesvc::send(*this, VXFeedbackApi::kDialogAdd, VXFeedbackApi::kDialogAddVersion, std::move(post),
                  std::move(success), std::move(failure));
}

void VXFeedbackService::addFeedback(const std::string& content, const std::string& hdId, std::uint64_t hdType,
                                    const std::optional<std::string>& contact, const std::string& uuid,
                                    const std::string& region, VXFeedbackAnswerSuccess success,
                                    VXFeedbackFailure failure) {
  auto input = PostData()
                   .text("hdId", hdId)
                   .number("hdType", typeNumber(hdType))
                   .text("content", content)
                   .optionalText("contact", contact)
                   .text("uuid", uuid)
                   .text("region", region)
                   .take();
  vxhomesvc::send(*this, VXFeedbackApi::kCouncilAdd, VXFeedbackApi::kCouncilAddVersion,
                  PostData().value("jsonInput", vx::Value(std::move(input))).take(), std::move(success),
                  std::move(failure));
}
