#include "storage/TaggedJson.h"

#include <array>
#include <cmath>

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
      if (!bytes) return bytes.error();
      return Value(std::move(bytes).value());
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

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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

std::string base64Encode(const Bytes& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  if (std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned n = bytes[i] << 16;
    if (rest == 2) n |= bytes[i + 1] << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

Result<Bytes> base64Decode(std::string_view text) {
  static const std::array<int, 256> table = [] {
    std::array<int, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
    return t;
  }();
  if (text.size() % 4 != 0) return corrupt("Base64 of a length not a multiple of 4");
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + k];
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++padding;
        continue;
      }
      if (padding > 0) return corrupt("Base64 data after padding");
      v[k] = table[static_cast<unsigned char>(c)];
      if (v[k] < 0) return corrupt("a character outside Base64");
    }
    unsigned n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

}  // namespace vx::storage
