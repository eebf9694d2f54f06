#include "vx/sys/StringsTable.h"

#include <string>

#include "ResourceFile.h"
#include "TextCodec.h"
#include "vx/sys/PropertyList.h"

namespace vx {
namespace {

Error tableError(StringsTableError code, std::string message, std::int64_t line) {
  Error error(kStringsTableErrorDomain, static_cast<std::int64_t>(code),
              std::move(message) + " at line " + std::to_string(line));
  error.setUserInfo("line", Value(line));
  return error;
}

// ---------------------------------------------------------------------------
// Bytes to code points. Decoding the whole table first lets the parser work
// on one form whatever the file's encoding.

struct Decoded {
  std::u32string text;
};

Result<Decoded> decodeUtf16(std::string_view data, bool bigEndian) {
  if (data.size() % 2 != 0) return tableError(StringsTableError::Encoding, "odd number of UTF-16 bytes", 1);
  Decoded out;
  out.text.reserve(data.size() / 2);
  std::int64_t line = 1;
  auto unit = [&](std::size_t at) -> char32_t {
    const auto a = static_cast<unsigned char>(data[at]);
    const auto b = static_cast<unsigned char>(data[at + 1]);
    return bigEndian ? char32_t((a << 8) | b) : char32_t((b << 8) | a);
  };
  for (std::size_t i = 0; i < data.size(); i += 2) {
    char32_t cp = unit(i);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const char32_t low = i + 2 < data.size() ? unit(i + 2) : 0;
      if (low < 0xDC00 || low > 0xDFFF) {
        return tableError(StringsTableError::Encoding, "unpaired UTF-16 surrogate", line);
      }
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return tableError(StringsTableError::Encoding, "unpaired UTF-16 surrogate", line);
    }
    if (cp == '\n') ++line;
    out.text.push_back(cp);
  }
  return out;
}

Result<Decoded> decodeUtf8(std::string_view data) {
  Decoded out;
  out.text.reserve(data.size());
  std::int64_t line = 1;
  std::size_t i = 0;
  while (i < data.size()) {
    char32_t cp = 0;
    if (!textcodec::decodeUtf8(data, i, cp)) {
      return tableError(StringsTableError::Encoding, "text is not UTF-8", line);
    }
    if (cp == '\n') ++line;
    out.text.push_back(cp);
  }
  return out;
}

Result<Decoded> decode(std::string_view data) {
  auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(data[k]); };
  if (data.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) return decodeUtf16(data.substr(2), false);
  if (data.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF) return decodeUtf16(data.substr(2), true);
  if (data.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
    return decodeUtf8(data.substr(3));
  }
  // UTF-16 without a mark: text of this format never holds NUL, so a NUL in
  // exactly one of the first two bytes tells the byte order.
  if (data.size() >= 2 && (byteAt(0) == 0) != (byteAt(1) == 0)) return decodeUtf16(data, byteAt(0) == 0);
  return decodeUtf8(data);
}

// ---------------------------------------------------------------------------
// The table grammar.

bool isUnquotedCharacter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '_':
    case '$':
    case '/':
    case ':':
    case '.':
    case '-':
      return true;
    default:
      return false;
  }
}

int hexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

class Parser {
 public:
  explicit Parser(const std::u32string& text) : s_(text) {}

  Result<Dictionary> run() {
    Dictionary table;
    for (;;) {
      if (Status st = skipSpaceAndComments(); !st) return st.error();
      if (atEnd()) return table;
      Result<std::string> key = readString("a key");
      if (!key) return key.error();
      // A missing separator is reported on the line of what it should follow.
      const std::int64_t keyLine = line_;
      if (Status st = skipSpaceAndComments(); !st) return st.error();
      if (!atEnd() && s_[pos_] == ';') {
        ++pos_;
        std::string self = key.value();
        table.insert_or_assign(std::move(key).value(), Value(std::move(self)));
        continue;
      }
      if (atEnd() || s_[pos_] != '=') return syntax("expected '=' or ';' after a key", keyLine);
      ++pos_;
      if (Status st = skipSpaceAndComments(); !st) return st.error();
      Result<std::string> value = readString("a value");
      if (!value) return value.error();
      const std::int64_t valueLine = line_;
      if (Status st = skipSpaceAndComments(); !st) return st.error();
      if (atEnd() || s_[pos_] != ';') return syntax("missing ';' after a value", valueLine);
      ++pos_;
      table.insert_or_assign(std::move(key).value(), Value(std::move(value).value()));
    }
  }

 private:
  bool atEnd() const { return pos_ >= s_.size(); }

  Error syntax(const std::string& message, std::int64_t line = 0) const {
    return tableError(StringsTableError::Syntax, message, line ? line : line_);
  }

  void advance() {
    if (s_[pos_] == '\n') ++line_;
    ++pos_;
  }

