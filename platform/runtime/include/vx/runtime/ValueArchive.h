#pragma once
// A small binary archive of Value, ours: it keeps every type apart (integer
// and double, bytes, dates), which JSON would blur. Used to archive records
// and other state that must come back exactly.
//
// Layout: "VXAR", a version byte (1), then one encoded value:
//   tag 0 null, 1 false, 2 true,
//   3 integer   (zig-zag LEB128),
//   4 double    (8 bytes, IEEE 754 little-endian),
//   5 string    (LEB128 length, UTF-8 bytes),
//   6 bytes     (LEB128 length, bytes),
//   7 date      (8 bytes as for double: seconds since 1970),
//   8 array     (LEB128 count, values),
//   9 dictionary(LEB128 count, then key as for a string and value, keys in
//                ascending order without repeats).
// Reading checks every length against the input, limits nesting to
// kArchiveMaxDepth, requires valid UTF-8 text, numbers in their shortest
// form and no bytes after the value, so each value has one archive;
// bad input gives an error, never a crash. Object references cannot be
// archived.

#include <cstdint>
#include <span>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx {

inline constexpr const char* kArchiveErrorDomain = "VXArchiveErrorDomain";

enum class ArchiveError : int {
  NotAnArchive = 1,        // missing or wrong header
  UnsupportedVersion = 2,  // written by a newer format
  Malformed = 3,           // truncated, unknown tag, bad length, bad text, trailing bytes
  TooDeep = 4,             // nesting beyond kArchiveMaxDepth
  NotArchivable = 5,       // writing: the value holds an object reference
  WrongRecordType = 6,     // an archive of another record type
};

inline constexpr int kArchiveMaxDepth = 256;
inline constexpr std::uint8_t kArchiveVersion = 1;

Result<Bytes> archiveValue(const Value& value);
Result<Value> unarchiveValue(std::span<const std::uint8_t> bytes);

}  // namespace vx
