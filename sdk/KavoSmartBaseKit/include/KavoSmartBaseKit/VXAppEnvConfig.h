#pragma once
// The SDK's environment record: which environment (daily, prepare, release)
// and which cloud region the phone belongs to, and from those, the API,
// speech and MQTT endpoints every later call uses. Host configurations are
// built fresh on every read, so a change of environment, region or session
// takes effect at the next call.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

// The environment names.
inline constexpr const char* kVXAppEnvDaily = "APP_ENV_DAILY";
inline constexpr const char* kVXAppEnvPrepare = "APP_ENV_PREPARE";
inline constexpr const char* kVXAppEnvRelease = "APP_ENV_RELEASE";

// The built-in region codes.
inline constexpr const char* kVXRegionCodeAY = "AY";
inline constexpr const char* kVXRegionCodeAZ = "AZ";
inline constexpr const char* kVXRegionCodeEU = "EU";
inline constexpr const char* kVXRegionCodeIN = "IN";

// API endpoints of one request: base addresses the request path is resolved
// against.
struct VXApiHostConfig {
  std::string gwUrl;      // gateway API (only from the region record)
  std::string mbUrl;      // mobile API ("api.json" / "log.json" resolve against it)
  std::string speechUrl;  // speech API

  static VXApiHostConfig baseConfig();
  static VXApiHostConfig dailyConfig();
  static VXApiHostConfig prepareConfig();
  static VXApiHostConfig releaseConfig();
  bool operator==(const VXApiHostConfig&) const = default;
};

// MQTT endpoints.
struct VXMqttHostConfig {
  std::string mbHost;      // mobile broker
  std::string gwHost;      // gateway broker
  std::string mqDataHost;  // media and data host
  std::int32_t port = 8883;
  bool useSSL = true;
  std::string quicHost;
  std::int32_t quicPort = 443;
  bool useQUIC = true;

  static VXMqttHostConfig baseConfig();
  static VXMqttHostConfig dailyConfig();
  static VXMqttHostConfig prepareConfig();
  static VXMqttHostConfig releaseConfig();
  bool operator==(const VXMqttHostConfig&) const = default;
};

// The host set of the signed-in account's region, as far as the endpoint
// choice reads it. The stored session supplies it (see setRegionDomainProvider).
struct VXAppEnvRegionDomain {
  std::string regionCode;
  std::string mobileApiUrl;
  std::string gwApiUrl;
  std::string zivuroziHttpsUrl;  // the region's speech API address
  std::string mobileMqttUrl;
  std::string mobileMqttsUrl;
  std::string gwMqttUrl;
  std::string mobileMediaMqttUrl;
  std::string mqttQuicUrl;
};
// Answers the signed-in account's region hosts, none before the first login.
using VXRegionDomainProvider = std::function<std::optional<VXAppEnvRegionDomain>()>;

// The built-in endpoints of one region in one environment; an empty text is
// "not set". API and speech endpoints are "https://" base addresses; broker,
// media and QUIC entries are host names.
struct VXAppEnvRegionEndpoints {
  std::string mobileApiUrl;
  std::string speechUrl;
  std::string mobileBroker;
  std::string gatewayBroker;
  std::string mediaHost;
  std::string quicHost;
  // Whether quicHost applies also before a region record exists (otherwise
  // it only fills in for a region record without a QUIC address).
  bool quicHostWithoutRegionRecord = false;
};

// The endpoints and first-party keys are deployment configuration: one
// setting with built-in defaults, replaceable as a whole (defaultHostTable()).
struct VXAppEnvHostTable {
  std::string dailyMobileApiUrl;       // full address ending in "/api.json"
  std::string dailyBroker;             // mobile and gateway broker of daily
  std::string chinaPrepareSpeechUrl;   // speech of daily, and prepare's fallback
  std::map<std::string, VXAppEnvRegionEndpoints, std::less<>> prepare;  // by region code
  std::map<std::string, VXAppEnvRegionEndpoints, std::less<>> release;
  // App keys of the maker's own application and of its consumer edition
  // (a 20-character key and a two-digit legacy key each).
  std::vector<std::string> kavoAppKeys;
  std::vector<std::string> homeNexusAppKeys;
  // Ports of the brokers (TLS) and of their QUIC endpoints.
  std::int32_t brokerPort = 8883;
  std::int32_t quicPort = 443;
};

