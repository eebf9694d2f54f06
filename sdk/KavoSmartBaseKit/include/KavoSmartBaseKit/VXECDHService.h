#pragma once
// The phone's side of the key agreement with the certificate service: a
// P-256 key pair made on first use and kept for the process (never stored),
// the shared secret with the service's public key, and the AES-256-CTR
// decryption of what the service sends under the derived key.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

class VXECDHService : public vx::Object {
  VX_DECLARE_CLASS(VXECDHService, vx::Object)
 public:
  VXECDHService();
  ~VXECDHService() override;

  // Makes the key pair unless it exists; a failure is logged and leaves none.
  void generateKeyPair();
  bool isGenerated() const;

  // Base64 (no line breaks) of the public key as the uncompressed X9.63
  // point (65 bytes); makes the pair first when needed; none without a pair.
  std::optional<std::string> base64EncodedPubKey();

  // The shared X coordinate (32 bytes, no derivation) with the service's
  // public key given as X9.63 bytes; none for empty or invalid key bytes.
  std::optional<vx::Bytes> ecdhWithServerPubKey(const vx::Bytes& serverPubKey);

  // AES-256 in counter mode, the 16-byte IV as first counter block counted
  // up big-endian over the whole block, no padding. On failure: none, and
  // the error (when asked for) says which step failed.
  static std::optional<vx::Bytes> aesCTRDecryptData(const vx::Bytes& data, const vx::Bytes& iv,
                                                    const vx::Bytes& key, vx::Error* error);

 private:
  struct KeyPair;  // the crypto library's keys, kept out of this header
  mutable std::mutex lock_;
  std::unique_ptr<KeyPair> keyPair_;
};
