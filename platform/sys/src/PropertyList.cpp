#include "vx/sys/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ResourceFile.h"
#include "TextCodec.h"

namespace vx {
namespace {

// Property-list dates count from 2001-01-01 00:00:00 UTC.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

// libplist keeps every node of the binary form as its own copy, so a small
// file whose objects share references can expand to a huge tree. Beyond this
// many nodes per input byte (plus a floor for tiny files) the file is refused.
constexpr std::uint64_t kExpansionPerByte = 4;
constexpr std::uint64_t kExpansionFloor = 65536;

Error makeError(PropertyListError code, std::string message) {
  return Error(kPropertyListErrorDomain, static_cast<std::int64_t>(code), std::move(message));
}

struct PlistFree {
  void operator()(plist_t node) const {
    if (node) plist_free(node);
  }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// ---------------------------------------------------------------------------
// Limits checked before libplist sees the input. Its readers recurse once per
// nesting level and copy shared binary objects, so both must be bounded here.

bool startsWith(std::string_view s, std::size_t at, std::string_view prefix) {
  return s.size() - at >= prefix.size() && s.compare(at, prefix.size(), prefix) == 0;
}

bool isTagDelimiter(char c) { return c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Container start tags ("<array", "<dict" by prefix, not self-closed) inside
// [from, to). Used for regions the XML reader should skip (comments, CDATA,
// declarations): counting them anyway keeps the bound an upper bound even if
// the reader does not skip them.
int countOpensIn(std::string_view s, std::size_t from, std::size_t to) {
  int count = 0;
  for (std::size_t i = s.find('<', from); i != std::string_view::npos && i < to; i = s.find('<', i + 1)) {
    if (startsWith(s, i, "<array") || startsWith(s, i, "<dict")) ++count;
  }
  return count;
}

// An upper bound of the container nesting of an XML property list.
int xmlNestingBound(std::string_view s) {
  struct Skip {
    std::string_view open, close;
  };
  static constexpr Skip kSkips[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
  int depth = 0;
  int maxDepth = 0;
  std::size_t i = s.find('<');
  while (i != std::string_view::npos) {
    std::size_t next = i + 1;
    bool skipped = false;
    for (const Skip& skip : kSkips) {
      if (!startsWith(s, i, skip.open)) continue;
      std::size_t end = s.find(skip.close, i + skip.open.size());
      end = end == std::string_view::npos ? s.size() : end + skip.close.size();
      depth += countOpensIn(s, i + 1, end);
      next = end;
      skipped = true;
      break;
    }
    if (!skipped) {
      if (startsWith(s, i, "</array") || startsWith(s, i, "</dict")) {
        const std::size_t nameEnd = i + (s[i + 2] == 'a' ? 7 : 6);
        if (nameEnd < s.size() && isTagDelimiter(s[nameEnd]) && depth > 0) --depth;
      } else if (startsWith(s, i, "<array") || startsWith(s, i, "<dict")) {
        const std::size_t close = s.find('>', i);
        const bool selfClosing = close != std::string_view::npos && s[close - 1] == '/';
        if (!selfClosing) ++depth;
      }
    }
    if (depth > maxDepth) maxDepth = depth;
    i = next < s.size() ? s.find('<', next) : std::string_view::npos;
  }
  return maxDepth;
}

// The structure of a binary property list: the trailer, the offset table,
// the references of every container and the characters of every text,
// checked for bounds, cycles, nesting, the size of the tree they expand to
// and texts the library would cut short.
class BinaryShapeCheck {
 public:
  explicit BinaryShapeCheck(std::string_view data) : s_(data) {}

  Status run() {
    constexpr std::size_t kHeader = 8, kTrailer = 32;
    if (s_.size() < kHeader + kTrailer + 1) return malformed("binary property list too short");
    const std::size_t t = s_.size() - kTrailer;
    offsetSize_ = byte(t + 6);
    refSize_ = byte(t + 7);
    count_ = readUint(t + 8, 8);
    const std::uint64_t top = readUint(t + 16, 8);
    tableOffset_ = readUint(t + 24, 8);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) {
      return malformed("bad integer sizes in the trailer");
    }
    if (count_ == 0 || top >= count_) return malformed("bad object count or top object");
    if (tableOffset_ < kHeader || tableOffset_ >= t) return malformed("offset table outside the data");
    if (count_ > (t - tableOffset_) / offsetSize_) return malformed("offset table overruns the trailer");
    return walk(top);
  }

 private:
  struct Frame {
    std::uint64_t object;
    std::vector<std::uint64_t> children;
    std::size_t next = 0;
  };

  unsigned byte(std::size_t at) const { return static_cast<unsigned char>(s_[at]); }

  std::uint64_t readUint(std::size_t at, std::size_t width) const {
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < width; ++k) v = (v << 8) | byte(at + k);
    return v;
  }

  static Error malformed(const char* why) { return makeError(PropertyListError::Malformed, why); }

  // The count of an object: the low four bits of its marker at `pos`, or,
  // when those are all set, the integer object that follows the marker.
  // Moves `pos` past the marker and the count; false when the count is
  // malformed or runs past the objects.
  bool readCount(std::uint64_t& pos, std::uint64_t& n) const {
    const std::size_t end = s_.size() - 32;
    n = byte(pos) & 0x0F;
    ++pos;
    if (n != 0x0F) return true;
    if (pos >= end) return false;
    const unsigned intMarker = byte(pos);
    if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3) return false;
    const std::size_t width = std::size_t{1} << (intMarker & 0x0F);
    if (end - pos - 1 < width) return false;
    n = readUint(pos + 1, width);
    pos += 1 + width;
    return true;
  }

