#pragma once
// One way to run AES, digests and HMACs, and RSA with keys given as PEM
// text, over the platform crypto layer. Every operation answers nullopt (or
// null key references) on failure and logs nothing: keys and plain texts
// must never reach a log.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/crypto/Rsa.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

// ---- AES

enum VXAESKeySize : std::int64_t { VXAESKeySize128 = 0, VXAESKeySize256 = 1 };
enum VXAESMode : std::int64_t { VXAESModeECB = 0, VXAESModeCBC = 1 };

class VXAESConfig : public vx::Object {
  VX_DECLARE_CLASS(VXAESConfig, vx::Object)
 public:
  VXAESConfig() = default;
  VXAESConfig(std::int64_t keySize, std::int64_t mode) : keySize_(keySize), mode_(mode) {}

  // AES-128, ECB, PKCS#7.
  static std::shared_ptr<VXAESConfig> default128Config();
  // AES-256, CBC, PKCS#7, all-zero vector.
  static std::shared_ptr<VXAESConfig> default256Config();

  // 0: 16-byte key, 1: 32-byte key; any other value makes every operation fail.
  std::int64_t keySize() const noexcept { return keySize_; }
  void setKeySize(std::int64_t v) noexcept { keySize_ = v; }
  // 0: ECB with PKCS#7; 1: CBC with PKCS#7 and CBCIV; any other value: CBC
  // without padding and an all-zero vector (whole blocks only).
  std::int64_t mode() const noexcept { return mode_; }
  void setMode(std::int64_t v) noexcept { mode_ = v; }
  // Empty means all zero. A vector of another length than 16 is fitted with
  // zero bytes (or cut), never read past its end.
  const vx::Bytes& CBCIV() const noexcept { return iv_; }
  void setCBCIV(vx::Bytes iv) { iv_ = std::move(iv); }

 private:
  std::int64_t keySize_ = VXAESKeySize128;
  std::int64_t mode_ = VXAESModeECB;
  vx::Bytes iv_;
};

class VXAESImpl {
 public:
  // A null configuration works as AES-128 ECB. Keys are fitted to the key
  // size: a shorter key is filled up with zero bytes, a longer one cut
  // (stored and exchanged data depend on that).
  static std::optional<vx::Bytes> encryptData(const vx::Bytes& data, const vx::Bytes& keyData,
                                              const std::shared_ptr<VXAESConfig>& config);
  static std::optional<vx::Bytes> decryptData(const vx::Bytes& data, const vx::Bytes& keyData,
                                              const std::shared_ptr<VXAESConfig>& config);
  // Size 0: default128Config, 1: default256Config, other: a null configuration.
  static std::optional<vx::Bytes> encryptData(const vx::Bytes& data, const vx::Bytes& keyData, std::int64_t keySize);
  static std::optional<vx::Bytes> decryptData(const vx::Bytes& data, const vx::Bytes& keyData, std::int64_t keySize);

  // The shared core; operation 0 encrypts, 1 decrypts. (A leading underscore
  // before a capital is reserved in C++, hence the plain name.)
  static std::optional<vx::Bytes> AESOperation(int operation, const vx::Bytes& data, const vx::Bytes& keyData,
                                               const std::shared_ptr<VXAESConfig>& config);
};

// ---- Digests and HMACs (the two numberings differ, and callers rely on both)

enum VXDigestType : std::int64_t {
  VXDigestTypeMD2 = 0,
  VXDigestTypeMD4 = 1,
  VXDigestTypeMD5 = 2,
  VXDigestTypeSHA1 = 3,
  VXDigestTypeSHA224 = 4,
  VXDigestTypeSHA256 = 5,
  VXDigestTypeSHA384 = 6,
  VXDigestTypeSHA512 = 7,
};

enum VXHmacType : std::int64_t {
  VXHmacTypeMD5 = 0,
  VXHmacTypeSHA1 = 1,
  VXHmacTypeSHA224 = 2,
  VXHmacTypeSHA256 = 3,
  VXHmacTypeSHA384 = 4,
  VXHmacTypeSHA512 = 5,
};

class VXDigestImpl {
 public:
  // Unknown types digest with MD5. MD2 and MD4 are broken and not offered by
  // the platform crypto layer: they answer nullopt.
  static std::optional<vx::Bytes> digestWithData(const vx::Bytes& data, std::int64_t type);
  // Unknown types (and 0) use HMAC-MD5.
  static std::optional<vx::Bytes> hmacWithData(const vx::Bytes& data, const vx::Bytes& keyData, std::int64_t type);
};

