#include "vx/runtime/ValueArchive.h"

#include "vx/runtime/Utf8.h"

#include <bit>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

namespace vx {

namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'X', 'A', 'R'};

enum Tag : std::uint8_t {
  kNull = 0,
  kFalse = 1,
  kTrue = 2,
  kInt = 3,
  kDouble = 4,
  kString = 5,
  kBytes = 6,
  kDate = 7,
  kArray = 8,
  kDictionary = 9,
};

Error archiveError(ArchiveError code, std::string message) {
  return Error(kArchiveErrorDomain, static_cast<std::int64_t>(code), std::move(message));
}

class ArchiveWriter {
 public:
  explicit ArchiveWriter(Bytes& out) : out_(out) {}

  // Fails on object references and on nesting beyond the limit (which the
  // reader would refuse anyway).
  std::optional<Error> write(const Value& v, int depth) {
    if (depth > kArchiveMaxDepth) {
      return archiveError(ArchiveError::TooDeep, "value nested deeper than " + std::to_string(kArchiveMaxDepth));
    }
    switch (v.type()) {
      case Value::Type::Null: out_.push_back(kNull); break;
      case Value::Type::Bool: out_.push_back(v.asBool() ? kTrue : kFalse); break;
      case Value::Type::Int: {
        out_.push_back(kInt);
        auto i = static_cast<std::uint64_t>(v.asInt());
        varint((i << 1) ^ (v.asInt() < 0 ? ~std::uint64_t{0} : 0));
        break;
      }
      case Value::Type::Double:
        out_.push_back(kDouble);
        fixed64(v.asDouble());
        break;
      case Value::Type::String:
        out_.push_back(kString);
        text(v.asString());
        break;
      case Value::Type::Bytes:
        out_.push_back(kBytes);
        varint(v.asBytes().size());
        out_.insert(out_.end(), v.asBytes().begin(), v.asBytes().end());
        break;
      case Value::Type::Date:
        out_.push_back(kDate);
        fixed64(v.asDate().secondsSince1970);
        break;
      case Value::Type::Array:
        out_.push_back(kArray);
        varint(v.asArray().size());
        for (const Value& item : v.asArray()) {
          if (auto error = write(item, depth + 1)) return error;
        }
        break;
      case Value::Type::Dictionary:
        out_.push_back(kDictionary);
        varint(v.asDictionary().size());
        for (const auto& [key, item] : v.asDictionary()) {
          text(key);
          if (auto error = write(item, depth + 1)) return error;
        }
        break;
      case Value::Type::Object:
        return archiveError(ArchiveError::NotArchivable, "an object reference cannot be archived");
    }
    return std::nullopt;
  }

 private:
  void varint(std::uint64_t u) {
    while (u >= 0x80) {
      out_.push_back(static_cast<std::uint8_t>(u | 0x80));
      u >>= 7;
    }
    out_.push_back(static_cast<std::uint8_t>(u));
  }
  void fixed64(double d) {
    auto bits = std::bit_cast<std::uint64_t>(d);
    for (int k = 0; k < 8; ++k) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
  }
  void text(const std::string& s) {
    varint(s.size());
    out_.insert(out_.end(), s.begin(), s.end());
  }

  Bytes& out_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

  Result<Value> readAll() {
    Value v;
    if (!read(v, 0)) return std::move(*error_);
    if (pos_ != in_.size()) return malformed("bytes after the archived value");
    return v;
  }

 private:
  std::size_t remaining() const { return in_.size() - pos_; }

  Result<Value> malformed(const std::string& what) {
    return archiveError(ArchiveError::Malformed, "malformed archive at byte " + std::to_string(pos_) + ": " + what);
  }
  bool fail(ArchiveError code, const std::string& what) {
    if (!error_) {
      error_ = archiveError(code, "malformed archive at byte " + std::to_string(pos_) + ": " + what);
      if (code == ArchiveError::TooDeep) {
        error_ = archiveError(code, "archive nested deeper than " + std::to_string(kArchiveMaxDepth));
      }
    }
    return false;
  }

