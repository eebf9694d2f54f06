#pragma once
// Small pieces of text editing shared by the text inputs.

#include <cstddef>
#include <string>
#include <string_view>

#include "vx/ui/Geometry.h"

namespace vx::text_editing {

// Offset just past the UTF-8 character starting at `i`.
inline std::size_t nextCharacter(std::string_view s, std::size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// Offset of the UTF-8 character that ends at `i`.
inline std::size_t previousCharacter(std::string_view s, std::size_t i) {
  if (i == 0) return 0;
  if (i > s.size()) i = s.size();
  --i;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

inline std::size_t characterCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i = nextCharacter(s, i)) ++n;
  return n;
}

// A range cut to the text and moved to character boundaries.
inline Range clampRange(std::string_view s, Range r) {
  std::size_t start = r.location > s.size() ? s.size() : r.location;
  std::size_t end = r.length > s.size() - start ? s.size() : start + r.length;
  return {start, end - start};
}

// What the backspace key removes: the selection, else the character before
// the insertion point (empty at the start).
inline Range deletionRange(std::string_view s, Range selection) {
  Range r = clampRange(s, selection);
  if (r.length > 0) return r;
  std::size_t start = previousCharacter(s, r.location);
  return {start, r.location - start};
}

// "•" for every character.
inline std::string bullets(std::string_view s) {
  std::string out;
  for (std::size_t i = 0, n = characterCount(s); i < n; ++i) out += "\u2022";
  return out;
}

}  // namespace vx::text_editing
