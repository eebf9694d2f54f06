#pragma once
// The message center's data side as its screens use it: the calls of
// VXMessageService with answers turned into VXMessageListModel records, and
// the operations that take a request record. No cache and no state besides
// the service object; failure blocks receive the cloud's error unchanged
// and a null block is never called.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartHomeKit/VXMessageListModel.h"
#include "KavoSmartHomeKit/VXMessageService.h"
#include "vx/runtime/Value.h"

class VXMessageListRequestModel {
 public:
  std::int64_t msgType = 0;
  std::int64_t limit = 0;
  std::int64_t offset = 0;
};

class VXMessageDetailListRequestModel {
 public:
  std::int64_t msgType = 0;
  std::int64_t limit = 0;
  std::int64_t offset = 0;
  std::string msgSrcId;  // empty: not sent
};

class VXMessageReadRequestModel {
 public:
  std::int64_t msgType = 0;
  std::vector<std::string> msgIds;  // empty: every message of the type
};

class VXMessageDeleteRequestModel {
 public:
  std::int64_t msgType = 0;
  std::vector<std::string> msgIds;
  std::vector<std::string> msgSrcIds;
};

using VXMessageListSuccess = std::function<void(const std::vector<VXMessageListModel>& messages)>;
using VXMessageBoolSuccess = std::function<void(bool result)>;

class VXMessageCenterFacade {
 public:
  VXMessageCenterFacade() = default;

  // The service, made when first needed.
  const std::shared_ptr<VXMessageService>& messageService();
  // Forgets the service (nothing is cancelled); the next operation makes a
  // new one.
  void cancelRequest() { messageService_.reset(); }

  // "kavo.m.msg.list" "4.0".
  void getMessageListWithType(std::int64_t msgType, std::int64_t limit, std::int64_t offset,
                              VXMessageListSuccess success, VXMessageFailure failure);
  // "kavo.m.msg.list" "5.0".
  void getMessageDetailListWithType(std::int64_t msgType, const std::string& msgSrcId, std::int64_t limit,
                                    std::int64_t offset, VXMessageListSuccess success, VXMessageFailure failure);
  // "kavo.m.msg.list" "2.0": records from the whole answer.
  void getMessageList(VXMessageListSuccess success, VXMessageFailure failure);
  // "kavo.m.msg.list" "3.0".
  void getMessageList(std::int64_t limit, std::int64_t offset, VXMessageListSuccess success,
                      VXMessageFailure failure);
  void deleteMessage(const std::vector<std::string>& ids, VXMessageDoneSuccess success, VXMessageFailure failure);
  void deleteMessageWithType(std::int64_t msgType, const std::vector<std::string>& ids,
                             const std::vector<std::string>& msgSrcIds, VXMessageDoneSuccess success,
                             VXMessageFailure failure);
  void getMessageMaxTime(VXMessageMaxTimeSuccess success, VXMessageFailure failure);
  void getLatestMessageWithSuccess(VXMessageAnswerSuccess success, VXMessageFailure failure);

  // ---- With request records (what the message center screens use)
  // "kavo.m.msg.list" "4.0" with the record's "msgType", "limit", "offset".
  void fetchMessageListWithListRequestModel(const VXMessageListRequestModel& requestModel,
                                            VXMessageListSuccess success, VXMessageFailure failure);
  // "kavo.m.msg.list" "5.1" with "msgType", "limit", "offset", "msgSrcId"
  // (when not empty) and "keepOrig" true.
  void fetchMessageDetailListWithListRequestModel(const VXMessageDetailListRequestModel& requestModel,
                                                  VXMessageListSuccess success, VXMessageFailure failure);
  // "kavo.m.msg.read.batch" "1.0" with "msgType" and "ids", or, with no
  // ids, "kavo.m.msg.read.all" "1.0" with "msgType". Success: true when
  // the answer is present.
  void readMessageWithReadRequestModel(const VXMessageReadRequestModel& requestModel, VXMessageBoolSuccess success,
                                       VXMessageFailure failure);
  // deleteMessageWithType with the record's fields. Success: always true.
  void deleteMessageWithDeleteRequestModel(const VXMessageDeleteRequestModel& requestModel,
                                           VXMessageBoolSuccess success, VXMessageFailure failure);

 private:
  std::shared_ptr<VXMessageService> messageService_;
};
