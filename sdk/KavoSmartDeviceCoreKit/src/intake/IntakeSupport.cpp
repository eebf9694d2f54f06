#include "IntakeSupport.h"

#include <utility>

#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "KavoSmartUtil/VXSDKValue.h"

namespace intake_detail {

std::string text(const vx::Value& value) { return vxsdk_toString(value).value_or(""); }

std::int64_t integer(const vx::Value& value) { return vxsdk_toInt(value); }

std::vector<std::string> split(std::string_view list, char separator) {
  std::vector<std::string> pieces;
  while (!list.empty()) {
    auto end = list.find(separator);
    auto piece = list.substr(0, end);
    if (!piece.empty()) pieces.emplace_back(piece);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return pieces;
}

std::int64_t topicHomeId(const IncomingMessage& in) {
  if (in.topicMesh) return in.topicMesh->homeId;
  return in.topicDevice ? in.topicDevice->homeId : 0;
}

namespace {

bool isSecretKey(std::string_view key) {
  static constexpr std::string_view kSecretKeys[] = {"localKey", "secKey", "password", "passwd", "token",
                                                     "sid",      "ecode",  "authKey",  "pskKey", "hash"};
  for (auto secret : kSecretKeys) {
    if (key == secret) return true;
  }
  return false;
}

vx::Value masked(const vx::Value& value, int depth) {
  // Deep nesting is described as it is rather than walked without end.
  if (depth > 8) return value;
  if (value.isDictionary()) {
    vx::Dictionary out;
    for (const auto& [key, item] : value.asDictionary()) {
      out[key] = isSecretKey(key) && item.isString() ? vx::Value(vxSDKLogMasked(item.asString())) : masked(item, depth + 1);
    }
    return out;
  }
  if (value.isArray()) {
    vx::Array out;
    for (const auto& item : value.asArray()) out.push_back(masked(item, depth + 1));
    return out;
  }
  return value;
}

}  // namespace

std::string payloadSummary(const vx::Value& payload) {
  const std::string count = std::to_string(payload.size());
  if (payload.isDictionary()) return "{" + count + " entries}";
  if (payload.isArray()) return "[" + count + " items]";
  if (payload.isBytes()) return "<" + count + " bytes>";
  if (payload.isString()) return "<text of " + count + " bytes>";
  return payload.isNull() ? "null" : "<scalar>";
}

std::string loggable(const vx::Value& payload) { return masked(payload, 0).description(); }

void post(const char* name, vx::Value object, vx::Dictionary userInfo) {
  vxsdk_postNotificationName(name, std::move(object), std::move(userInfo));
}

vx::Dictionary copyWith(const vx::Dictionary& message, const std::string& key, vx::Value value) {
  vx::Dictionary copy = message;
  copy[key] = std::move(value);
  return copy;
}

}  // namespace intake_detail
