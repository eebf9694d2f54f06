#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "KavoSmartCryption/VXAppCredentialImage.h"
#include "vx/crypto/Aes.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/crypto/Random.h"
#include "vx/sys/FileUtil.h"

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'V', 'X', 'S', 'I'};
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kNonceLength = 12;
constexpr std::size_t kTagLength = 16;
constexpr std::size_t kPrefixLength = kMagic.size() + 1 + 4;  // magic, version, sealed length
constexpr std::size_t kFileHeaderLength = 14;
constexpr std::size_t kInfoHeaderLength = 40;
// Guards the reader against absurd sizes in a forged header.
constexpr std::size_t kMaxImageBytes = 16u << 20;

vx::Error credentialError(VXAppCredentialErrorCode code, std::string text) {
  return vx::Error(kVXAppCredentialErrorDomain, code, std::move(text));
}

vx::Result<vx::Bytes> cipherKey(std::string_view keyText) {
  std::string material(kVXSecurityImageKeyContext);
  material.append(keyText);
  return vx::crypto::sha256(vx::crypto::bytesOf(material));
}

void putLE(vx::Bytes& out, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getLE(const vx::Bytes& in, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | in[at + i];
  return value;
}

std::size_t rowStride(std::size_t width) { return (width * 3 + 3) / 4 * 4; }

}  // namespace

vx::Result<vx::Bytes> VXSecurityImage::make(const std::vector<std::string>& texts, std::string_view keyText) {
  std::string plain;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].find('\n') != std::string::npos) {
      return credentialError(VXAppCredentialErrorMissing, "a secret text may not hold a line break");
    }
    if (i) plain += '\n';
    plain += texts[i];
  }
  auto key = cipherKey(keyText);
  if (!key.ok()) return key.error();
  auto nonce = vx::crypto::randomBytes(kNonceLength);
  if (!nonce.ok()) return nonce.error();
  const vx::Bytes aad = {kMagic[0], kMagic[1], kMagic[2], kMagic[3], kVersion};
  auto sealed = vx::crypto::aesGcmEncrypt(key.value(), nonce.value(), vx::crypto::bytesOf(plain), aad, kTagLength);
  if (!sealed.ok()) return sealed.error();

  vx::Bytes payload(aad);
  const std::size_t sealedLength = kNonceLength + sealed.value().size();
  for (int shift = 24; shift >= 0; shift -= 8) payload.push_back(static_cast<std::uint8_t>(sealedLength >> shift));
  payload.insert(payload.end(), nonce.value().begin(), nonce.value().end());
  payload.insert(payload.end(), sealed.value().begin(), sealed.value().end());

  // A square-ish picture just large enough; the rest of its pixels random.
  const std::size_t pixels = (payload.size() + 2) / 3;
  const std::size_t width = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(std::sqrt(double(pixels)))));
  const std::size_t height = (pixels + width - 1) / width;
  auto filler = vx::crypto::randomBytes(width * height * 3 - payload.size());
  if (!filler.ok()) return filler.error();
  payload.insert(payload.end(), filler.value().begin(), filler.value().end());

  const std::size_t stride = rowStride(width);
  const std::size_t dataOffset = kFileHeaderLength + kInfoHeaderLength;
  vx::Bytes image(dataOffset + stride * height, 0);
  image[0] = 'B';
  image[1] = 'M';
  putLE(image, 2, static_cast<std::uint32_t>(image.size()), 4);
  putLE(image, 10, static_cast<std::uint32_t>(dataOffset), 4);
  putLE(image, 14, kInfoHeaderLength, 4);
  putLE(image, 18, static_cast<std::uint32_t>(width), 4);
  putLE(image, 22, static_cast<std::uint32_t>(height), 4);
  putLE(image, 26, 1, 2);   // planes
  putLE(image, 28, 24, 2);  // bits per pixel
  putLE(image, 34, static_cast<std::uint32_t>(stride * height), 4);
  for (std::size_t row = 0; row < height; ++row) {
    std::memcpy(&image[dataOffset + row * stride], &payload[row * width * 3], width * 3);
  }
  return image;
}

