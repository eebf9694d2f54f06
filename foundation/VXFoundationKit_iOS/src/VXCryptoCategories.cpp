#include <cstring>

#include "VXFoundationKit_iOS/VXCrypto.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "vx/runtime/Utf8.h"

namespace {

vx::Bytes bytesOf(std::string_view text) { return vx::Bytes(text.begin(), text.end()); }

std::string hexDigest(const vx::Bytes& data, std::int64_t type) {
  auto digest = VXDigestImpl::digestWithData(data, type);
  return digest ? vx_hexString(*digest) : std::string();
}

std::optional<std::string> hexOf(const std::optional<vx::Bytes>& data) {
  if (!data) return std::nullopt;
  return vx_hexString(*data);
}

std::optional<std::string> textOf(const std::optional<vx::Bytes>& data) {
  if (!data) return std::nullopt;
  return vx_UTF8String(*data);
}

std::optional<std::string> decryptHexText(std::string_view hexText, std::string_view key, std::int64_t keySize) {
  auto cipher = vx_hexToData(hexText);
  if (!cipher) return std::nullopt;
  return textOf(VXAESImpl::decryptData(*cipher, bytesOf(key), keySize));
}

}  // namespace

std::string vx_md5String(const vx::Bytes& data) { return hexDigest(data, VXDigestTypeMD5); }
std::string vx_sha1String(const vx::Bytes& data) { return hexDigest(data, VXDigestTypeSHA1); }

std::optional<vx::Bytes> vx_AES128EncryptWithKey(const vx::Bytes& data, std::string_view key) {
  return VXAESImpl::encryptData(data, bytesOf(key), VXAESConfig::default128Config());
}
std::optional<vx::Bytes> vx_AES128DecryptWithKey(const vx::Bytes& data, std::string_view key) {
  return VXAESImpl::decryptData(data, bytesOf(key), VXAESConfig::default128Config());
}
std::optional<vx::Bytes> vx_AES256EncryptWithKey(const vx::Bytes& data, std::string_view key) {
  return VXAESImpl::encryptData(data, bytesOf(key), VXAESConfig::default256Config());
}
std::optional<vx::Bytes> vx_AES256DecryptWithKey(const vx::Bytes& data, std::string_view key) {
  return VXAESImpl::decryptData(data, bytesOf(key), VXAESConfig::default256Config());
}

std::optional<vx::Bytes> vx_RSAEncryptWithPublicKey(const vx::Bytes& data, std::string_view publicKey,
                                                    const std::shared_ptr<VXRSAConfig>& config) {
  return VXRSAImpl::encryptData(data, publicKey, config);
}
std::optional<vx::Bytes> vx_RSADecryptWithPrivateKey(const vx::Bytes& data, std::string_view privateKey,
                                                     const std::shared_ptr<VXRSAConfig>& config) {
  return VXRSAImpl::decryptData(data, privateKey, config);
}

std::string vx_md5String(std::string_view text) { return vx_md5String(bytesOf(text)); }
std::string vx_sha1String(std::string_view text) { return vx_sha1String(bytesOf(text)); }

std::optional<vx::Bytes> vx_hmacWithKey(std::string_view text, std::string_view key, std::int64_t type) {
  return VXDigestImpl::hmacWithData(bytesOf(text), bytesOf(key), type);
}

std::optional<std::string> vx_AES128EncryptWithKey(std::string_view text, std::string_view key) {
  return hexOf(vx_AES128EncryptWithKey(bytesOf(text), key));
}
std::optional<std::string> vx_AES256EncryptWithKey(std::string_view text, std::string_view key) {
  return hexOf(vx_AES256EncryptWithKey(bytesOf(text), key));
}
std::optional<std::string> vx_AES128DecryptWithKey(std::string_view hexText, std::string_view key) {
  return decryptHexText(hexText, key, VXAESKeySize128);
}
std::optional<std::string> vx_AES256DecryptWithKey(std::string_view hexText, std::string_view key) {
  return decryptHexText(hexText, key, VXAESKeySize256);
}

std::optional<std::string> vx_hexRSAEncryptWithPublicKey(std::string_view text, std::string_view publicKey,
                                                         const std::shared_ptr<VXRSAConfig>& config) {
  return hexOf(VXRSAImpl::encryptData(bytesOf(text), publicKey, config));
}
std::optional<std::string> vx_base64RSAEncryptWithPublicKey(std::string_view text, std::string_view publicKey,
                                                            const std::shared_ptr<VXRSAConfig>& config) {
  auto cipher = VXRSAImpl::encryptData(bytesOf(text), publicKey, config);
  if (!cipher) return std::nullopt;
  return vx_base64String(*cipher);
}
std::optional<std::string> vx_RSADecryptHexWithPrivateKey(std::string_view hexText, std::string_view privateKey,
                                                          const std::shared_ptr<VXRSAConfig>& config) {
  auto cipher = vx_hexToData(hexText);
  if (!cipher) return std::nullopt;
  return textOf(VXRSAImpl::decryptData(*cipher, privateKey, config));
}
std::optional<std::string> vx_RSADecryptBase64WithPrivateKey(std::string_view base64Text,
                                                             std::string_view privateKey,
                                                             const std::shared_ptr<VXRSAConfig>& config) {
  auto cipher = vx_base64Data(base64Text);
  if (!cipher) return std::nullopt;
  return textOf(VXRSAImpl::decryptData(*cipher, privateKey, config));
}

std::optional<std::string> vxUnmaskString(char* bytes, unsigned char mask) {
  if (!bytes) return std::nullopt;
  const std::size_t length = std::strlen(bytes);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ mask);
  std::string text(bytes, length);
  if (!vx::isValidUtf8(text)) return std::nullopt;
  return text;
}
