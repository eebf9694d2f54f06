#include "vx/runtime/Json.h"

#include "vx/runtime/Base64.h"
#include "vx/runtime/Utf8.h"

#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace vx {

namespace {

// ---------------------------------------------------------------------------
// Reading

Error syntaxError(std::size_t position, const std::string& detail) {
  Error error(kJsonErrorDomain, static_cast<std::int64_t>(JsonError::Syntax),
              "JSON syntax error at byte " + std::to_string(position) + ": " + detail);
  error.setUserInfo("position", Value(static_cast<std::int64_t>(position)));
  return error;
}

// nlohmann's messages carry an exception tag, a line and column we replace by
// the byte offset, and the raw token read so far, which may hold arbitrary
// (even invalid UTF-8) bytes from the input; keep only the explanation.
std::string describeParseError(const std::string& what, const std::string& lastToken) {
  std::string text = what;
  if (auto tagEnd = text.find("] "); !text.empty() && text[0] == '[' && tagEnd != std::string::npos) {
    text.erase(0, tagEnd + 2);
  }
  if (text.rfind("parse error", 0) == 0) {
    if (auto colon = text.find(": "); colon != std::string::npos) text.erase(0, colon + 2);
  }
  if (auto at = text.find("; last read: '" + lastToken + "'"); at != std::string::npos) {
    text.erase(at, 15 + lastToken.size());
  }
  static const std::string kPrefix = "syntax error ";
  if (text.rfind(kPrefix, 0) == 0) {
    text.erase(0, kPrefix.size());
    // "while parsing array - unexpected ..." -> "unexpected ... (while parsing array)"
    if (auto dash = text.find(" - "); dash != std::string::npos) {
      text = text.substr(dash + 3) + " (" + text.substr(0, dash) + ")";
    }
  }
  for (char& c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) c = '?';
  }
  return text;
}

// Offset of the bracket that opens nesting level maxDepth + 1. Only called
// after the reader stopped there, so the text before it is well formed and a
// plain scan that skips strings finds it.
std::size_t depthOverflowPosition(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

std::size_t firstNonSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  return i;
}

// Builds the Value while nlohmann's lexer and parser read the text: each
// event places one value into the innermost open container (or the root).
// The parser itself keeps no recursion, and the depth limit is enforced here,
// so hostile nesting stops early instead of growing the stack.
class ValueBuilder {
 public:
  using json = nlohmann::json;
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  ValueBuilder(std::string_view text, JsonReadOptions options) : text_(text), options_(options) {
    frames_.reserve(32);
  }

  bool null() { return place(Value()); }
  bool boolean(bool b) { return place(Value(b)); }
  bool number_integer(number_integer_t i) { return place(Value(static_cast<std::int64_t>(i))); }
  // Beyond the signed range only a double can hold the magnitude.
  bool number_unsigned(number_unsigned_t u) {
    return u > static_cast<number_unsigned_t>(INT64_MAX) ? place(Value(static_cast<double>(u)))
                                                         : place(Value(static_cast<std::int64_t>(u)));
  }
  bool number_float(number_float_t d, const string_t&) { return place(Value(d)); }
  bool string(string_t& s) { return place(Value(std::move(s))); }
  bool binary(binary_t& b) { return place(Value(Bytes(b.begin(), b.end()))); }

  bool start_object(std::size_t) {
    if (!enter()) return false;
    Value* v = place(Value(Dictionary{}));
    if (!v) return false;
    frames_.push_back({nullptr, v->dictPtr()});
    return true;
  }
  bool key(string_t& k) {
    auto [it, inserted] = frames_.back().dict->try_emplace(std::move(k));
    if (!inserted) it->second = Value();  // the last of duplicate keys wins
    slot_ = &it->second;
    return true;
  }
  bool end_object() {
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    if (!enter()) return false;
    Value* v = place(Value(Array{}));
    if (!v) return false;
    frames_.push_back({v->arrayPtr(), nullptr});
    return true;
  }
  bool end_array() {
    frames_.pop_back();
    return true;
  }

  bool parse_error(std::size_t charsRead, const std::string& lastToken, const nlohmann::detail::exception& ex) {
    // charsRead counts the offending byte (or the end of input) as read.
    std::size_t position = charsRead > 0 ? charsRead - 1 : 0;
    if (position > text_.size()) position = text_.size();
    error_ = syntaxError(position, describeParseError(ex.what(), lastToken));
    return false;
  }

