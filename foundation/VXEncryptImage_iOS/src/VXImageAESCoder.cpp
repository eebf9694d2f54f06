#include "VXEncryptImage_iOS/VXImageAESCoder.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "VXFoundationKit_iOS/VXCrypto.h"
#include "VXImageCodec.h"
#include "vx/crypto/Random.h"

namespace {

vx::Error coderError(VXImageAESCoderError code, const char* message) {
  return vx::Error(kVXImageAESCoderErrorDomain, code, message);
}

vx::Bytes keyBytes(std::string_view key) { return vx::Bytes(key.begin(), key.end()); }

template <class T>
std::optional<T> toOptional(vx::Result<T>&& result) {
  if (!result.ok()) return std::nullopt;
  return std::move(result).value();
}

// The registry: written on the main thread, read on decode and cache queues.
struct KeyRegistry {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> keys;
};

KeyRegistry& registry() {
  static KeyRegistry* shared = new KeyRegistry();  // lives until the process ends
  return *shared;
}

}  // namespace

vx::Result<vx::Bytes> VXImageAESCoder::aesOperation(int operation, const vx::Bytes& data, const vx::Bytes& keyData,
                                                    const vx::Bytes& ivData) {
  if (data.empty()) return coderError(VXImageAESCoderErrorEmptyData, "no data to transform");
  if (keyData.empty() || keyData.size() > kMaxKeyLength)
    return coderError(VXImageAESCoderErrorBadKey, "key must be 1 to 32 bytes");
  // The vector is read from a fixed place of the header: anything but 16
  // bytes is a caller's fault, never silently fitted.
  if (ivData.size() != kIVLength) return coderError(VXImageAESCoderErrorBadIV, "initialisation vector must be 16 bytes");
  if (operation != 0 && operation != 1) return coderError(VXImageAESCoderErrorCipher, "unknown operation");

  auto config = std::make_shared<VXAESConfig>(keyData.size() <= 16 ? VXAESKeySize128 : VXAESKeySize256, VXAESModeCBC);
  config->setCBCIV(ivData);
  auto out = VXAESImpl::AESOperation(operation, data, keyData, config);
  if (!out) return coderError(VXImageAESCoderErrorCipher, "cipher failed (wrong key or damaged data)");
  return std::move(*out);
}

std::optional<vx::Bytes> VXImageAESCoder::vx_aesOperation(int operation, const vx::Bytes& data,
                                                          const vx::Bytes& keyData, const vx::Bytes& ivData) {
  return toOptional(aesOperation(operation, data, keyData, ivData));
}

vx::Bytes VXImageAESCoder::randomIV() {
  auto iv = vx::crypto::randomBytes(kIVLength);
  return iv.ok() ? std::move(iv).value() : vx::Bytes{};
}

vx::Result<vx::Bytes> VXImageAESCoder::encrypt(const vx::Bytes& data, std::string_view encryptKey,
                                               const vx::Bytes& iv) {
  if (data.size() > std::numeric_limits<std::uint32_t>::max())
    return coderError(VXImageAESCoderErrorTooLarge, "data longer than the layout's length field");
  auto cipher = aesOperation(0, data, keyBytes(encryptKey), iv);
  if (!cipher.ok()) return cipher.error();

  vx::Bytes out(kHeaderLength, 0);
  std::copy(iv.begin(), iv.end(), out.begin() + kIVOffset);
  const auto length = static_cast<std::uint32_t>(data.size());
  for (std::size_t i = 0; i < 4; ++i) out[kLengthOffset + i] = static_cast<std::uint8_t>(length >> (8 * i));
  out.insert(out.end(), cipher.value().begin(), cipher.value().end());
  return out;
}

vx::Result<vx::Bytes> VXImageAESCoder::encrypt(const vx::Bytes& data, std::string_view encryptKey) {
  vx::Bytes iv = randomIV();
  if (iv.size() != kIVLength) return coderError(VXImageAESCoderErrorNoRandom, "secure random source failed");
  return encrypt(data, encryptKey, iv);
}

vx::Result<vx::Bytes> VXImageAESCoder::decrypt(const vx::Bytes& data, std::string_view encryptKey) {
  if (data.size() <= kHeaderLength)
    return coderError(VXImageAESCoderErrorShortData, "shorter than a header and one byte of cipher text");
  const vx::Bytes iv(data.begin() + kIVOffset, data.begin() + kIVOffset + kIVLength);
  const vx::Bytes cipher(data.begin() + kHeaderLength, data.end());
  return aesOperation(1, cipher, keyBytes(encryptKey), iv);
}

std::optional<vx::Bytes> VXImageAESCoder::encryptData(const vx::Bytes& data, std::string_view encryptKey) {
  return toOptional(encrypt(data, encryptKey));
}

std::optional<vx::Bytes> VXImageAESCoder::decryptWithData(const vx::Bytes& data, std::string_view encryptKey) {
  return toOptional(decrypt(data, encryptKey));
}

std::optional<vx::Bytes> VXImageAESCoder::encryptImageWithImage(const vx::ImageRef& image,
                                                                std::string_view encryptKey) {
  if (!image) return std::nullopt;
  auto encoded = vx_image::encodeImage(*image);
  if (!encoded.ok()) return std::nullopt;
  return encryptData(encoded.value(), encryptKey);
}

vx::ImageRef VXImageAESCoder::decryptImageWithData(const vx::Bytes& data, std::string_view encryptKey) {
  auto plain = decrypt(data, encryptKey);
  if (!plain.ok()) return nullptr;
  return vx_image::decodeImage(plain.value(), 1);
}

void VXImageAESCoder::setEncryptKey(const std::optional<std::string>& encryptKey, std::string_view imagePath) {
  if (imagePath.empty()) return;
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  if (!encryptKey) {
    if (auto it = reg.keys.find(imagePath); it != reg.keys.end()) reg.keys.erase(it);
    return;
  }
  reg.keys.insert_or_assign(std::string(imagePath), *encryptKey);
}

std::optional<std::string> VXImageAESCoder::encryptKeyForImagePath(std::string_view imagePath) {
  if (imagePath.empty()) return std::nullopt;
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  auto it = reg.keys.find(imagePath);
  if (it == reg.keys.end()) return std::nullopt;
  return it->second;
}

std::map<std::string, std::string> VXImageAESCoder::encryptKeyMap() {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  return {reg.keys.begin(), reg.keys.end()};
}
