#pragma once
// The on-disk JSON form of values for the stores (user defaults, keychain).
// Plain JSON holds null, booleans, numbers, strings, arrays and dictionaries
// as they are. The value kinds JSON lacks are written as one-key
// dictionaries of ours:
//   bytes  -> {"$bytes": "<standard Base64>"}
//   date   -> {"$date": <seconds since 1970 as a number>}
// and a real dictionary whose only key is one of "$bytes", "$date" or
// "$dict" is wrapped as {"$dict": {...}}, so no stored dictionary can pass
// for bytes or a date. Object references and non-finite numbers cannot be
// stored.

#include <string>
#include <string_view>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx::storage {

inline constexpr const char* kStorageErrorDomain = "VXStorageErrorDomain";

enum class StorageError : int {
  NotStorable = 1,  // an object reference or a non-finite number
  Corrupt = 2,      // text that is not the form above
};

// Value -> JSON text.
Result<std::string> encodeTagged(const Value& value);
// JSON text -> Value.
Result<Value> decodeTagged(std::string_view text);

}  // namespace vx::storage
