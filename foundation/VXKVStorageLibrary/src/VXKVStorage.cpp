#include "VXKVStorageLibrary/VXKVStorage.h"

#include <cctype>
#include <charconv>

#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXKVStorageLibrary/VXKVStore.h"
#include "vx/runtime/Json.h"
#include "vx/sys/TextNumbers.h"
#include "vx/sys/UserDefaults.h"

namespace {

struct Opened {
  std::shared_ptr<VXKVInstance> instance;
  const std::shared_ptr<VXKVStore>& store() const { return instance->kvInstance(); }
  std::string objectKey(std::string_view key) const {
    return std::string(key) + instance->settings().objectKeySuffix;
  }
};

Opened opened() { return Opened{VXKVInstance::defaultInstance()}; }

vx::Value userDefaultsOr(std::string_view key, const vx::Value& defaultValue) {
  vx::Value found = vx::UserDefaults::standard()->objectForKey(key);
  return found.isNull() ? defaultValue : found;
}

// A number's decimal text as the phone's number objects give it.
std::string numberStringValue(const vx::Value& number) {
  if (number.isBool()) return number.asBool() ? "1" : "0";
  if (number.isInt()) return std::to_string(number.asInt());
  return vx::numberText(number.asDouble());
}

// The whole text (white space around it aside) as a plain decimal number:
// an optional sign, digits with an optional fraction, an optional exponent.
// Integers that fit stay integers.
vx::Value parseDecimal(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() == '+' || text.front() == '-') return {};
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (text.find_first_not_of("0123456789") == std::string_view::npos) {
    std::int64_t integer = 0;
    auto [ptr, ec] = std::from_chars(begin, end, integer);
    if (ec == std::errc() && ptr == end) return vx::Value(negative ? -integer : integer);
  }
  if (text.find_first_of("0123456789") == std::string_view::npos) return {};
  double real = 0;
  auto [ptr, ec] = std::from_chars(begin, end, real, std::chars_format::general);
  if (ec != std::errc() || ptr != end) return {};
  return vx::Value(negative ? -real : real);
}

bool isCollection(VXKVObjectClass objectClass) {
  return objectClass == VXKVObjectClass::Dictionary || objectClass == VXKVObjectClass::MutableDictionary ||
         objectClass == VXKVObjectClass::Array || objectClass == VXKVObjectClass::MutableArray;
}

}  // namespace

bool VXKVStorage::setStringValue(std::optional<std::string> value, std::string_view key) {
  if (!value) return true;
  return opened().store()->setValue(vx::Value(std::move(*value)), key);
}

bool VXKVStorage::setNumberValue(const vx::Value& number, std::string_view key) {
  if (number.isNull()) return true;
  if (!number.isNumber()) return false;
  return opened().store()->setValue(vx::Value(numberStringValue(number)), key);
}

bool VXKVStorage::setStringValue(const vx::Value& value, std::string_view key, const Encoder& encoder) {
  if (value.isNull()) return true;
  if (!encoder) return false;
  std::optional<std::string> text = encoder(value);
  if (!text) return false;
  return opened().store()->setValue(vx::Value(std::move(*text)), key);
}

bool VXKVStorage::setObjectValue(const vx::Value& value, std::string_view key) {
  vx::Value stored;
  if (value.isString() || value.isBytes() || value.isDate()) {
    stored = value;
  } else if (value.isNumber()) {
    stored = vx::Value(numberStringValue(value));
  } else if (value.isArray() || value.isDictionary()) {
    auto json = vx::toJsonStrict(value, vx::JsonStyle::Compact);
    if (!json.ok()) return false;
    stored = vx::Value(std::move(json.value()));
  } else {
    return false;
  }
  auto kv = opened();
  return kv.store()->setValue(stored, kv.objectKey(key));
}

