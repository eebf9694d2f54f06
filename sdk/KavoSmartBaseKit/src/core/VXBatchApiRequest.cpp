#include "KavoSmartBaseKit/VXBatchApiRequest.h"

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/VXApiURLRequest.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "core/VXApiErrors.h"
#include "core/VXApiSession.h"

std::optional<vx::Error> VXApiResultModel::error() const {
  if (success) return std::nullopt;
  return vxsdk_errorWithCodeString(errorCode, errorMsg);
}

const vx::RecordTable<VXApiResultModel>& VXApiResultModel::recordTable() {
  static const vx::RecordTable<VXApiResultModel> table(
      "VXApiResultModel", {
                              vx::field(&VXApiResultModel::success, "success"),
                              vx::field(&VXApiResultModel::apiName, "a"),
                              vx::field(&VXApiResultModel::result, "result"),
                              vx::field(&VXApiResultModel::time, "t"),
                              vx::field(&VXApiResultModel::errorCode, "errorCode"),
                              vx::field(&VXApiResultModel::errorMsg, "errorMsg"),
                          });
  return table;
}

bool VXBatchApiRequest::addApiRequest(const std::string& apiName, vx::Dictionary postData,
                                      const std::string& version) {
  if (!requestHashList_.addObjectIfAbsent(vxApiMergeKey(apiName, version, postData))) return false;
  auto request = VXApiURLRequest::requestWithApiName(apiName, version);
  request->setBusinessParams(postData);
  request->setPostParams(std::move(postData));
  if (!request->build().ok()) return false;
  requestList_.addObject(vx::Value(vxApiBatchEntry(*request)));
  return true;
}

void VXBatchApiRequest::sendRequest(vx::Dictionary getData, VXBatchApiSuccessBlock success,
                                    VXApiFailureBlock failure) {
  vx::Array entries = requestList_.copy();
  auto self = std::static_pointer_cast<VXBatchApiRequest>(weak_from_this().lock());
  std::weak_ptr<VXBatchApiRequest> weak = self;
  auto forget = [weak] {
    if (auto owner = weak.lock()) {
      owner->requestList_.removeAllObjects();
      owner->requestHashList_.removeAllObjects();
    }
  };
  requestWithApiName(
      kVXBatchApiName, {{"apis", vx::Value(std::move(entries))}}, std::move(getData), kVXBatchApiVersion,
      [success = std::move(success), failure, forget](const vx::Value& result) {
        if (!result.isArray()) {
          if (failure) failure(vxApiSystemError());
          return;
        }
        std::vector<VXApiResultModel> results;
        bool sessionInvalid = false;
        std::optional<double> timestamp;
        for (const vx::Value& element : result.asArray()) {
          VXApiResultModel model;
          vx::readRecord(element, model);
          const std::int64_t code = vxsdk_toInt(element["errorCode"]);
          if (code == kVXApiCodeSessionInvalid || code == kVXApiCodeSessionExpired) sessionInvalid = true;
          if (code == kVXApiCodeTimeRejected) timestamp = vxsdk_toDouble(element["timestamp"]);
          results.push_back(std::move(model));
        }
        if (sessionInvalid) vxApiInvalidateSession();
        if (timestamp) vxApiStoreServerTimestamp(*timestamp);
        if (success) success(results);
        forget();
      },
      [failure, forget](const vx::Error& error) {
        if (failure) failure(error);
        forget();
      });
}
