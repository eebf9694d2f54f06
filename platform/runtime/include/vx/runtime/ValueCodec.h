#pragma once
// Conversions between typed C++ values and Value, shared by record field
// tables (Record.h) and typed method and property bindings (Class.h).
//
// Reading is lenient, the way models are filled from server JSON: a number
// arriving as text is read as a number, a number as text where text is
// expected, booleans from numbers or from "true"/"yes"/"false"/"no"/"1"/"0".
// A value that cannot be converted leaves the target unchanged (and the read
// answers false); a null value resets the target to its empty value.
//
// Supported: bool, integer types (saturating at their range), float, double,
// std::string, Value, Date, Bytes, enums (as their underlying number),
// std::vector<T>, std::optional<T>, std::map<std::string, T>,
// std::shared_ptr<T> of Object types, and records (Record.h). Other types can
// specialise ValueCodec<T> with
//   static bool read(const Value& nonNull, T& out);
//   static Value write(const T& value);

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "vx/runtime/Value.h"

namespace vx {

template <class T>
struct ValueCodec;  // no definition: an unsupported type fails to compile

namespace detail {
// The lenient scalar reads; false leaves `out` unchanged.
bool lenientBool(const Value& v, bool& out) noexcept;
bool lenientInt64(const Value& v, std::int64_t& out) noexcept;  // saturating
bool lenientUInt64(const Value& v, std::uint64_t& out) noexcept;
bool lenientDouble(const Value& v, double& out) noexcept;  // text must give a finite number
bool lenientString(const Value& v, std::string& out);
bool lenientDate(const Value& v, Date& out) noexcept;  // Date, or seconds since 1970

template <class T>
inline constexpr bool kKeepsNull = false;
template <>
inline constexpr bool kKeepsNull<Value> = true;
template <class T>
inline constexpr bool kKeepsNull<std::optional<T>> = true;
}  // namespace detail

// Reads `v` into `out`: null resets it to T{}, anything else goes through
// the codec. False when the value could not be converted (out unchanged).
template <class T>
bool readValue(const Value& v, T& out) {
  if (v.isNull()) {
    out = T{};
    return true;
  }
  return ValueCodec<T>::read(v, out);
}

template <class T>
Value writeValue(const T& value) {
  return ValueCodec<T>::write(value);
}

// An element of a container: nulls and values that do not convert are left
// out, except for element types that can hold null (Value, optional).
template <class T>
bool readElement(const Value& v, T& out) {
  if (v.isNull() && !detail::kKeepsNull<T>) return false;
  return readValue(v, out);
}

template <>
struct ValueCodec<bool> {
  static bool read(const Value& v, bool& out) { return detail::lenientBool(v, out); }
  static Value write(bool b) { return Value(b); }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct ValueCodec<T> {
  static bool read(const Value& v, T& out) {
    if constexpr (std::is_signed_v<T>) {
      std::int64_t wide = 0;
      if (!detail::lenientInt64(v, wide)) return false;
      if (wide < std::numeric_limits<T>::min()) wide = std::numeric_limits<T>::min();
      if (wide > std::numeric_limits<T>::max()) wide = std::numeric_limits<T>::max();
      out = static_cast<T>(wide);
    } else {
      std::uint64_t wide = 0;
      if (!detail::lenientUInt64(v, wide)) return false;
      if (wide > std::numeric_limits<T>::max()) wide = std::numeric_limits<T>::max();
      out = static_cast<T>(wide);
    }
    return true;
  }
  static Value write(T value) { return Value(value); }
};

template <class T>
  requires std::is_floating_point_v<T>
struct ValueCodec<T> {
  static bool read(const Value& v, T& out) {
    double d = 0;
    if (!detail::lenientDouble(v, d)) return false;
    constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max());
    out = static_cast<T>(d > kMax ? kMax : d < -kMax ? -kMax : d);
    return true;
  }
  static Value write(T value) { return Value(static_cast<double>(value)); }
};

template <class T>
  requires std::is_enum_v<T>
struct ValueCodec<T> {
  using Raw = std::underlying_type_t<T>;
  static bool read(const Value& v, T& out) {
    Raw raw{};
    if (!ValueCodec<Raw>::read(v, raw)) return false;
    out = static_cast<T>(raw);
    return true;
  }
  static Value write(T value) { return ValueCodec<Raw>::write(static_cast<Raw>(value)); }
};

template <>
struct ValueCodec<std::string> {
  static bool read(const Value& v, std::string& out) { return detail::lenientString(v, out); }
  static Value write(const std::string& s) { return Value(s); }
};

template <>
struct ValueCodec<Value> {
  static bool read(const Value& v, Value& out) {
    out = v;
    return true;
  }
  static Value write(const Value& v) { return v; }
};

template <>
struct ValueCodec<Date> {
  static bool read(const Value& v, Date& out) { return detail::lenientDate(v, out); }
  static Value write(Date d) { return Value(d); }
};

// Bytes from a bytes value or from an array of numbers 0...255.
template <>
struct ValueCodec<Bytes> {
  static bool read(const Value& v, Bytes& out);
  static Value write(const Bytes& b) { return Value(b); }
};

template <class T>
struct ValueCodec<std::vector<T>> {
  static bool read(const Value& v, std::vector<T>& out) {
    const Array* items = v.arrayPtr();
    if (!items) return false;
    std::vector<T> result;
    result.reserve(items->size());
    for (const Value& item : *items) {
      T element{};
      if (readElement(item, element)) result.push_back(std::move(element));
    }
    out = std::move(result);
    return true;
  }
  static Value write(const std::vector<T>& items) {
    Array array;
    array.reserve(items.size());
    for (const T& item : items) array.push_back(writeValue(item));
    return Value(std::move(array));
  }
};

template <class T>
struct ValueCodec<std::optional<T>> {
  static bool read(const Value& v, std::optional<T>& out) {
    T value = out.value_or(T{});
    if (!readValue(v, value)) return false;
    out = std::move(value);
    return true;
  }
  static Value write(const std::optional<T>& value) { return value ? writeValue(*value) : Value(); }
};

template <class T, class Compare>
struct ValueCodec<std::map<std::string, T, Compare>> {
  static bool read(const Value& v, std::map<std::string, T, Compare>& out) {
    const Dictionary* entries = v.dictPtr();
    if (!entries) return false;
    std::map<std::string, T, Compare> result;
    for (const auto& [key, item] : *entries) {
      T element{};
      if (readElement(item, element)) result.emplace(key, std::move(element));
    }
    out = std::move(result);
    return true;
  }
  static Value write(const std::map<std::string, T, Compare>& entries) {
    Dictionary dict;
    for (const auto& [key, item] : entries) dict.emplace(key, writeValue(item));
    return Value(std::move(dict));
  }
};

// Objects of a given class: a value holding an object of another class does
// not convert.
template <class T>
  requires std::is_base_of_v<Object, T>
struct ValueCodec<std::shared_ptr<T>> {
  static bool read(const Value& v, std::shared_ptr<T>& out) {
    if (!v.isObject()) return false;
    auto object = v.asObjectOf<T>();
    if (!object) return false;
    out = std::move(object);
    return true;
  }
  static Value write(const std::shared_ptr<T>& object) { return Value(ObjectRef(object)); }
};

}  // namespace vx
