#include "KavoSmartSocketChannelKit/KavoSmartSocketSessionKey.h"

#include "frame/LanFrameSupport.h"

using namespace vxlanframe;

vx::Bytes KavoSmartSocketSessionKey::newNonce() { return randomBytes(kNonceLength); }

std::optional<vx::Bytes> KavoSmartSocketSessionKey::encryptedNonce(const vx::Bytes& nonce, const vx::Bytes& localKey) {
  if (nonce.size() != kNonceLength) return std::nullopt;
  return aesEncrypt(nonce, localKey);
}

std::optional<vx::Bytes> KavoSmartSocketSessionKey::sharedNonce(const vx::Bytes& a, const vx::Bytes& localKey,
                                                                bool gcm) {
  if (a.size() != kNonceLength) return std::nullopt;
  if (!gcm) return a;
  auto sealed = aesEncrypt(a, localKey);
  if (!sealed || sealed->size() < kNonceLength) return std::nullopt;
  sealed->resize(kNonceLength);
  return sealed;
}

vx::Bytes KavoSmartSocketSessionKey::proof(const vx::Bytes& nonce, const vx::Bytes& localKey) {
  return hmacSha256(localKey, nonce);
}

std::optional<vx::Bytes> KavoSmartSocketSessionKey::derive(const vx::Bytes& aPrime, const vx::Bytes& b,
                                                           const vx::Bytes& localKey, bool gcm) {
  if (aPrime.size() != kNonceLength || b.size() != kNonceLength || localKey.size() != kKeySize) return std::nullopt;
  vx::Bytes x(kNonceLength);
  for (std::size_t i = 0; i < kNonceLength; ++i) x[i] = aPrime[i] ^ b[i];
  std::optional<vx::Bytes> sealed =
      gcm ? gcmEncrypt(localKey, View(aPrime).first(kNonceSize), x, View{}) : aesEncrypt(x, localKey);
  if (!sealed || sealed->size() < kNonceLength) return std::nullopt;
  sealed->resize(kNonceLength);
  return sealed;
}