  bool varint(std::uint64_t& u) {
    u = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (remaining() == 0) return fail(ArchiveError::Malformed, "truncated number");
      std::uint8_t b = in_[pos_++];
      if (shift == 63 && (b & 0x7E)) return fail(ArchiveError::Malformed, "number out of range");
      u |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) {
        // One encoding per number: a padded form (a final zero byte after
        // the first) is not what the writer makes.
        if (b == 0 && shift > 0) return fail(ArchiveError::Malformed, "number not in its shortest form");
        return true;
      }
    }
    return fail(ArchiveError::Malformed, "number too long");
  }
  // A length or count: never more than the bytes left, as every element
  // takes at least one byte; this bounds every allocation by the input.
  bool length(std::size_t& n) {
    std::uint64_t u = 0;
    if (!varint(u)) return false;
    if (u > remaining()) return fail(ArchiveError::Malformed, "length beyond the end of the archive");
    n = static_cast<std::size_t>(u);
    return true;
  }
  bool fixed64(double& d) {
    if (remaining() < 8) return fail(ArchiveError::Malformed, "truncated number");
    std::uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(in_[pos_ + k]) << (8 * k);
    pos_ += 8;
    d = std::bit_cast<double>(bits);
    return true;
  }
  bool text(std::string& s) {
    std::size_t n = 0;
    if (!length(n)) return false;
    if (!isValidUtf8(std::string_view(reinterpret_cast<const char*>(in_.data() + pos_), n))) return fail(ArchiveError::Malformed, "text is not UTF-8");
    s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return true;
  }

  bool read(Value& out, int depth) {
    if (depth > kArchiveMaxDepth) return fail(ArchiveError::TooDeep, "");
    if (remaining() == 0) return fail(ArchiveError::Malformed, "truncated value");
    std::uint8_t tag = in_[pos_++];
    switch (tag) {
      case kNull: out = Value(); return true;
      case kFalse: out = Value(false); return true;
      case kTrue: out = Value(true); return true;
      case kInt: {
        std::uint64_t u = 0;
        if (!varint(u)) return false;
        out = Value(static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1)));
        return true;
      }
      case kDouble: {
        double d = 0;
        if (!fixed64(d)) return false;
        out = Value(d);
        return true;
      }
      case kDate: {
        double d = 0;
        if (!fixed64(d)) return false;
        out = Value(Date{d});
        return true;
      }
      case kString: {
        std::string s;
        if (!text(s)) return false;
        out = Value(std::move(s));
        return true;
      }
      case kBytes: {
        std::size_t n = 0;
        if (!length(n)) return false;
        auto first = in_.begin() + static_cast<std::ptrdiff_t>(pos_);
        out = Value(Bytes(first, first + static_cast<std::ptrdiff_t>(n)));
        pos_ += n;
        return true;
      }
      case kArray: {
        std::size_t count = 0;
        if (!length(count)) return false;
        Array items;
        items.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
          if (!read(items.emplace_back(), depth + 1)) return false;
        }
        out = Value(std::move(items));
        return true;
      }
      case kDictionary: {
        std::size_t count = 0;
        if (!length(count)) return false;
        Dictionary entries;
        for (std::size_t i = 0; i < count; ++i) {
          std::string key;
          if (!text(key)) return false;
          // Keys come sorted from the writer; anything else is not ours.
          if (!entries.empty() && !(entries.rbegin()->first < key)) {
            return fail(ArchiveError::Malformed, "dictionary keys out of order or repeated");
          }
          Value item;
          if (!read(item, depth + 1)) return false;
          entries.emplace_hint(entries.end(), std::move(key), std::move(item));
        }
        out = Value(std::move(entries));
        return true;
      }
      default: --pos_; return fail(ArchiveError::Malformed, "unknown tag " + std::to_string(tag));
    }
  }

  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  std::optional<Error> error_;
};

}  // namespace

Result<Bytes> archiveValue(const Value& value) {
  Bytes out(std::begin(kMagic), std::end(kMagic));
  out.push_back(kArchiveVersion);
  ArchiveWriter writer(out);
  if (auto error = writer.write(value, 0)) return std::move(*error);
  return out;
}

Result<Value> unarchiveValue(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof kMagic + 1 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return archiveError(ArchiveError::NotAnArchive, "not an archive (missing header)");
  }
  std::uint8_t version = bytes[sizeof kMagic];
  if (version != kArchiveVersion) {
    return archiveError(ArchiveError::UnsupportedVersion, "archive version " + std::to_string(version) +
                                                              " is not supported (expected " +
                                                              std::to_string(kArchiveVersion) + ")");
  }
  return Reader(bytes.subspan(sizeof kMagic + 1)).readAll();
}

}  // namespace vx
