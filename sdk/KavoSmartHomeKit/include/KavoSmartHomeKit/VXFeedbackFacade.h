#pragma once
// Feedback to the service's support as the application's feedback screens
// use it: the answers of VXFeedbackService turned into records. An answer of
// another shape than expected gives an empty list. Failure blocks receive
// the cloud's error unchanged; a null block is never called.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "KavoSmartHomeKit/VXFeedbackService.h"
#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

// A subject feedback can be given on.
class VXFeedbackTypeItemModel {
 public:
  std::string hdId;  // subject id
  std::uint64_t hdType = 0;  // subject type, the cloud's numbering
  std::string title;

  static const vx::RecordTable<VXFeedbackTypeItemModel>& recordTable();
};

// A group of subjects.
class VXFeedbackTypeListModel {
 public:
  std::string type;
  std::vector<VXFeedbackTypeItemModel> list;

  static const vx::RecordTable<VXFeedbackTypeListModel>& recordTable();
};

// One conversation of the user.
class VXFeedbackTalkModel {
 public:
  std::string dateTime;
  std::string hdId;
  std::uint64_t hdType = 0;
  std::string title;
  std::string content;

  static const vx::RecordTable<VXFeedbackTalkModel>& recordTable();
};

// One message of a conversation.
class VXFeedbackMessageModel {
 public:
  // kVXFeedbackMessageTypeUser marks the user's own messages (shown on the
  // user's side); other values are the other party's.
  std::uint64_t type = 0;
  double ctime = 0;  // seconds since 1970
  std::uint64_t uniqueId = 0;  // JSON "id"
  std::string content;

  static const vx::RecordTable<VXFeedbackMessageModel>& recordTable();
};
inline constexpr std::uint64_t kVXFeedbackMessageTypeUser = 1;

using VXFeedbackTypeListSuccess = std::function<void(const std::vector<VXFeedbackTypeListModel>& types)>;
using VXFeedbackTalkListSuccess = std::function<void(const std::vector<VXFeedbackTalkModel>& talks)>;
using VXFeedbackMessageListSuccess = std::function<void(const std::vector<VXFeedbackMessageModel>& messages)>;
using VXFeedbackDoneSuccess = std::function<void()>;

class VXFeedbackFacade {
 public:
  VXFeedbackFacade() = default;

  // The service the calls go through: made on first use, replaceable.
  const std::shared_ptr<VXFeedbackService>& feedbackService();
  void setFeedbackService(std::shared_ptr<VXFeedbackService> service) { feedbackService_ = std::move(service); }

  void getFeedbackTypeList(VXFeedbackTypeListSuccess success, VXFeedbackFailure failure);
  void getFeedbackTalkList(VXFeedbackTalkListSuccess success, VXFeedbackFailure failure);
  // The messages of one talk, from the answer's "list".
  void getFeedbackList(const std::string& hdId, std::uint64_t hdType, VXFeedbackMessageListSuccess success,
                       VXFeedbackFailure failure);
  // Adds `content` to the talk of the subject ("s.m.feedback.dialog.add").
  void addFeedback(const std::string& content, const std::string& hdId, std::uint64_t hdType,
                   const std::string& contact, VXFeedbackDoneSuccess success, VXFeedbackFailure failure);
  // The same through "kavo.council.feedback.add".
  void addFeedback(const std::string& content, const std::string& hdId, std::uint64_t hdType,
                   const std::optional<std::string>& contact, const std::string& uuid, const std::string& region,
                   VXFeedbackDoneSuccess success, VXFeedbackFailure failure);

  // Forgets the service; the next operation makes a new one. Calls already
  // sent are not cancelled.
  void cancelRequest() { feedbackService_.reset(); }

 private:
  std::shared_ptr<VXFeedbackService> feedbackService_;
};
