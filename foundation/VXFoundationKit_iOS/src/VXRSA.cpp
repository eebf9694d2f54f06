#include <algorithm>
#include <array>
#include <mutex>

#include "VXFoundationKit_iOS/VXCrypto.h"
#include "vx/runtime/Base64.h"
#include "vx/sys/Keychain.h"

namespace {

using vx::crypto::RsaPadding;

constexpr std::string_view kPublicBegin = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view kPublicEnd = "-----END PUBLIC KEY-----";
constexpr std::string_view kPkcs1PrivateBegin = "-----BEGIN RSA PRIVATE KEY-----";
constexpr std::string_view kPkcs1PrivateEnd = "-----END RSA PRIVATE KEY-----";
constexpr std::string_view kPkcs8PrivateBegin = "-----BEGIN PRIVATE KEY-----";
constexpr std::string_view kPkcs8PrivateEnd = "-----END PRIVATE KEY-----";

constexpr std::string_view kPublicKeyClass = "public";
constexpr std::string_view kPrivateKeyClass = "private";

// SEQUENCE { OID rsaEncryption, NULL }
constexpr std::array<std::uint8_t, 15> kRsaAlgorithmIdentifier = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                                                  0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};
// What precedes the algorithm identifier inside a PKCS#8 PrivateKeyInfo.
constexpr std::array<std::uint8_t, 3> kPkcs8Version = {0x02, 0x01, 0x00};
constexpr std::size_t kPkcs8VersionAt = 4;
constexpr std::size_t kPkcs8OctetStringAt = 22;

struct TagSetting {
  std::mutex mutex;
  std::string tag{VXRSAImpl::kDefaultKeychainTag};
};

TagSetting& tagSetting() {
  static TagSetting setting;
  return setting;
}

// The delete, add and read of the single tagged item run as one step, so an
// import always reads back its own key and never one that another thread
// stored in between.
std::mutex& keychainStepMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<RsaPadding> platformPadding(const std::shared_ptr<VXRSAConfig>& config) {
  if (!config) return std::nullopt;
  switch (config->paddingType()) {
    case VXRSAPaddingPKCS1: return RsaPadding::Pkcs1v15;
    case VXRSAPaddingOAEP: return RsaPadding::OaepSha1;
    default: return std::nullopt;  // unpadded RSA is refused
  }
}

bool matchesAt(const vx::Bytes& data, std::size_t at, std::span<const std::uint8_t> expected) {
  return at <= data.size() && data.size() - at >= expected.size() &&
         std::equal(expected.begin(), expected.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
}

// The text between the marker lines when both are there, else the whole text.
std::string_view betweenMarkers(std::string_view text, std::string_view begin, std::string_view end) {
  const auto start = text.find(begin);
  if (start == std::string_view::npos) return text;
  const auto stop = text.find(end, start + begin.size());
  if (stop == std::string_view::npos) return text;
  return text.substr(start + begin.size(), stop - start - begin.size());
}

std::optional<vx::Bytes> decodeKeyBody(std::string_view body) {
  std::string compact;
  compact.reserve(body.size());
  for (char c : body) {
    if (c != '\r' && c != '\n' && c != '\t' && c != ' ') compact.push_back(c);
  }
  auto der = vx::base64Decode(compact, vx::Base64Decoding::IgnoreUnknown);
  if (!der || der->empty()) return std::nullopt;
  return der;
}

vx::KeychainItem keyItem(const std::string& tag, std::string_view keyClass, vx::Bytes keyBytes) {
  vx::KeychainItem item;
  item.service = tag;
  item.account = std::string(keyClass);
  item.data = std::move(keyBytes);
  item.attributes = {
      {"class", "keys"},
      {"keyType", "RSA"},
      {"applicationTag", vx::Bytes(tag.begin(), tag.end())},
      {"keyClass", std::string(keyClass)},
  };
  return item;
}

bool addedOrPresent(const vx::Status& status) {
  return status.ok() || (status.error().domain() == vx::kKeychainErrorDomain &&
                         status.error().code() == static_cast<int>(vx::KeychainError::DuplicateItem));
}

// Replaces whatever the tag held by the key and reads the stored bytes back.
std::optional<vx::Bytes> storeImportedKey(std::string_view keyClass, vx::Bytes keyBytes) {
  const std::string tag = VXRSAImpl::keychainTag();
  auto keychain = vx::Keychain::shared();
  std::lock_guard lock(keychainStepMutex());
  if (!keychain->removeAll(tag).ok()) return std::nullopt;
  if (!addedOrPresent(keychain->add(keyItem(tag, keyClass, std::move(keyBytes))))) return std::nullopt;
  auto stored = keychain->copy(tag, keyClass);
  if (!stored.ok()) return std::nullopt;
  return std::move(stored).value().data;
}

}  // namespace

