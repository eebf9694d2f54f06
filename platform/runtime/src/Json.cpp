#include "vx/runtime/Json.h"

namespace vx {
// Placeholder until the streaming reader lands.
Result<Value> parseJson(std::string_view, JsonReadOptions) { return Error(kJsonErrorDomain, 1, "not built"); }
std::string toJson(const Value&, JsonStyle) { return "null"; }
Result<std::string> toJsonChecked(const Value& v, JsonStyle s) { return toJson(v, s); }
}  // namespace vx