  std::uint64_t offsetOf(std::uint64_t object) const {
    return readUint(tableOffset_ + object * offsetSize_, offsetSize_);
  }

  // A text object (ASCII or UTF-16) must lie within the data and hold no
  // character 0: the library keeps texts as C strings, so it would end the
  // text there and drop the rest unseen (two keys "a\0b" and "a\0c" would
  // read as one key "a").
  Status checkTextObject(std::uint64_t offset) const {
    const std::size_t end = s_.size() - 32;
    const std::size_t unitSize = (byte(offset) >> 4) == 0x6 ? 2 : 1;
    std::uint64_t pos = offset;
    std::uint64_t units = 0;
    if (!readCount(pos, units) || units > (end - pos) / unitSize) return malformed("text overruns the data");
    for (std::uint64_t u = 0; u < units; ++u) {
      const std::size_t at = pos + u * unitSize;
      if (byte(at) == 0 && (unitSize == 1 || byte(at + 1) == 0)) {
        return malformed("text with a NUL character");
      }
    }
    return okStatus();
  }

  // The references held by one object (none for scalars); a text is
  // checked here as well, since every object reached passes through here
  // once.
  Status childrenOf(std::uint64_t object, std::vector<std::uint64_t>& out) const {
    out.clear();
    const std::uint64_t offset = offsetOf(object);
    const std::size_t end = s_.size() - 32;
    if (offset < 8 || offset >= end) return malformed("object offset outside the data");
    const unsigned type = byte(offset) >> 4;
    if (type == 0x5 || type == 0x6) return checkTextObject(offset);
    if (type != 0xA && type != 0xC && type != 0xD) return okStatus();
    std::uint64_t pos = offset;
    std::uint64_t n = 0;
    if (!readCount(pos, n)) return malformed("bad container count");
    const std::uint64_t refs = type == 0xD ? n * 2 : n;
    if (n > end || refs > (end - pos) / refSize_) return malformed("container overruns the data");
    out.reserve(refs);
    for (std::uint64_t k = 0; k < refs; ++k) {
      const std::uint64_t ref = readUint(pos + k * refSize_, refSize_);
      if (ref >= count_) return malformed("reference to a missing object");
      // Dictionary keys come first and must be texts; the library asserts,
      // instead of failing, on other keys. (A key holding character 0 is
      // refused when the walk reaches it as an object.)
      if (type == 0xD && k < n && !isText(ref)) return malformed("dictionary key is not a string");
      out.push_back(ref);
    }
    return okStatus();
  }

  bool isText(std::uint64_t object) const {
    const std::uint64_t offset = offsetOf(object);
    if (offset < 8 || offset >= s_.size() - 32) return false;
    const unsigned type = byte(offset) >> 4;
    return type == 0x5 || type == 0x6;
  }