std::shared_ptr<VXRSAConfig> VXRSAConfig::defaultConfig() {
  return std::make_shared<VXRSAConfig>(VXRSAPaddingPKCS1, false);
}

std::int32_t VXRSAConfig::blockInterval() const noexcept {
  switch (paddingType_) {
    case VXRSAPaddingPKCS1: return 11;
    // OAEP with SHA-1 takes two 20-byte hashes and two marker bytes.
    case VXRSAPaddingOAEP: return 42;
    default: return 0;
  }
}

std::string VXRSAImpl::keychainTag() {
  auto& setting = tagSetting();
  std::lock_guard lock(setting.mutex);
  return setting.tag;
}

void VXRSAImpl::setKeychainTag(std::string tag) {
  auto& setting = tagSetting();
  std::lock_guard lock(setting.mutex);
  setting.tag = tag.empty() ? std::string(kDefaultKeychainTag) : std::move(tag);
}

std::optional<vx::Bytes> VXRSAImpl::_stripPublicKeyHeader(const vx::Bytes& der) {
  if (der.empty()) return std::nullopt;
  if (der[0] != 0x30) return der;
  if (der.size() < 2) return std::nullopt;
  // Short length (up to 0x80) or 0x80 + the count of length bytes.
  std::size_t at = 2;
  if (der[1] > 0x80) at += der[1] - 0x80u;
  if (!matchesAt(der, at, kRsaAlgorithmIdentifier)) return std::nullopt;
  at += kRsaAlgorithmIdentifier.size();
  if (at >= der.size() || der[at] != 0x03) return std::nullopt;  // BIT STRING
  ++at;
  if (at >= der.size()) return std::nullopt;
  const std::uint8_t length = der[at++];
  if (length > 0x80) at += length - 0x80u;
  if (at >= der.size() || der[at] != 0x00) return std::nullopt;  // no unused bits
  ++at;
  if (at >= der.size()) return std::nullopt;
  return vx::Bytes(der.begin() + static_cast<std::ptrdiff_t>(at), der.end());
}

std::optional<vx::Bytes> VXRSAImpl::_stripPrivateKeyHeader(const vx::Bytes& der) {
  if (der.empty()) return std::nullopt;
  // PKCS#8 is recognised by its version and rsaEncryption identifier before
  // the octet string, not by the octet string tag alone: a PKCS#1 key can
  // hold 0x04 at that place by chance.
  const bool pkcs8 = der.size() > kPkcs8OctetStringAt && der[kPkcs8OctetStringAt] == 0x04 &&
                     matchesAt(der, kPkcs8VersionAt, kPkcs8Version) &&
                     matchesAt(der, kPkcs8VersionAt + kPkcs8Version.size(), kRsaAlgorithmIdentifier);
  if (!pkcs8) return der;
  std::size_t at = kPkcs8OctetStringAt + 1;
  if (at >= der.size()) return std::nullopt;
  const std::uint8_t first = der[at++];
  std::size_t length = first;
  if (first >= 0x80) {
    const std::size_t count = first & 0x7Fu;
    if (count == 0 || count > sizeof(std::uint32_t) || count > der.size() - at) return std::nullopt;
    length = 0;
    for (std::size_t i = 0; i < count; ++i) length = (length << 8) | der[at++];
  }
  if (length == 0 || length > der.size() - at) return std::nullopt;
  const auto start = der.begin() + static_cast<std::ptrdiff_t>(at);
  return vx::Bytes(start, start + static_cast<std::ptrdiff_t>(length));
}

std::unique_ptr<VXRSAKeyRef> VXRSAImpl::_createPublicKeyRef(std::string_view key,
                                                             const std::shared_ptr<VXRSAConfig>& config) {
  if (!config) return nullptr;
  const std::string_view body = config->keyWithHeader() ? betweenMarkers(key, kPublicBegin, kPublicEnd) : key;
  auto der = decodeKeyBody(body);
  if (!der) return nullptr;
  auto pkcs1 = _stripPublicKeyHeader(*der);
  if (!pkcs1) return nullptr;
  auto stored = storeImportedKey(kPublicKeyClass, std::move(*pkcs1));
  if (!stored) return nullptr;
  auto parsed = vx::crypto::RsaPublicKey::fromDer(*stored);
  if (!parsed.ok()) return nullptr;
  return std::make_unique<VXRSAKeyRef>(std::move(parsed).value());
}

