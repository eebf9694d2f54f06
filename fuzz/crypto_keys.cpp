// Key and hex parsers fed arbitrary bytes: RSA keys from PEM and DER, P-256
// points, hexadecimal text. They must refuse bad input with an error.
#include <cstdint>
#include <string_view>

#include "vx/crypto/Hex.h"
#include "vx/crypto/P256.h"
#include "vx/crypto/Rsa.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vx::crypto;
  const ByteView bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)RsaPublicKey::fromDer(bytes);
  (void)RsaPublicKey::fromPem(text);
  (void)RsaPrivateKey::fromDer(bytes);
  (void)RsaPrivateKey::fromPem(text);
  (void)P256PublicKey::fromX962(bytes);
  (void)P256PublicKey::fromRaw(bytes);
  auto hex = hexDecode(text);
  if (hex.ok() && hexDecode(hexEncode(hex.value())).value() != hex.value()) __builtin_trap();
  return 0;
}