  Result<Value> result(bool parsed) {
    if (error_) return std::move(*error_);
    if (!parsed) return syntaxError(0, "unreadable text");
    return std::move(root_);
  }

 private:
  struct Frame {
    Array* array;
    Dictionary* dict;
  };

  bool enter() {
    if (frames_.size() < static_cast<std::size_t>(kJsonMaxDepth)) return true;
    std::size_t position = depthOverflowPosition(text_, kJsonMaxDepth);
    Error error(kJsonErrorDomain, static_cast<std::int64_t>(JsonError::TooDeep),
                "JSON nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels at byte " +
                    std::to_string(position));
    error.setUserInfo("position", Value(static_cast<std::int64_t>(position)));
    error_ = std::move(error);
    return false;
  }

  // Returns where the value landed, or null (and records why) when it may
  // not stand there.
  Value* place(Value&& v) {
    if (frames_.empty()) {
      if (!options_.allowFragments && !v.isArray() && !v.isDictionary()) {
        error_ = syntaxError(firstNonSpace(text_), "expected '[' or '{' (fragments are not allowed)");
        return nullptr;
      }
      root_ = std::move(v);
      return &root_;
    }
    const Frame& top = frames_.back();
    if (top.array) return &top.array->emplace_back(std::move(v));
    *slot_ = std::move(v);
    return slot_;
  }

  std::string_view text_;
  JsonReadOptions options_;
  Value root_;
  std::vector<Frame> frames_;
  Value* slot_ = nullptr;  // the dictionary entry named by the last key
  std::optional<Error> error_;
};

Result<Value> readJson(std::string_view text, JsonReadOptions options) {
  ValueBuilder builder(text, options);
  try {
    bool parsed = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder,
                                            nlohmann::json::input_format_t::json, /*strict=*/true);
    return builder.result(parsed);
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here; the reader reports bad text through
    // parse_error, never by throwing.
    return syntaxError(0, std::string("could not read the text: ") + e.what());
  }
}

// ---------------------------------------------------------------------------
// Writing

enum class WriteMode {
  Lenient,  // every value is written; what JSON cannot hold becomes null
  Checked,  // non-finite numbers fail
  Strict,   // only JSON's own types: null, bool, numbers, strings, arrays, dictionaries
};


// Byte classes for string escaping: 0 copies as is, 1 needs an escape,
// 2 starts a multi-byte sequence that must be checked.
constexpr auto kEscapeClass = [] {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 0x20; ++i) table[i] = 1;
  table['"'] = 1;
  table['\\'] = 1;
  for (int i = 0x80; i < 0x100; ++i) table[i] = 2;
  return table;
}();

class Writer {
 public:
  Writer(std::string& out, JsonStyle style, WriteMode mode)
      : out_(out), pretty_(style == JsonStyle::Pretty), mode_(mode) {}

  // False when the value holds something the mode refuses; failure_ names it.
  bool write(const Value& v, int depth = 0) {
    switch (v.type()) {
      case Value::Type::Null: out_ += "null"; return true;
      case Value::Type::Bool: out_ += v.asBool() ? "true" : "false"; return true;
      case Value::Type::Int: writeInt(v.asInt()); return true;
      case Value::Type::Double: return writeDouble(v.asDouble());
      case Value::Type::String: writeString(v.asString()); return true;
      case Value::Type::Bytes:
        if (mode_ == WriteMode::Strict) return refuse("bytes");
        writeBase64(v.asBytes());
        return true;
      case Value::Type::Date:
        if (mode_ == WriteMode::Strict) return refuse("a date");
        return writeDouble(v.asDate().secondsSince1970);
      case Value::Type::Object:
        if (mode_ == WriteMode::Strict) return refuse("an object");
        out_ += "null";
        return true;
      case Value::Type::Array: return writeArray(*v.arrayPtr(), depth);
      case Value::Type::Dictionary: return writeDictionary(*v.dictPtr(), depth);
    }
    return true;
  }

  const std::string& failure() const { return failure_; }

 private:
  bool refuse(const char* what) {
    failure_ = std::string("JSON cannot hold ") + what;
    return false;
  }