std::unique_ptr<VXRSAKeyRef> VXRSAImpl::_createPrivateKeyRef(std::string_view key,
                                                              const std::shared_ptr<VXRSAConfig>& config) {
  if (!config) return nullptr;
  std::string_view body = key;
  if (config->keyWithHeader()) {
    body = key.find(kPkcs1PrivateBegin) != std::string_view::npos
               ? betweenMarkers(key, kPkcs1PrivateBegin, kPkcs1PrivateEnd)
               : betweenMarkers(key, kPkcs8PrivateBegin, kPkcs8PrivateEnd);
  }
  auto der = decodeKeyBody(body);
  if (!der) return nullptr;
  auto pkcs1 = _stripPrivateKeyHeader(*der);
  if (!pkcs1) return nullptr;
  auto stored = storeImportedKey(kPrivateKeyClass, std::move(*pkcs1));
  if (!stored) return nullptr;
  auto parsed = vx::crypto::RsaPrivateKey::fromDer(*stored);
  if (!parsed.ok()) return nullptr;
  return std::make_unique<VXRSAKeyRef>(std::move(parsed).value());
}

std::optional<vx::Bytes> VXRSAImpl::_encryptData(const vx::Bytes& data, std::unique_ptr<VXRSAKeyRef> keyRef,
                                                 const std::shared_ptr<VXRSAConfig>& config) {
  const auto padding = platformPadding(config);
  if (!keyRef || !padding) return std::nullopt;
  // Chunks of block size minus the padding's bytes, one cipher block each.
  auto cipher = vx::crypto::rsaEncryptChunked(keyRef->publicKey(), data, *padding);
  if (!cipher.ok()) return std::nullopt;
  return std::move(cipher).value();
}

std::optional<vx::Bytes> VXRSAImpl::_decryptData(const vx::Bytes& data, std::unique_ptr<VXRSAKeyRef> keyRef,
                                                 const std::shared_ptr<VXRSAConfig>& config) {
  const auto padding = platformPadding(config);
  if (!keyRef || !keyRef->privateKey() || !padding) return std::nullopt;
  // The padding check already removed the padding: every remaining byte is
  // plain text, zero bytes included.
  auto plain = vx::crypto::rsaDecryptChunked(*keyRef->privateKey(), data, *padding);
  if (!plain.ok()) return std::nullopt;
  return std::move(plain).value();
}

std::optional<vx::Bytes> VXRSAImpl::encryptData(const vx::Bytes& data, std::string_view publicKey,
                                                const std::shared_ptr<VXRSAConfig>& config) {
  if (data.empty() || publicKey.empty() || !config) return std::nullopt;
  auto keyRef = _createPublicKeyRef(publicKey, config);
  if (!keyRef) return std::nullopt;
  return _encryptData(data, std::move(keyRef), config);
}

std::optional<vx::Bytes> VXRSAImpl::decryptData(const vx::Bytes& data, std::string_view privateKey,
                                                const std::shared_ptr<VXRSAConfig>& config) {
  if (data.empty() || privateKey.empty() || !config) return std::nullopt;
  auto keyRef = _createPrivateKeyRef(privateKey, config);
  if (!keyRef) return std::nullopt;
  return _decryptData(data, std::move(keyRef), config);
}

void VXRSAImpl::generateKeyPairWithSize(unsigned bits, const VXRSAKeyPairBlock& keyPair) {
  if (!keyPair) return;
  auto generated = vx::crypto::RsaPrivateKey::generate(bits);
  auto publicDer = generated.ok() ? generated.value().publicKey().toDer(vx::crypto::RsaKeyEncoding::Pkcs1)
                                  : vx::Result<vx::Bytes>(generated.error());
  auto privateDer = generated.ok() ? generated.value().toDer(vx::crypto::RsaKeyEncoding::Pkcs1)
                                   : vx::Result<vx::Bytes>(generated.error());
  if (!publicDer.ok() || !privateDer.ok()) {
    keyPair(nullptr, nullptr);
    return;
  }
  // Both keys are kept under the tag, replacing what it held.
  const std::string tag = keychainTag();
  auto keychain = vx::Keychain::shared();
  bool stored = false;
  {
    std::lock_guard lock(keychainStepMutex());
    stored = keychain->removeAll(tag).ok() &&
             addedOrPresent(keychain->add(keyItem(tag, kPublicKeyClass, std::move(publicDer).value()))) &&
             addedOrPresent(keychain->add(keyItem(tag, kPrivateKeyClass, std::move(privateDer).value())));
  }
  if (!stored) {
    keyPair(nullptr, nullptr);
    return;
  }
  const auto& privateKey = generated.value();
  keyPair(std::make_unique<VXRSAKeyRef>(privateKey.publicKey()), std::make_unique<VXRSAKeyRef>(privateKey));
}
