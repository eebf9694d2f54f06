#include "Base64.h"

#include "vx/crypto/CryptoError.h"
#include "vx/runtime/Base64.h"

namespace vx::crypto::detail {

std::string base64EncodeLines(ByteView bytes) {
  const std::string flat = vx::base64Encode(bytes.data(), bytes.size());
  std::string text;
  text.reserve(flat.size() + flat.size() / 64 + 2);
  for (std::size_t i = 0; i < flat.size(); i += 64) {
    text.append(flat, i, 64);
    text += '\n';
  }
  return text;
}

Result<Bytes> base64Decode(std::string_view text) {
  auto bytes = vx::base64Decode(text, Base64Decoding::Strict);
  if (!bytes) return cryptoError(CryptoErrorCode::InvalidEncoding, "invalid Base64 text");
  return std::move(*bytes);
}

}  // namespace vx::crypto::detail
