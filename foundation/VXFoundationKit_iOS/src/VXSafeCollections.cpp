#include "../include/VXFoundationKit_iOS/VXSafeCollections.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/sys/Locale.h"
#include "vx/sys/TextNumbers.h"

namespace {

bool isSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

template <class T>
T saturatingFromDouble(double d) noexcept {
  if (std::isnan(d)) return 0;
  if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(d);
}

// Numbers (Int, Double, Bool) read as the number types do.
std::int64_t numberInteger(const vx::Value& v) noexcept {
  return v.isDouble() ? saturatingFromDouble<std::int64_t>(v.asDouble()) : v.asInt();
}

std::string formatDouble(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::int32_t vx_intValue(std::string_view text) noexcept { return vx::textInt32Value(text); }
std::int64_t vx_integerValue(std::string_view text) noexcept { return vx::textIntegerValue(text); }
std::int64_t vx_longValue(std::string_view text) noexcept { return vx::textIntegerValue(text); }
float vx_floatValue(std::string_view text) noexcept { return vx::textFloatValue(text); }
double vx_doubleValue(std::string_view text) noexcept { return vx::textDoubleValue(text); }
bool vx_boolValue(std::string_view text) noexcept { return vx::textBoolValue(text); }

vx::Value vx_numberValue(std::string_view text) {
  // The whole text must be a numeral in the current locale: sign, digits,
  // the locale's decimal separator and digits, an exponent.
  std::string localeSeparator = vx::Locale::current().decimalSeparator();
  std::string_view separator = localeSeparator.empty() ? std::string_view(".") : std::string_view(localeSeparator);
  std::string normalized;
  std::size_t i = 0;
  bool fraction = false, digits = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) normalized += text[i++];
  while (i < text.size() && isDigit(text[i])) normalized += text[i++], digits = true;
  if (text.substr(i).starts_with(separator)) {
    i += separator.size();
    normalized += '.';
    fraction = true;
    while (i < text.size() && isDigit(text[i])) normalized += text[i++], digits = true;
  }
  if (!digits) return {};
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    if (j >= text.size() || !isDigit(text[j])) return {};
    while (j < text.size() && isDigit(text[j])) exponent += text[j++];
    normalized += exponent;
    fraction = true;
    i = j;
  }
  if (i != text.size()) return {};
  if (!fraction) {
    std::int64_t whole = 0;
    std::string_view n = normalized;
    if (!n.empty() && n[0] == '+') n.remove_prefix(1);
    auto result = std::from_chars(n.data(), n.data() + n.size(), whole);
    if (result.ec == std::errc() && result.ptr == n.data() + n.size()) return vx::Value(whole);
  }
  return vx::Value(vx_doubleValue(normalized));
}

bool vx_isNullText(std::string_view text) noexcept {
  if (text.size() != 4) return false;
  const char* lowerNull = "null";
  for (std::size_t i = 0; i < 4; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerNull[i]) return false;
  }
  return true;
}

// ---- Element access

const vx::Value& vx_safeObjectAtIndex(const vx::Array& array, std::uint64_t index) noexcept {
  return index < array.size() ? array[static_cast<std::size_t>(index)] : vx::Value::null();
}

const vx::Value& vx_safeObjectAtIndex(const vx::Value& array, std::uint64_t index) noexcept {
  const vx::Array* items = array.arrayPtr();
  return items ? vx_safeObjectAtIndex(*items, index) : vx::Value::null();
}

void vx_safeAddObject(vx::Array& array, const std::optional<vx::Value>& object) {
  if (object) array.push_back(*object);
}

void vx_safeInsertObject(vx::Array& array, const std::optional<vx::Value>& object, std::uint64_t index) {
  if (!object || index > array.size()) return;
  array.insert(array.begin() + static_cast<std::ptrdiff_t>(index), *object);
}

void vx_safeSetObject(vx::Dictionary& dict, const std::optional<vx::Value>& object, const char* key) {
  if (key) vx_safeSetObject(dict, object, std::string_view(key));
}

void vx_safeSetObject(vx::Dictionary& dict, const std::optional<vx::Value>& object, std::string_view key) {
  if (!object) return;
  auto it = dict.find(key);
  if (it != dict.end()) {
    it->second = *object;
  } else {
    dict.emplace(std::string(key), *object);
  }
}

