#include "cache/VXHomeCacheSupport.h"

#include <cmath>
#include <limits>

namespace vxhome {

std::string idText(const vx::Value& value) {
  if (value.isString()) return value.asString();
  if (value.isInt()) return idKey(value.asInt());
  if (value.isDouble()) {
    const double d = value.asDouble();
    // Only integral values inside the 64-bit range name an id.
    if (std::isfinite(d) && d == std::trunc(d) && d >= -9.2e18 && d <= 9.2e18) {
      return idKey(static_cast<std::int64_t>(d));
    }
  }
  return {};
}

std::int64_t intValue(const vx::Value& value) {
  if (value.isInt() || value.isBool()) return value.asInt();
  if (value.isDouble()) {
    const double d = value.asDouble();
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return 0;
    return static_cast<std::int64_t>(d);
  }
  if (!value.isString()) return 0;
  const std::string& text = value.asString();
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::uint64_t magnitude = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    any = true;
    const unsigned digit = static_cast<unsigned>(text[i] - '0');
    // Out of range reads as 0 rather than wrapping into another id.
    if (magnitude > (static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - digit) / 10) return 0;
    magnitude = magnitude * 10 + digit;
  }
  if (!any) return 0;
  const auto v = static_cast<std::int64_t>(magnitude);
  return negative ? -v : v;
}

const vx::Array& listOf(const vx::Value& value) { return value.asArray(); }

const vx::Dictionary& dictOf(const vx::Value& value) { return value.asDictionary(); }

}  // namespace vxhome
