#pragma once
// One request to a device on the local network, and the encoders that turn
// it into the bytes of one frame. Three frame generations exist, chosen by
// the device's LAN protocol version (`lpv`):
//   legacy (below 3.4, or 3.4 without a local key): 00 00 55 AA, CRC-32,
//          tail 00 00 AA 55;
//   3.4: the same envelope with an HMAC-SHA256 in place of the CRC;
//   3.5: 00 00 66 99, AES-128-GCM (12-byte nonce, 16-byte tag), tail
//        00 00 99 66.
// The record is a plain value; the encoders keep no state. Every integer in
// a frame is big-endian.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class KavoSmartSocketReadModel;

// The device's answer frame (its body is the decoded answer); null for the
// commands that wait for no answer.
using KavoSmartSocketSuccessBlock = std::function<void(const std::shared_ptr<KavoSmartSocketReadModel>& answer)>;
using KavoSmartSocketFailureBlock = std::function<void(const vx::Error& error)>;
using KavoSmartSocketPlainFailureBlock = std::function<void()>;

class KavoSmartSocketWriteModel {
 public:
  // Id of the device or gateway whose TCP link carries the request.
  const std::string& gwId() const { return gwId_; }
  void setGwId(std::string value) { gwId_ = std::move(value); }
  // The device's "encrypt" flag from discovery; for commands 7 and 13 it
  // selects the versioned payload of legacy frames.
  bool encrypt() const { return encrypt_; }
  void setEncrypt(bool value) { encrypt_ = value; }
  // Sequence number written into the frame.
  std::int32_t index() const { return index_; }
  void setIndex(std::int32_t value) { index_ = value; }
  // The command number.
  std::int32_t type() const { return type_; }
  void setType(std::int32_t value) { type_ = value; }
  // The device's LAN protocol version text ("3.3").
  const std::string& lpv() const { return lpv_; }
  void setLpv(std::string value) { lpv_ = std::move(value); }
  // The request's JSON object; absent for commands without a body.
  const std::optional<vx::Dictionary>& body() const { return body_; }
  void setBody(std::optional<vx::Dictionary> value) { body_ = std::move(value); }
  // The device's local key (16 characters; its UTF-8 bytes are an AES-128 key).
  const std::string& localKey() const { return localKey_; }
  void setLocalKey(std::string value) { localKey_ = std::move(value); }
  // A payload already prepared by the channel (3.4 and 3.5 frames).
  const vx::Bytes& data() const { return data_; }
  void setData(vx::Bytes value) { data_ = std::move(value); }
  // The 16-byte key of the 3.4 HMAC or of the 3.5 GCM encryption.
  const vx::Bytes& localKeyData() const { return localKeyData_; }
  void setLocalKeyData(vx::Bytes value) { localKeyData_ = std::move(value); }

  const KavoSmartSocketSuccessBlock& successBlock() const { return successBlock_; }
  void setSuccessBlock(KavoSmartSocketSuccessBlock value) { successBlock_ = std::move(value); }
  const KavoSmartSocketFailureBlock& failureErrorBlock() const { return failureErrorBlock_; }
  void setFailureErrorBlock(KavoSmartSocketFailureBlock value) { failureErrorBlock_ = std::move(value); }
  const KavoSmartSocketPlainFailureBlock& failureBlock() const { return failureBlock_; }
  void setFailureBlock(KavoSmartSocketPlainFailureBlock value) { failureBlock_ = std::move(value); }

  // A copy of gwId, encrypt, index, type, lpv, body and localKey (not the
  // prepared payload, its key or the callbacks).
  KavoSmartSocketWriteModel copy() const;
  // {"gwId", "encrypt", "index", "type", "lpv", "body"}; never the local key.
  vx::Dictionary attributes() const;

  // The frame of the request by version: below 3.5 the legacy family,
  // exactly 3.5 the GCM frame (under a fresh random nonce), above 3.5
  // nothing ("unsupport lpv"). Versions compare by their exact numeric value
  // ("3.49" is below 3.5). Nothing also when the payload must be encrypted
  // and cannot be: a request never leaves without its content.
  std::optional<vx::Bytes> buildRequestData() const;
  std::optional<vx::Bytes> _legacy_buildRequestData() const;
  // Nothing when the encryption fails (no 16-byte key).
  std::optional<vx::Bytes> _3_5_buildRequestData() const;

  // The 3.4 request frame: header with length n + 36, payload, HMAC-SHA256
  // of everything before it keyed with keyData, tail.
  static vx::Bytes _3_4_requestDataWithType(std::int32_t type, std::int32_t index, const vx::Bytes& data,
                                            const vx::Bytes& keyData);
  // The legacy request frame with its payload chosen as the devices expect
  // (versioned header, signed 3.1 text, AES under the local key or a fixed
  // key, or plain JSON) and a CRC-32; nothing when the payload must be
  // encrypted and the key is no AES-128 key. A body without JSON form
  // travels as an empty payload, as the devices have always been sent it.
  static std::optional<vx::Bytes> legacyRequestDataWithGwId(const std::string& gwId, std::int32_t type,
                                                            std::int32_t index,
                                                            const std::optional<vx::Dictionary>& body,
                                                            const std::string& localKey, const std::string& lpv,
                                                            bool encrypt);
  // The 3.5 frame of a plaintext under a given 12-byte nonce; nothing when
  // the key or the nonce has the wrong size. buildRequestData() passes a
  // fresh random nonce; fixed nonces are for reproducing known frames.
  static std::optional<vx::Bytes> _3_5_requestDataWithType(std::int32_t type, std::int32_t index,
                                                           const vx::Bytes& plaintext, const vx::Bytes& keyData,
                                                           const vx::Bytes& nonce);
  // The legacy frame around a finished payload (length n + 8, CRC-32).
  static vx::Bytes legacyFrameWithPayload(std::int32_t type, std::int32_t index, const vx::Bytes& payload);
  // The 15-byte versioned payload header followed by `rest`: the 3-character
  // version text, four zero bytes, the body's "s" and "o".
  static vx::Bytes versionedPayload(std::string_view versionText, std::int64_t s, std::int64_t o,
                                    const vx::Bytes& rest);
  // The signature of the version-3.1 payload: 16 characters of an MD5 text
  // over data, version and local key.
  static std::string signWithData(std::string_view data, std::string_view lpv, std::string_view localKey);

 private:
  std::string gwId_;
  bool encrypt_ = false;
  std::int32_t index_ = 0;
  std::int32_t type_ = 0;
  std::string lpv_;
  std::optional<vx::Dictionary> body_;
  std::string localKey_;
  vx::Bytes data_;
  vx::Bytes localKeyData_;
  KavoSmartSocketSuccessBlock successBlock_;
  KavoSmartSocketFailureBlock failureErrorBlock_;
  KavoSmartSocketPlainFailureBlock failureBlock_;
};
