#pragma once
// Localized text tables (".strings" files): `"key" = "value";` pairs with
// C-style comments, the usual escapes, unquoted words, in UTF-8 or UTF-16.
// A table compiled to a binary or XML property list (a dictionary of texts)
// is read as well.

#include <cstdint>
#include <string>
#include <string_view>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx {

inline constexpr const char* kStringsTableErrorDomain = "VXStringsTableErrorDomain";

enum class StringsTableError : int {
  Syntax = 1,          // userInfo "line" holds the 1-based line number
  Encoding = 2,        // bytes that are not text in the detected encoding; "line" as above
  FileUnreadable = 3,  // the file could not be read
  NotATable = 4,       // a property list whose top level is not a dictionary
};

class StringsTable {
 public:
  // The pairs of the table, every value a String. A key given twice keeps
  // its last value. An entry of only a key (`"key";`) maps the key to itself.
  // Text is UTF-8 unless it starts with a UTF-16 byte order mark or looks
  // like UTF-16 (a NUL in the first two bytes); a UTF-8 mark is skipped.
  static Result<Dictionary> parse(std::string_view data);
  static Result<Dictionary> readFile(const std::string& path);
};

}  // namespace vx
