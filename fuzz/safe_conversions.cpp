// Random texts and the values they read as (JSON, or the text itself) go
// through every safe read and conversion: none may crash, and the answers
// must keep the invariants callers rely on.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "vx/runtime/Json.h"

namespace {

void checkValue(const vx::Value& value) {
  (void)vx_int(value);
  (void)vx_uInt(value);
  (void)vx_float(value);
  (void)vx_double(value);
  bool b = vx_bool(value);
  auto s = vx_string(value);
  // The null value is false and has no text; a string that is not "null" is its own text.
  if (value.isNull() && (b || s)) std::abort();
  if (value.isString() && !vx_isNullText(value.asString()) && (!s || *s != value.asString())) std::abort();
  if (vx_isStringAndNotEmpty(value) != (value.isString() && !value.asString().empty())) std::abort();
  (void)isValid(value);
  (void)vx_safeString(value);
  // Every key of a dictionary, and keys it does not have.
  if (const vx::Dictionary* dict = vx_dictionary(value)) {
    for (const auto& [key, item] : *dict) {
      const vx::Value& read = vx_safeObjectForKey(value, key);
      if (item.isNull() != read.isNull()) std::abort();
      (void)vx_boolForKey(value, key);
      (void)vx_floatForKey(value, key);
      (void)vx_integerForKey(value, key);
      (void)vx_intForKey(value, key);
      (void)vx_longForKey(value, key);
      (void)vx_numberForKey(value, key);
      auto text = vx_stringForKey(value, key);
      if (item.isString() && (!text || *text != item.asString())) std::abort();
      checkValue(item);
    }
    if (!vx_safeObjectForKey(value, "\x01missing").isNull()) std::abort();
  }
  if (const vx::Array* array = vx_array(value)) {
    for (std::size_t i = 0; i < array->size(); ++i) checkValue(vx_safeObjectAtIndex(value, i));
    if (!vx_safeObjectAtIndex(value, array->size()).isNull()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The platform's string rules on the raw text.
  std::int32_t i32 = vx_intValue(text);
  std::int64_t i64 = vx_integerValue(text);
  // The 32-bit read is the 64-bit one saturated.
  std::int64_t clamped = i64 > INT32_MAX ? INT32_MAX : i64 < INT32_MIN ? INT32_MIN : i64;
  if (i32 != clamped) std::abort();
  if (vx_longValue(text) != i64) std::abort();
  (void)vx_floatValue(text);
  (void)vx_doubleValue(text);
  (void)vx_boolValue(text);
  vx::Value number = vx_numberValue(text);
  if (!number.isNull() && !number.isNumber()) std::abort();
  checkValue(vx::Value(std::string(text)));
  if (auto parsed = vx::parseJson(text); parsed.ok()) checkValue(parsed.value());
  return 0;
}
