#include "text/Utf8.h"

namespace vx::text {

std::vector<DecodedChar> decodeUtf8(std::string_view text) {
  std::vector<DecodedChar> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = decodeUtf8At(text, i);
    out.push_back({c.codePoint, i, static_cast<std::uint8_t>(c.length)});
    i += c.length;
  }
  return out;
}

}  // namespace vx::text
