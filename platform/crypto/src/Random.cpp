#include "vx/crypto/Random.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>

#include "OpenSsl.h"

namespace vx::crypto {

Status fillRandom(std::span<std::uint8_t> out) {
  // RAND_bytes takes an int; large requests go in pieces.
  constexpr std::size_t kPiece = 1 << 20;
  for (std::size_t done = 0; done < out.size();) {
    const std::size_t n = std::min(kPiece, out.size() - done);
    if (RAND_bytes(out.data() + done, static_cast<int>(n)) != 1) {
      OPENSSL_cleanse(out.data(), out.size());
      return detail::failure(CryptoErrorCode::RandomFailure, "secure random source failed");
    }
    done += n;
  }
  return okStatus();
}

Result<Bytes> randomBytes(std::size_t count) {
  Bytes bytes(count);
  if (auto ok = fillRandom(bytes); !ok) return ok.error();
  return bytes;
}

bool constantTimeEquals(ByteView a, ByteView b) noexcept {
  if (a.size() != b.size()) return false;
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vx::crypto