vx::Value VXKVStorage::objectStringValueForKey(std::string_view key, const Decoder& decoder,
                                               const vx::Value& defaultValue) {
  vx::Value stored = opened().store()->valueForKey(key);
  if (stored.isString()) {
    vx::Value decoded = decoder ? decoder(stored.asString()) : vx::Value();
    return decoded.isNull() ? defaultValue : decoded;
  }
  return userDefaultsOr(key, defaultValue);
}

vx::Value VXKVStorage::stringValueForKey(std::string_view key, const vx::Value& defaultValue) {
  return objectStringValueForKey(key, [](const std::string& text) { return vx::Value(text); }, defaultValue);
}

vx::Value VXKVStorage::boolValueForKey(std::string_view key, const vx::Value& defaultValue) {
  return objectStringValueForKey(key, [](const std::string& text) { return vx::Value(vx::textBoolValue(text)); },
                                 defaultValue);
}

vx::Value VXKVStorage::intValueForKey(std::string_view key, const vx::Value& defaultValue) {
  return objectStringValueForKey(
      key, [](const std::string& text) { return vx::Value(static_cast<std::int64_t>(vx::textInt32Value(text))); },
      defaultValue);
}

vx::Value VXKVStorage::integerValueForKey(std::string_view key, const vx::Value& defaultValue) {
  return objectStringValueForKey(key, [](const std::string& text) { return vx::Value(vx::textIntegerValue(text)); },
                                 defaultValue);
}

vx::Value VXKVStorage::longLongValueForKey(std::string_view key, const vx::Value& defaultValue) {
  return integerValueForKey(key, defaultValue);
}

vx::Value VXKVStorage::floatValueForKey(std::string_view key, const vx::Value& defaultValue) {
  return objectStringValueForKey(key, [](const std::string& text) { return vx::Value(vx::textFloatValue(text)); },
                                 defaultValue);
}

vx::Value VXKVStorage::doubleValueForKey(std::string_view key, const vx::Value& defaultValue) {
  return objectStringValueForKey(key, [](const std::string& text) { return vx::Value(vx::textDoubleValue(text)); },
                                 defaultValue);
}

vx::Value VXKVStorage::objectValueForKey(std::string_view key, VXKVObjectClass objectClass,
                                         const vx::Value& defaultValue) {
  if (objectClass == VXKVObjectClass::Other) return userDefaultsOr(key, defaultValue);
  auto kv = opened();
  const vx::Value stored = kv.store()->valueForKey(kv.objectKey(key));
  if (isCollection(objectClass)) {
    if (!stored.isString()) return defaultValue;
    vx::JsonReadOptions options;
    options.allowFragments = false;
    auto parsed = vx::parseJson(stored.asString(), options);
    return parsed.ok() ? parsed.value() : defaultValue;
  }
  switch (objectClass) {
    case VXKVObjectClass::String:
      if (stored.isString()) return stored;
      break;
    case VXKVObjectClass::Number:
      if (stored.isString()) {
        vx::Value number = parseDecimal(stored.asString());
        return number.isNull() ? defaultValue : number;
      }
      break;
    case VXKVObjectClass::Data:
      if (stored.isBytes()) return stored;
      break;
    case VXKVObjectClass::Date:
      if (stored.isDate()) return stored;
      break;
    default:
      break;
  }
  return userDefaultsOr(key, defaultValue);
}

vx::Value VXKVStorage::getValueForKeyFromUserDefault(std::string_view key, const vx::Value& defaultValue) {
  return userDefaultsOr(key, defaultValue);
}

void VXKVStorage::removeValueForKey(std::string_view key) { removeValueForKeys({std::string(key)}); }

void VXKVStorage::removeValueForKeys(const std::vector<std::string>& keys) {
  auto kv = opened();
  std::vector<std::string> objectKeys;
  objectKeys.reserve(keys.size());
  for (const auto& key : keys) objectKeys.push_back(kv.objectKey(key));
  kv.store()->removeValuesForKeys(objectKeys);
  kv.store()->removeValuesForKeys(keys);
}

void VXKVStorage::createKVInstance() { (void)VXKVInstance::defaultInstance(); }