const vx::Value& vx_safeObjectForKey(const vx::Dictionary& dict, std::string_view key) noexcept {
  auto it = dict.find(key);
  return it != dict.end() ? it->second : vx::Value::null();
}

const vx::Value& vx_safeObjectForKey(const vx::Value& dict, std::string_view key) noexcept {
  const vx::Dictionary* entries = dict.dictPtr();
  return entries ? vx_safeObjectForKey(*entries, key) : vx::Value::null();
}

const vx::Value& vx_safeObjectForKey(const vx::Value& dict, const char* key) noexcept {
  return key ? vx_safeObjectForKey(dict, std::string_view(key)) : vx::Value::null();
}

const vx::Value& vx_safeObjectForKey(const vx::Value& dict, std::string_view key, vx::Value::Type type) noexcept {
  const vx::Value& value = vx_safeObjectForKey(dict, key);
  auto numeric = [](vx::Value::Type t) {
    return t == vx::Value::Type::Int || t == vx::Value::Type::Double || t == vx::Value::Type::Bool;
  };
  if (value.type() == type || (numeric(type) && value.isNumber())) return value;
  return vx::Value::null();
}

const vx::Value& vx_safeObjectForKey(const vx::Value& dict, std::string_view key, const vx::ClassInfo& cls) noexcept {
  const vx::Value& value = vx_safeObjectForKey(dict, key);
  const vx::ObjectRef& object = value.asObject();
  return object && object->classInfo().isSubclassOf(cls) ? value : vx::Value::null();
}

// ---- Typed dictionary reads

bool vx_boolForKey(const vx::Value& dict, std::string_view key) noexcept {
  const vx::Value& v = vx_safeObjectForKey(dict, key);
  if (v.isNumber()) return v.isDouble() ? v.asDouble() != 0 : v.asInt() != 0;
  if (v.isString()) return vx_boolValue(v.asString());
  return false;
}

double vx_floatForKey(const vx::Value& dict, std::string_view key) noexcept {
  const vx::Value& v = vx_safeObjectForKey(dict, key);
  if (v.isNumber()) return static_cast<double>(static_cast<float>(v.asDouble()));
  if (v.isString()) return static_cast<double>(vx_floatValue(v.asString()));
  return 0;
}

std::int64_t vx_integerForKey(const vx::Value& dict, std::string_view key) noexcept {
  const vx::Value& v = vx_safeObjectForKey(dict, key);
  if (v.isNumber()) return numberInteger(v);
  if (v.isString()) return vx_integerValue(v.asString());
  return 0;
}

