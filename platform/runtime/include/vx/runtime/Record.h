#pragma once
// Record field tables. A record (a plain C++ struct or class with value
// semantics) lists its fields once: member, JSON key (or alternative keys,
// or a dotted key path), and optionally a converter. Reading from and writing
// to Value, equality and archiving all follow from that table, so no record
// has a hand-written parser. Copying is ordinary C++ copying.
//
//   struct VXRoomModel {
//     std::int64_t roomId = 0;
//     std::string name;
//     double lat = 0;
//     static const vx::RecordTable<VXRoomModel>& recordTable();
//     VX_RECORD_EQUALITY(VXRoomModel)
//   };
//
//   const vx::RecordTable<VXRoomModel>& VXRoomModel::recordTable() {
//     static const vx::RecordTable<VXRoomModel> table("VXRoomModel", {
//         vx::field(&VXRoomModel::roomId, {"roomId", "id"}),  // first present key wins
//         vx::field(&VXRoomModel::name, "name"),
//         vx::field(&VXRoomModel::lat, "geo.lat"),            // key path
//     });
//     return table;
//   }
//
// Reading follows ValueCodec's lenient rules; a missing key leaves the field
// as it is, null resets it. Writing uses each field's first key and leaves
// out fields that write null (an empty optional).

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/runtime/ValueCodec.h"

namespace vx {

inline constexpr const char* kRecordErrorDomain = "VXRecordErrorDomain";
enum class RecordError : int {
  NotADictionary = 1,  // a record was read from a value that is not a dictionary
};

template <class R>
class RecordTable;

template <class R>
concept RecordType = requires {
  { R::recordTable() } -> std::same_as<const RecordTable<R>&>;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C>
struct IsStringMap<std::map<std::string, T, C>> : std::true_type {};

// Equality of field values, records compared through their tables.
template <class T>
bool fieldEqual(const T& a, const T& b) {
  if constexpr (RecordType<T>) {
    return T::recordTable().equal(a, b);
  } else if constexpr (IsVector<T>::value) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!fieldEqual(a[i], b[i])) return false;
    }
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (a.has_value() != b.has_value()) return false;
    return !a || fieldEqual(*a, *b);
  } else if constexpr (IsStringMap<T>::value) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
      if (ia->first != ib->first || !fieldEqual(ia->second, ib->second)) return false;
    }
    return true;
  } else {
    return a == b;
  }
}

template <class R>
class FieldOps {
 public:
  virtual ~FieldOps() = default;
  // `v` is the value found under the field's key.
  virtual void read(const Value& v, R& record) const = 0;
  virtual Value write(const R& record) const = 0;
  virtual bool equal(const R& a, const R& b) const = 0;
};

template <class R, class M, class Conv>
class MemberFieldOps final : public FieldOps<R> {
 public:
  MemberFieldOps(M R::*member, Conv conv) : member_(member), conv_(std::move(conv)) {}
  void read(const Value& v, R& record) const override {
    if (v.isNull()) {
      record.*member_ = M{};
    } else {
      conv_.read(v, record.*member_);
    }
  }
  Value write(const R& record) const override { return conv_.write(record.*member_); }
  bool equal(const R& a, const R& b) const override { return fieldEqual(a.*member_, b.*member_); }

 private:
  M R::*member_;
  Conv conv_;
};

// A field of a base record, used by a derived record's table.
template <class Base, class R>
class BaseFieldOps final : public FieldOps<R> {
 public:
  explicit BaseFieldOps(std::shared_ptr<const FieldOps<Base>> base) : base_(std::move(base)) {}
  void read(const Value& v, R& record) const override { base_->read(v, static_cast<Base&>(record)); }
  Value write(const R& record) const override { return base_->write(static_cast<const Base&>(record)); }
  bool equal(const R& a, const R& b) const override {
    return base_->equal(static_cast<const Base&>(a), static_cast<const Base&>(b));
  }

 private:
  std::shared_ptr<const FieldOps<Base>> base_;
};

using KeyPath = std::vector<std::string>;
std::vector<KeyPath> splitKeyPaths(std::initializer_list<std::string_view> keys);
// The value under the first key path present in `dict` (null pointer when none).
const Value* findFirst(const Value& dict, const std::vector<KeyPath>& paths) noexcept;
// Stores `value` under the key path, making the dictionaries on the way.
void storeAt(Value& dict, const KeyPath& path, Value value);
Result<Bytes> archiveRecordValue(std::string_view recordName, Value fields);
Result<Value> unarchiveRecordValue(std::string_view recordName, std::span<const std::uint8_t> bytes);
Error notADictionary(std::string_view recordName, const Value& v);

}  // namespace detail

// The default converter: ValueCodec of the field's type.
template <class T>
struct CodecConverter {
  bool read(const Value& v, T& out) const { return ValueCodec<T>::read(v, out); }
  Value write(const T& value) const { return ValueCodec<T>::write(value); }
};

// An enum written as text: names read (exactly) and written; a number reads
// as the enum's value, and a value without a name is written as its number.
template <class E>
  requires std::is_enum_v<E>
class EnumNames {
 public:
  EnumNames(std::initializer_list<std::pair<E, std::string_view>> names) {
    for (const auto& [value, name] : names) names_.emplace_back(value, std::string(name));
  }
  bool read(const Value& v, E& out) const {
    if (v.isString()) {
      for (const auto& [value, name] : names_) {
        if (name == v.asString()) {
          out = value;
          return true;
        }
      }
      return false;
    }
    return ValueCodec<E>::read(v, out);
  }
  Value write(E value) const {
    for (const auto& [candidate, name] : names_) {
      if (candidate == value) return Value(name);
    }
    return ValueCodec<E>::write(value);
  }

