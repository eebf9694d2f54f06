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

// A web address keeps its scheme, host and path; its query, which carries the
// signature of a signed address, is masked.
std::string maskedAddress(const std::string& text) {
  if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0) return text;
  const auto query = text.find('?');
  return query == std::string::npos ? text : text.substr(0, query + 1) + kMask;
}

}  // namespace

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
  if (value.isString()) return vx::Value(maskedAddress(value.asString()));
  return value;
}

std::string vxApiMaskedJson(const vx::Value& value, bool pretty) {
  return vx::toJson(vxApiMasked(value), pretty ? vx::JsonStyle::Pretty : vx::JsonStyle::Compact);
}