  void newline(int depth) {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth) * 4, ' ');
  }

  bool writeArray(const Array& array, int depth) {
    if (array.empty()) {
      out_ += "[]";
      return true;
    }
    out_ += '[';
    bool first = true;
    for (const Value& item : array) {
      if (!first) out_ += ',';
      first = false;
      newline(depth + 1);
      if (!write(item, depth + 1)) return false;
    }
    newline(depth);
    out_ += ']';
    return true;
  }

  bool writeDictionary(const Dictionary& dict, int depth) {
    if (dict.empty()) {
      out_ += "{}";
      return true;
    }
    out_ += '{';
    bool first = true;
    for (const auto& [key, item] : dict) {
      if (!first) out_ += ',';
      first = false;
      newline(depth + 1);
      writeString(key);
      out_ += pretty_ ? ": " : ":";
      if (!write(item, depth + 1)) return false;
    }
    newline(depth);
    out_ += '}';
    return true;
  }

  void writeInt(std::int64_t i) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, i).ptr;
    out_.append(buf, end);
  }

  // Integral values within the 64-bit range are written as integers, as the
  // phone's writer does (3.0 -> 3); they read back as Int, equal by value.
  // Negative zero keeps its sign as -0.0 (an integer -0 would read back as 0).
  // Everything else gets the shortest text that reads back to the same double.
  bool writeDouble(double d) {
    if (!std::isfinite(d)) {
      if (mode_ == WriteMode::Lenient) {
        out_ += "null";
        return true;
      }
      return refuse("a non-finite number");
    }
    if (d == 0) {
      out_ += std::signbit(d) ? "-0.0" : "0";
      return true;
    }
    if (std::fabs(d) < 9223372036854775808.0 && std::trunc(d) == d) {
      writeInt(static_cast<std::int64_t>(d));
      return true;
    }
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
    out_.append(buf, end);
    return true;
  }

  void writeString(const std::string& s) {
    out_ += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t i = 0;
    while (i < n) {
      std::uint8_t cls = kEscapeClass[p[i]];
      if (cls == 0) {
        ++i;
        continue;
      }
      if (cls == 2) {
        const Utf8Char c = decodeUtf8At(s, i);
        if (c.valid) {
          i += c.length;
          continue;
        }
        out_.append(s, run, i - run);
        out_ += "\xEF\xBF\xBD";  // U+FFFD keeps the output valid UTF-8
        i += c.length;
        run = i;
        continue;
      }
      out_.append(s, run, i - run);
      writeEscape(p[i]);
      run = ++i;
    }
    out_.append(s, run, n - run);
    out_ += '"';
  }

  void writeEscape(unsigned char c) {
    switch (c) {
      case '"': out_ += "\\\""; return;
      case '\\': out_ += "\\\\"; return;
      case '\b': out_ += "\\b"; return;
      case '\f': out_ += "\\f"; return;
      case '\n': out_ += "\\n"; return;
      case '\r': out_ += "\\r"; return;
      case '\t': out_ += "\\t"; return;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        char buf[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out_.append(buf, sizeof buf);
      }
    }
  }

  void writeBase64(const Bytes& bytes) {
    out_ += '"';
    appendBase64(out_, bytes.data(), bytes.size());
    out_ += '"';
  }

  std::string& out_;
  bool pretty_;
  WriteMode mode_;
  std::string failure_;
};

Result<std::string> writeJson(const Value& value, JsonStyle style, WriteMode mode) {
  std::string out;
  Writer writer(out, style, mode);
  if (!writer.write(value)) {
    return Error(kJsonErrorDomain, static_cast<std::int64_t>(JsonError::NotJson), writer.failure());
  }
  return out;
}

}  // namespace

Result<Value> parseJson(std::string_view text, JsonReadOptions options) {
  // nlohmann's lexer takes a 0 byte between tokens for the end of the input
  // (as in a C string), which would drop whatever follows unseen. A 0 byte
  // is never part of JSON text, so only the text before the first one is
  // read: an error found there stands, anything else ends at the 0 byte.
  const std::size_t zero = text.find('\0');
  if (zero == std::string_view::npos) return readJson(text, options);
  Result<Value> before = readJson(text.substr(0, zero), options);
  if (!before.ok()) {
    const std::int64_t position = before.error().userInfo().at("position").asInt();
    if (position < static_cast<std::int64_t>(zero)) return before;
  }
  return syntaxError(zero, "unexpected 0 byte");
}

std::string toJson(const Value& value, JsonStyle style) {
  return std::move(writeJson(value, style, WriteMode::Lenient)).value();
}

Result<std::string> toJsonChecked(const Value& value, JsonStyle style) {
  return writeJson(value, style, WriteMode::Checked);
}

Result<std::string> toJsonStrict(const Value& value, JsonStyle style) {
  return writeJson(value, style, WriteMode::Strict);
}

}  // namespace vx
