#pragma once
// The P-256 key work of the alternate-network exchange, on the crypto
// layer's key objects. Failures are logged and answer none.

#include <optional>

#include "vx/crypto/P256.h"
#include "vx/runtime/Value.h"

namespace altnet_detail {

std::optional<vx::crypto::P256PrivateKey> generateKeyPair();
// The uncompressed point (0x04, X, Y: 65 bytes).
vx::Bytes convertSecKeyRefToData(const vx::crypto::P256PublicKey& key);
// None for bytes that are not a point of the curve.
std::optional<vx::crypto::P256PublicKey> convertDataToSecKeyRef(const vx::Bytes& data);
// The 32-byte x coordinate of the shared point (no derivation); none without
// a private key or when the exchange fails.
std::optional<vx::Bytes> ecdhExchangeWithPrivateKey(const vx::crypto::P256PrivateKey* privateKey,
                                                    const vx::crypto::P256PublicKey& remotePublicKey);

}  // namespace altnet_detail
