#pragma once
// The cloud calls of the message center. Success receives the answer as
// the cloud gives it, or its "datas" where noted (VXMessageCenterFacade
// turns them into records); failure the cloud's error unchanged. A null
// block is never called. Nothing is checked: lists of ids are sent joined
// with "," (an empty list as the empty text).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

namespace VXMessageApi {
inline constexpr const char* kList = "kavo.m.msg.list";
inline constexpr const char* kListAllVersion = "2.0";
inline constexpr const char* kListPageVersion = "3.0";
inline constexpr const char* kListTypeVersion = "4.0";
inline constexpr const char* kListDetailVersion = "5.0";
inline constexpr const char* kListDetailOrigVersion = "5.1";
inline constexpr const char* kRemove = "kavo.m.msg.remove";
inline constexpr const char* kRemoveVersion = "1.0";
inline constexpr const char* kRemoveTypeVersion = "2.0";
inline constexpr const char* kMaxTime = "kavo.m.msg.maxtime";
inline constexpr const char* kMaxTimeVersion = "1.0";
inline constexpr const char* kLatest = "kavo.m.msg.new";
inline constexpr const char* kLatestVersion = "1.0";
inline constexpr const char* kReadBatch = "kavo.m.msg.read.batch";
inline constexpr const char* kReadAll = "kavo.m.msg.read.all";
inline constexpr const char* kReadVersion = "1.0";
}  // namespace VXMessageApi

using VXMessageAnswerSuccess = std::function<void(const vx::Value& answer)>;
using VXMessageDoneSuccess = std::function<void()>;
using VXMessageMaxTimeSuccess = std::function<void(std::int32_t maxTime)>;
using VXMessageFailure = std::function<void(const vx::Error& error)>;

class VXMessageService : public VXApiRequest {
  VX_DECLARE_CLASS(VXMessageService, VXApiRequest)
 public:
  VXMessageService() = default;

  // "kavo.m.msg.list" "2.0", no post data: the answer as it is.
  void getMessageList(VXMessageAnswerSuccess success, VXMessageFailure failure);
  // "3.0": "limit", "offset"; the answer's "datas".
  void getMessageList(std::int64_t limit, std::int64_t offset, VXMessageAnswerSuccess success,
                      VXMessageFailure failure);
  // "4.0": "msgType", "limit", "offset"; the answer's "datas".
  void getMessageListWithType(std::int64_t msgType, std::int64_t limit, std::int64_t offset,
                              VXMessageAnswerSuccess success, VXMessageFailure failure);
  // "5.0": "msgType", "msgSrcId" (sent as given), "limit", "offset"; the
  // answer's "datas".
  void getMessageDetailListWithType(std::int64_t msgType, const std::string& msgSrcId, std::int64_t limit,
                                    std::int64_t offset, VXMessageAnswerSuccess success, VXMessageFailure failure);
  // "kavo.m.msg.remove" "1.0": "ids".
  void deleteMessage(const std::vector<std::string>& ids, VXMessageDoneSuccess success, VXMessageFailure failure);
  // "kavo.m.msg.remove" "2.0": "msgType", "ids", "msgSrcIds".
  void deleteMessageWithType(std::int64_t msgType, const std::vector<std::string>& ids,
                             const std::vector<std::string>& msgSrcIds, VXMessageDoneSuccess success,
                             VXMessageFailure failure);
  // "kavo.m.msg.maxtime" "1.0": the answer as a 32-bit integer.
  void getMessageMaxTime(VXMessageMaxTimeSuccess success, VXMessageFailure failure);
  // "kavo.m.msg.new" "1.0": the answer as it is.
  void getLatestMessageWithSuccess(VXMessageAnswerSuccess success, VXMessageFailure failure);

  // Ids as the cloud takes them: joined with ",".
  static std::string joinedIds(const std::vector<std::string>& ids);
};