  // Depth-first walk without recursion; for each object the longest chain of
  // containers below it and the number of nodes it expands to.
  Status walk(std::uint64_t top) {
    enum : std::uint8_t { kNew, kOpen, kDone };
    std::vector<std::uint8_t> state(count_, kNew);
    std::vector<std::int32_t> depth(count_, 0);
    std::vector<std::uint64_t> nodes(count_, 1);
    const std::uint64_t nodeLimit = kExpansionFloor + kExpansionPerByte * s_.size();
    std::vector<Frame> stack;
    auto push = [&](std::uint64_t object) -> Status {
      Frame frame{object, {}, 0};
      if (Status st = childrenOf(object, frame.children); !st) return st;
      if (!frame.children.empty() && stack.size() >= static_cast<std::size_t>(kPropertyListMaxDepth)) {
        return makeError(PropertyListError::TooDeep, "property list nested too deeply");
      }
      state[object] = kOpen;
      stack.push_back(std::move(frame));
      return okStatus();
    };
    if (Status st = push(top); !st) return st;
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next < frame.children.size()) {
        const std::uint64_t child = frame.children[frame.next++];
        if (state[child] == kOpen) return malformed("property list refers to itself");
        if (state[child] == kNew) {
          if (Status st = push(child); !st) return st;
        }
        continue;
      }
      const std::uint64_t object = frame.object;
      std::int32_t d = 0;
      std::uint64_t n = 1;
      for (std::uint64_t child : frame.children) {
        d = std::max(d, depth[child]);
        n += nodes[child];
        if (n > nodeLimit) return makeError(PropertyListError::TooLarge, "shared references expand too far");
      }
      depth[object] = frame.children.empty() ? d : d + 1;
      if (depth[object] > kPropertyListMaxDepth) {
        return makeError(PropertyListError::TooDeep, "property list nested too deeply");
      }
      nodes[object] = n;
      state[object] = kDone;
      stack.pop_back();
    }
    return okStatus();
  }

  std::string_view s_;
  std::size_t offsetSize_ = 0;
  std::size_t refSize_ = 0;
  std::uint64_t count_ = 0;
  std::uint64_t tableOffset_ = 0;
};

// ---------------------------------------------------------------------------
// libplist tree to Value.

Result<Value> toValue(plist_t node, int depth) {
  if (depth > kPropertyListMaxDepth) {
    return makeError(PropertyListError::TooDeep, "property list nested too deeply");
  }
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return Value(b != 0);
    }
    case PLIST_UINT: {
      // The library keeps integers as 64-bit patterns; negative numbers come
      // back in two's complement, so they are read as signed.
      std::uint64_t u = 0;
      plist_get_uint_val(node, &u);
      return Value(static_cast<std::int64_t>(u));
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return Value(d);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return Value(textcodec::sanitizeUtf8(text ? std::string_view(text, length) : std::string_view()));
    }
    case PLIST_DATE: {
      // The library answers the whole seconds truncated towards zero and the
      // fraction without its sign, so before 2001 the fraction counts
      // backwards. (Within the one second before 2001 the sign is lost.)
      std::int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      const double fraction = (sec < 0 ? -1.0 : 1.0) * std::abs(usec) / 1e6;
      return Value(Date{kSecondsFrom1970To2001 + sec + fraction});
    }
    case PLIST_DATA: {
      std::uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
      return Value(bytes ? Bytes(begin, begin + length) : Bytes());
    }
    case PLIST_UID: {
      std::uint64_t uid = 0;
      plist_get_uid_val(node, &uid);
      return Value::dict({{"CF$UID", Value(static_cast<std::int64_t>(uid))}});
    }
    case PLIST_ARRAY: {
      Array items;
      const std::uint32_t n = plist_array_get_size(node);
      items.reserve(n);
      for (std::uint32_t k = 0; k < n; ++k) {
        Result<Value> item = toValue(plist_array_get_item(node, k), depth + 1);
        if (!item) return item.error();
        items.push_back(std::move(item).value());
      }
      return Value(std::move(items));
    }
    case PLIST_DICT: {
      Dictionary dict;
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      Result<Value> failure = Value();
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        if (!item) {
          std::free(key);
          break;
        }
        std::string keyText = textcodec::sanitizeUtf8(key ? key : "");
        std::free(key);
        Result<Value> value = toValue(item, depth + 1);
        if (!value) {
          failure = value.error();
          break;
        }
        dict.insert_or_assign(std::move(keyText), std::move(value).value());
      }
      std::free(iter);
      if (!failure) return failure.error();
      return Value(std::move(dict));
    }
    default:
      return makeError(PropertyListError::Malformed, "unknown property list node");
  }
}

// ---------------------------------------------------------------------------
// Value to libplist tree.

Status checkText(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) {
    return makeError(PropertyListError::Unsupported, "text with a NUL character");
  }
  if (!textcodec::isValidUtf8(text)) {
    return makeError(PropertyListError::Unsupported, "text that is not UTF-8");
  }
  return okStatus();
}

