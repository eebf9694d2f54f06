#pragma once
// Small UTF-8 helpers shared by the resource readers (strings tables,
// property lists). Kept private to the library: callers see only UTF-8 text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::textcodec {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

inline bool isSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Reads one code point starting at `i` and advances `i` past it. On a
// malformed sequence (overlong forms, surrogates, values beyond U+10FFFF,
// truncation) answers false and advances by one byte.
inline bool decodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) {
    cp = lead;
    ++i;
    return true;
  }
  std::size_t extra = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++i;
    return false;
  }
  if (s.size() - i <= extra) {
    ++i;
    return false;
  }
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return false;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || isSurrogate(cp)) {
    ++i;
    return false;
  }
  i += extra + 1;
  return true;
}

inline void appendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || isSurrogate(cp)) cp = kReplacementCharacter;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

inline bool isValidUtf8(std::string_view s) {
  std::size_t i = 0;
  char32_t cp = 0;
  while (i < s.size()) {
    if (!decodeUtf8(s, i, cp)) return false;
  }
  return true;
}

// The text with every malformed sequence replaced by U+FFFD.
inline std::string sanitizeUtf8(std::string_view s) {
  if (isValidUtf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  std::size_t i = 0;
  char32_t cp = 0;
  while (i < s.size()) {
    appendUtf8(out, decodeUtf8(s, i, cp) ? cp : kReplacementCharacter);
  }
  return out;
}

}  // namespace vx::textcodec
