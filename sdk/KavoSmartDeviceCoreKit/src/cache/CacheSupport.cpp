#include "CacheSupport.h"

#include <cinttypes>
#include <cstdio>

#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "vx/runtime/ValueCodec.h"

namespace cache_detail {

std::string groupKey(std::int64_t id) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, id);
  return text;
}

std::int64_t decimalValue(std::string_view text) { return vxsdk_toInt(vx::Value(text)); }
std::int64_t hexValue(std::string_view text) { return vxsdk_getIntValueByHex(text); }

std::string idText(const vx::Dictionary& dict, std::string_view key) {
  auto it = dict.find(key);
  if (it == dict.end()) return {};
  std::string text;
  if (it->second.isString()) return it->second.asString();
  if (it->second.isNumber() && vx::readValue(it->second, text)) return text;
  return {};
}

vx::Dictionary mergedOver(const vx::Dictionary& base, const vx::Dictionary& changes) {
  vx::Dictionary merged = base;
  mergeInto(merged, changes);
  return merged;
}

void mergeInto(vx::Dictionary& base, const vx::Dictionary& changes) {
  for (const auto& [key, value] : changes) base.insert_or_assign(key, value);
}

vx::Dictionary deviceInfo(const std::string& gwId, const std::string& localKey, double pv) {
  return vx::Dictionary{{"gwId", gwId}, {"localKey", localKey}, {"pv", pv}};
}

void subscribeTopic(const std::string& topic, const vx::Dictionary& devInfo) {
  KavoSmartMQTTChannel::sharedInstance().subscribeToTopic(topic, devInfo);
}

void unsubscribeTopic(const std::string& topic) { KavoSmartMQTTChannel::sharedInstance().unsubscribeToTopic(topic); }

}  // namespace cache_detail