Result<PlistPtr> toPlist(const Value& value, int depth) {
  if (depth > kPropertyListMaxDepth) {
    return makeError(PropertyListError::TooDeep, "property list nested too deeply");
  }
  switch (value.type()) {
    case Value::Type::Bool:
      return PlistPtr(plist_new_bool(value.asBool() ? 1 : 0));
    case Value::Type::Int:
      return PlistPtr(plist_new_uint(static_cast<std::uint64_t>(value.asInt())));
    case Value::Type::Double:
      return PlistPtr(plist_new_real(value.asDouble()));
    case Value::Type::String: {
      if (Status st = checkText(value.asString()); !st) return st.error();
      return PlistPtr(plist_new_string(value.asString().c_str()));
    }
    case Value::Type::Bytes: {
      const Bytes& bytes = value.asBytes();
      return PlistPtr(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case Value::Type::Date: {
      const double since2001 = value.asDate().secondsSince1970 - kSecondsFrom1970To2001;
      if (!std::isfinite(since2001)) return makeError(PropertyListError::Unsupported, "date is not finite");
      double whole = std::floor(since2001);
      auto usec = static_cast<std::int64_t>(std::llround((since2001 - whole) * 1e6));
      if (usec >= 1000000) {
        whole += 1;
        usec -= 1000000;
      }
      if (whole < std::numeric_limits<std::int32_t>::min() || whole > std::numeric_limits<std::int32_t>::max()) {
        return makeError(PropertyListError::Unsupported, "date outside the property list range");
      }
      return PlistPtr(plist_new_date(static_cast<std::int32_t>(whole), static_cast<std::int32_t>(usec)));
    }
    case Value::Type::Array: {
      PlistPtr array(plist_new_array());
      for (const Value& item : value.asArray()) {
        Result<PlistPtr> child = toPlist(item, depth + 1);
        if (!child) return child.error();
        plist_array_append_item(array.get(), child.value().release());
      }
      return array;
    }
    case Value::Type::Dictionary: {
      PlistPtr dict(plist_new_dict());
      for (const auto& [key, item] : value.asDictionary()) {
        if (Status st = checkText(key); !st) return st.error();
        Result<PlistPtr> child = toPlist(item, depth + 1);
        if (!child) return child.error();
        plist_dict_set_item(dict.get(), key.c_str(), child.value().release());
      }
      return dict;
    }
    case Value::Type::Null:
    case Value::Type::Object:
      break;
  }
  return makeError(PropertyListError::Unsupported,
                   std::string("a property list cannot hold ") + value.typeName());
}

}  // namespace

bool PropertyList::isBinary(std::string_view data) noexcept {
  return data.size() >= 8 && data.compare(0, 8, "bplist00") == 0;
}

Result<Value> PropertyList::parse(std::string_view data, PropertyListFormat* format) {
  if (data.size() > std::numeric_limits<std::uint32_t>::max()) {
    return makeError(PropertyListError::TooLarge, "property list too large");
  }
  const bool binary = isBinary(data);
  if (format) *format = binary ? PropertyListFormat::Binary : PropertyListFormat::Xml;
  plist_t root = nullptr;
  const auto length = static_cast<std::uint32_t>(data.size());
  if (binary) {
    if (Status st = BinaryShapeCheck(data).run(); !st) return st.error();
    plist_from_bin(data.data(), length, &root);
  } else {
    // The library reads the text as a C string: at a 0 byte it would stop,
    // and take what came before for the whole document.
    if (const std::size_t zero = data.find('\0'); zero != std::string_view::npos) {
      return makeError(PropertyListError::Malformed, "NUL character at offset " + std::to_string(zero));
    }
    if (data.find('<') == std::string_view::npos) {
      return makeError(PropertyListError::Malformed, "not a property list");
    }
    if (xmlNestingBound(data) > kPropertyListMaxDepth) {
      return makeError(PropertyListError::TooDeep, "property list nested too deeply");
    }
    plist_from_xml(data.data(), length, &root);
  }
  PlistPtr owner(root);
  if (!root) return makeError(PropertyListError::Malformed, "not a property list");
  return toValue(root, 0);
}

Result<Value> PropertyList::parse(const Bytes& data, PropertyListFormat* format) {
  return parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), format);
}

Result<Value> PropertyList::readFile(const std::string& path, PropertyListFormat* format) {
  std::string bytes;
  if (!resourcefile::readAll(path, bytes)) {
    return makeError(PropertyListError::FileUnreadable, "cannot read " + path);
  }
  return parse(std::string_view(bytes), format);
}

Result<Bytes> PropertyList::serialize(const Value& value, PropertyListFormat format) {
  Result<PlistPtr> root = toPlist(value, 0);
  if (!root) return root.error();
  char* out = nullptr;
  std::uint32_t length = 0;
  if (format == PropertyListFormat::Binary) {
    plist_to_bin(root.value().get(), &out, &length);
  } else {
    plist_to_xml(root.value().get(), &out, &length);
  }
  if (!out) return makeError(PropertyListError::Unsupported, "property list could not be written");
  Bytes bytes(reinterpret_cast<const std::uint8_t*>(out), reinterpret_cast<const std::uint8_t*>(out) + length);
  if (format == PropertyListFormat::Binary) {
    plist_to_bin_free(out);
  } else {
    plist_to_xml_free(out);
  }
  return bytes;
}

}  // namespace vx
