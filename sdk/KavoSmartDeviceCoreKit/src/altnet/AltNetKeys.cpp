#include "AltNetKeys.h"

#include "../dp/DpLog.h"

namespace altnet_detail {

std::optional<vx::crypto::P256PrivateKey> generateKeyPair() {
  auto pair = vx::crypto::P256PrivateKey::generate();
  if (!pair) {
    VXSDKLogError(kVXDeviceCoreLogModule, "SecKeyGeneratePair failed: %d", static_cast<int>(pair.error().code()));
    return std::nullopt;
  }
  return std::move(pair).value();
}

vx::Bytes convertSecKeyRefToData(const vx::crypto::P256PublicKey& key) { return key.toX962(); }

std::optional<vx::crypto::P256PublicKey> convertDataToSecKeyRef(const vx::Bytes& data) {
  auto key = vx::crypto::P256PublicKey::fromX962(data);
  if (!key) {
    VXSDKLogError(kVXDeviceCoreLogModule, "SecKeyCreateWithData error: %s", key.error().description().c_str());
    return std::nullopt;
  }
  return std::move(key).value();
}

std::optional<vx::Bytes> ecdhExchangeWithPrivateKey(const vx::crypto::P256PrivateKey* privateKey,
                                                    const vx::crypto::P256PublicKey& remotePublicKey) {
  if (!privateKey) {
    VXSDKLogError(kVXDeviceCoreLogModule, "ECDH PrivateKey is nil");
    return std::nullopt;
  }
  auto secret = privateKey->sharedSecret(remotePublicKey);
  if (!secret) {
    VXSDKLogError(kVXDeviceCoreLogModule, "SecKeyCopyKeyExchangeResult error: %s",
                  secret.error().description().c_str());
    return std::nullopt;
  }
  return std::move(secret).value();
}

}  // namespace altnet_detail
