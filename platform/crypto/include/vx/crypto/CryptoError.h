#pragma once
// Errors of the cryptographic layer. Every operation reports failure as a
// vx::Error in one domain with a code that tells the caller what went wrong,
// so that a wrong key length is never confused with a forged message.
// Messages never contain key material or plain text.

#include <cstdint>
#include <string>

#include "vx/runtime/Error.h"

namespace vx::crypto {

inline constexpr const char* kCryptoErrorDomain = "VXCryptoErrorDomain";

enum class CryptoErrorCode : std::int64_t {
  InvalidKeyLength = 1,      // key of a size the algorithm does not take
  InvalidIvLength = 2,       // initialisation vector or nonce of a wrong size
  InvalidTagLength = 3,      // authentication tag size the mode does not allow
  InvalidInputLength = 4,    // input too short, too long or not whole blocks
  BadPadding = 5,            // padding check failed after decryption
  AuthenticationFailed = 6,  // tag or MAC did not match: the data was altered or the key is wrong
  InvalidKey = 7,            // key bytes or text that do not decode to a usable key, invalid curve point
  InvalidEncoding = 8,       // hex or Base64 text that does not decode
  SignatureInvalid = 9,      // signature did not verify
  UnsupportedAlgorithm = 10, // the crypto library could not provide the algorithm
  RandomFailure = 11,        // the secure random source failed
  InternalError = 12,        // the crypto library failed unexpectedly
};

Error cryptoError(CryptoErrorCode code, std::string message);

// True when `error` is from this layer and carries `code`.
bool isCryptoError(const Error& error, CryptoErrorCode code) noexcept;

}  // namespace vx::crypto
