#pragma once
// Message digests and HMACs, one-shot and incremental.

#include <cstddef>
#include <memory>

#include "vx/crypto/ByteView.h"
#include "vx/runtime/Result.h"

namespace vx::crypto {

enum class DigestAlgorithm { Md5, Sha1, Sha224, Sha256, Sha384, Sha512 };

// Length in bytes of the digest (and HMAC) of the algorithm.
std::size_t digestLength(DigestAlgorithm algorithm) noexcept;

Result<Bytes> digest(DigestAlgorithm algorithm, ByteView data);
inline Result<Bytes> md5(ByteView data) { return digest(DigestAlgorithm::Md5, data); }
inline Result<Bytes> sha1(ByteView data) { return digest(DigestAlgorithm::Sha1, data); }
inline Result<Bytes> sha256(ByteView data) { return digest(DigestAlgorithm::Sha256, data); }

Result<Bytes> hmac(DigestAlgorithm algorithm, ByteView key, ByteView data);
inline Result<Bytes> hmacSha256(ByteView key, ByteView data) {
  return hmac(DigestAlgorithm::Sha256, key, data);
}

// A digest fed in pieces. finish() answers the digest of everything fed since
// creation or the previous finish(), and starts over. A failure inside the
// crypto library while feeding is reported by the next finish().
class Digest {
 public:
  static Result<Digest> create(DigestAlgorithm algorithm);
  Digest(Digest&&) noexcept;
  Digest& operator=(Digest&&) noexcept;
  ~Digest();

  DigestAlgorithm algorithm() const noexcept;
  Digest& update(ByteView data);
  Result<Bytes> finish();

 private:
  struct Impl;
  explicit Digest(std::unique_ptr<Impl> impl) noexcept;
  std::unique_ptr<Impl> impl_;
};

// An HMAC fed in pieces, keyed once. finish() answers the MAC of everything
// fed since creation or the previous finish(), and starts over with the same key.
class Hmac {
 public:
  static Result<Hmac> create(DigestAlgorithm algorithm, ByteView key);
  Hmac(Hmac&&) noexcept;
  Hmac& operator=(Hmac&&) noexcept;
  ~Hmac();

  DigestAlgorithm algorithm() const noexcept;
  Hmac& update(ByteView data);
  Result<Bytes> finish();

 private:
  struct Impl;
  explicit Hmac(std::unique_ptr<Impl> impl) noexcept;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vx::crypto
