#include "KavoSmartUtil/VXSDKCrypto.h"

#include "vx/crypto/Aes.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/crypto/Random.h"
#include "vx/crypto/Rsa.h"

namespace {

constexpr std::size_t kGcmNonceLength = 12;
constexpr std::size_t kGcmTagLength = 16;

std::string hexDigest(vx::crypto::DigestAlgorithm algorithm, std::string_view text) {
  auto digest = vx::crypto::digest(algorithm, vx::crypto::bytesOf(text));
  if (!digest.ok()) return {};
  return vx::crypto::hexEncode(digest.value());
}

template <class T>
std::optional<T> toOptional(vx::Result<T>&& result) {
  if (!result.ok()) return std::nullopt;
  return std::move(result).value();
}

}  // namespace

std::string vxsdk_md5String(std::string_view text) {
  // Stores are named by this digest, so its form must never change.
  return hexDigest(vx::crypto::DigestAlgorithm::Md5, text);
}

std::string vxsdk_sha256String(std::string_view text) { return hexDigest(vx::crypto::DigestAlgorithm::Sha256, text); }

vx::Bytes vxsdk_hmacSHA256DataWithKey(const vx::Bytes& data, std::string_view key) {
  return toOptional(vx::crypto::hmacSha256(vx::crypto::bytesOf(key), data)).value_or(vx::Bytes{});
}

vx::Bytes vxsdk_hmacSHA256DataWithKeyData(const vx::Bytes& data, const vx::Bytes& key) {
  return toOptional(vx::crypto::hmacSha256(key, data)).value_or(vx::Bytes{});
}

std::optional<vx::Bytes> vxsdk_aes128EncryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key) {
  if (key.size() != 16) return std::nullopt;
  return toOptional(vx::crypto::aesEcbEncrypt(key, data, vx::crypto::Padding::Pkcs7));
}

std::optional<vx::Bytes> vxsdk_aes128DecryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key) {
  if (key.size() != 16) return std::nullopt;
  return toOptional(vx::crypto::aesEcbDecrypt(key, data, vx::crypto::Padding::Pkcs7));
}

std::optional<vx::Bytes> vxsdk_aes128CBCEncryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key,
                                                           const vx::Bytes& iv) {
  if (key.size() != 16 || iv.size() != 16) return std::nullopt;
  return toOptional(vx::crypto::aesCbcEncrypt(key, iv, data, vx::crypto::Padding::Pkcs7));
}

namespace {

constexpr std::size_t kAes128KeyLength = 16;

// Checks the one size the device protocols fix; GCM itself would take others.
bool gcmArgumentsOk(const vx::Bytes& key, const vx::Bytes& iv, vx::Error* error) {
  if (key.size() == kAes128KeyLength && iv.size() == kGcmNonceLength) return true;
  if (error) *error = vx::Error(kVXSDKCryptoErrorDomain, kVXSDKCryptoErrorArgument, "aes-128-gcm needs a 16-byte key and a 12-byte nonce");
  return false;
}

std::optional<vx::Bytes> gcmResult(vx::Result<vx::Bytes>&& result, vx::Error* error) {
  if (result.ok()) return std::move(result).value();
  if (error) *error = result.error();
  return std::nullopt;
}

}  // namespace

std::optional<vx::Bytes> vxsdk_aes128GCMEncryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key,
                                                           const vx::Bytes& iv, const vx::Bytes& add,
                                                           vx::Error* error) {
  if (!gcmArgumentsOk(key, iv, error)) return std::nullopt;
  return gcmResult(vx::crypto::aesGcmEncrypt(key, iv, data, add, kGcmTagLength), error);
}

std::optional<vx::Bytes> vxsdk_aes128GCMDencryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key,
                                                            const vx::Bytes& iv, const vx::Bytes& add,
                                                            vx::Error* error) {
  if (!gcmArgumentsOk(key, iv, error)) return std::nullopt;
  return gcmResult(vx::crypto::aesGcmDecrypt(key, iv, data, add, kGcmTagLength), error);
}

vx::Bytes vxsdk_xorEncodeData(const vx::Bytes& data, const vx::Bytes& keyData) {
  if (keyData.empty()) return data;
  vx::Bytes out(data.size());
  for (std::size_t i = 0; i < data.size(); ++i) out[i] = data[i] ^ keyData[i % keyData.size()];
  return out;
}

std::optional<vx::Bytes> vxsdk_aes256EncryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key) {
  if (key.size() != 32) return std::nullopt;
  auto nonce = vx::crypto::randomBytes(kGcmNonceLength);
  if (!nonce.ok()) return std::nullopt;
  auto sealed = vx::crypto::aesGcmEncrypt(key, nonce.value(), data, {}, kGcmTagLength);
  if (!sealed.ok()) return std::nullopt;
  vx::Bytes out = std::move(nonce).value();
  out.insert(out.end(), sealed.value().begin(), sealed.value().end());
  return out;
}

std::optional<vx::Bytes> vxsdk_aes256DecryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key) {
  if (key.size() != 32 || data.size() < kGcmNonceLength + kGcmTagLength) return std::nullopt;
  const vx::crypto::ByteView all(data);
  return toOptional(vx::crypto::aesGcmDecrypt(key, all.first(kGcmNonceLength), all.subspan(kGcmNonceLength), {},
                                              kGcmTagLength));
}

std::optional<vx::Bytes> vxsdk_aes256EncryptWithKey(const vx::Bytes& data, std::string_view key) {
  return vxsdk_aes256EncryptWithKeyData(data, vx::crypto::toBytes(vx::crypto::bytesOf(key)));
}

std::optional<vx::Bytes> vxsdk_aes256DecryptWithKey(const vx::Bytes& data, std::string_view key) {
  return vxsdk_aes256DecryptWithKeyData(data, vx::crypto::toBytes(vx::crypto::bytesOf(key)));
}

std::optional<std::string> vxsdk_hexRSAEncryptWithPublicKey(std::string_view text, std::string_view publicKey) {
  if (text.empty() || publicKey.empty()) return std::nullopt;
  auto key = vx::crypto::RsaPublicKey::fromPem(publicKey);
  if (!key.ok()) return std::nullopt;
  auto cipher = vx::crypto::rsaEncryptChunked(key.value(), vx::crypto::bytesOf(text), vx::crypto::RsaPadding::Pkcs1v15);
  if (!cipher.ok()) return std::nullopt;
  return vx::crypto::hexEncode(cipher.value());
}

std::optional<std::string> vxsdk_hexRSANoPaddingEncryptWithPublicKey(std::string_view text,
                                                                     std::string_view publicKey) {
  if (text.empty() || publicKey.empty()) return std::nullopt;
  auto key = vx::crypto::RsaPublicKey::fromPem(publicKey);
  if (!key.ok()) return std::nullopt;
  // One block; the crypto layer zero-fills the text in front to the key size.
  auto cipher = key.value().encrypt(vx::crypto::bytesOf(text), vx::crypto::RsaPadding::None);
  if (!cipher.ok()) return std::nullopt;
  return vx::crypto::hexEncode(cipher.value());
}