// ---- RSA

enum VXRSAPadding : std::uint32_t { VXRSAPaddingNone = 0, VXRSAPaddingPKCS1 = 1, VXRSAPaddingOAEP = 2 };

class VXRSAConfig : public vx::Object {
  VX_DECLARE_CLASS(VXRSAConfig, vx::Object)
 public:
  VXRSAConfig() = default;
  VXRSAConfig(std::uint32_t paddingType, bool keyWithHeader) : paddingType_(paddingType), keyWithHeader_(keyWithHeader) {}

  // PKCS#1 v1.5 padding, key text without PEM marker lines.
  static std::shared_ptr<VXRSAConfig> defaultConfig();

  // 1: PKCS#1 v1.5, 2: OAEP (SHA-1). 0 (no padding, textbook RSA) and any
  // other value make encryption and decryption fail: unpadded RSA leaks the
  // plain text's structure.
  std::uint32_t paddingType() const noexcept { return paddingType_; }
  void setPaddingType(std::uint32_t v) noexcept { paddingType_ = v; }
  // Whether key texts are whole PEM blocks (marker lines kept) or bare Base64.
  bool keyWithHeader() const noexcept { return keyWithHeader_; }
  void setKeyWithHeader(bool v) noexcept { keyWithHeader_ = v; }
  // Bytes of every RSA block taken by the padding: 11 for PKCS#1 v1.5, 42
  // for OAEP with SHA-1, 0 otherwise. A plain-text chunk is the block size
  // minus this.
  std::int32_t blockInterval() const noexcept;

 private:
  std::uint32_t paddingType_ = VXRSAPaddingPKCS1;
  bool keyWithHeader_ = false;
};

// A key read back from its keychain item: public, or private (whose public
// half also encrypts).
class VXRSAKeyRef {
 public:
  explicit VXRSAKeyRef(vx::crypto::RsaPublicKey key) : public_(std::move(key)) {}
  explicit VXRSAKeyRef(vx::crypto::RsaPrivateKey key) : public_(key.publicKey()), private_(std::move(key)) {}

  bool isPrivate() const noexcept { return private_.has_value(); }
  // The modulus length: the size of every cipher block.
  std::size_t blockSize() const noexcept { return public_.sizeInBytes(); }
  const vx::crypto::RsaPublicKey& publicKey() const noexcept { return public_; }
  const vx::crypto::RsaPrivateKey* privateKey() const noexcept { return private_ ? &*private_ : nullptr; }

 private:
  vx::crypto::RsaPublicKey public_;
  std::optional<vx::crypto::RsaPrivateKey> private_;
};

using VXRSAKeyPairBlock = std::function<void(std::unique_ptr<VXRSAKeyRef> publicKey,
                                             std::unique_ptr<VXRSAKeyRef> privateKey)>;

class VXRSAImpl {
 public:
  // The application tag of the keychain key items; every imported or
  // generated key is kept under it, and importing deletes what it held.
  static constexpr std::string_view kDefaultKeychainTag = "DDWXYKxyw_MtgXnj";
  static std::string keychainTag();
  static void setKeychainTag(std::string tag);  // empty: back to the default

  // Nullopt when the data or key text is empty, the configuration null, the
  // key cannot be imported or a block fails.
  static std::optional<vx::Bytes> encryptData(const vx::Bytes& data, std::string_view publicKey,
                                              const std::shared_ptr<VXRSAConfig>& config);
  // Every decrypted byte is kept, zero bytes included.
  static std::optional<vx::Bytes> decryptData(const vx::Bytes& data, std::string_view privateKey,
                                              const std::shared_ptr<VXRSAConfig>& config);

  // Both keys are kept in the keychain under the tag (replacing what it held);
  // the block gets the two keys, or two nulls when generation or storing fails.
  static void generateKeyPairWithSize(unsigned bits, const VXRSAKeyPairBlock& keyPair);

