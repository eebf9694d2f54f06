#include "vx/crypto/CryptoError.h"

namespace vx::crypto {

Error cryptoError(CryptoErrorCode code, std::string message) {
  return Error(kCryptoErrorDomain, static_cast<std::int64_t>(code), std::move(message));
}

bool isCryptoError(const Error& error, CryptoErrorCode code) noexcept {
  return error.domain() == kCryptoErrorDomain && error.code() == static_cast<std::int64_t>(code);
}

}  // namespace vx::crypto
