#pragma once
// RSA keys imported from DER or PEM text, encryption with PKCS#1 v1.5 or
// OAEP padding (or none, for peers that demand it), SHA-256 signatures, and
// block-wise ("chunked") encryption of messages longer than one RSA block.
//
// Key objects are immutable and cheap to copy (they share the key); one key
// may be used from several threads at once.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "vx/crypto/ByteView.h"
#include "vx/runtime/Result.h"

namespace vx::crypto {

enum class RsaPadding {
  Pkcs1v15,    // 11 bytes of each block go to padding
  OaepSha1,    // OAEP with SHA-1 and MGF1-SHA-1: 42 bytes of padding
  OaepSha256,  // OAEP with SHA-256 and MGF1-SHA-256: 66 bytes of padding
  // No padding: the plaintext, zero-filled in front to the key's size, is
  // encrypted as the number it spells. At most one byte shorter than the key,
  // so that number stays below the modulus; decryption gives the whole block,
  // the fill included. Only for peers that read nothing else: the same
  // plaintext always gives the same ciphertext, so a guessable plaintext can
  // be confirmed by anyone holding the public key.
  None,
};

// Encodings of key bytes. Standard is SubjectPublicKeyInfo for public keys and
// PKCS#8 PrivateKeyInfo for private keys; Pkcs1 is the bare RSAPublicKey or
// RSAPrivateKey structure.
enum class RsaKeyEncoding { Standard, Pkcs1 };

// Largest plaintext one block of a key of `keySizeInBytes` takes with `padding`
// (0 when the key is too small for the padding).
std::size_t rsaMaxPlaintextLength(std::size_t keySizeInBytes, RsaPadding padding) noexcept;

class RsaPublicKey {
 public:
  // DER bytes in either encoding; the encoding is recognised.
  static Result<RsaPublicKey> fromDer(ByteView der);
  // PEM text: a whole block with its BEGIN and END lines, or the bare Base64
  // body; line breaks and spaces inside the body are ignored.
  static Result<RsaPublicKey> fromPem(std::string_view text);

  std::size_t sizeInBytes() const noexcept;  // modulus length, the size of every cipher block

  // One block: the plaintext may be at most rsaMaxPlaintextLength() bytes.
  Result<Bytes> encrypt(ByteView plaintext, RsaPadding padding) const;
  // SHA-256 with PKCS#1 v1.5 signature padding; SignatureInvalid on mismatch.
  Status verifySha256(ByteView message, ByteView signature) const;

  Result<Bytes> toDer(RsaKeyEncoding encoding) const;
  Result<std::string> toPem(RsaKeyEncoding encoding) const;

  struct Key;  // the crypto library's key; defined in the implementation

 private:
  friend class RsaPrivateKey;
  friend Result<Bytes> rsaEncryptChunked(const RsaPublicKey&, ByteView, RsaPadding);
  explicit RsaPublicKey(std::shared_ptr<const Key> key) noexcept : key_(std::move(key)) {}
  std::shared_ptr<const Key> key_;
};

class RsaPrivateKey {
 public:
  // A fresh key pair; `bits` from 1024 to 16384. Slow for large sizes.
  static Result<RsaPrivateKey> generate(unsigned bits);
  static Result<RsaPrivateKey> fromDer(ByteView der);
  // PEM as for RsaPublicKey::fromPem(); encrypted PEM blocks are refused.
  static Result<RsaPrivateKey> fromPem(std::string_view text);

  std::size_t sizeInBytes() const noexcept;
  RsaPublicKey publicKey() const;

  // One block of exactly sizeInBytes(); BadPadding when the padding does not
  // check out (which is what a wrong key gives).
  Result<Bytes> decrypt(ByteView ciphertext, RsaPadding padding) const;
  Result<Bytes> signSha256(ByteView message) const;

  Result<Bytes> toDer(RsaKeyEncoding encoding) const;
  Result<std::string> toPem(RsaKeyEncoding encoding) const;


 private:
  friend Result<Bytes> rsaDecryptChunked(const RsaPrivateKey&, ByteView, RsaPadding);
  explicit RsaPrivateKey(std::shared_ptr<const RsaPublicKey::Key> key) noexcept : key_(std::move(key)) {}
  std::shared_ptr<const RsaPublicKey::Key> key_;
};

// Messages longer than one block: the plaintext is cut into pieces of
// rsaMaxPlaintextLength() bytes (the last may be shorter), each encrypted into
// one block, and the blocks concatenated. Empty input gives empty output.
// Unpadded RSA is refused here (UnsupportedAlgorithm): its blocks could not
// be cut apart again.
Result<Bytes> rsaEncryptChunked(const RsaPublicKey& key, ByteView plaintext, RsaPadding padding);
// The inverse: the ciphertext must be whole blocks; every decrypted byte is
// kept, zero bytes included.
Result<Bytes> rsaDecryptChunked(const RsaPrivateKey& key, ByteView ciphertext, RsaPadding padding);

}  // namespace vx::crypto