  // Key text -> the key as stored in and read back from the keychain item;
  // null on failure.
  static std::unique_ptr<VXRSAKeyRef> _createPublicKeyRef(std::string_view key,
                                                           const std::shared_ptr<VXRSAConfig>& config);
  static std::unique_ptr<VXRSAKeyRef> _createPrivateKeyRef(std::string_view key,
                                                            const std::shared_ptr<VXRSAConfig>& config);
  // DER SubjectPublicKeyInfo -> PKCS#1 RSAPublicKey bytes; bytes that are
  // not a DER SEQUENCE are passed through; nullopt when the header is wrong
  // or the bytes end before it does.
  static std::optional<vx::Bytes> _stripPublicKeyHeader(const vx::Bytes& der);
  // DER PKCS#8 PrivateKeyInfo -> PKCS#1 RSAPrivateKey bytes; anything without
  // the PKCS#8 octet string at its place is passed through; nullopt when the
  // lengths point past the end.
  static std::optional<vx::Bytes> _stripPrivateKeyHeader(const vx::Bytes& der);
  // Block-wise; the key is consumed.
  static std::optional<vx::Bytes> _encryptData(const vx::Bytes& data, std::unique_ptr<VXRSAKeyRef> keyRef,
                                               const std::shared_ptr<VXRSAConfig>& config);
  static std::optional<vx::Bytes> _decryptData(const vx::Bytes& data, std::unique_ptr<VXRSAKeyRef> keyRef,
                                               const std::shared_ptr<VXRSAConfig>& config);
};

// ---- One-call forms on bytes

std::string vx_md5String(const vx::Bytes& data);   // 32 lower-case hex digits
std::string vx_sha1String(const vx::Bytes& data);  // 40 lower-case hex digits
// Key texts as their UTF-8 bytes; 128: AES-128 ECB, 256: AES-256 CBC zero vector.
std::optional<vx::Bytes> vx_AES128EncryptWithKey(const vx::Bytes& data, std::string_view key);
std::optional<vx::Bytes> vx_AES128DecryptWithKey(const vx::Bytes& data, std::string_view key);
std::optional<vx::Bytes> vx_AES256EncryptWithKey(const vx::Bytes& data, std::string_view key);
std::optional<vx::Bytes> vx_AES256DecryptWithKey(const vx::Bytes& data, std::string_view key);
std::optional<vx::Bytes> vx_RSAEncryptWithPublicKey(const vx::Bytes& data, std::string_view publicKey,
                                                    const std::shared_ptr<VXRSAConfig>& config =
                                                        VXRSAConfig::defaultConfig());
std::optional<vx::Bytes> vx_RSADecryptWithPrivateKey(const vx::Bytes& data, std::string_view privateKey,
                                                     const std::shared_ptr<VXRSAConfig>& config =
                                                         VXRSAConfig::defaultConfig());

// ---- One-call forms on texts (taken as UTF-8 bytes)

std::string vx_md5String(std::string_view text);
std::string vx_sha1String(std::string_view text);
// The raw HMAC bytes of the text keyed with the key text.
std::optional<vx::Bytes> vx_hmacWithKey(std::string_view text, std::string_view key, std::int64_t type);
// Lower-case hex of the cipher bytes.
std::optional<std::string> vx_AES128EncryptWithKey(std::string_view text, std::string_view key);
std::optional<std::string> vx_AES256EncryptWithKey(std::string_view text, std::string_view key);
// The text read as hex, decrypted and decoded as UTF-8; nullopt when a step fails.
std::optional<std::string> vx_AES128DecryptWithKey(std::string_view hexText, std::string_view key);
std::optional<std::string> vx_AES256DecryptWithKey(std::string_view hexText, std::string_view key);
std::optional<std::string> vx_hexRSAEncryptWithPublicKey(std::string_view text, std::string_view publicKey,
                                                         const std::shared_ptr<VXRSAConfig>& config =
                                                             VXRSAConfig::defaultConfig());
std::optional<std::string> vx_base64RSAEncryptWithPublicKey(std::string_view text, std::string_view publicKey,
                                                            const std::shared_ptr<VXRSAConfig>& config =
                                                                VXRSAConfig::defaultConfig());
std::optional<std::string> vx_RSADecryptHexWithPrivateKey(std::string_view hexText, std::string_view privateKey,
                                                          const std::shared_ptr<VXRSAConfig>& config =
                                                              VXRSAConfig::defaultConfig());
// Characters outside the Base64 alphabet are skipped.
std::optional<std::string> vx_RSADecryptBase64WithPrivateKey(std::string_view base64Text,
                                                             std::string_view privateKey,
                                                             const std::shared_ptr<VXRSAConfig>& config =
                                                                 VXRSAConfig::defaultConfig());

// XORs each byte of a zero-terminated writable string with the mask, in
// place, and answers it as UTF-8 text (nullopt for a null pointer or bytes
// that are not UTF-8). Used to keep run-time key texts out of the binary's
// plain strings.
std::optional<std::string> vxUnmaskString(char* bytes, unsigned char mask);
