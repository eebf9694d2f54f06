#pragma once
// UTF-8 decoding that never fails: each ill-formed sequence (a stray byte,
// a truncated or overlong sequence, a surrogate, a value above U+10FFFF)
// becomes one U+FFFD covering its maximal valid-looking prefix, the
// replacement practice Unicode recommends. Offsets are kept so that layout
// results can point back into the original bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "vx/runtime/Utf8.h"

namespace vx::text {

using vx::kReplacementCharacter;

struct DecodedChar {
  char32_t codePoint = 0;
  std::size_t offset = 0;    // first byte in the text
  std::uint8_t length = 0;   // bytes taken, 1..4
};

std::vector<DecodedChar> decodeUtf8(std::string_view text);

}  // namespace vx::text
