#pragma once
// One dynamic value type for everything the system passes around untyped:
// JSON and property-list documents, notification payloads, key-value-coding
// values and boxed results of dynamic calls.

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vx {

class Object;
class Value;

using Bytes = std::vector<std::uint8_t>;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value, std::less<>>;
using ObjectRef = std::shared_ptr<Object>;

// A point in time as seconds since 1970-01-01 00:00:00 UTC.
struct Date {
  double secondsSince1970 = 0;
  auto operator<=>(const Date&) const = default;
};

class Value {
 public:
  enum class Type : std::uint8_t { Null, Bool, Int, Double, String, Bytes, Date, Array, Dictionary, Object };

  Value() noexcept = default;
  Value(std::nullptr_t) noexcept {}
  Value(bool b) noexcept : v_(b) {}
  Value(int i) noexcept : v_(std::int64_t{i}) {}
  Value(long i) noexcept : v_(std::int64_t{i}) {}
  Value(long long i) noexcept : v_(std::int64_t{i}) {}
  Value(unsigned i) noexcept : v_(std::int64_t{i}) {}
  Value(unsigned long i) noexcept { setUnsigned(i); }
  Value(unsigned long long i) noexcept { setUnsigned(i); }
  Value(double d) noexcept : v_(d) {}
  Value(float d) noexcept : v_(double{d}) {}
  Value(const char* s) : v_(std::string(s ? s : "")) {}
  Value(std::string s) noexcept : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(vx::Bytes b) noexcept : v_(std::move(b)) {}
  Value(vx::Date d) noexcept : v_(d) {}
  Value(vx::Array a) noexcept : v_(std::move(a)) {}
  Value(vx::Dictionary d) noexcept : v_(std::move(d)) {}
  Value(ObjectRef o) noexcept : v_(std::move(o)) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T> && !std::is_same_v<T, Object>>>
  Value(std::shared_ptr<T> o) noexcept : v_(ObjectRef(std::move(o))) {}

  // Builders for literals: Value::array({1, "a"}), Value::dict({{"k", 1}}).
  static Value array(std::initializer_list<Value> items) { return Value(vx::Array(items)); }
  static Value dict(std::initializer_list<std::pair<const std::string, Value>> items) {
    return Value(vx::Dictionary(items));
  }

  Type type() const noexcept { return static_cast<Type>(v_.index()); }
  static const char* typeName(Type t) noexcept;
  const char* typeName() const noexcept { return typeName(type()); }

  bool isNull() const noexcept { return type() == Type::Null; }
  bool isBool() const noexcept { return type() == Type::Bool; }
  bool isInt() const noexcept { return type() == Type::Int; }
  bool isDouble() const noexcept { return type() == Type::Double; }
  // Bool counts as a number, as a boxed boolean does on the phone.
  bool isNumber() const noexcept { return isInt() || isDouble() || isBool(); }
  bool isString() const noexcept { return type() == Type::String; }
  bool isBytes() const noexcept { return type() == Type::Bytes; }
  bool isDate() const noexcept { return type() == Type::Date; }
  bool isArray() const noexcept { return type() == Type::Array; }
  bool isDictionary() const noexcept { return type() == Type::Dictionary; }
  bool isObject() const noexcept { return type() == Type::Object; }

  // Typed reads. They never throw: a value of another type answers the
  // default (numbers convert between bool, integer and double).
  bool asBool(bool def = false) const noexcept;
  std::int64_t asInt(std::int64_t def = 0) const noexcept;
  double asDouble(double def = 0) const noexcept;
  const std::string& asString() const noexcept;  // empty text unless a string
  const vx::Bytes& asBytes() const noexcept;     // empty unless bytes
  vx::Date asDate() const noexcept { return isDate() ? std::get<vx::Date>(v_) : vx::Date{}; }
  const vx::Array& asArray() const noexcept;            // empty unless an array
  const vx::Dictionary& asDictionary() const noexcept;  // empty unless a dictionary
  const ObjectRef& asObject() const noexcept;           // null unless an object
  template <class T>
  std::shared_ptr<T> asObjectOf() const noexcept {
    return std::dynamic_pointer_cast<T>(asObject());
  }

  // Mutable access; null when the value is of another type.
  std::string* stringPtr() noexcept { return std::get_if<std::string>(&v_); }
  vx::Bytes* bytesPtr() noexcept { return std::get_if<vx::Bytes>(&v_); }
  vx::Array* arrayPtr() noexcept { return std::get_if<vx::Array>(&v_); }
  vx::Dictionary* dictPtr() noexcept { return std::get_if<vx::Dictionary>(&v_); }
  const vx::Array* arrayPtr() const noexcept { return std::get_if<vx::Array>(&v_); }
  const vx::Dictionary* dictPtr() const noexcept { return std::get_if<vx::Dictionary>(&v_); }

  // Reading members: a missing key, an index out of range or a value that is
  // not a container answers the shared null value.
  const Value& operator[](std::string_view key) const noexcept;
  const Value& operator[](std::size_t index) const noexcept;
  const Value& operator[](const char* key) const noexcept { return (*this)[std::string_view(key)]; }
  const Value& operator[](int index) const noexcept;
  // Any other integer type (unsigned, long, ...) would be ambiguous between
  // the two overloads above; negative indexes answer null.
  template <class I, class = std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> &&
                                             !std::is_same_v<I, int> && !std::is_same_v<I, std::size_t>>>
  const Value& operator[](I index) const noexcept {
    if constexpr (std::is_signed_v<I>) {
      if (index < 0) return null();
    }
    return (*this)[static_cast<std::size_t>(index)];
  }
  const Value* find(std::string_view key) const noexcept;
  bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
  // Elements of an array or dictionary, bytes of data, UTF-8 bytes of text; 0 otherwise.
  std::size_t size() const noexcept;
  bool empty() const noexcept { return size() == 0; }

  // Writing members: a null value first becomes an empty container of the
  // needed kind; a value of another kind is replaced by one.
  Value& set(std::string key, Value value);
  Value& mutableAt(std::string_view key);  // inserts null when absent
  void erase(std::string_view key);
  void push_back(Value value);

  // Equality of content. Integers and doubles compare by exact numeric value
  // (2 == 2.0, but 2^53 + 1 != 2^53 as a double); a Bool equals only a Bool;
  // NaN equals nothing; objects compare by identity; containers element by
  // element.
  friend bool operator==(const Value& a, const Value& b) noexcept;

  // A short human-readable form for logs and test failures (compact JSON
  // with bytes as <hex>, dates as @seconds, objects as <ClassName>).
  std::string description() const;

  // The shared null value returned for missing members.
  static const Value& null() noexcept;

 private:
  template <class U>
  void setUnsigned(U u) noexcept {
    if (u > static_cast<U>(INT64_MAX)) {
      v_ = static_cast<double>(u);
    } else {
      v_ = static_cast<std::int64_t>(u);
    }
  }

  std::variant<std::monostate, bool, std::int64_t, double, std::string, vx::Bytes, vx::Date, vx::Array,
               vx::Dictionary, ObjectRef>
      v_;
};

// Arrays of values grow by moving their elements; a throwing move would make
// std::vector copy whole subtrees instead.
static_assert(std::is_nothrow_move_constructible_v<Value> && std::is_nothrow_move_assignable_v<Value>);

}  // namespace vx
