#include "VXFoundationKit_iOS/VXCrypto.h"

#include "vx/crypto/Aes.h"
#include "vx/crypto/Digest.h"

namespace {

using vx::crypto::ByteView;

enum AESOperationKind { kEncrypt = 0, kDecrypt = 1 };

std::size_t keyLengthFor(std::int64_t keySize) {
  switch (keySize) {
    case VXAESKeySize128: return 16;
    case VXAESKeySize256: return 32;
    default: return 0;
  }
}

std::optional<vx::Bytes> answer(vx::Result<vx::Bytes> result) {
  if (!result.ok()) return std::nullopt;
  return std::move(result).value();
}

}  // namespace

std::shared_ptr<VXAESConfig> VXAESConfig::default128Config() {
  return std::make_shared<VXAESConfig>(VXAESKeySize128, VXAESModeECB);
}

std::shared_ptr<VXAESConfig> VXAESConfig::default256Config() {
  return std::make_shared<VXAESConfig>(VXAESKeySize256, VXAESModeCBC);
}

std::optional<vx::Bytes> VXAESImpl::AESOperation(int operation, const vx::Bytes& data, const vx::Bytes& keyData,
                                                 const std::shared_ptr<VXAESConfig>& config) {
  if (operation != kEncrypt && operation != kDecrypt) return std::nullopt;
  const std::int64_t keySize = config ? config->keySize() : VXAESKeySize128;
  const std::int64_t mode = config ? config->mode() : VXAESModeECB;
  const std::size_t keyLength = keyLengthFor(keySize);
  if (keyLength == 0) return std::nullopt;
  // Older stored and exchanged data was made with keys zero-filled or cut to
  // the key size, so the same fitting must stay.
  const vx::Bytes key = vx::crypto::zeroFittedKey(keyData, keyLength);
  const bool encrypt = operation == kEncrypt;

  if (mode == VXAESModeECB) {
    return answer(encrypt ? vx::crypto::aesEcbEncrypt(key, data, vx::crypto::Padding::Pkcs7)
                          : vx::crypto::aesEcbDecrypt(key, data, vx::crypto::Padding::Pkcs7));
  }
  vx::Bytes iv(vx::crypto::kAesBlockSize, 0);
  auto padding = vx::crypto::Padding::None;
  if (mode == VXAESModeCBC) {
    padding = vx::crypto::Padding::Pkcs7;
    if (config && !config->CBCIV().empty()) iv = vx::crypto::zeroFittedKey(config->CBCIV(), vx::crypto::kAesBlockSize);
  }
  return answer(encrypt ? vx::crypto::aesCbcEncrypt(key, iv, data, padding)
                        : vx::crypto::aesCbcDecrypt(key, iv, data, padding));
}

std::optional<vx::Bytes> VXAESImpl::encryptData(const vx::Bytes& data, const vx::Bytes& keyData,
                                                const std::shared_ptr<VXAESConfig>& config) {
  return AESOperation(kEncrypt, data, keyData, config);
}

std::optional<vx::Bytes> VXAESImpl::decryptData(const vx::Bytes& data, const vx::Bytes& keyData,
                                                const std::shared_ptr<VXAESConfig>& config) {
  return AESOperation(kDecrypt, data, keyData, config);
}

namespace {
std::shared_ptr<VXAESConfig> configForKeySize(std::int64_t keySize) {
  switch (keySize) {
    case VXAESKeySize128: return VXAESConfig::default128Config();
    case VXAESKeySize256: return VXAESConfig::default256Config();
    default: return nullptr;
  }
}
}  // namespace

std::optional<vx::Bytes> VXAESImpl::encryptData(const vx::Bytes& data, const vx::Bytes& keyData, std::int64_t keySize) {
  return AESOperation(kEncrypt, data, keyData, configForKeySize(keySize));
}

std::optional<vx::Bytes> VXAESImpl::decryptData(const vx::Bytes& data, const vx::Bytes& keyData, std::int64_t keySize) {
  return AESOperation(kDecrypt, data, keyData, configForKeySize(keySize));
}

std::optional<vx::Bytes> VXDigestImpl::digestWithData(const vx::Bytes& data, std::int64_t type) {
  using vx::crypto::DigestAlgorithm;
  DigestAlgorithm algorithm = DigestAlgorithm::Md5;
  switch (type) {
    case VXDigestTypeMD2:
    case VXDigestTypeMD4: return std::nullopt;
    case VXDigestTypeSHA1: algorithm = DigestAlgorithm::Sha1; break;
    case VXDigestTypeSHA224: algorithm = DigestAlgorithm::Sha224; break;
    case VXDigestTypeSHA256: algorithm = DigestAlgorithm::Sha256; break;
    case VXDigestTypeSHA384: algorithm = DigestAlgorithm::Sha384; break;
    case VXDigestTypeSHA512: algorithm = DigestAlgorithm::Sha512; break;
    default: break;
  }
  return answer(vx::crypto::digest(algorithm, data));
}

std::optional<vx::Bytes> VXDigestImpl::hmacWithData(const vx::Bytes& data, const vx::Bytes& keyData,
                                                    std::int64_t type) {
  using vx::crypto::DigestAlgorithm;
  DigestAlgorithm algorithm = DigestAlgorithm::Md5;
  switch (type) {
    case VXHmacTypeSHA1: algorithm = DigestAlgorithm::Sha1; break;
    case VXHmacTypeSHA224: algorithm = DigestAlgorithm::Sha224; break;
    case VXHmacTypeSHA256: algorithm = DigestAlgorithm::Sha256; break;
    case VXHmacTypeSHA384: algorithm = DigestAlgorithm::Sha384; break;
    case VXHmacTypeSHA512: algorithm = DigestAlgorithm::Sha512; break;
    default: break;
  }
  return answer(vx::crypto::hmac(algorithm, keyData, data));
}
