#pragma once
// The SDK's one configuration object: what the application tells the SDK at
// launch (environment, credentials, channel, language, position, switches,
// push token, free-form options) and what every cloud call reads back.
// Environment, region and host options live in VXAppEnvConfig; the app
// credentials go to the credential store at start.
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
#include "vx/runtime/Result.h"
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
// The SDK's resource bundle and the credential images in it (our choice of
// bundle name; the image names are the ones the start looks for).
inline constexpr const char* kVXSDKResourceBundleName = "KavoSmartBaseKit";
inline constexpr const char* kVXCredentialImageName = "t_s";
inline constexpr const char* kVXCredentialImageDailyName = "t_s_daily";
inline constexpr const char* kVXCredentialImageType = "bmp";
// Version mark of this SDK, reported with the other kits' marks.
inline constexpr const char* kVXHomeSDKMarkKey = "homeSDK";
inline constexpr const char* kVXHomeSDKVersion = "3.26.5";

class VXUserService;

using VXPushTokenRegistration = std::function<void(const std::string& tokenHex, const std::optional<vx::Error>& error)>;

class KavoSmartSDK {
 public:
  static const std::shared_ptr<KavoSmartSDK>& sharedInstance();
  // A new instance selects the release environment and observes the
  // application entering the background.
  KavoSmartSDK();
  ~KavoSmartSDK();
  KavoSmartSDK(const KavoSmartSDK&) = delete;
  KavoSmartSDK& operator=(const KavoSmartSDK&) = delete;

  // Environment: 0 daily (test), 1 prepare (pre-release), any other value
  // release (2, the default). Setting it selects the environment name of
  // VXAppEnvConfig; nothing else is reset.
  std::int64_t env() const;
  void setEnv(std::int64_t env);
  static const char* appEnvNameForEnv(std::int64_t env);
  // The environment name of VXAppEnvConfig: selected by setEnv, or set as is
  // by the option "appEnv" (which leaves env alone).
  std::string appEnv() const;

  // The app group whose shared user defaults the SDK uses (empty: none);
  // VXAppEnvConfig's appGroupName.
  std::string appGroupId() const;
  void setAppGroupId(std::string appGroupId);

  // Distribution channel reported by the SDK ("oem" in these builds).
  std::string channel() const;
  void setChannel(std::string channel);

  // Pin the server certificates on top of the standard trust check (default YES).
  bool useSSLPinning() const;
  void setUseSSLPinning(bool useSSLPinning);

  // The option store. Every option, known or not, is kept (a null value is
  // not); valueForKey answers only from it, never from a property. Known
  // keys also take effect at once: "appEnv", "appGroupName", "bleMeshEnable",
  // "logEnable" (debug mode), "deviceToken" (hex text; registers the token),
  // "latitude", "longitude", "bundleId" (also the credentials' bundle id),
  // "baseApiUrl", "areaCode", "configPath", "isApEncrypted", "envtag",
  // "sdkVerMark" (a dictionary merged into the version marks).
  // "logToVXLogLibrary" sends the SDK's log records to the application's log
  // library; "quicEnabled", "appRnVersion", "geoFenceDisable" and others are
  // only kept.
  void setValue(vx::Value value, std::string_view key);
  vx::Value valueForKey(std::string_view key) const;
  vx::Dictionary extraParams() const;

  // What the known options set.
  bool debugMode() const;
  void setDebugMode(bool debugMode);
  bool isApEncrypted() const;
  void setIsApEncrypted(bool isApEncrypted);
  bool supportBleMesh() const;
  std::string bundleId() const;
  // The API address that replaces the region's (VXAppEnvConfig); empty
  // until set.
  std::string baseApiUrl() const;
  std::string areaCode() const;
  // File path of the credential image; overrides the packaged image.
  std::string configPath() const;
  void setConfigPath(std::string configPath);
  std::string envtag() const;
  // SDK version marks: kit name -> version text.
  vx::Dictionary markDic() const;

  // Region code table of VXAppEnvConfig: cloud region code -> list of
  // country calling codes (numbers or texts), and the current calling code.
  static void setCountryCodes(const vx::Dictionary& countryCodes);
  static void setCountryCode(std::string countryCode);
  static std::string countryCode();
  // The region whose list holds the calling code, compared as text.
  static std::optional<std::string> regionCodeForCountryCode(std::string_view callingCode);

  // The application's version; the main bundle's "CFBundleShortVersionString"
  // until set.
  std::string appVersion() const;
  void setAppVersion(std::string appVersion);

  // The phone's product name sent with requests; the utility library's model
  // name until set.
  std::string deviceProductName() const;
  void setDeviceProductName(std::string name);

  // Starts the SDK with the application's cloud credentials; must run before
  // any cloud call. In order: makes sure the device identifier exists;
  // chooses the credential image (configPath, else "t_s_daily.bmp" for env 0
  // or "t_s.bmp" from the SDK's resource bundle); hands the adapted main
  // bundle identifier to the credential store when no "bundleId" was set;
  // loads the credentials; keeps app key and secret (in memory); posts
  // kNotificationLoginSuccess when a signed-in session is stored; asks the
  // cloud for the server time (kept as "VXTimeOffset" in the standard user
  // defaults); records the version mark "homeSDK". A second start repeats it.
  //
  // Credentials that cannot be loaded fail the start clearly: the error is
  // kept (startStatus) and logged (without secrets), credentialsLoaded()
  // stays NO, and the SDK makes no cloud call of its own.
  void startWithAppKey(std::string appKey, std::string secretKey);
  // Whether a start has run (whatever its outcome).
  bool isStarted() const;
  // Whether the last start loaded every credential; the cloud client signs
  // nothing without it.
  bool credentialsLoaded() const;
  // The outcome of the last start; an error before the first.
  vx::Status startStatus() const;
  std::string appKey() const;
  // For the request signing only; never log or persist it.
  std::string secretKey() const;

  // The credential image the start uses in the current configuration.
  std::string credentialImagePath() const;
  // The credentials' bundle id for a main bundle identifier: in the
  // application an identifier ending in ".Ruz" is cut at its first ".Ruz";
  // an application extension drops the last dot-separated component, a
  // watch extension the last two.
  static std::string credentialBundleId(std::string_view bundleIdentifier, bool appExtension, bool watchExtension);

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
  // Ignores a text starting with "error" or "bytes" (any case); otherwise
  // sets the token from the hex text.
  void setPushToken(std::string_view hexText);
  // The push service's registration; until it is set, tokens are only kept.
  // Answers the registration it replaces.
  VXPushTokenRegistration setPushTokenRegistration(VXPushTokenRegistration registration);

  // The user service for the server time and the data upgrade, made on
  // first use.
  std::shared_ptr<VXUserService> userService();
  // Forwarded to the user service.
  bool checkVersionUpgrade();
  void upgradeVersion(std::function<void()> success, std::function<void(const vx::Error&)> failure);

  // On every entry into the background (observed from creation on): without
  // a channel, uploads the version marks and empties them once the upload
  // succeeded.
  void enterBackground();

  // Back to the state of a new instance (tests).
  void resetForTesting();

 private:
  struct State;
  void registerToken(const std::optional<vx::Error>& error);
  void fetchServerTime();

  mutable std::mutex mutex_;
  std::unique_ptr<State> state_;
  vx::ObserverToken loginObserver_;
  vx::ObserverToken backgroundObserver_;
};
