#pragma once
// Nil-tolerant access to arrays and dictionaries of mixed values (decoded
// JSON, cached records, module parameters) and the value conversions every
// module uses. None of them throws: a missing key, a null value, a wrong type
// or an index out of range answers null / nullopt / false / 0.
//
// In this system the JSON null is vx::Value's null; "nil" (no value at all)
// is an absent key, a null pointer or std::nullopt. Reading a dictionary never
// answers the JSON null: it reads as absent.
//
// String-to-number rules (the platform's, binding every caller): leading
// white space is skipped; integer reads take an optional sign and the longest
// run of decimal digits (0 when none), saturating at the type's limits;
// floating reads take the longest leading decimal numeral; bool reads are YES
// when, after white space, an optional sign and leading zeros, the first
// character is Y, y, T, t or a digit 1-9. Trailing characters are ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

namespace vx {
class ClassInfo;
}

// ---- The platform's string-to-number conversions
std::int32_t vx_intValue(std::string_view text) noexcept;      // 32-bit, saturating
std::int64_t vx_integerValue(std::string_view text) noexcept;  // 64-bit, saturating
std::int64_t vx_longValue(std::string_view text) noexcept;     // the same as vx_integerValue
float vx_floatValue(std::string_view text) noexcept;
double vx_doubleValue(std::string_view text) noexcept;
bool vx_boolValue(std::string_view text) noexcept;
// The number the whole text spells in the current locale (its decimal
// separator), or null when the text is not a number ("12abc", "", " 1").
vx::Value vx_numberValue(std::string_view text);
// The text "null" in any letter case.
bool vx_isNullText(std::string_view text) noexcept;

// ---- Element access
const vx::Value& vx_safeObjectAtIndex(const vx::Value& array, std::uint64_t index) noexcept;
const vx::Value& vx_safeObjectAtIndex(const vx::Array& array, std::uint64_t index) noexcept;
// std::nullopt (nil) is ignored; a null value is appended as it is.
void vx_safeAddObject(vx::Array& array, const std::optional<vx::Value>& object);
// Index == count appends, below count inserts, above count does nothing.
void vx_safeInsertObject(vx::Array& array, const std::optional<vx::Value>& object, std::uint64_t index);
// Stores only when both are given (a null value is stored as it is).
void vx_safeSetObject(vx::Dictionary& dict, const std::optional<vx::Value>& object, const char* key);
void vx_safeSetObject(vx::Dictionary& dict, const std::optional<vx::Value>& object, std::string_view key);

// The stored value; missing key, null key, a receiver that is not a
// dictionary and the JSON null all read as the shared null value.
const vx::Value& vx_safeObjectForKey(const vx::Value& dict, std::string_view key) noexcept;
const vx::Value& vx_safeObjectForKey(const vx::Value& dict, const char* key) noexcept;
const vx::Value& vx_safeObjectForKey(const vx::Dictionary& dict, std::string_view key) noexcept;
// The value when it is of the type (Int, Double and Bool count as one
// "number" kind when `type` is any of them), else null.
const vx::Value& vx_safeObjectForKey(const vx::Value& dict, std::string_view key, vx::Value::Type type) noexcept;
// An object value whose class is the class or a subclass of it, else null.
const vx::Value& vx_safeObjectForKey(const vx::Value& dict, std::string_view key, const vx::ClassInfo& cls) noexcept;

// ---- Typed dictionary reads (numbers and strings convert, anything else is 0/NO/null)
bool vx_boolForKey(const vx::Value& dict, std::string_view key) noexcept;
double vx_floatForKey(const vx::Value& dict, std::string_view key) noexcept;  // 32-bit float, widened
std::int64_t vx_integerForKey(const vx::Value& dict, std::string_view key) noexcept;
std::int32_t vx_intForKey(const vx::Value& dict, std::string_view key) noexcept;
std::int64_t vx_longForKey(const vx::Value& dict, std::string_view key) noexcept;
// A number value, or the number a string spells (vx_numberValue); else null.
vx::Value vx_numberForKey(const vx::Value& dict, std::string_view key);
// A string value, or a number's text (1 -> "1", 2.5 -> "2.5"); else nullopt.
std::optional<std::string> vx_stringForKey(const vx::Value& dict, std::string_view key);
const vx::Array* vx_arrayForKey(const vx::Value& dict, std::string_view key) noexcept;
const vx::Dictionary* vx_dictionaryForKey(const vx::Value& dict, std::string_view key) noexcept;
// Mutable access needs a mutable receiver: our containers have no immutable
// kind, so mutability comes from the reference the caller holds.
vx::Array* vx_mutableArrayForKey(vx::Value& dict, std::string_view key) noexcept;
vx::Dictionary* vx_mutableDictionaryForKey(vx::Value& dict, std::string_view key) noexcept;

// ---- Conversions of any value
// The "%@" text: numbers in plain decimal (1, 2.5), booleans 1/0, strings
// themselves, null "<null>", containers and objects their description.
std::string vx_describe(const vx::Value& value);
std::int64_t vx_int(const vx::Value& value) noexcept;
std::uint64_t vx_uInt(const vx::Value& value) noexcept;  // text "-1" -> 2^64 - 1
double vx_float(const vx::Value& value) noexcept;        // 32-bit precision, widened
double vx_double(const vx::Value& value) noexcept;
// Numbers: non-zero. Strings: NO only for the text "null" ("0", "false" and
// "" are YES). Null: NO. Anything else: YES.
bool vx_bool(const vx::Value& value) noexcept;
// Strings themselves (nullopt for the text "null"), null nullopt, others their "%@" text.
std::optional<std::string> vx_string(const vx::Value& value);
const vx::Array* vx_array(const vx::Value& value) noexcept;
const vx::Dictionary* vx_dictionary(const vx::Value& value) noexcept;
bool vx_isStringAndNotEmpty(const vx::Value& value) noexcept;
bool vx_isArrayAndNotEmpty(const vx::Value& value) noexcept;
bool vx_isDictionaryAndNotEmpty(const vx::Value& value) noexcept;

// ---- String validity
// False for null (and anything not a string) and for text that is empty
// after trimming white space and line breaks at both ends.
bool isValid(const vx::Value& value) noexcept;
bool isValid(std::string_view text) noexcept;
// The text when isValid, else "".
std::string vx_safeString(std::string_view text);
std::string vx_safeString(const vx::Value& value);
