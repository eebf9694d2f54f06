#pragma once
// Loading the app credentials into VXAppKeyStore at SDK start, and the MQTT
// login composed from them.
//
// Missing credentials fail clearly: a start without an app key, an app
// secret, a bundle id or a readable image secret reports an error and marks
// the credentials as not loaded (credentialsLoaded()), so nothing is signed
// with empty secrets. No secret ever goes to the log.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartCryption/VXAppCredentialImage.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

// The three fixed keys of the local-network device protocol.
struct VXDeviceKeys {
  vx::Bytes sendKey;
  vx::Bytes broadcastKey;
  vx::Bytes zigbeeActiveKey;
  bool operator==(const VXDeviceKeys&) const = default;
};

// The device keys are settings: by default the keys of the security image
// built into the SDK; a deployment may set others before the SDK starts.
class VXAppCredentialSettings {
 public:
  // The keys the next start loads.
  static vx::Result<VXDeviceKeys> deviceKeys();
  // Replaces the keys; none returns to the built-in ones.
  static void setDeviceKeys(std::optional<VXDeviceKeys> keys);
  // The keys of the built-in security image.
  static vx::Result<VXDeviceKeys> builtInDeviceKeys();
};

class VXSecurityImageKeyStore {
 public:
  static const std::shared_ptr<VXSecurityImageKeyStore>& sharedInstance();
  VXSecurityImageKeyStore() = default;
  VXSecurityImageKeyStore(const VXSecurityImageKeyStore&) = delete;
  VXSecurityImageKeyStore& operator=(const VXSecurityImageKeyStore&) = delete;

  // Fills appKey, secretPicKey, secretKey and the three device keys of
  // VXAppKeyStore, in that order. Fails (and leaves credentialsLoaded() NO)
  // when the app key, the app secret, the bundle id of VXAppKeyStore or the
  // image secret is missing, or the device keys cannot be had.
  vx::Status loadAppKey(std::string appKey, std::string appSecret, const std::string& imagePath);
  // Whether the last load succeeded; signing and the MQTT login need it.
  bool credentialsLoaded() const;
  // Sets bundleId of VXAppKeyStore.
  void updateBundleId(std::string bundleId);
  // The image secret of an image file for an app key, or "" when the file is
  // missing or does not open with the key.
  std::string imageSecretWithAppKey(std::string_view appKey, const std::string& imagePath);
  // Sets the three device keys of VXAppKeyStore; on failure they are cleared.
  vx::Status loadDeviceKeys();

  // The text that the hex digit pairs spell: lower-cases the text, skips a
  // character that cannot start a pair, ignores a last single character.
  static std::string stringFromHexText(std::string_view text);

  // The MQTT login of a signed-in session. A maker's own app key logs in
  // with the session id and a password from the ecode; any other app key
  // with a name from the partner identity, the app key, the session id and
  // the ecode, and a 16-hex-digit password from the bundle id, the image
  // secret, the app secret and the ecode. Missing parts fail instead of
  // composing a login from empty texts.
  static vx::Result<std::string> mqttUserNameWithAppKey(std::string_view appKey, std::string_view appSecret,
                                                        std::string_view ecode, std::string_view partnerIdentity,
                                                        std::string_view sid);
  static vx::Result<std::string> mqttPasswordWithAppKey(std::string_view appKey, std::string_view appSecret,
                                                        std::string_view ecode, std::string_view partnerIdentity,
                                                        std::string_view sid);

  // Not loaded again, device key setting back to the built-in keys (tests).
  void resetForTesting();

 private:
  mutable std::mutex mutex_;
  bool loaded_ = false;
};
