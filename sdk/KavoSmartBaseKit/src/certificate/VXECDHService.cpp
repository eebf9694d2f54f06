#include "KavoSmartBaseKit/VXECDHService.h"

#include "KavoSmartBaseKit/VXSDKLog.h"
#include "vx/crypto/Aes.h"
#include "vx/crypto/P256.h"
#include "vx/runtime/Base64.h"

namespace {
constexpr const char* kEcdhLogTag = "KavoCertificate";
constexpr std::size_t kAesKeyLength = 32;
constexpr std::size_t kIvLength = 16;
}  // namespace

struct VXECDHService::KeyPair {
  vx::crypto::P256PrivateKey privateKey;
};

VXECDHService::VXECDHService() = default;
VXECDHService::~VXECDHService() = default;

void VXECDHService::generateKeyPair() {
  std::lock_guard lock(lock_);
  if (keyPair_) return;
  auto made = vx::crypto::P256PrivateKey::generate();
  if (!made) {
    VXSDKLogError(kEcdhLogTag, "SecKeyGeneratePair failed: %d", static_cast<int>(made.error().code()));
    return;
  }
  keyPair_ = std::make_unique<KeyPair>(KeyPair{std::move(made).value()});
}

bool VXECDHService::isGenerated() const {
  std::lock_guard lock(lock_);
  return keyPair_ != nullptr;
}

std::optional<std::string> VXECDHService::base64EncodedPubKey() {
  generateKeyPair();
  std::lock_guard lock(lock_);
  if (!keyPair_) return std::nullopt;
  return vx::base64Encode(keyPair_->privateKey.publicKey().toX962());
}

std::optional<vx::Bytes> VXECDHService::ecdhWithServerPubKey(const vx::Bytes& serverPubKey) {
  generateKeyPair();
  if (serverPubKey.empty()) return std::nullopt;
  VXSDKLogDebug(kEcdhLogTag, "server public key: %s", vx::base64Encode(serverPubKey).c_str());
  auto peer = vx::crypto::P256PublicKey::fromX962(serverPubKey);
  if (!peer) {
    VXSDKLogError(kEcdhLogTag, "SecKeyCreateWithData error: %s", peer.error().description().c_str());
    return std::nullopt;
  }
  std::lock_guard lock(lock_);
  if (!keyPair_) {
    VXSDKLogError(kEcdhLogTag, "ECDH PrivateKey is nil");
    return std::nullopt;
  }
  auto secret = keyPair_->privateKey.sharedSecret(peer.value());
  if (!secret) {
    VXSDKLogError(kEcdhLogTag, "SecKeyCopyKeyExchangeResult error: %s", secret.error().description().c_str());
    return std::nullopt;
  }
  return std::move(secret).value();
}

std::optional<vx::Bytes> VXECDHService::aesCTRDecryptData(const vx::Bytes& data, const vx::Bytes& iv,
                                                          const vx::Bytes& key, vx::Error* error) {
  if (key.size() != kAesKeyLength) {
    VXSDKLogWarn(kEcdhLogTag, "CCCryptorArgument key.length: %lu != keyLength: %zu",
                 static_cast<unsigned long>(key.size()), kAesKeyLength);
    if (error) *error = vx::Error("kArgumentError key length", static_cast<std::int64_t>(key.size()));
    return std::nullopt;
  }
  if (iv.size() != kIvLength) {
    VXSDKLogInfo(kEcdhLogTag, "CCCryptorCreate status: %d", -1);
    if (error) *error = vx::Error("kCreateError", -1, "the initialization vector must be 16 bytes");
    return std::nullopt;
  }
  auto plain = vx::crypto::aesCtr(key, iv, data);
  if (!plain) {
    VXSDKLogInfo(kEcdhLogTag, "CCCryptorUpdate status: %d", static_cast<int>(plain.error().code()));
    if (error) *error = vx::Error("kUpdateError", plain.error().code(), plain.error().localizedDescription());
    return std::nullopt;
  }
  return std::move(plain).value();
}
