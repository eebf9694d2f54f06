#include "vx/runtime/ValueCodec.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace vx {

namespace {

// A number read from text, as models read numbers that servers send quoted.
struct ParsedNumber {
  enum Kind { None, Int, UInt, Double } kind = None;
  std::int64_t i = 0;
  std::uint64_t u = 0;  // beyond the signed range
  double d = 0;
};

bool equalsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The whole text (around white space) must be the number; "12abc" is not one.
ParsedNumber parseNumberText(std::string_view raw) {
  ParsedNumber n;
  std::string_view text = trimmed(raw);
  if (text.empty()) return n;
  if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "yes")) {
    n.kind = ParsedNumber::Int;
    n.i = 1;
    return n;
  }
  if (equalsIgnoringCase(text, "false") || equalsIgnoringCase(text, "no")) {
    n.kind = ParsedNumber::Int;
    return n;
  }
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-' || text.front() == '+') return n;
  }
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (auto [ptr, ec] = std::from_chars(begin, end, n.i); ec == std::errc() && ptr == end) {
    n.kind = ParsedNumber::Int;
    return n;
  }
  if (text.front() != '-') {
    if (auto [ptr, ec] = std::from_chars(begin, end, n.u); ec == std::errc() && ptr == end) {
      n.kind = ParsedNumber::UInt;
      return n;
    }
  }
  if (auto [ptr, ec] = std::from_chars(begin, end, n.d); ec == std::errc() && ptr == end && std::isfinite(n.d)) {
    n.kind = ParsedNumber::Double;
  }
  return n;
}

bool saturateToInt64(double d, std::int64_t& out) {
  if (std::isnan(d)) return false;
  if (d >= 9223372036854775808.0) {
    out = INT64_MAX;
  } else if (d < -9223372036854775808.0) {
    out = INT64_MIN;
  } else {
    out = static_cast<std::int64_t>(d);
  }
  return true;
}

bool saturateToUInt64(double d, std::uint64_t& out) {
  if (std::isnan(d)) return false;
  if (d >= 18446744073709551616.0) {
    out = UINT64_MAX;
  } else if (d <= 0) {
    out = 0;
  } else {
    out = static_cast<std::uint64_t>(d);
  }
  return true;
}

// Text of a double as the phone writes a number: integral values without a
// fraction, others in the shortest form that reads back the same.
std::string formatDouble(double d) {
  if (std::isfinite(d) && std::fabs(d) < 1e15 && std::trunc(d) == d) {
    return std::to_string(static_cast<std::int64_t>(d));
  }
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
  return std::string(buffer, end);
}

}  // namespace

namespace detail {

bool lenientBool(const Value& v, bool& out) noexcept {
  switch (v.type()) {
    case Value::Type::Bool: out = v.asBool(); return true;
    case Value::Type::Int: out = v.asInt() != 0; return true;
    case Value::Type::Double: out = v.asDouble() != 0; return true;
    case Value::Type::String: {
      ParsedNumber n = parseNumberText(v.asString());
      switch (n.kind) {
        case ParsedNumber::Int: out = n.i != 0; return true;
        case ParsedNumber::UInt: out = true; return true;
        case ParsedNumber::Double: out = n.d != 0; return true;
        case ParsedNumber::None: return false;
      }
      return false;
    }
    default: return false;
  }
}

bool lenientInt64(const Value& v, std::int64_t& out) noexcept {
  switch (v.type()) {
    case Value::Type::Bool: out = v.asBool() ? 1 : 0; return true;
    case Value::Type::Int: out = v.asInt(); return true;
    case Value::Type::Double: return saturateToInt64(v.asDouble(), out);
    case Value::Type::String: {
      ParsedNumber n = parseNumberText(v.asString());
      switch (n.kind) {
        case ParsedNumber::Int: out = n.i; return true;
        case ParsedNumber::UInt: out = INT64_MAX; return true;
        case ParsedNumber::Double: return saturateToInt64(n.d, out);
        case ParsedNumber::None: return false;
      }
      return false;
    }
    default: return false;
  }
}

bool lenientUInt64(const Value& v, std::uint64_t& out) noexcept {
  switch (v.type()) {
    case Value::Type::Bool: out = v.asBool() ? 1 : 0; return true;
    case Value::Type::Int: out = v.asInt() < 0 ? 0 : static_cast<std::uint64_t>(v.asInt()); return true;
    case Value::Type::Double: return saturateToUInt64(v.asDouble(), out);
    case Value::Type::String: {
      ParsedNumber n = parseNumberText(v.asString());
      switch (n.kind) {
        case ParsedNumber::Int: out = n.i < 0 ? 0 : static_cast<std::uint64_t>(n.i); return true;
        case ParsedNumber::UInt: out = n.u; return true;
        case ParsedNumber::Double: return saturateToUInt64(n.d, out);
        case ParsedNumber::None: return false;
      }
      return false;
    }
    default: return false;
  }
}

bool lenientDouble(const Value& v, double& out) noexcept {
  switch (v.type()) {
    case Value::Type::Bool:
    case Value::Type::Int:
    case Value::Type::Double: out = v.asDouble(); return true;
    case Value::Type::String: {
      ParsedNumber n = parseNumberText(v.asString());
      switch (n.kind) {
        case ParsedNumber::Int: out = static_cast<double>(n.i); return true;
        case ParsedNumber::UInt: out = static_cast<double>(n.u); return true;
        case ParsedNumber::Double: out = n.d; return true;
        case ParsedNumber::None: return false;
      }
      return false;
    }
    default: return false;
  }
}

bool lenientString(const Value& v, std::string& out) {
  switch (v.type()) {
    case Value::Type::String: out = v.asString(); return true;
    case Value::Type::Bool: out.assign(1, v.asBool() ? '1' : '0'); return true;
    case Value::Type::Int: out = std::to_string(v.asInt()); return true;
    case Value::Type::Double: out = formatDouble(v.asDouble()); return true;
    default: return false;
  }
}

bool lenientDate(const Value& v, Date& out) noexcept {
  if (v.isDate()) {
    out = v.asDate();
    return true;
  }
  if (v.isBool()) return false;
  double seconds = 0;
  if (!lenientDouble(v, seconds)) return false;
  out = Date{seconds};
  return true;
}

}  // namespace detail

bool ValueCodec<Bytes>::read(const Value& v, Bytes& out) {
  if (v.isBytes()) {
    out = v.asBytes();
    return true;
  }
  const Array* items = v.arrayPtr();
  if (!items) return false;
  Bytes bytes;
  bytes.reserve(items->size());
  for (const Value& item : *items) {
    if (!item.isInt() || item.asInt() < 0 || item.asInt() > 255) return false;
    bytes.push_back(static_cast<std::uint8_t>(item.asInt()));
  }
  out = std::move(bytes);
  return true;
}

}  // namespace vx
