#pragma once
// The arithmetic of the session-key agreement of protocol 3.4 and 3.5
// links, shared by both ends (the channel is the app's end; device
// simulators are the other). K is the device's local key as bytes, A the
// app's nonce, B the device's nonce, each 16 bytes:
//   command 3 (app -> device):  AES(A, K)
//   command 4 (device -> app):  B, then the proof HMAC_K(A')   (3.4: the two
//                               AES-encrypted under K; 3.5: GCM plaintext)
//   command 5 (app -> device):  HMAC_K(B)   (3.4: AES-encrypted under K)
// where A' is A in 3.4 and the first block of AES(A, K) in 3.5; then
// S = first 16 bytes of AES(A' xor B, K) (3.4) or of the AES-128-GCM
// encryption of A' xor B under K with the first 12 bytes of A' as nonce (3.5).
// AES is AES-128 without IV (ECB, PKCS#7).

#include <optional>

#include "vx/runtime/Value.h"

struct KavoSmartSocketSessionKey {
  static constexpr std::size_t kNonceLength = 16;

  // 16 fresh random bytes (the peer reads the nonce as bytes, so all 128
  // bits are random).
  static vx::Bytes newNonce();
  // AES(nonce, K): the payload of command 3; none without a 16-byte key.
  static std::optional<vx::Bytes> encryptedNonce(const vx::Bytes& nonce, const vx::Bytes& localKey);
  // A' of the app's nonce A for the version (gcm: 3.5).
  static std::optional<vx::Bytes> sharedNonce(const vx::Bytes& a, const vx::Bytes& localKey, bool gcm);
  // HMAC-SHA256 of a nonce keyed with K (32 bytes).
  static vx::Bytes proof(const vx::Bytes& nonce, const vx::Bytes& localKey);
  // S from A' and B; none when a length is wrong.
  static std::optional<vx::Bytes> derive(const vx::Bytes& aPrime, const vx::Bytes& b, const vx::Bytes& localKey,
                                         bool gcm);
};