vx::Result<std::vector<std::string>> VXSecurityImage::read(const vx::Bytes& image, std::string_view keyText) {
  const auto notAnImage = [] { return credentialError(VXAppCredentialErrorNotAnImage, "not a security image"); };
  if (image.size() < kFileHeaderLength + kInfoHeaderLength || image.size() > kMaxImageBytes || image[0] != 'B' ||
      image[1] != 'M') {
    return notAnImage();
  }
  const std::size_t dataOffset = getLE(image, 10, 4);
  const std::size_t width = getLE(image, 18, 4);
  const auto signedHeight = static_cast<std::int32_t>(getLE(image, 22, 4));
  const std::size_t height = static_cast<std::size_t>(signedHeight < 0 ? -std::int64_t(signedHeight) : signedHeight);
  if (getLE(image, 28, 2) != 24 || getLE(image, 30, 4) != 0 || width == 0 || height == 0 ||
      width > kMaxImageBytes || height > kMaxImageBytes) {
    return notAnImage();
  }
  const std::size_t stride = rowStride(width);
  if (dataOffset > image.size() || height > (image.size() - dataOffset) / stride) return notAnImage();

  vx::Bytes payload;
  payload.reserve(width * 3 * height);
  for (std::size_t row = 0; row < height; ++row) {
    const auto* start = &image[dataOffset + row * stride];
    payload.insert(payload.end(), start, start + width * 3);
  }
  if (payload.size() < kPrefixLength || !std::equal(kMagic.begin(), kMagic.end(), payload.begin()) ||
      payload[4] != kVersion) {
    return notAnImage();
  }
  std::size_t sealedLength = 0;
  for (std::size_t i = 5; i < kPrefixLength; ++i) sealedLength = (sealedLength << 8) | payload[i];
  if (sealedLength < kNonceLength + kTagLength || sealedLength > payload.size() - kPrefixLength) return notAnImage();

  auto key = cipherKey(keyText);
  if (!key.ok()) return key.error();
  const vx::crypto::ByteView aad(payload.data(), kMagic.size() + 1);
  const vx::crypto::ByteView nonce(payload.data() + kPrefixLength, kNonceLength);
  const vx::crypto::ByteView sealed(payload.data() + kPrefixLength + kNonceLength, sealedLength - kNonceLength);
  auto plain = vx::crypto::aesGcmDecrypt(key.value(), nonce, sealed, aad, kTagLength);
  if (!plain.ok()) return credentialError(VXAppCredentialErrorWrongKey, "the security image does not open with this key");

  std::vector<std::string> texts;
  std::string text(plain.value().begin(), plain.value().end());
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    texts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (texts.size() == 1 && texts.front().empty()) texts.clear();
  return texts;
}

vx::Status VXSecurityImage::writeFile(const std::string& path, const std::vector<std::string>& texts,
                                      std::string_view keyText) {
  auto image = make(texts, keyText);
  if (!image.ok()) return image.error();
  return vx::writeFileAtomically(path, image.value());
}

vx::Result<std::vector<std::string>> VXSecurityImage::readFile(const std::string& path, std::string_view keyText) {
  auto bytes = vx::readFile(path);
  if (!bytes.ok()) {
    return credentialError(VXAppCredentialErrorFile, "the security image file cannot be read")
        .setUnderlyingError(bytes.error());
  }
  return read(bytes.value(), keyText);
}

vx::Status VXSecurityImage::writeAppImageFile(const std::string& path, std::string_view appKey,
                                              std::string_view imageSecret) {
  return writeFile(path, {vx::crypto::hexEncode(vx::crypto::bytesOf(imageSecret))}, appKey);
}