 private:
  std::vector<std::pair<E, std::string>> names_;
};

template <class R>
class RecordField {
 public:
  RecordField(std::vector<detail::KeyPath> paths, std::shared_ptr<const detail::FieldOps<R>> ops)
      : paths_(std::move(paths)), ops_(std::move(ops)) {}

  // A field of a base record serves a derived record's table.
  template <class Base>
    requires(std::is_base_of_v<Base, R> && !std::is_same_v<Base, R>)
  RecordField(const RecordField<Base>& base)  // NOLINT: implicit on purpose
      : paths_(base.keyPaths()),
        ops_(std::make_shared<detail::BaseFieldOps<Base, R>>(base.ops())) {}

  const std::vector<detail::KeyPath>& keyPaths() const noexcept { return paths_; }
  const std::shared_ptr<const detail::FieldOps<R>>& ops() const noexcept { return ops_; }

 private:
  std::vector<detail::KeyPath> paths_;
  std::shared_ptr<const detail::FieldOps<R>> ops_;
};

// One field: member, key (a dotted key is a key path), optional converter
// (any object with bool read(const Value&, M&) const and Value write(const M&) const).
template <class R, class M, class Conv = CodecConverter<M>>
RecordField<R> field(M R::*member, std::string_view key, Conv conv = {}) {
  return RecordField<R>(detail::splitKeyPaths({key}),
                        std::make_shared<detail::MemberFieldOps<R, M, Conv>>(member, std::move(conv)));
}
// Alternative keys: reading takes the first one present, writing uses the first.
template <class R, class M, class Conv = CodecConverter<M>>
RecordField<R> field(M R::*member, std::initializer_list<std::string_view> keys, Conv conv = {}) {
  return RecordField<R>(detail::splitKeyPaths(keys),
                        std::make_shared<detail::MemberFieldOps<R, M, Conv>>(member, std::move(conv)));
}

template <class R>
class RecordTable {
 public:
  // `name` identifies the record in archives.
  RecordTable(std::string name, std::initializer_list<RecordField<R>> fields)
      : name_(std::move(name)), fields_(fields) {}
  // A derived record: the base record's fields, then its own.
  template <class Base>
    requires std::is_base_of_v<Base, R>
  RecordTable(std::string name, const RecordTable<Base>& base, std::initializer_list<RecordField<R>> fields)
      : name_(std::move(name)) {
    fields_.reserve(base.fields().size() + fields.size());
    for (const auto& f : base.fields()) fields_.emplace_back(f);
    fields_.insert(fields_.end(), fields.begin(), fields.end());
  }

  const std::string& name() const noexcept { return name_; }
  const std::vector<RecordField<R>>& fields() const noexcept { return fields_; }

  // Fields whose key is present in `dict` are read into `record`; the
  // others keep their values.
  void read(const Value& dict, R& record) const {
    for (const auto& f : fields_) {
      if (const Value* v = detail::findFirst(dict, f.keyPaths())) f.ops()->read(*v, record);
    }
  }
  Value write(const R& record) const {
    Value out{Dictionary{}};
    for (const auto& f : fields_) {
      Value v = f.ops()->write(record);
      if (!v.isNull()) detail::storeAt(out, f.keyPaths().front(), std::move(v));
    }
    return out;
  }
  bool equal(const R& a, const R& b) const {
    for (const auto& f : fields_) {
      if (!f.ops()->equal(a, b)) return false;
    }
    return true;
  }

 private:
  std::string name_;
  std::vector<RecordField<R>> fields_;
};

// ---- Operations on any record type

// Reads the fields present in `v` into `record`; false (record unchanged)
// when `v` is not a dictionary.
template <RecordType R>
bool readRecord(const Value& v, R& record) {
  if (!v.isDictionary()) return false;
  R::recordTable().read(v, record);
  return true;
}

template <RecordType R>
Result<R> recordFromValue(const Value& v) {
  if (!v.isDictionary()) return detail::notADictionary(R::recordTable().name(), v);
  R record{};
  R::recordTable().read(v, record);
  return record;
}

template <RecordType R>
Value recordToValue(const R& record) {
  return R::recordTable().write(record);
}

template <RecordType R>
bool recordEqual(const R& a, const R& b) {
  return R::recordTable().equal(a, b);
}

// A versioned binary archive of the record's written fields, tagged with the
// table's name (see ValueArchive.h).
template <RecordType R>
Result<Bytes> archiveRecord(const R& record) {
  return detail::archiveRecordValue(R::recordTable().name(), recordToValue(record));
}

// Fails on bad or truncated input, on an archive of another record type, and
// on data that is not a record.
template <RecordType R>
Result<R> unarchiveRecord(std::span<const std::uint8_t> bytes) {
  Result<Value> fields = detail::unarchiveRecordValue(R::recordTable().name(), bytes);
  if (!fields) return fields.error();
  return recordFromValue<R>(fields.value());
}

// Records nested in records (or in method arguments): a dictionary makes a
// fresh record.
template <RecordType R>
struct ValueCodec<R> {
  static bool read(const Value& v, R& out) {
    if (!v.isDictionary()) return false;
    R fresh{};
    R::recordTable().read(v, fresh);
    out = std::move(fresh);
    return true;
  }
  static Value write(const R& record) { return recordToValue(record); }
};

}  // namespace vx

// Inside a record's body: operator== through its field table.
#define VX_RECORD_EQUALITY(Type) \
  friend bool operator==(const Type& a, const Type& b) { return ::vx::recordEqual(a, b); }
