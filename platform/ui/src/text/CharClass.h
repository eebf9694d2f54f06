#pragma once
// Character classes that line breaking and glyph mapping need. These are
// deliberately small approximations of the Unicode properties (no tables),
// enough for the Latin, Chinese, Japanese and Korean text the screens show.

namespace vx::text {

inline bool inRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// Ends a paragraph. A "\r\n" pair is joined into one break by the caller.
inline bool isHardBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }

// Whitespace that may hang past the end of a line and after which a line
// may break. No-break spaces are not in it.
inline bool isBreakingSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x1680 || (inRange(c, 0x2000, 0x200B) && c != 0x2007) || c == 0x205F ||
         c == 0x3000;
}

// Characters drawn as nothing and taking no room: controls, format and
// zero-width characters, and the line breaks themselves.
inline bool isInvisible(char32_t c) {
  return c < 0x20 || inRange(c, 0x7F, 0x9F) || c == 0x00AD || inRange(c, 0x200B, 0x200F) ||
         inRange(c, 0x202A, 0x202E) || inRange(c, 0x2060, 0x2064) || c == 0xFEFF || isHardBreak(c);
}

// Characters that belong to the cluster of the character before them:
// combining marks, variation selectors, emoji modifiers and tags, and the
// zero-width joiner (whose following character joins too).
inline bool isClusterExtender(char32_t c) {
  return inRange(c, 0x0300, 0x036F) || inRange(c, 0x0483, 0x0489) || inRange(c, 0x0591, 0x05BD) ||
         inRange(c, 0x0610, 0x061A) || inRange(c, 0x064B, 0x065F) || inRange(c, 0x0E34, 0x0E3A) ||
         inRange(c, 0x0E47, 0x0E4E) || inRange(c, 0x1AB0, 0x1AFF) || inRange(c, 0x1DC0, 0x1DFF) ||
         c == 0x200D || inRange(c, 0x20D0, 0x20FF) || inRange(c, 0x3099, 0x309A) || inRange(c, 0xFE00, 0xFE0F) ||
         inRange(c, 0xFE20, 0xFE2F) || inRange(c, 0x1F3FB, 0x1F3FF) || inRange(c, 0xE0020, 0xE007F) ||
         inRange(c, 0xE0100, 0xE01EF);
}

// Ideographic and similar scripts (and emoji), where a line may break
// between any two characters.
inline bool isIdeographic(char32_t c) {
  return inRange(c, 0x2E80, 0x2FFF) || inRange(c, 0x3001, 0x33FF) || inRange(c, 0x3400, 0x4DBF) ||
         inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0xA000, 0xA4CF) || inRange(c, 0xAC00, 0xD7AF) ||
         inRange(c, 0xF900, 0xFAFF) || inRange(c, 0xFE30, 0xFE4F) || inRange(c, 0xFF00, 0xFFEF) ||
         inRange(c, 0x1F300, 0x1FAFF) || inRange(c, 0x20000, 0x3FFFF);
}

// Punctuation that must not start a line.
inline bool isNoBreakBefore(char32_t c) {
  switch (c) {
    case U',': case U'.': case U'!': case U'?': case U';': case U':': case U')': case U']': case U'}':
    case U'%': case 0x2019: case 0x201D: case 0x2026:
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF01: case 0xFF1F:
    case 0xFF09: case 0xFF3D: case 0xFF5D: case 0x3015: case 0x3009: case 0x300B: case 0x300D: case 0x300F:
    case 0x3011: case 0x3017: case 0x3019: case 0x301F: case 0xFF60: case 0x30FC:
      return true;
    default:
      return false;
  }
}

// Punctuation that must not end a line.
inline bool isNoBreakAfter(char32_t c) {
  switch (c) {
    case U'(': case U'[': case U'{': case 0x2018: case 0x201C:
    case 0xFF08: case 0xFF3B: case 0xFF5B: case 0x3014: case 0x3008: case 0x300A: case 0x300C: case 0x300E:
    case 0x3010: case 0x3016: case 0x3018: case 0x301D: case 0xFF5F:
      return true;
    default:
      return false;
  }
}

inline bool isWordCharacter(char32_t c) {
  return inRange(c, U'0', U'9') || inRange(c, U'A', U'Z') || inRange(c, U'a', U'z') ||
         (c >= 0xC0 && !isIdeographic(c) && !isBreakingSpace(c) && !isInvisible(c));
}

inline bool isHyphen(char32_t c) { return c == U'-' || c == 0x2010; }

}  // namespace vx::text
