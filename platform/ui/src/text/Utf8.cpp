#include "text/Utf8.h"

namespace vx::text {

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::vector<DecodedChar> decodeUtf8(std::string_view text) {
  std::vector<DecodedChar> out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b0 = bytes[i];
    DecodedChar ch;
    ch.offset = i;
    if (b0 < 0x80) {
      ch.codePoint = b0;
      ch.length = 1;
      out.push_back(ch);
      ++i;
      continue;
    }
    // Expected length, and the allowed range of the second byte, which is
    // where overlong forms, surrogates and values past U+10FFFF show.
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 2;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 3;
      cp = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 4;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    }
    std::size_t taken = 1;
    bool ok = need != 0;
    while (ok && taken < need) {
      if (i + taken >= n) {
        ok = false;
        break;
      }
      const unsigned char b = bytes[i + taken];
      const bool inRange = taken == 1 ? (b >= lo && b <= hi) : isContinuation(b);
      if (!inRange) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
      ++taken;
    }
    ch.codePoint = ok ? cp : kReplacementCharacter;
    ch.length = static_cast<std::uint8_t>(taken);
    out.push_back(ch);
    i += taken;
  }
  return out;
}

}  // namespace vx::text
