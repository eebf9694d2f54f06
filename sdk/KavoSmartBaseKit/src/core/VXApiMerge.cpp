// Merged calls of VXApiRequest: queued calls travel as one batch call, and
// each element of the answer list gets its call's own answer check.
#include <algorithm>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXApiURLRequest.h"
#include "KavoSmartCryption/VXCloudSigning.h"
#include "KavoSmartCryption/VXCryptionUtils.h"
#include "core/VXApiErrors.h"
#include "vx/runtime/Json.h"

std::string vxApiMergeKey(const std::string& apiName, const std::string& version, const vx::Dictionary& postData) {
  // The name and version are separated so that ("ab", "c") and ("a", "bc")
  // never share a key; the separator cannot occur in either.
  return apiName + '\n' + version + '\n' + vx::toJson(vx::Value(postData));
}

vx::Dictionary vxApiBatchEntry(const VXApiURLRequest& request) {
  const auto& common = request.commonParams();
  auto text = [&](std::string_view key) {
    auto it = common.find(key);
    return it == common.end() ? vx::Value() : vx::Value(vxCloudParamText(it->second).value_or(""));
  };
  vx::Dictionary entry{{"a", text("a")},   {"v", text("v")},   {"sign", text("sign")},
                       {"t", text("time")}, {"et", text("et")}, {"requestId", vx::Value(request.requestId())}};
  if (request.form() == kVXCloudFormEncrypted && !request.requestShouldUseNormalEncrypt()) {
    auto it = request.businessParams().find("postData");
    if (it != request.businessParams().end()) entry["params"] = it->second;
  } else {
    entry["params"] = vx::Value(request.businessParams());
  }
  return entry;
}

void VXApiRequest::addMergeRequestWithApiName(std::string apiName, vx::Dictionary postData, std::string version,
                                              VXApiSuccessBlock success, VXApiFailureBlock failure) {
  std::string key = vxApiMergeKey(apiName, version, postData);
  if (std::find(mergeApiHashList_.begin(), mergeApiHashList_.end(), key) != mergeApiHashList_.end()) return;
  mergeApiHashList_.push_back(std::move(key));
  auto request = VXApiURLRequest::requestWithApiName(apiName, version);
  request->setBusinessParams(postData);
  request->setPostParams(std::move(postData));
  auto api = KavoApi::create();
  api->setHandlers(std::move(success), std::move(failure));
  // The request is kept with the call until the batch is sent.
  api->setQueuedRequest(std::move(request));
  mergeApiContainer_.push_back(std::move(api));
}

void VXApiRequest::sendMergeRequestWithSuccess(VXApiSuccessBlock success, VXApiFailureBlock failure) {
  sendMergeRequestWithGetData({}, std::move(success), std::move(failure));
}

void VXApiRequest::sendMergeRequestWithGetData(vx::Dictionary getData, VXApiSuccessBlock success,
                                               VXApiFailureBlock failure) {
  auto queued = std::move(mergeApiContainer_);
  removeAllMergeRequest();
  vx::Array entries;
  std::vector<std::shared_ptr<KavoApi>> sent;
  for (const auto& api : queued) {
    auto request = api->request();
    if (!request) continue;
    if (auto built = request->build(); !built.ok()) {
      api->handleBuildFailure(built.error());
      continue;
    }
    entries.push_back(vx::Value(vxApiBatchEntry(*request)));
    sent.push_back(api);
  }
  requestWithApiName(
      kVXBatchApiName, {{"apis", vx::Value(std::move(entries))}}, std::move(getData), kVXBatchApiVersion,
      [sent, success = std::move(success), failure](const vx::Value& result) {
        if (!result.isArray()) {
          if (failure) failure(vxApiSystemError());
          return;
        }
        const vx::Array& list = result.asArray();
        for (std::size_t i = 0; i < list.size() && i < sent.size(); ++i) {
          sent[i]->handleSuccess(sent[i]->request(), list[i], /*insideCheckedBatch=*/true);
        }
        if (success) success(result);
      },
      [failure](const vx::Error& error) {
        if (failure) failure(error);
      });
}

void VXApiRequest::removeAllMergeRequest() {
  mergeApiContainer_.clear();
  mergeApiHashList_.clear();
}
