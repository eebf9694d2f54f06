#pragma once
// The cloud calls of the feedback to the service's support: the subjects
// feedback can be given on, the user's conversations (talks), the messages
// of one talk, and adding a message. Success receives the answer as the
// cloud gives it (VXFeedbackFacade turns it into records); failure the
// cloud's error unchanged. A null block is never called.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

namespace VXFeedbackApi {
inline constexpr const char* kTypeList = "s.m.feedback.typelist";
inline constexpr const char* kTypeListVersion = "1.0";
inline constexpr const char* kTalkList = "s.m.feedback.talklist";
inline constexpr const char* kTalkListVersion = "1.0";
inline constexpr const char* kDialogList = "s.m.feedback.dialog.list";
inline constexpr const char* kDialogListVersion = "1.0";
// One page of a talk, from the newest message; no further pages are asked.
inline constexpr const char* kDialogListLimit = "100";
inline constexpr const char* kDialogAdd = "s.m.feedback.dialog.add";
inline constexpr const char* kDialogAddVersion = "2.0";
inline constexpr const char* kCouncilAdd = "kavo.council.feedback.add";
inline constexpr const char* kCouncilAddVersion = "1.0";
}  // namespace VXFeedbackApi

using VXFeedbackAnswerSuccess = std::function<void(const vx::Value& answer)>;
using VXFeedbackFailure = std::function<void(const vx::Error& error)>;

class VXFeedbackService : public VXApiRequest {
  VX_DECLARE_CLASS(VXFeedbackService, VXApiRequest)
 public:
  VXFeedbackService() = default;

  // "s.m.feedback.typelist" "1.0", no post data.
  void getFeedbackTypeList(VXFeedbackAnswerSuccess success, VXFeedbackFailure failure);
  // "s.m.feedback.talklist" "1.0", no post data.
  void getFeedbackTalkList(VXFeedbackAnswerSuccess success, VXFeedbackFailure failure);
  // "s.m.feedback.dialog.list" "1.0": "hdId", "hdType" (number), "limit"
  // "100", "ctime" "".
  void getFeedbackList(const std::string& hdId, std::uint64_t hdType, VXFeedbackAnswerSuccess success,
                       VXFeedbackFailure failure);
  // "s.m.feedback.dialog.add" "2.0": "content", "hdId", "hdType" (number),
  // "ctime" (the server time in whole seconds, as text), "contact" (the
  // empty text when none is given).
  void addFeedback(const std::string& content, const std::string& hdId, std::uint64_t hdType,
                   const std::string& contact, VXFeedbackAnswerSuccess success, VXFeedbackFailure failure);
  // "kavo.council.feedback.add" "1.0": "jsonInput", an object with "hdId",
  // "hdType" (number), "content", "contact", "uuid", "region"; an absent
  // value leaves its key out (an empty contact is sent as it is).
  void addFeedback(const std::string& content, const std::string& hdId, std::uint64_t hdType,
                   const std::optional<std::string>& contact, const std::string& uuid, const std::string& region,
                   VXFeedbackAnswerSuccess success, VXFeedbackFailure failure);

  // "ctime" of an add: seconds since 1970 of the server-corrected clock,
  // rounded to a whole number.
  static std::string currentServerTimeText();
};