// One selectable region of the region-list call.
struct VXRegionModel {
  std::string name;
  std::string region;      // JSON "server"
  bool isDefault = false;  // not in the answer; set by the region-list call
  static const vx::RecordTable<VXRegionModel>& recordTable();
  VX_RECORD_EQUALITY(VXRegionModel)
};

class VXAppEnvConfig {
 public:
  static const std::shared_ptr<VXAppEnvConfig>& sharedInstance();
  VXAppEnvConfig() = default;
  VXAppEnvConfig(const VXAppEnvConfig&) = delete;
  VXAppEnvConfig& operator=(const VXAppEnvConfig&) = delete;

  std::string appEnv() const;
  void setAppEnv(std::string appEnv);
  std::string appKey() const;
  void setAppKey(std::string appKey);
  // For the request signing only; never log or persist it.
  std::string secretKey() const;
  void setSecretKey(std::string secretKey);
  std::string bundleId() const;
  void setBundleId(std::string bundleId);
  std::string countryCode() const;
  void setCountryCode(std::string countryCode);
  double timeoutInterval() const;
  std::string appGroupName() const;
  void setAppGroupName(std::string appGroupName);
  bool supportBleMesh() const;
  void setSupportBleMesh(bool supportBleMesh);
  std::string baseApiUrl() const;
  void setBaseApiUrl(std::string baseApiUrl);
  std::string areaCode() const;
  void setAreaCode(std::string areaCode);
  std::string envtag() const;
  void setEnvtag(std::string envtag);
  vx::Dictionary countryCodes() const;
  void setCountryCodes(vx::Dictionary countryCodes);

  // Sets appEnv of the shared instance.
  static void setAppEnvConfig(std::string appEnv);

  // The phone's cloud region: the region record's code, else areaCode, else
  // the region of the calling code (countryCode, else the phone's country).
  static std::string regionCode();
  // Region of a calling code: the countryCodes mapping, then the built-in
  // rules; "EU" when nothing else matches.
  static std::string getCountryNumWithCountryCode(std::string_view callingCode);
  // Region of a calling code from countryCodes only.
  static std::optional<std::string> mappingRegionCodeWithCountryCode(std::string_view callingCode);
  // The built-in phone-code records {"a": ISO code, "c": calling code,
  // "n": English name, optional "r": region code}.
  static const vx::Array& getDefaultPhoneCodeList();
  static bool isKavoApp();
  static bool isHomeNexusApp();

  // Endpoints of the current environment, built now.
  static VXMqttHostConfig mqttConfig();
  static VXApiHostConfig apiConfig();

  // The signed-in account's region hosts; installed by the stored session.
  // Without a provider there is no region record. Answers the one it replaces.
  static VXRegionDomainProvider setRegionDomainProvider(VXRegionDomainProvider provider);
  // The stored session's provider: installed like the one above, and put
  // back by resetForTesting (the session installs it once, at load).
  static void setSessionRegionDomainProvider(VXRegionDomainProvider provider);
  static std::optional<VXAppEnvRegionDomain> regionDomain();

  // The endpoint setting. Replacing it applies from the next read.
  static VXAppEnvHostTable hostTable();
  static void setHostTable(VXAppEnvHostTable table);
  static const VXAppEnvHostTable& defaultHostTable();

  // The phone's ISO country code used when no calling code is known; the
  // utility library's until set (an empty text restores that).
  static std::string phoneCountryCode();
  static void setPhoneCountryCodeForTesting(std::string isoCode);

  // Every field and setting back to its default (tests).
  static void resetForTesting();

 private:
  struct Fields {
    std::string appEnv = kVXAppEnvRelease;
    std::string appKey;
    std::string secretKey;
    std::string bundleId;
    std::string countryCode;
    std::string appGroupName;
    bool supportBleMesh = false;
    std::string baseApiUrl;
    std::string areaCode;
    std::string envtag;
    vx::Dictionary countryCodes;
  };
  Fields snapshot() const;

  mutable std::mutex mutex_;
  Fields fields_;
};
