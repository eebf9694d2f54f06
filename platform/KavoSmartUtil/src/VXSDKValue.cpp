#include "KavoSmartUtil/VXSDKValue.h"

#include <charconv>
#include <cctype>
#include <cmath>

#include "vx/crypto/Hex.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/ValueCodec.h"

namespace {

// A text that is a number in full (leading and trailing spaces allowed).
std::optional<double> numericText(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  double d = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace

std::optional<std::string> vxsdk_toString(const vx::Value& value) {
  if (value.isString()) return value.asString();
  if (value.isInt() || value.isBool()) return std::to_string(value.asInt());
  if (value.isDouble()) {
    if (!std::isfinite(value.asDouble())) return std::nullopt;
    return vx::toJson(value);
  }
  return std::nullopt;
}

bool vxsdk_toBool(const vx::Value& value) {
  if (value.isNumber()) return value.asDouble() != 0;
  if (value.isString()) {
    bool b = false;
    if (vx::detail::lenientBool(value, b)) return b;
    if (auto d = numericText(value.asString())) return *d != 0;
  }
  return false;
}

std::int64_t vxsdk_toInt(const vx::Value& value) {
  std::int64_t out = 0;
  if (value.isString()) {
    // Whole integers in text keep all 64 bits; other numeric texts truncate.
    std::string_view text = value.asString();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec == std::errc() && end == text.data() + text.size()) return out;
    auto d = numericText(value.asString());
    if (!d || *d >= 9.2e18 || *d <= -9.2e18) return 0;
    return static_cast<std::int64_t>(*d);
  }
  if (value.isNumber() && !vx::detail::lenientInt64(value, out)) return 0;
  return out;
}

double vxsdk_toDouble(const vx::Value& value) {
  if (value.isString()) return numericText(value.asString()).value_or(0);
  if (value.isNumber()) return value.asDouble();
  return 0;
}

float vxsdk_toFloat(const vx::Value& value) { return static_cast<float>(vxsdk_toDouble(value)); }

std::optional<vx::Array> vxsdk_toArray(const vx::Value& value) {
  if (!value.isArray()) return std::nullopt;
  return value.asArray();
}

std::optional<vx::Dictionary> vxsdk_toDictionary(const vx::Value& value) {
  if (!value.isDictionary()) return std::nullopt;
  return value.asDictionary();
}

std::optional<std::string> vxsdk_JSONString(const vx::Value& value) {
  auto text = vxsdk_JSONStringWithOptions(value, 0);
  if (!text.ok()) return std::nullopt;
  return std::move(text).value();
}

vx::Result<std::string> vxsdk_JSONStringWithOptions(const vx::Value& value, unsigned options) {
  if (!value.isArray() && !value.isDictionary()) {
    return vx::Error(vx::kJsonErrorDomain, static_cast<int>(vx::JsonError::NotJson),
                     "Only arrays and dictionaries are written as JSON text.");
  }
  return vx::toJsonChecked(value, (options & kVXSDKJSONPrettyPrinted) ? vx::JsonStyle::Pretty : vx::JsonStyle::Compact);
}

vx::Value vxsdk_objectFromJSONString(std::string_view text) {
  auto parsed = vx::parseJson(text);
  if (!parsed.ok()) return {};
  return std::move(parsed).value();
}

std::string vxsdk_hexString(const vx::Bytes& data) { return vx::crypto::hexEncode(data); }

std::optional<vx::Bytes> vxsdk_dataFromHexString(std::string_view hex) {
  auto bytes = vx::crypto::hexDecode(hex);
  if (!bytes.ok()) return std::nullopt;
  return std::move(bytes).value();
}

std::int64_t vxsdk_getIntValueByHex(std::string_view hex) {
  if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex.remove_prefix(2);
  if (hex.empty()) return 0;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (ec != std::errc() || end != hex.data() + hex.size()) return 0;
  return static_cast<std::int64_t>(value);
}
