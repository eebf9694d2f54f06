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
  TooDeep = 2,    // nesting beyond kJsonMaxDepth
  NotJson = 3,    // writing: a value JSON cannot hold (non-finite double)
};

inline constexpr int kJsonMaxDepth = 512;

struct JsonReadOptions {
  // A bare string or number at the top level is accepted (as the phone's
  // reader does with fragments allowed); when false only arrays and objects.
  bool allowFragments = true;
};

Result<Value> parseJson(std::string_view text, JsonReadOptions options = {});

enum class JsonStyle { Compact, Pretty };

// Dictionaries are written with their keys in order. Bytes are written as
// Base64 text, dates as seconds since 1970, objects as null.
std::string toJson(const Value& value, JsonStyle style = JsonStyle::Compact);
// Like toJson but fails instead of writing a non-finite double.
Result<std::string> toJsonChecked(const Value& value, JsonStyle style = JsonStyle::Compact);

}  // namespace vx
