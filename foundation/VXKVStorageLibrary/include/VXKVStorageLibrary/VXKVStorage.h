#pragma once
// The application-wide store of small persistent values: flags, counters,
// identifiers, cached texts and JSON-able collections.
//
// Scalars are stored as text under the key, so a value written as a number
// reads back as any numeric type. Objects are stored under the key followed
// by "__v2"; the two are separate entries. When the store holds nothing for
// a key, reads fall back to the standard user defaults (read, never
// written), then to the caller's default. Reads answer objects as values: a
// string, a number, or the default (null when none is given).
//
// Class operations only; any thread. Nothing is logged and nothing thrown.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Value.h"

// The class an object read asks for.
enum class VXKVObjectClass {
  String,
  Number,
  Data,
  Date,
  Dictionary,
  MutableDictionary,
  Array,
  MutableArray,
  Other,  // any class the store does not keep
};

class VXKVStorage {
 public:
  using Encoder = std::function<std::optional<std::string>(const vx::Value& value)>;
  // Turns a stored text into the answer; null means "use the default".
  using Decoder = std::function<vx::Value(const std::string& text)>;

  // ---- Writing (true when the store accepted the write)
  // A missing value writes nothing and answers true.
  static bool setStringValue(std::optional<std::string> value, std::string_view key);
  // The number's decimal text (1 for YES, 3.5, 42). Null writes nothing and
  // answers true; a value that is not a number answers false.
  static bool setNumberValue(const vx::Value& number, std::string_view key);
  // The general form: the encoder turns the value into the text. Null writes
  // nothing and answers true; an encoder answer of none answers false.
  static bool setStringValue(const vx::Value& value, std::string_view key, const Encoder& encoder);
  // Under the suffixed key by kind, tested in this order: a string as text,
  // a number as its decimal text, data as data, a date as a date, an array
  // or dictionary that is valid JSON as its compact JSON text. Null and
  // anything else write nothing and answer false.
  static bool setObjectValue(const vx::Value& value, std::string_view key);
  static bool setArrayValue(const vx::Value& value, std::string_view key) { return setObjectValue(value, key); }

  // ---- Reading scalars: the stored text converted, else the user
  // defaults' object for the key unconverted, else the default.
  static vx::Value stringValueForKey(std::string_view key, const vx::Value& defaultValue = {});
  // True when the text starts with Y, y, T, t or 1-9 (after white space, a
  // sign and leading zeros).
  static vx::Value boolValueForKey(std::string_view key, const vx::Value& defaultValue = {});
  // The leading decimal integer (0 when none), saturated to 32 bits.
  static vx::Value intValueForKey(std::string_view key, const vx::Value& defaultValue = {});
  static vx::Value integerValueForKey(std::string_view key, const vx::Value& defaultValue = {});
  static vx::Value longLongValueForKey(std::string_view key, const vx::Value& defaultValue = {});
  // The leading decimal number (0 when none).
  static vx::Value floatValueForKey(std::string_view key, const vx::Value& defaultValue = {});
  static vx::Value doubleValueForKey(std::string_view key, const vx::Value& defaultValue = {});
  // The general form.
  static vx::Value objectStringValueForKey(std::string_view key, const Decoder& decoder,
                                           const vx::Value& defaultValue = {});

  // ---- Reading objects (under the suffixed key)
  // String, Data, Date: the entry of that kind. Number: the text parsed as a
  // plain decimal number, else the default. Collections: the text parsed as
  // JSON (whatever kind it is), else the default. Nothing usable stored:
  // the user defaults' object under the plain key, else the default; for
  // the collections only the default. Other: never reads the store.
  static vx::Value objectValueForKey(std::string_view key, VXKVObjectClass objectClass,
                                     const vx::Value& defaultValue = {});
  static vx::Value arrayValueForKey(std::string_view key, const vx::Value& defaultValue = {}) {
    return objectValueForKey(key, VXKVObjectClass::Array, defaultValue);
  }
  // The standard user defaults' object for the key, else the default.
  static vx::Value getValueForKeyFromUserDefault(std::string_view key, const vx::Value& defaultValue = {});

  // ---- Removing: the suffixed entries, then the plain ones. The user
  // defaults are not touched.
  static void removeValueForKey(std::string_view key);
  static void removeValueForKeys(const std::vector<std::string>& keys);

  // Opens the store now instead of on first use.
  static void createKVInstance();
};
