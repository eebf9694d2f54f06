#include "VXFoundationKit_iOS/VXStringHelpers.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "PinyinInitialsTable.h"
#include "vx/runtime/Base64.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/Utf8.h"
#include "vx/sys/Collation.h"
#include "vx/sys/Locale.h"
#include "vx/sys/NumberFormatter.h"
#include "vx/sys/Transliterator.h"

namespace {

bool isTrimSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string removeLineBreaks(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

}  // namespace

std::string vx_trimWithWhitespaceAndNewline(std::string_view text) {
  std::size_t start = 0, end = text.size();
  while (start < end && isTrimSpace(text[start])) ++start;
  while (end > start && isTrimSpace(text[end - 1])) --end;
  return std::string(text.substr(start, end - start));
}

std::string vx_trimWithCharacterSet(std::string_view text, std::string_view characters) {
  std::size_t start = text.find_first_not_of(characters);
  if (start == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(characters);
  return std::string(text.substr(start, end - start + 1));
}

std::string vx_urlEncode(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::optional<std::string> vx_urlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  if (!vx::isValidUtf8(out)) return std::nullopt;
  return out;
}

std::optional<vx::Bytes> vx_base64Data(std::string_view text) {
  return vx::base64Decode(text, vx::Base64Decoding::IgnoreUnknown);
}

std::string vx_base64String(const vx::Bytes& data) { return vx::base64Encode(data); }

vx::Value vx_jsonSerialization(std::string_view text) {
  auto parsed = vx::parseJson(text);
  return parsed ? parsed.value() : vx::Value();
}

std::optional<std::string> vx_jsonString(const vx::Value& value) {
  auto written = vx::toJsonStrict(value);
  if (!written) return std::nullopt;
  return written.value();
}

std::string vx_hexString(std::string_view text) {
  std::string out;
  char buffer[16];
  auto unit = [&](unsigned u) {
    std::snprintf(buffer, sizeof buffer, "%x", u);
    out += buffer;
  };
  for (std::size_t i = 0; i < text.size();) {
    vx::Utf8Char c = vx::decodeUtf8At(text, i);
    i += c.length ? c.length : 1;
    char32_t cp = c.codePoint;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xD800 + static_cast<unsigned>(cp >> 10));
      unit(0xDC00 + static_cast<unsigned>(cp & 0x3FF));
    } else {
      unit(static_cast<unsigned>(cp));
    }
  }
  return out;
}

std::string vx_hexString(const vx::Bytes& data) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (std::uint8_t b : data) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

std::optional<std::string> vx_hexToUTF8String(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
    bytes += static_cast<char>((hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo));
  }
  if (!vx::isValidUtf8(bytes)) return std::nullopt;
  return bytes;
}

std::optional<vx::Bytes> vx_hexToData(std::string_view text) {
  if (text.empty()) return std::nullopt;
  vx::Bytes out;
  std::size_t i = 0;
  auto digit = [&](char c) { return std::max(0, hexDigit(c)); };
  if (text.size() % 2 == 1) out.push_back(static_cast<std::uint8_t>(digit(text[i++])));
  for (; i + 1 < text.size(); i += 2) out.push_back(static_cast<std::uint8_t>(digit(text[i]) * 16 + digit(text[i + 1])));
  return out;
}

std::uint32_t vx_hexToIntValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isTrimSpace(text[i])) ++i;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  std::uint64_t value = 0;
  for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
    value = value * 16 + static_cast<std::uint64_t>(hexDigit(text[i]));
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<std::uint32_t>(value);
}

namespace {
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<std::string> fromUtf16(const vx::Bytes& data) {
  if (data.size() % 2) return std::nullopt;
  std::size_t i = 0;
  bool little = false;
  if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE) little = true, i = 2;
  else if (data.size() >= 2 && data[0] == 0xFE && data[1] == 0xFF) i = 2;
  auto unitAt = [&](std::size_t at) -> char32_t {
    return little ? (data[at] | (data[at + 1] << 8)) : ((data[at] << 8) | data[at + 1]);
  };
  std::string out;
  for (; i < data.size(); i += 2) {
    char32_t u = unitAt(i);
    if (u >= 0xD800 && u < 0xDC00) {
      if (i + 3 >= data.size()) return std::nullopt;
      char32_t low = unitAt(i + 2);
      if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (u >= 0xDC00 && u < 0xE000) {
      return std::nullopt;
    }
    appendUtf8(out, u);
  }
  return out;
}
}  // namespace

std::optional<std::string> vx_stringWithEncode(const vx::Bytes& data, unsigned long encoding) {
  switch (encoding) {
    case 1: {  // ASCII
      for (std::uint8_t b : data) {
        if (b >= 0x80) return std::nullopt;
      }
      return std::string(data.begin(), data.end());
    }
    case 4: {  // UTF-8
      std::string text(data.begin(), data.end());
      if (!vx::isValidUtf8(text)) return std::nullopt;
      return text;
    }
    case 5: {  // ISO Latin-1: every byte is the code point of that number
      std::string out;
      for (std::uint8_t b : data) appendUtf8(out, b);
      return out;
    }
    case 10:
      return fromUtf16(data);
    default:
      return std::nullopt;
  }
}

std::optional<std::string> vx_UTF8String(const vx::Bytes& data) { return vx_stringWithEncode(data, 4); }

std::string vx_stringFromInteger(std::int64_t value) { return std::to_string(value); }

std::string vx_stringFromFloat(double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  return buffer;
}

std::string vx_stringFromFloat(double value, int digits, int roundingMode) {
  vx::NumberFormatter formatter;
  formatter.setLocale(vx::Locale::current());
  formatter.setUsesGroupingSeparator(false);
  formatter.setMinimumFractionDigits(0);
  formatter.setMaximumFractionDigits(std::max(0, digits));
  formatter.setRoundingMode(vx::roundingModeFromInt(roundingMode));
  return formatter.stringFromNumber(value);
}

std::optional<std::string> vx_pinyin(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return removeLineBreaks(vx_trimWithWhitespaceAndNewline(vx::Transliterator::mandarinToLatin(text, false)));
}

std::optional<std::string> vx_pinyinWithDiacritics(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return removeLineBreaks(vx_trimWithWhitespaceAndNewline(vx::Transliterator::mandarinToLatin(text, true)));
}

std::optional<std::string> vx_initialsOfPinyin(std::string_view text) {
  if (text.empty()) return std::nullopt;
  vx::Utf8Char first = vx::decodeUtf8At(text, 0);
  if (first.valid && first.codePoint >= 0x4E01 && first.codePoint <= 0x9FA5) {
    return std::string(1, vxfoundation::kPinyinInitials[first.codePoint - vxfoundation::kPinyinInitialsFirst]);
  }
  auto pinyin = vx_pinyin(text);
  // Only white space transliterates to nothing: no index letter then.
  if (!pinyin || pinyin->empty()) return std::string();
  vx::Utf8Char c = vx::decodeUtf8At(*pinyin, 0);
  std::size_t length = c.length ? c.length : 1;
  // Combining marks after the first character belong to it.
  while (length < pinyin->size()) {
    vx::Utf8Char next = vx::decodeUtf8At(*pinyin, length);
    if (!(next.codePoint >= 0x300 && next.codePoint <= 0x36F)) break;
    length += next.length;
  }
  return pinyin->substr(0, length);
}

std::optional<std::string> vx_collationIndex(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::string& title = vx::IndexedCollation::current().sectionTitleForString(text);
  if (!title.empty()) return title;
  return vx_initialsOfPinyin(text);
}
