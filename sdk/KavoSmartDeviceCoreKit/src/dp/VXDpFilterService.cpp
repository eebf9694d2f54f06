#include "KavoSmartDeviceCoreKit/VXDpFilterService.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "dp/DpLog.h"
#include "vx/runtime/Base64.h"
#include "vx/runtime/Utf8.h"

namespace {

// Length as the phone's strings count it: UTF-16 code units.
std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const vx::Utf8Char c = vx::decodeUtf8At(text, i);
    units += c.codePoint > 0xFFFF ? 2 : 1;
    i += c.length ? c.length : 1;
  }
  return units;
}

// 2^maxlen - 1, the largest value a bitmap of maxlen bits holds. Beyond 62
// bits the double no longer fits a signed integer; the bound saturates.
std::int64_t bitmapLimit(std::int64_t maxlen) {
  if (maxlen <= 0) return 0;
  if (maxlen >= 63) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::pow(2.0, static_cast<double>(maxlen)) - 1);
}

// Applies the rules to one entry. Answers the value to keep (possibly
// converted), or nothing to remove it.
std::optional<vx::Value> checkEntry(const vx::Value& value, const VXSchemaModel* schema, bool isPublish) {
  if (!schema) return std::nullopt;
  if (value.isNull()) return value;
  if (schema->mode == "ro" && isPublish) return std::nullopt;

  if (schema->type == "obj") {
    const std::string kind = schema->property ? schema->property->type : std::string();
    const VXSchemaPropertyModel empty;
    const VXSchemaPropertyModel& p = schema->property ? *schema->property : empty;
    if (kind == "bool") {
      // Exactly a boolean: the numbers 0 and 1 are refused.
      if (value.isBool()) return value;
      return std::nullopt;
    }
    if (kind == "enum") {
      if (!p.range || !value.isString()) return std::nullopt;
      for (const auto& item : *p.range) {
        if (item == value.asString()) return value;
      }
      return std::nullopt;
    }
    if (kind == "value") {
      const auto n = static_cast<double>(vxsdk_toInt(value));
      if (p.min <= n && n <= p.max) return value;
      return std::nullopt;
    }
    if (kind == "bitmap") {
      const std::int64_t n = vxsdk_toInt(value);
      if (n >= 0 && n <= bitmapLimit(p.maxlen)) return value;
      return std::nullopt;
    }
    if (kind == "string") {
      // A value with no text form (a list, a dictionary) cannot be a string DP.
      const auto text = vxsdk_toString(value);
      if (text && static_cast<std::int64_t>(utf16Length(*text)) <= p.maxlen) return value;
      return std::nullopt;
    }
    return value;
  }

  if (schema->type == "raw") {
    const auto text = vxsdk_toString(value);
    if (!text) return std::nullopt;
    if (isPublish) {
      if (VXDpFilterService::isRawError(*text)) return std::nullopt;
      const auto bytes = vxsdk_dataFromHexString(*text);
      return vx::Value(vx::base64Encode(bytes ? *bytes : vx::Bytes{}));
    }
    const auto bytes = vx::base64Decode(*text);
    // Not base64: the received text is kept as it came.
    if (!bytes) return vx::Value(*text);
    std::string hex = vxsdk_hexString(*bytes);
    if (VXDpFilterService::isRawError(hex)) return std::nullopt;
    return vx::Value(std::move(hex));
  }
  return std::nullopt;
}

}  // namespace

vx::Dictionary VXDpFilterService::filter(const vx::Dictionary& dps, const std::string& devId,
                                         const VXSchemaArray& schemaArray, bool isPublish,
                                         std::optional<vx::Error>* error) {
  vx::Dictionary result;
  for (const auto& [dpId, value] : dps) {
    if (auto kept = checkEntry(value, getSchemaModel(dpId, schemaArray), isPublish)) {
      result.emplace_hint(result.end(), dpId, std::move(*kept));
    }
  }
  if (result.size() != dps.size() || dps.empty()) {
    VXSDKLogError(kVXDeviceCoreLogModule, "dps invalid format devId:%s dps:%s", devId.c_str(),
                  vx::Value(dps).description().c_str());
    if (error) *error = vxDeviceCoreError(kVXDeviceCoreErrorDpDataIllegal, "dp_data_illegal");
  }
  return result;
}

vx::Dictionary VXDpFilterService::filter(const vx::Dictionary& dps, const std::string& devId,
                                         const std::optional<VXSchemaArray>& schemaArray, bool isPublish,
                                         std::optional<vx::Error>* error) {
  static const VXSchemaArray kNone;
  return filter(dps, devId, schemaArray ? *schemaArray : kNone, isPublish, error);
}

const VXSchemaModel* VXDpFilterService::getSchemaModel(std::string_view dpId,
                                                       std::span<const VXSchemaModel> schemaArray) {
  for (const auto& schema : schemaArray) {
    if (schema.dpId == dpId) return &schema;
  }
  return nullptr;
}

bool VXDpFilterService::isRawError(std::string_view text) {
  if (text.size() % 2 != 0) return true;
  for (char raw : text) {
    const char c = (raw >= 'A' && raw <= 'Z') ? static_cast<char>(raw - 'A' + 'a') : raw;
    if (c < '0' || (c > '9' && c < 'a') || c > 'f') return true;
  }
  return false;
}
