#include "vx/runtime/Utf8.h"

namespace vx {

Utf8Char decodeUtf8At(std::string_view text, std::size_t offset) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + offset;
  const std::size_t available = text.size() - offset;
  const unsigned char lead = s[0];
  if (lead < 0x80) return {lead, 1, true};

  // The allowed range of the second byte is where overlong forms,
  // surrogates and values past U+10FFFF show.
  std::size_t length = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return {kReplacementCharacter, 1, false};
  }
  std::size_t taken = 1;
  for (; taken < length && taken < available; ++taken) {
    const unsigned char c = s[taken];
    const bool inRange = taken == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    if (!inRange) break;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (taken < length) return {kReplacementCharacter, taken, false};
  return {cp, length, true};
}

bool isValidUtf8(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Char c = decodeUtf8At(text, i);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
}

}  // namespace vx
