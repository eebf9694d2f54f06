#include "core/VXApiLogMask.h"

#include <algorithm>
#include <cctype>

#include "vx/runtime/Json.h"

namespace {

constexpr const char* kMask = "******";

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Where the web address starting at `start` ends: at white space, a quote or
// an angle bracket (what surrounds an address inside a message), else at
// the end of the text.
std::size_t addressEnd(std::string_view text, std::size_t start) {
  const auto end = text.find_first_of(" \t\r\n\"'<>", start);
  return end == std::string_view::npos ? text.size() : end;
}

// The next "http://" or "https://" at or after `from` (any letter case).
std::size_t nextAddress(const std::string& lowered, std::size_t from) {
  const auto plain = lowered.find("http://", from);
  const auto secure = lowered.find("https://", from);
  return std::min(plain, secure);
}

}  // namespace

std::string vxApiMaskedText(std::string_view text) {
  const std::string lowered = lower(text);
  std::string out;
  std::size_t copied = 0;
  for (std::size_t start = nextAddress(lowered, 0); start != std::string::npos;) {
    const std::size_t end = addressEnd(text, start);
    const auto query = text.substr(start, end - start).find('?');
    if (query != std::string_view::npos) {
      out.append(text.substr(copied, start + query + 1 - copied));
      out += kMask;
      copied = end;
    }
    start = nextAddress(lowered, end);
  }
  out.append(text.substr(copied));
  return out;
}

bool vxApiIsCredentialKey(std::string_view key) {
  const std::string k = lower(key);
  // "code": verification and one-time authorization codes; "authorization":
  // the signed header of a storage upload.
  if (k == "sid" || k == "ecode" || k == "sign" || k == "postdata" || k == "code" || k == "authorization") return true;
  for (std::string_view part : {"passw", "token", "secret", "ticket", "localkey", "sessionid", "authkey", "pwd"}) {
    if (k.find(part) != std::string::npos) return true;
  }
  return false;
}

vx::Value vxApiMasked(const vx::Value& value) {
  if (const auto* dict = value.dictPtr()) {
    vx::Dictionary out;
    for (const auto& [key, item] : *dict) {
      out[key] = vxApiIsCredentialKey(key) && !item.isNull() ? vx::Value(kMask) : vxApiMasked(item);
    }
    return vx::Value(std::move(out));
  }
  if (const auto* array = value.arrayPtr()) {
    vx::Array out;
    out.reserve(array->size());
    for (const auto& item : *array) out.push_back(vxApiMasked(item));
    return vx::Value(std::move(out));
  }
  if (value.isString()) return vx::Value(vxApiMaskedText(value.asString()));
  return value;
}

std::string vxApiMaskedJson(const vx::Value& value, bool pretty) {
  return vx::toJson(vxApiMasked(value), pretty ? vx::JsonStyle::Pretty : vx::JsonStyle::Compact);
}
