#pragma once
// Elliptic-curve Diffie-Hellman on NIST P-256 (secp256r1, prime256v1).
// Public keys travel as the uncompressed X9.62 point (0x04, X, Y: 65 bytes)
// or as the bare coordinates X, Y (64 bytes). Every imported point is checked
// to lie on the curve, so an attacker cannot steer the shared secret with an
// invalid point.

#include <cstddef>
#include <memory>

#include "vx/crypto/ByteView.h"
#include "vx/runtime/Result.h"

namespace vx::crypto {

inline constexpr std::size_t kP256X962Length = 65;
inline constexpr std::size_t kP256RawPublicLength = 64;
inline constexpr std::size_t kP256ScalarLength = 32;
inline constexpr std::size_t kP256SharedSecretLength = 32;

class P256PublicKey {
 public:
  static Result<P256PublicKey> fromX962(ByteView uncompressedPoint);
  static Result<P256PublicKey> fromRaw(ByteView xy);

  Bytes toX962() const;
  Bytes toRaw() const;

  struct Key;  // the crypto library's key; defined in the implementation

 private:
  friend class P256PrivateKey;
  explicit P256PublicKey(std::shared_ptr<const Key> key) noexcept : key_(std::move(key)) {}
  std::shared_ptr<const Key> key_;
};

class P256PrivateKey {
 public:
  static Result<P256PrivateKey> generate();
  // A known private scalar (32 bytes, big-endian, 1 .. order - 1); for
  // deterministic peers in tests and fixed-key protocols.
  static Result<P256PrivateKey> fromScalar(ByteView scalar);

  const P256PublicKey& publicKey() const noexcept { return publicKey_; }

  // The x coordinate of the shared point, 32 bytes, without key derivation.
  Result<Bytes> sharedSecret(const P256PublicKey& peer) const;


 private:
  P256PrivateKey(std::shared_ptr<const P256PublicKey::Key> key, P256PublicKey publicKey) noexcept
      : key_(std::move(key)), publicKey_(std::move(publicKey)) {}

  std::shared_ptr<const P256PublicKey::Key> key_;
  P256PublicKey publicKey_;
};

}  // namespace vx::crypto
