// The DER header strippers of the key import fed arbitrary bytes: they must
// never read past the input, and what they answer is always a piece of it.
#include <algorithm>
#include <cstdint>

#include "VXFoundationKit_iOS/VXCrypto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vx::Bytes input(data, data + size);
  auto isPiece = [&](const vx::Bytes& piece) {
    return std::search(input.begin(), input.end(), piece.begin(), piece.end()) != input.end();
  };
  if (auto pub = VXRSAImpl::_stripPublicKeyHeader(input)) {
    // A stripped public key is the tail of the input.
    if (pub->size() > input.size() || !std::equal(pub->rbegin(), pub->rend(), input.rbegin())) __builtin_trap();
  }
  if (auto priv = VXRSAImpl::_stripPrivateKeyHeader(input)) {
    if (!isPiece(*priv)) __builtin_trap();
  }
  return 0;
}
