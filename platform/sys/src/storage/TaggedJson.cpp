#include "storage/TaggedJson.h"

#include <array>
#include <cmath>

#include "vx/runtime/Base64.h"
#include "vx/runtime/Json.h"

namespace vx::storage {
namespace {

constexpr std::string_view kBytesTag = "$bytes";
constexpr std::string_view kDateTag = "$date";
constexpr std::string_view kDictTag = "$dict";

Error notStorable(std::string what) {
  return Error(kStorageErrorDomain, static_cast<int>(StorageError::NotStorable), std::move(what));
}
Error corrupt(std::string what) {
  return Error(kStorageErrorDomain, static_cast<int>(StorageError::Corrupt), std::move(what));
}

bool isTagKey(std::string_view key) { return key == kBytesTag || key == kDateTag || key == kDictTag; }

Result<Value> toTagged(const Value& value) {
  switch (value.type()) {
    case Value::Type::Null:
    case Value::Type::Bool:
    case Value::Type::Int:
    case Value::Type::String:
      return value;
    case Value::Type::Double:
      if (!std::isfinite(value.asDouble())) return notStorable("a non-finite number");
      return value;
    case Value::Type::Bytes:
      return Value::dict({{std::string(kBytesTag), base64Encode(value.asBytes())}});
    case Value::Type::Date: {
      double seconds = value.asDate().secondsSince1970;
      if (!std::isfinite(seconds)) return notStorable("a date out of range");
      return Value::dict({{std::string(kDateTag), seconds}});
    }
    case Value::Type::Array: {
      Array out;
      out.reserve(value.asArray().size());
      for (const Value& item : value.asArray()) {
        auto tagged = toTagged(item);
        if (!tagged) return tagged;
        out.push_back(std::move(tagged).value());
      }
      return Value(std::move(out));
    }
    case Value::Type::Dictionary: {
      Dictionary out;
      for (const auto& [key, item] : value.asDictionary()) {
        auto tagged = toTagged(item);
        if (!tagged) return tagged;
        out.emplace(key, std::move(tagged).value());
      }
      if (out.size() == 1 && isTagKey(out.begin()->first)) {
        return Value::dict({{std::string(kDictTag), Value(std::move(out))}});
      }
      return Value(std::move(out));
    }
    case Value::Type::Object:
      return notStorable("an object reference");
  }
  return notStorable("an unknown value");
}

Result<Value> fromTagged(const Value& value);

Result<Value> fromTaggedDictionary(const Dictionary& dict) {
  Dictionary out;
  for (const auto& [key, item] : dict) {
    auto plain = fromTagged(item);
    if (!plain) return plain;
    out.emplace(key, std::move(plain).value());
  }
  return Value(std::move(out));
}

Result<Value> fromTagged(const Value& value) {
  if (value.isArray()) {
    Array out;
    out.reserve(value.asArray().size());
    for (const Value& item : value.asArray()) {
      auto plain = fromTagged(item);
      if (!plain) return plain;
      out.push_back(std::move(plain).value());
    }
    return Value(std::move(out));
  }
  if (!value.isDictionary()) return value;
  const Dictionary& dict = value.asDictionary();
  if (dict.size() == 1) {
    const auto& [key, payload] = *dict.begin();
    if (key == kBytesTag) {
      if (!payload.isString()) return corrupt("a bytes tag without text");
      auto bytes = base64Decode(payload.asString());
      if (!bytes) return corrupt("bytes that are not Base64");
      return Value(std::move(*bytes));
    }
    if (key == kDateTag) {
      if (!payload.isNumber() || payload.isBool()) return corrupt("a date tag without a number");
      return Value(Date{payload.asDouble()});
    }
    if (key == kDictTag) {
      if (!payload.isDictionary()) return corrupt("a dictionary tag without a dictionary");
      return fromTaggedDictionary(payload.asDictionary());
    }
  }
  return fromTaggedDictionary(dict);
}

}  // namespace

Result<std::string> encodeTagged(const Value& value) {
  auto tagged = toTagged(value);
  if (!tagged) return tagged.error();
  return toJsonChecked(tagged.value());
}

Result<Value> decodeTagged(std::string_view text) {
  auto parsed = parseJson(text);
  if (!parsed) return corrupt("not JSON: " + parsed.error().description());
  return fromTagged(parsed.value());
}

}  // namespace vx::storage
