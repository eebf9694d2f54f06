#pragma once
// Reads a Wi-Fi device's current network and its list of backup networks,
// replaces that list and tells the device to switch, over the MQTT cloud
// channel. Every exchange is a request published with protocol 22 and a
// 16-character transaction id ("tId"), answered by a protocol 23 custom
// message carrying the same tId; a request without answer fails with 1512
// "timeout" (5 s, 120 s for a switch).
//
// Passwords travel only encrypted: the phone and the device first agree on a
// secret by ECDH on P-256; the key is the first 16 bytes of HMAC-SHA256 under
// the device's local key over that secret, the payload is AES-128-CBC
// (PKCS#7) under it with a fresh 16-character IV, tagged with HMAC-SHA256 of
// the Base64 ciphertext. Neither passwords, secrets nor keys reach the log.
//
// Threads: requests are made on the main thread (its run loop runs the
// time-outs); replies complete them on the MQTT delivery thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXBackupWifiModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

using VXAlternateNetworkReplyBlock = std::function<void(const vx::Dictionary& reply)>;
using VXAlternateNetworkFailureBlock = std::function<void(const vx::Error& error)>;
using VXAlternateNetworkSecretBlock = std::function<void(const vx::Bytes& sharedSecret)>;

// The key agreement could not give a secret (no or unreadable device key, or
// the exchange failed), so the encrypted request cannot be formed.
inline constexpr std::int64_t kVXAlternateNetworkErrorKeyAgreement = 3008;

namespace VXAlternateNetworkRequest {
inline constexpr std::int64_t kRequestProtocol = 22;
inline constexpr double kTimeoutSeconds = 5;
inline constexpr double kSwitchTimeoutSeconds = 120;
inline constexpr const char* kCurve = "secp256r1";
}  // namespace VXAlternateNetworkRequest

class VXAlternateNetworkService : public std::enable_shared_from_this<VXAlternateNetworkService> {
 public:
  // Created on first use; observes "kNotificationCustomMessage" while it lives.
  static const std::shared_ptr<VXAlternateNetworkService>& sharedInstance();
  ~VXAlternateNetworkService();
  VXAlternateNetworkService(const VXAlternateNetworkService&) = delete;
  VXAlternateNetworkService& operator=(const VXAlternateNetworkService&) = delete;

  // "wifiInfo" and "wifiList": the whole reply, unchecked.
  void getWifiInfoWithDeviceId(const std::string& devId, VXAlternateNetworkReplyBlock success,
                               VXAlternateNetworkFailureBlock failure);
  void getAlternateWifiInfoWithDeviceId(const std::string& devId, VXAlternateNetworkReplyBlock success,
                                        VXAlternateNetworkFailureBlock failure);
  // Networks the device knows (ssid and hash) go as they are; with any new
  // one (ssid and password, no hash) the whole list goes encrypted. Entries
  // with neither are left out. Success when "data"."resCode" <= 0.
  void setAlternateWifiListWithDevId(const std::string& devId, const std::string& localKey,
                                     const std::vector<VXBackupWifiModel>& list, VXAlternateNetworkReplyBlock success,
                                     VXAlternateNetworkFailureBlock failure);
  // Switches to a stored network by its hash, or to a new one (encrypted).
  // Success when "data"."resCode" < 2.
  void switchToAlternateWifiWithDevId(const std::string& devId, const std::string& hash,
                                      VXAlternateNetworkReplyBlock success, VXAlternateNetworkFailureBlock failure);
  void switchToAlternateWifiWithDevId(const std::string& devId, const std::string& localKey, const std::string& ssid,
                                      const std::string& password, VXAlternateNetworkReplyBlock success,
                                      VXAlternateNetworkFailureBlock failure);

  // A new key pair, sent to the device; success gets the 32-byte secret.
  void ecdhNegotiationWithDevId(const std::string& devId, VXAlternateNetworkSecretBlock success,
                                VXAlternateNetworkFailureBlock failure);
  // One request-reply exchange: adds a new tId to the envelope ("data" when
  // that is a dictionary, else the top level), waits for the reply with it.
  void requestWithDevId(const std::string& devId, const vx::Dictionary& params, std::int64_t protocol,
                        double timeoutSeconds, VXAlternateNetworkReplyBlock success,
                        VXAlternateNetworkFailureBlock failure);
  // A protocol 23 message: completes the request its tId names.
  void handleResponse(const vx::Notification& notification);

  // ---- Keys (the key-reference conversions live with the crypto, out of
  // this header)
  // Replaces the kept P-256 pair; false (logged) when none could be made,
  // keeping the previous one.
  bool generateKeyPair();
  // The kept public key as the uncompressed point (0x04, X, Y); none before
  // the first pair.
  std::optional<vx::Bytes> publicKeyData() const;

  // ---- The envelope pieces (exposed for the device side of tests)
  // 16 upper-case hex characters of a new UUID.
  static std::string makeTransactionId();
  // {"reqType", "devId", "iv", "hmac", "data"} with `payload` encrypted;
  // none when the crypto fails.
  static std::optional<vx::Dictionary> encryptedEnvelope(std::string_view reqType, const std::string& devId,
                                                         const vx::Dictionary& payload, const vx::Bytes& sharedSecret,
                                                         std::string_view localKey, const std::string& iv);
  // The AES and HMAC key: the first 16 bytes of HMAC-SHA256(localKey, secret).
  static vx::Bytes derivedKey(const vx::Bytes& sharedSecret, std::string_view localKey);

 private:
  VXAlternateNetworkService();
  void observeReplies();
  // Runs the key agreement, then sends the encrypted request.
  void sendEncrypted(const std::string& devId, std::string reqType, std::string localKey, vx::Dictionary payload,
                     double timeoutSeconds, std::int64_t resCodeLimit, VXAlternateNetworkReplyBlock success,
                     VXAlternateNetworkFailureBlock failure);

  struct KeyPair;  // the crypto layer's keys
  mutable std::mutex mutex_;
  std::shared_ptr<const KeyPair> keyPair_;
  vx::ObserverToken replyObserver_;
};