std::int32_t vx_intForKey(const vx::Value& dict, std::string_view key) noexcept {
  const vx::Value& v = vx_safeObjectForKey(dict, key);
  if (v.isNumber()) {
    // A number beyond 32 bits saturates rather than wrapping into a wrong value.
    std::int64_t wide = numberInteger(v);
    if (wide > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (wide < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(wide);
  }
  if (v.isString()) return vx_intValue(v.asString());
  return 0;
}

std::int64_t vx_longForKey(const vx::Value& dict, std::string_view key) noexcept {
  const vx::Value& v = vx_safeObjectForKey(dict, key);
  if (v.isNumber()) return numberInteger(v);
  if (v.isString()) return vx_longValue(v.asString());
  return 0;
}

vx::Value vx_numberForKey(const vx::Value& dict, std::string_view key) {
  const vx::Value& v = vx_safeObjectForKey(dict, key);
  if (v.isNumber()) return v;
  if (v.isString()) return vx_numberValue(v.asString());
  return {};
}

std::optional<std::string> vx_stringForKey(const vx::Value& dict, std::string_view key) {
  const vx::Value& v = vx_safeObjectForKey(dict, key);
  if (v.isString()) return v.asString();
  if (v.isNumber()) return vx_describe(v);
  return std::nullopt;
}

const vx::Array* vx_arrayForKey(const vx::Value& dict, std::string_view key) noexcept {
  return vx_safeObjectForKey(dict, key).arrayPtr();
}

const vx::Dictionary* vx_dictionaryForKey(const vx::Value& dict, std::string_view key) noexcept {
  return vx_safeObjectForKey(dict, key).dictPtr();
}

vx::Array* vx_mutableArrayForKey(vx::Value& dict, std::string_view key) noexcept {
  vx::Dictionary* entries = dict.dictPtr();
  if (!entries) return nullptr;
  auto it = entries->find(key);
  return it != entries->end() ? it->second.arrayPtr() : nullptr;
}

vx::Dictionary* vx_mutableDictionaryForKey(vx::Value& dict, std::string_view key) noexcept {
  vx::Dictionary* entries = dict.dictPtr();
  if (!entries) return nullptr;
  auto it = entries->find(key);
  return it != entries->end() ? it->second.dictPtr() : nullptr;
}

// ---- Conversions

std::string vx_describe(const vx::Value& value) {
  switch (value.type()) {
    case vx::Value::Type::Null: return "<null>";
    case vx::Value::Type::Bool: return value.asBool() ? "1" : "0";
    case vx::Value::Type::Int: return std::to_string(value.asInt());
    case vx::Value::Type::Double: return formatDouble(value.asDouble());
    case vx::Value::Type::String: return value.asString();
    case vx::Value::Type::Object: return value.asObject() ? value.asObject()->description() : "<null>";
    default: return value.description();
  }
}

// Conversions of other values go through their "%@" text; building it may
// allocate, which is the only way these can fail, and then they answer 0.
std::int64_t vx_int(const vx::Value& value) noexcept {
  if (value.isNumber()) return numberInteger(value);
  if (value.isString()) return vx_integerValue(value.asString());
  if (value.isNull()) return 0;
  try {
    return vx_integerValue(vx_describe(value));
  } catch (...) {
    return 0;
  }
}

std::uint64_t vx_uInt(const vx::Value& value) noexcept {
  if (value.isDouble()) {
    double d = value.asDouble();
    if (d < 0) return static_cast<std::uint64_t>(saturatingFromDouble<std::int64_t>(d));
    if (std::isnan(d)) return 0;
    return d >= 18446744073709551615.0 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(d);
  }
  // Signed reads taken as unsigned: "-1" is 2^64 - 1.
  return static_cast<std::uint64_t>(vx_int(value));
}

double vx_float(const vx::Value& value) noexcept {
  if (value.isNumber()) return static_cast<double>(static_cast<float>(value.asDouble()));
  if (value.isString()) return static_cast<double>(vx_floatValue(value.asString()));
  if (value.isNull()) return 0;
  try {
    return static_cast<double>(vx_floatValue(vx_describe(value)));
  } catch (...) {
    return 0;
  }
}

double vx_double(const vx::Value& value) noexcept {
  if (value.isNumber()) return value.asDouble();
  if (value.isString()) return vx_doubleValue(value.asString());
  if (value.isNull()) return 0;
  try {
    return vx_doubleValue(vx_describe(value));
  } catch (...) {
    return 0;
  }
}

bool vx_bool(const vx::Value& value) noexcept {
  if (value.isNumber()) return value.isDouble() ? value.asDouble() != 0 : value.asInt() != 0;
  if (value.isString()) return !vx_isNullText(value.asString());
  if (value.isObject()) return value.asObject() != nullptr;
  return !value.isNull();
}

std::optional<std::string> vx_string(const vx::Value& value) {
  if (value.isString()) {
    if (vx_isNullText(value.asString())) return std::nullopt;
    return value.asString();
  }
  if (value.isNull() || (value.isObject() && !value.asObject())) return std::nullopt;
  return vx_describe(value);
}

const vx::Array* vx_array(const vx::Value& value) noexcept { return value.arrayPtr(); }
const vx::Dictionary* vx_dictionary(const vx::Value& value) noexcept { return value.dictPtr(); }
bool vx_isStringAndNotEmpty(const vx::Value& value) noexcept { return value.isString() && !value.asString().empty(); }
bool vx_isArrayAndNotEmpty(const vx::Value& value) noexcept { return value.isArray() && !value.asArray().empty(); }
bool vx_isDictionaryAndNotEmpty(const vx::Value& value) noexcept {
  return value.isDictionary() && !value.asDictionary().empty();
}

bool isValid(std::string_view text) noexcept {
  for (char c : text) {
    if (!isSpace(c)) return true;
  }
  return false;
}

bool isValid(const vx::Value& value) noexcept { return value.isString() && isValid(std::string_view(value.asString())); }

std::string vx_safeString(std::string_view text) { return isValid(text) ? std::string(text) : std::string(); }
std::string vx_safeString(const vx::Value& value) { return isValid(value) ? value.asString() : std::string(); }