  Status skipSpaceAndComments() {
    while (!atEnd()) {
      const char32_t c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == 0xFEFF ||
          c == 0x2028 || c == 0x2029 || c == 0xA0) {
        advance();
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
        const std::int64_t startLine = line_;
        pos_ += 2;
        for (;;) {
          if (atEnd()) return syntax("unterminated comment", startLine);
          if (s_[pos_] == '*' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
            pos_ += 2;
            break;
          }
          advance();
        }
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
        while (!atEnd() && s_[pos_] != '\n' && s_[pos_] != '\r') ++pos_;
      } else {
        break;
      }
    }
    return okStatus();
  }

  Result<std::string> readString(const char* what) {
    if (atEnd()) return syntax(std::string("expected ") + what);
    const char32_t c = s_[pos_];
    if (c == '"' || c == '\'') return readQuoted(c);
    if (isUnquotedCharacter(c)) {
      std::string out;
      while (!atEnd() && isUnquotedCharacter(s_[pos_])) out.push_back(static_cast<char>(s_[pos_++]));
      return out;
    }
    return syntax(std::string("expected ") + what);
  }

  Result<std::string> readQuoted(char32_t quote) {
    const std::int64_t startLine = line_;
    ++pos_;
    std::string out;
    for (;;) {
      if (atEnd()) return syntax("unterminated string", startLine);
      const char32_t c = s_[pos_];
      if (c == quote) {
        ++pos_;
        return out;
      }
      if (c != '\\') {
        textcodec::appendUtf8(out, c);
        advance();
        continue;
      }
      ++pos_;
      if (atEnd()) return syntax("unterminated string", startLine);
      textcodec::appendUtf8(out, readEscape());
    }
  }

  // The character after a backslash, with pos_ on it; leaves pos_ after the
  // escape.
  char32_t readEscape() {
    const char32_t c = s_[pos_];
    switch (c) {
      case 'a': ++pos_; return 0x07;
      case 'b': ++pos_; return 0x08;
      case 'f': ++pos_; return 0x0C;
      case 'n': ++pos_; return '\n';
      case 'r': ++pos_; return '\r';
      case 't': ++pos_; return '\t';
      case 'v': ++pos_; return 0x0B;
      case 'U':
      case 'u': return readUnicodeEscape();
      default: break;
    }
    if (c >= '0' && c <= '7') {
      char32_t value = 0;
      for (int k = 0; k < 3 && !atEnd() && s_[pos_] >= '0' && s_[pos_] <= '7'; ++k) {
        value = value * 8 + (s_[pos_++] - '0');
      }
      return value;
    }
    // Any other escaped character stands for itself (\" \' \\ and a
    // backslash before a line break among them).
    advance();
    return c;
  }

  // \Uxxxx (one to four hex digits); a high surrogate followed by an escaped
  // low surrogate makes one character, a lone surrogate becomes U+FFFD.
  char32_t readUnicodeEscape() {
    const char32_t letter = s_[pos_++];
    int digits = 0;
    const char32_t unit = readHex4(digits);
    if (digits == 0) return letter;
    if (unit >= 0xD800 && unit <= 0xDBFF && pos_ + 2 < s_.size() && s_[pos_] == '\\' &&
        (s_[pos_ + 1] == 'U' || s_[pos_ + 1] == 'u')) {
      const std::size_t rewind = pos_;
      pos_ += 2;
      int lowDigits = 0;
      const char32_t low = readHex4(lowDigits);
      if (lowDigits > 0 && low >= 0xDC00 && low <= 0xDFFF) return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      pos_ = rewind;
    }
    return textcodec::isSurrogate(unit) ? textcodec::kReplacementCharacter : unit;
  }

  char32_t readHex4(int& digits) {
    char32_t value = 0;
    digits = 0;
    while (digits < 4 && !atEnd() && hexDigit(s_[pos_]) >= 0) {
      value = value * 16 + static_cast<char32_t>(hexDigit(s_[pos_++]));
      ++digits;
    }
    return value;
  }

  const std::u32string& s_;
  std::size_t pos_ = 0;
  std::int64_t line_ = 1;
};

bool looksLikePropertyList(std::string_view data) {
  if (PropertyList::isBinary(data)) return true;
  if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.remove_prefix(3);
  const std::size_t first = data.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && data[first] == '<';
}

Result<Dictionary> fromPropertyList(std::string_view data) {
  Result<Value> plist = PropertyList::parse(data);
  if (!plist) {
    Error error(kStringsTableErrorDomain, static_cast<std::int64_t>(StringsTableError::Syntax),
                "strings table in property list form is malformed");
    error.setUserInfo("line", Value(0));
    error.setUnderlyingError(plist.error());
    return error;
  }
  if (!plist.value().isDictionary()) {
    return Error(kStringsTableErrorDomain, static_cast<std::int64_t>(StringsTableError::NotATable),
                 "property list is not a dictionary");
  }
  Dictionary table;
  for (auto& [key, value] : *plist.value().dictPtr()) {
    if (value.isString()) table.insert_or_assign(key, std::move(value));
  }
  return table;
}

}  // namespace

Result<Dictionary> StringsTable::parse(std::string_view data) {
  if (looksLikePropertyList(data)) return fromPropertyList(data);
  Result<Decoded> decoded = decode(data);
  if (!decoded) return decoded.error();
  return Parser(decoded.value().text).run();
}

Result<Dictionary> StringsTable::readFile(const std::string& path) {
  std::string bytes;
  if (!resourcefile::readAll(path, bytes)) {
    return Error(kStringsTableErrorDomain, static_cast<std::int64_t>(StringsTableError::FileUnreadable),
                 "cannot read " + path);
  }
  return parse(bytes);
}

}  // namespace vx
