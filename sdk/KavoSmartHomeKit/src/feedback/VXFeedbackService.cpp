#include "KavoSmartHomeKit/VXFeedbackService.h"

#include <cstdio>
#include <utility>

#include "KavoSmartUtil/VXSDKUtil.h"
#include "service/VXHomeServiceSupport.h"

namespace {
using vxhomesvc::PostData;
namespace api = VXFeedbackApi;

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
  vxhomesvc::send(*this, api::kTypeList, api::kTypeListVersion, {}, std::move(success), std::move(failure));
}

void VXFeedbackService::getFeedbackTalkList(VXFeedbackAnswerSuccess success, VXFeedbackFailure failure) {
  vxhomesvc::send(*this, api::kTalkList, api::kTalkListVersion, {}, std::move(success), std::move(failure));
}

void VXFeedbackService::getFeedbackList(const std::string& hdId, std::uint64_t hdType,
                                        VXFeedbackAnswerSuccess success, VXFeedbackFailure failure) {
  auto post = PostData()
                  .text("hdId", hdId)
                  .number("hdType", typeNumber(hdType))
                  .value("limit", vx::Value(api::kDialogListLimit))
                  .value("ctime", vx::Value(std::string()))
                  .take();
  vxhomesvc::send(*this, api::kDialogList, api::kDialogListVersion, std::move(post), std::move(success),
                  std::move(failure));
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
  vxhomesvc::send(*this, api::kDialogAdd, api::kDialogAddVersion, std::move(post), std::move(success),
                  std::move(failure));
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
  vxhomesvc::send(*this, api::kCouncilAdd, api::kCouncilAddVersion,
                  PostData().value("jsonInput", vx::Value(std::move(input))).take(), std::move(success),
                  std::move(failure));
}
