#pragma once
// Field converters and small readers shared by the device-core records
// (internal).

#include <cstdint>
#include <string>

#include "vx/runtime/Json.h"
#include "vx/runtime/Value.h"
#include "vx/runtime/ValueCodec.h"

namespace vxdevicecore {

// A text field that the cloud sometimes sends as a nested object or list
// instead of the JSON text of it: the nested value is kept as its compact
// JSON text, so the field always holds text. With `omitEmpty` an empty text
// is written as null, which leaves it out of the output.
struct JsonTextConverter {
  bool omitEmpty = false;
  bool read(const vx::Value& v, std::string& out) const {
    if (v.isDictionary() || v.isArray()) {
      out = vx::toJson(v);
      return true;
    }
    return vx::ValueCodec<std::string>::read(v, out);
  }
  vx::Value write(const std::string& s) const { return omitEmpty && s.empty() ? vx::Value() : vx::Value(s); }
};

// Texts and collections that C++ cannot hold as null: an empty one is
// written as null, so the output leaves it out as it would a missing value.
template <class T>
struct OmitEmptyConverter {
  bool read(const vx::Value& v, T& out) const { return vx::ValueCodec<T>::read(v, out); }
  vx::Value write(const T& value) const { return value.empty() ? vx::Value() : vx::ValueCodec<T>::write(value); }
};

// A 64-bit bit set. Written as the signed integer of the same bits, so a set
// with bit 63 comes back exactly (an unsigned value above the signed range
// would otherwise turn into an inexact double).
struct BitSetConverter {
  bool read(const vx::Value& v, std::uint64_t& out) const {
    if (v.isInt()) {
      out = static_cast<std::uint64_t>(v.asInt());
      return true;
    }
    return vx::ValueCodec<std::uint64_t>::read(v, out);
  }
  vx::Value write(std::uint64_t bits) const { return vx::Value(static_cast<std::int64_t>(bits)); }
};

// The text of a JSON member by the lenient rules; empty when absent or not
// convertible.
inline std::string textOf(const vx::Value& v) {
  std::string out;
  if (!v.isNull()) vx::ValueCodec<std::string>::read(v, out);
  return out;
}

}  // namespace vxdevicecore
