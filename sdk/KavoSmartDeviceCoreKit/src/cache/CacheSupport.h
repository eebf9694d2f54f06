#pragma once
// What the device cache, the online stores and the cache updates share:
// their log tag, the key texts of ids, and the neighbours they talk to (the
// MQTT channel).

#include <cstdint>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

namespace cache_detail {

inline constexpr const char* kCacheLogModule = "DeviceCache";

// A 64-bit group (or home) id as the cache keys it: "%lld".
std::string groupKey(std::int64_t id);
// Decimal text to its value; 0 for anything that is not a number (the
// utility library's integer conversion).
std::int64_t decimalValue(std::string_view text);
// Hexadecimal text ("0a") to its value; 0 for anything else.
std::int64_t hexValue(std::string_view text);
// An id entry of a dictionary as text: a string as it is, a number in
// decimal; empty when absent.
std::string idText(const vx::Dictionary& dict, std::string_view key);

// `base` with every entry of `changes` set over it.
vx::Dictionary mergedOver(const vx::Dictionary& base, const vx::Dictionary& changes);
// The same, in place.
void mergeInto(vx::Dictionary& base, const vx::Dictionary& changes);

// The device information the MQTT channel keeps per topic to decode it.
vx::Dictionary deviceInfo(const std::string& gwId, const std::string& localKey, double pv);
void subscribeTopic(const std::string& topic, const vx::Dictionary& devInfo);
void unsubscribeTopic(const std::string& topic);

}  // namespace cache_detail
