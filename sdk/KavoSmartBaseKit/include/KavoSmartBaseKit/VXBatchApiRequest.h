#pragma once
// Several cloud calls sent as one batch call, the caller getting one list of
// results. Entries are built (time, request id, signature fixed) when they
// are added, from any thread; an entry equal to one already added (same API
// name, version and post data) is dropped.

#include <functional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXApiResultModel.h"
#include "KavoSmartUtil/VXSDKSafeContainers.h"

using VXBatchApiSuccessBlock = std::function<void(const std::vector<VXApiResultModel>& results)>;

class VXBatchApiRequest : public VXApiRequest {
  VX_DECLARE_CLASS(VXBatchApiRequest, VXApiRequest)
 public:
  // Builds the entry now and appends it unless an equal one was added.
  // Answers whether it was added (false also when it could not be built).
  bool addApiRequest(const std::string& apiName, vx::Dictionary postData, const std::string& version);
  // Sends the entries as one batch call. On a list answer the results come
  // in entry order and the entries are forgotten; a failure also forgets
  // them; an answer that is not a list keeps them for the next send.
  void sendRequest(vx::Dictionary getData, VXBatchApiSuccessBlock success, VXApiFailureBlock failure);

  std::size_t entryCount() const { return requestList_.count(); }

 private:
  VXSDKSafeMutableArray<vx::Value> requestList_;
  VXSDKSafeMutableArray<std::string> requestHashList_;
};
