#include "service/VXHomeServiceSupport.h"

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/ValueCodec.h"

namespace vxhomesvc {

vx::Error argumentError(std::string_view message) { return vxsdk_errorWithErrorCode(kArgumentErrorCode, message); }

void failArgument(const std::function<void(const vx::Error&)>& failure, std::string_view message) {
  if (failure) failure(argumentError(message));
}

PostData& PostData::value(std::string key, vx::Value value) {
  if (!value.isNull()) dict_[std::move(key)] = std::move(value);
  return *this;
}

PostData& PostData::text(std::string key, const std::string& text) {
  if (!text.empty()) dict_[std::move(key)] = vx::Value(text);
  return *this;
}

PostData& PostData::optionalText(std::string key, const std::optional<std::string>& text) {
  if (text) dict_[std::move(key)] = vx::Value(*text);
  return *this;
}

PostData& PostData::number(std::string key, std::int64_t number) {
  dict_[std::move(key)] = vx::Value(number);
  return *this;
}

PostData& PostData::flag(std::string key, bool flag) {
  dict_[std::move(key)] = vx::Value(flag);
  return *this;
}

PostData& PostData::texts(std::string key, const std::vector<std::string>& texts) {
  vx::Array list;
  list.reserve(texts.size());
  for (const auto& t : texts) list.emplace_back(t);
  dict_[std::move(key)] = vx::Value(std::move(list));
  return *this;
}

PostData& PostData::jsonText(std::string key, const vx::Value& value) {
  dict_[std::move(key)] = vx::Value(vx::toJson(value));
  return *this;
}

Answer ignoringAnswer(std::function<void()> success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value&) { success(); };
}

Answer answerAsBool(std::function<void(bool)> success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value& result) {
    bool flag = false;
    vx::readValue(result, flag);
    success(flag);
  };
}

Answer answerAsTruth(std::function<void(bool)> success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value& result) {
    if (result.isNumber()) {
      success(result.asDouble() != 0);
    } else {
      success(!result.isNull());
    }
  };
}

Answer answerAsTrue(std::function<void(bool)> success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value&) { success(true); };
}

Answer answerAsInt(std::function<void(std::int64_t)> success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value& result) {
    std::int64_t number = 0;
    vx::readValue(result, number);
    success(number);
  };
}

Answer answerMember(std::string key, Answer success) {
  if (!success) return {};
  return [key = std::move(key), success = std::move(success)](const vx::Value& result) { success(result[key]); };
}

void send(VXApiRequest& request, std::string_view api, std::string_view version, vx::Dictionary post,
          Answer success, Failure failure, vx::Dictionary getData) {
  request.requestWithApiName(std::string(api), std::move(post), std::move(getData), std::string(version),
                             std::move(success), std::move(failure));
}

VXHomeDataCacheService& homeCache() { return *VXHomeDataCacheService::sharedInstance(); }
VXDeviceCoreCache& deviceCache() { return *VXDeviceCoreCache::sharedInstance(); }

vx::Error unexpectedAnswerError(const char* apiName) {
  return vx::Error(kVXBaseKitErrorDomain, kVXBaseKitErrorResponseType, std::string("unexpected answer of ") + apiName);
}

std::string lenientText(const vx::Value& value) {
  std::string out;
  vx::detail::lenientString(value, out);
  return out;
}

}  // namespace vxhomesvc
