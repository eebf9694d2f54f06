#pragma once
// Lenient reading of values, JSON text and hex text, as the SDK kits use them
// on data that comes from the cloud or from devices.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

// Numbers and numeric texts give their value; anything else gives nothing
// (toString, toArray, toDictionary), false (toBool) or 0.
std::optional<std::string> vxsdk_toString(const vx::Value& value);
bool vxsdk_toBool(const vx::Value& value);
std::int64_t vxsdk_toInt(const vx::Value& value);
float vxsdk_toFloat(const vx::Value& value);
double vxsdk_toDouble(const vx::Value& value);
std::optional<vx::Array> vxsdk_toArray(const vx::Value& value);
std::optional<vx::Dictionary> vxsdk_toDictionary(const vx::Value& value);

// JSON text of an array or dictionary (compact); none for anything else or
// for a value JSON cannot carry. Option 1 indents.
inline constexpr unsigned kVXSDKJSONPrettyPrinted = 1;
std::optional<std::string> vxsdk_JSONString(const vx::Value& value);
vx::Result<std::string> vxsdk_JSONStringWithOptions(const vx::Value& value, unsigned options);
// The value of a JSON text; null for text that is not JSON.
vx::Value vxsdk_objectFromJSONString(std::string_view text);

// Lower-case hex of bytes, and back (either case; none for text that is not
// an even number of hex digits).
std::string vxsdk_hexString(const vx::Bytes& data);
std::optional<vx::Bytes> vxsdk_dataFromHexString(std::string_view hex);
// The integer a hex text spells ("0a" gives 10, an optional "0x" is allowed);
// 0 for text that is not hex or does not fit 64 bits.
std::int64_t vxsdk_getIntValueByHex(std::string_view hex);
