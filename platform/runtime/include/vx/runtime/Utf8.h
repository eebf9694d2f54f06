#pragma once
// UTF-8 decoding under Unicode's rules: overlong forms, surrogates and code
// points above U+10FFFF are ill-formed. Readers that must not fail replace
// each ill-formed sequence (its maximal prefix that could have started a
// valid one) by a single U+FFFD.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vx {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Char {
  char32_t codePoint = 0;  // kReplacementCharacter when not valid
  std::size_t length = 0;  // bytes taken, 1..4 (for an ill-formed sequence: its maximal prefix)
  bool valid = false;
};

// The character starting at `offset`, which must be inside the text.
Utf8Char decodeUtf8At(std::string_view text, std::size_t offset) noexcept;

bool isValidUtf8(std::string_view text) noexcept;

}  // namespace vx
