#pragma once
// JSON text to and from Value. Parsing builds the Value directly while the
// text is read (no intermediate document). Bad input gives an error that
// names the byte offset; it never throws or crashes.

#include <string>
#include <string_view>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx {

inline constexpr const char* kJsonErrorDomain = "VXJsonErrorDomain";

enum class JsonError : int {
  Syntax = 1,     // malformed text; userInfo "position" holds the byte offset
  TooDeep = 2,    // nesting beyond kJsonMaxDepth; "position" is the opening bracket
  NotJson = 3,    // writing: a value the chosen writer refuses (non-finite double ...)
};

inline constexpr int kJsonMaxDepth = 512;

// Reading: integers that fit 64 bits signed become Int, larger ones and
// numbers with a fraction or exponent Double; strings must be valid UTF-8
// (escaped surrogates must pair); of duplicate keys the last wins.
struct JsonReadOptions {
  // A bare string or number at the top level is accepted (as the phone's
  // reader does with fragments allowed); when false only arrays and objects.
  bool allowFragments = true;
};

Result<Value> parseJson(std::string_view text, JsonReadOptions options = {});

// Compact has no white space at all. Pretty puts every array element and
// dictionary entry on its own line, indented by 4 spaces per level, with
// "key": value; empty containers stay [] and {}.
enum class JsonStyle { Compact, Pretty };

// Dictionaries are written with their keys in order (byte order of the UTF-8
// keys). Strings keep non-ASCII text as UTF-8 and escape quote, backslash and
// control characters (\n, \t ... or \u00XX); bytes that are not valid
// UTF-8 become U+FFFD, so the output is always valid JSON.
// Numbers: integral doubles within the 64-bit range are written as integers
// (3.0 as 3, reading back as an Int of equal value); -0.0 is written as -0.0
// to keep its sign; other doubles in the shortest form that reads back to
// the same double (0.1, 1e+300). Bytes are written as Base64 text, dates as
// seconds since 1970, objects as null, non-finite doubles as null.
std::string toJson(const Value& value, JsonStyle style = JsonStyle::Compact);
// Like toJson but fails with JsonError::NotJson instead of writing a
// non-finite double (also as a date).
Result<std::string> toJsonChecked(const Value& value, JsonStyle style = JsonStyle::Compact);
// Only what a JSON document can hold: also fails with JsonError::NotJson on
// bytes, dates and objects, as the phone's writer refuses them.
Result<std::string> toJsonStrict(const Value& value, JsonStyle style = JsonStyle::Compact);

}  // namespace vx
