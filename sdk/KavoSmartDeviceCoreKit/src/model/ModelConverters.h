#pragma once
// Field converters shared by the device-core records (internal).

#include <string>

#include "vx/runtime/Json.h"
#include "vx/runtime/Value.h"
#include "vx/runtime/ValueCodec.h"

namespace vxdevicecore {

// A text field that the cloud sometimes sends as a nested object or list
// instead of the JSON text of it: the nested value is kept as its compact
// JSON text, so the field always holds text.
struct JsonTextConverter {
  bool read(const vx::Value& v, std::string& out) const {
    if (v.isDictionary() || v.isArray()) {
      out = vx::toJson(v);
      return true;
    }
    return vx::ValueCodec<std::string>::read(v, out);
  }
  vx::Value write(const std::string& s) const { return vx::Value(s); }
};

}  // namespace vxdevicecore
