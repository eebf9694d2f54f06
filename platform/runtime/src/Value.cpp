#include "vx/runtime/Value.h"

#include <cmath>
#include <cstdio>

#include "vx/runtime/Json.h"
#include "vx/runtime/Object.h"

namespace vx {

namespace {
// Fallbacks of the typed reads. Function-local so that they are constructed
// before first use even when another file's static initializer reads a Value.
const std::string& emptyString() noexcept {
  static const std::string s;
  return s;
}
const Bytes& emptyBytes() noexcept {
  static const Bytes b;
  return b;
}
const Array& emptyArray() noexcept {
  static const Array a;
  return a;
}
const Dictionary& emptyDictionary() noexcept {
  static const Dictionary d;
  return d;
}
const ObjectRef& nullObject() noexcept {
  static const ObjectRef o;
  return o;
}

// Exact comparison of an integer with a double: no rounding through either
// type, so 2^53 + 1 is not equal to the double 2^53.
bool sameNumber(std::int64_t i, double d) noexcept {
  // NaN and values outside the int64 range fail the range test.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
  if (std::trunc(d) != d) return false;
  return static_cast<std::int64_t>(d) == i;
}
}  // namespace

const Value& Value::null() noexcept {
  static const Value kNull;
  return kNull;
}

const char* Value::typeName(Type t) noexcept {
  switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "bool";
    case Type::Int: return "integer";
    case Type::Double: return "double";
    case Type::String: return "string";
    case Type::Bytes: return "bytes";
    case Type::Date: return "date";
    case Type::Array: return "array";
    case Type::Dictionary: return "dictionary";
    case Type::Object: return "object";
  }
  return "?";
}

bool Value::asBool(bool def) const noexcept {
  switch (type()) {
    case Type::Bool: return std::get<bool>(v_);
    case Type::Int: return std::get<std::int64_t>(v_) != 0;
    case Type::Double: return std::get<double>(v_) != 0.0;
    default: return def;
  }
}

std::int64_t Value::asInt(std::int64_t def) const noexcept {
  switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int: return std::get<std::int64_t>(v_);
    case Type::Double: {
      double d = std::get<double>(v_);
      if (std::isnan(d)) return def;
      // Saturate instead of the undefined out-of-range conversion.
      if (d >= 9223372036854775807.0) return INT64_MAX;
      if (d <= -9223372036854775808.0) return INT64_MIN;
      return static_cast<std::int64_t>(d);
    }
    default: return def;
  }
}

double Value::asDouble(double def) const noexcept {
  switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
    case Type::Int: return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Double: return std::get<double>(v_);
    default: return def;
  }
}

const std::string& Value::asString() const noexcept {
  const auto* s = std::get_if<std::string>(&v_);
  return s ? *s : emptyString();
}

const Bytes& Value::asBytes() const noexcept {
  const auto* b = std::get_if<Bytes>(&v_);
  return b ? *b : emptyBytes();
}

const Array& Value::asArray() const noexcept {
  const auto* a = std::get_if<Array>(&v_);
  return a ? *a : emptyArray();
}

const Dictionary& Value::asDictionary() const noexcept {
  const auto* d = std::get_if<Dictionary>(&v_);
  return d ? *d : emptyDictionary();
}

const ObjectRef& Value::asObject() const noexcept {
  const auto* o = std::get_if<ObjectRef>(&v_);
  return o ? *o : nullObject();
}

const Value* Value::find(std::string_view key) const noexcept {
  const auto* d = std::get_if<Dictionary>(&v_);
  if (!d) return nullptr;
  auto it = d->find(key);
  return it == d->end() ? nullptr : &it->second;
}

const Value& Value::operator[](std::string_view key) const noexcept {
  const Value* v = find(key);
  return v ? *v : null();
}

const Value& Value::operator[](std::size_t index) const noexcept {
  const auto* a = std::get_if<Array>(&v_);
  if (!a || index >= a->size()) return null();
  return (*a)[index];
}

const Value& Value::operator[](int index) const noexcept {
  if (index < 0) return null();
  return (*this)[static_cast<std::size_t>(index)];
}

std::size_t Value::size() const noexcept {
  switch (type()) {
    case Type::String: return std::get<std::string>(v_).size();
    case Type::Bytes: return std::get<Bytes>(v_).size();
    case Type::Array: return std::get<Array>(v_).size();
    case Type::Dictionary: return std::get<Dictionary>(v_).size();
    default: return 0;
  }
}

Value& Value::set(std::string key, Value value) {
  if (!isDictionary()) v_ = Dictionary{};
  auto& d = std::get<Dictionary>(v_);
  auto it = d.find(key);
  if (it != d.end()) {
    it->second = std::move(value);
    return it->second;
  }
  return d.emplace(std::move(key), std::move(value)).first->second;
}

Value& Value::mutableAt(std::string_view key) {
  if (!isDictionary()) v_ = Dictionary{};
  auto& d = std::get<Dictionary>(v_);
  auto it = d.find(key);
  if (it != d.end()) return it->second;
  return d.emplace(std::string(key), Value()).first->second;
}

void Value::erase(std::string_view key) {
  auto* d = std::get_if<Dictionary>(&v_);
  if (!d) return;
  auto it = d->find(key);
  if (it != d->end()) d->erase(it);
}

void Value::push_back(Value value) {
  if (!isArray()) v_ = Array{};
  std::get<Array>(v_).push_back(std::move(value));
}

bool operator==(const Value& a, const Value& b) noexcept {
  using T = Value::Type;
  const T ta = a.type(), tb = b.type();
  if (ta == T::Int && tb == T::Double) return sameNumber(std::get<std::int64_t>(a.v_), std::get<double>(b.v_));
  if (ta == T::Double && tb == T::Int) return sameNumber(std::get<std::int64_t>(b.v_), std::get<double>(a.v_));
  // Same alternative compares its content (containers element by element
  // through this operator); different alternatives are unequal, so a Bool
  // never equals a number.
  return a.v_ == b.v_;
}

std::string Value::description() const {
  switch (type()) {
    case Type::Bytes: {
      std::string out = "<";
      char buf[3];
      for (auto byte : asBytes()) {
        std::snprintf(buf, sizeof buf, "%02x", byte);
        out += buf;
      }
      return out + ">";
    }
    case Type::Double: {
      // JSON would show a non-finite number as null, which hides it in logs.
      double d = std::get<double>(v_);
      if (std::isnan(d)) return "nan";
      if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
      return toJson(*this);
    }
    case Type::Date: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "@%.3f", asDate().secondsSince1970);
      return buf;
    }
    case Type::Object: {
      const auto& o = asObject();
      return o ? "<" + std::string(o->className()) + ">" : "<nil>";
    }
    case Type::Array: {
      std::string out = "[";
      bool first = true;
      for (const auto& item : asArray()) {
        if (!first) out += ",";
        first = false;
        out += item.description();
      }
      return out + "]";
    }
    case Type::Dictionary: {
      std::string out = "{";
      bool first = true;
      for (const auto& [k, item] : asDictionary()) {
        if (!first) out += ",";
        first = false;
        out += toJson(Value(k)) + ":" + item.description();
      }
      return out + "}";
    }
    default: return toJson(*this);
  }
}

}  // namespace vx
