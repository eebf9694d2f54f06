#pragma once
// The SDK's one configuration object: what the application tells the SDK at
// launch (environment, credentials, channel, language, position, switches,
// push token, free-form options) and what every cloud call reads back.
//
// The app secret lives in memory only: it is never written to a file or to
// the user defaults, and never logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

// Posted (no object) when a signed-in session is stored, and by the start
// when one was restored.
inline constexpr const char* kNotificationLoginSuccess = "kNotificationLoginSuccess";
// Posted (no object) after every clearing of the session.
inline constexpr const char* kNotificationLogout = "kNotificationLogout";

// Standard user-defaults key of the server time minus the local time, in seconds.
inline constexpr const char* kVXTimeOffsetKey = "VXTimeOffset";
// The cloud call that answers the server time ("time", seconds since 1970).
inline constexpr const char* kVXServerTimeApiName = "kavo.p.time.get";
inline constexpr const char* kVXServerTimeApiVersion = "1.0";


// Hands a push token (hex text, empty when there is none) and the phone's
// registration error to the push service.
using VXPushTokenRegistration = std::function<void(const std::string& tokenHex, const std::optional<vx::Error>& error)>;

class KavoSmartSDK {
 public:
  static const std::shared_ptr<KavoSmartSDK>& sharedInstance();
  KavoSmartSDK();
  ~KavoSmartSDK();
  KavoSmartSDK(const KavoSmartSDK&) = delete;
  KavoSmartSDK& operator=(const KavoSmartSDK&) = delete;

  // Environment: 0 daily (test), 1 prepare (pre-release), any other value
  // release (2, the default). Setting it selects the environment name.
  std::int64_t env() const;
  void setEnv(std::int64_t env);
  static const char* appEnvNameForEnv(std::int64_t env);
  // The environment name of the API client: selected by setEnv, or set as is
  // by the option "appEnv" (which leaves env alone).
  std::string appEnv() const;

  // The app group whose shared user defaults the SDK uses (empty: none).
  std::string appGroupId() const;
  void setAppGroupId(std::string appGroupId);

  // Distribution channel reported by the SDK ("oem" in these builds).
  std::string channel() const;
  void setChannel(std::string channel);

  // Pin the server certificates on top of the standard trust check (default YES).
  bool useSSLPinning() const;
  void setUseSSLPinning(bool useSSLPinning);

  // The option store. Every option, known or not, is kept (a null value is
  // not); valueForKey answers only from it. Known keys also take effect at
  // once: "appEnv", "appGroupName", "bleMeshEnable", "logEnable" (debug
  // mode), "deviceToken" (hex text; registers the token), "latitude",
  // "longitude", "bundleId", "baseApiUrl", "areaCode", "configPath",
  // "isApEncrypted", "envtag", "sdkVerMark" (a dictionary merged into the
  // version marks). "logToVXLogLibrary" sends the SDK's log records to the
  // application's log library; "quicEnabled" and others are only kept.
  void setValue(vx::Value value, std::string_view key);
  vx::Value valueForKey(std::string_view key) const;
  vx::Dictionary extraParams() const;

  // What the known options set.
  bool debugMode() const;
  void setDebugMode(bool debugMode);
  bool isApEncrypted() const;
  bool supportBleMesh() const;
  std::string bundleId() const;
  // The base API address of the current environment for every later call;
  // empty until set (the cloud client then uses its own hosts).
  std::string baseApiUrl() const;
  std::string areaCode() const;
  std::string configPath() const;
  std::string envtag() const;
  // SDK version marks: kit name -> version text.
  vx::Dictionary markDic() const;

  // Region code table: cloud region code -> list of country calling codes
  // (numbers or texts). regionCodeForCountryCode answers the region whose
  // list holds the calling code, compared as text.
  static void setCountryCodes(const vx::Dictionary& countryCodes);
  static void setCountryCode(std::string countryCode);
  static std::string countryCode();
  static std::optional<std::string> regionCodeForCountryCode(std::string_view callingCode);

  // The phone's product name sent with requests; the utility library's model
  // name until set.
  std::string deviceProductName() const;
  void setDeviceProductName(std::string name);

  // Starts the SDK with the application's cloud credentials; must run before
  // any cloud call. Makes sure the device identifier exists, keeps the
  // credentials (in memory), posts kNotificationLoginSuccess when a signed-in
  // session is stored, then asks the cloud for the server time and keeps the
  // offset under "VXTimeOffset" in the standard user defaults. A second start
  // repeats it all.
  void startWithAppKey(std::string appKey, std::string secretKey);
  bool isStarted() const;
  std::string appKey() const;
  // For the request signing only; never log or persist it.
  std::string secretKey() const;

  double latitude() const;
  double longitude() const;
  void updateLatitude(double latitude, double longitude);

  // The language sent to the cloud; none clears it.
  std::optional<std::string> lang() const;
  void setLang(std::optional<std::string> lang);

  // The installation's device identifier (VXSDKDevice::vxsdk_UUID).
  std::string uuid() const;

  // Push token: stores it, hands its hex text and the error to the push
  // registration, and registers it again after every later sign-in (one
  // observation however often a token is set).
  void setDeviceToken(const vx::Bytes& deviceToken);
  void setDeviceToken(std::optional<vx::Bytes> deviceToken, std::optional<vx::Error> error);
  std::optional<vx::Bytes> deviceToken() const;
  // Hex text of the token (lower case), empty when there is none.
  std::string pushToken() const;
  // The push service's registration; until it is set, tokens are only kept.
  // Answers the registration it replaces.
  VXPushTokenRegistration setPushTokenRegistration(VXPushTokenRegistration registration);

  // Back to the state of a new instance (tests).
  void resetForTesting();

 private:
  struct State;
  void registerToken(const std::optional<vx::Error>& error);
  void fetchServerTime();

  mutable std::mutex mutex_;
  std::unique_ptr<State> state_;
  vx::ObserverToken loginObserver_;
};
