#include "KavoSmartBaseKit/VXAppEnvConfig.h"

#include <algorithm>
#include <array>

#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/sys/TextNumbers.h"

namespace {

// Calling codes served by the "AZ" region, compared as whole texts.
constexpr std::array<std::string_view, 29> kAZCallingCodes = {
    "61", "591", "1",  "56", "57", "593", "594", "502", "62", "81",  "82",  "60",  "52",  "95", "64",
    "595", "51", "63", "1787", "597", "66", "598", "58", "84", "54", "55", "852", "853", "886"};
constexpr std::string_view kChinaCallingCode = "86";
constexpr std::string_view kIndiaCallingCode = "91";
constexpr double kRequestTimeoutSeconds = 15.0;

// Process-wide settings beside the record itself.
struct Settings {
  std::mutex mutex;
  std::optional<VXAppEnvHostTable> hostTable;  // none: the built-in table
  VXRegionDomainProvider regionProvider;
  VXRegionDomainProvider sessionRegionProvider;
  std::string phoneCountryOverride;
};

Settings& settings() {
  static Settings s;
  return s;
}

// A calling code list element as text: numbers by their decimal text.
std::string callingCodeText(const vx::Value& code) {
  if (code.isString()) return code.asString();
  if (code.isInt()) return std::to_string(code.asInt());
  if (code.isDouble()) return vx::numberText(code.asDouble());
  return {};
}

bool contains(const std::vector<std::string>& keys, const std::string& key) {
  return !key.empty() && std::find(keys.begin(), keys.end(), key) != keys.end();
}

const VXAppEnvRegionEndpoints* endpointsOf(
    const std::map<std::string, VXAppEnvRegionEndpoints, std::less<>>& table, std::string_view region) {
  auto it = table.find(region);
  return it == table.end() ? nullptr : &it->second;
}

std::string firstNonEmpty(const std::string& a, const std::string& b) { return a.empty() ? b : a; }

// The broker hosts every environment takes from a region record.
void applyRecordBrokers(VXMqttHostConfig& config, const VXAppEnvRegionDomain& domain) {
  config.mbHost = firstNonEmpty(domain.mobileMqttsUrl, domain.mobileMqttUrl);
  config.gwHost = domain.gwMqttUrl;
}

// Prepare and release share the API choice; only their starting speech
// endpoint differs.
VXApiHostConfig regionalApiConfig(std::string startSpeechUrl, bool prepare) {
  const VXAppEnvHostTable table = VXAppEnvConfig::hostTable();
  VXApiHostConfig config = VXApiHostConfig::baseConfig();
  config.speechUrl = std::move(startSpeechUrl);
  const std::string baseApiUrl = VXAppEnvConfig::sharedInstance()->baseApiUrl();
  if (!baseApiUrl.empty()) {
    config.mbUrl = baseApiUrl;
  } else if (const auto* e = endpointsOf(prepare ? table.prepare : table.release, VXAppEnvConfig::regionCode())) {
    config.mbUrl = e->mobileApiUrl;
    config.speechUrl = e->speechUrl;
  }
  if (auto domain = VXAppEnvConfig::regionDomain()) {
    config.gwUrl = domain->gwApiUrl;
    config.mbUrl = domain->mobileApiUrl;
    if (!domain->zivuroziHttpsUrl.empty()) config.speechUrl = domain->zivuroziHttpsUrl;
  }
  return config;
}

}  // namespace

// ---- the record ----

const std::shared_ptr<VXAppEnvConfig>& VXAppEnvConfig::sharedInstance() {
  static const std::shared_ptr<VXAppEnvConfig> instance = std::make_shared<VXAppEnvConfig>();
  return instance;
}

VXAppEnvConfig::Fields VXAppEnvConfig::snapshot() const {
  std::lock_guard lock(mutex_);
  return fields_;
}

#define VX_ENV_TEXT_FIELD(getter, setter)               \
  std::string VXAppEnvConfig::getter() const {          \
    std::lock_guard lock(mutex_);                       \
    return fields_.getter;                              \
  }                                                     \
  void VXAppEnvConfig::setter(std::string value) {      \
    std::lock_guard lock(mutex_);                       \
    fields_.getter = std::move(value);                  \
  }
VX_ENV_TEXT_FIELD(appEnv, setAppEnv)
VX_ENV_TEXT_FIELD(appKey, setAppKey)
VX_ENV_TEXT_FIELD(secretKey, setSecretKey)
VX_ENV_TEXT_FIELD(bundleId, setBundleId)
VX_ENV_TEXT_FIELD(countryCode, setCountryCode)
VX_ENV_TEXT_FIELD(appGroupName, setAppGroupName)
VX_ENV_TEXT_FIELD(baseApiUrl, setBaseApiUrl)
VX_ENV_TEXT_FIELD(areaCode, setAreaCode)
VX_ENV_TEXT_FIELD(envtag, setEnvtag)
#undef VX_ENV_TEXT_FIELD

double VXAppEnvConfig::timeoutInterval() const { return kRequestTimeoutSeconds; }

bool VXAppEnvConfig::supportBleMesh() const {
  std::lock_guard lock(mutex_);
  return fields_.supportBleMesh;
}

void VXAppEnvConfig::setSupportBleMesh(bool supportBleMesh) {
  std::lock_guard lock(mutex_);
  fields_.supportBleMesh = supportBleMesh;
}

vx::Dictionary VXAppEnvConfig::countryCodes() const {
  std::lock_guard lock(mutex_);
  return fields_.countryCodes;
}

void VXAppEnvConfig::setCountryCodes(vx::Dictionary countryCodes) {
  std::lock_guard lock(mutex_);
  fields_.countryCodes = std::move(countryCodes);
}

void VXAppEnvConfig::setAppEnvConfig(std::string appEnv) { sharedInstance()->setAppEnv(std::move(appEnv)); }

// ---- regions ----

std::string VXAppEnvConfig::regionCode() {
  if (auto domain = regionDomain(); domain && !domain->regionCode.empty()) return domain->regionCode;
  const Fields f = sharedInstance()->snapshot();
  if (!f.areaCode.empty()) return f.areaCode;
  std::string callingCode = f.countryCode;
  if (callingCode.empty()) {
    const std::string iso = phoneCountryCode();
    for (const auto& record : getDefaultPhoneCodeList()) {
      if (record["a"].asString() == iso) {
        callingCode = record["c"].asString();
        break;
      }
    }
  }
  return getCountryNumWithCountryCode(callingCode);
}

std::string VXAppEnvConfig::getCountryNumWithCountryCode(std::string_view callingCode) {
  if (auto mapped = mappingRegionCodeWithCountryCode(callingCode); mapped && !mapped->empty()) return *mapped;
  if (callingCode == kChinaCallingCode) return kVXRegionCodeAY;
  if (callingCode == kIndiaCallingCode && (isKavoApp() || isHomeNexusApp())) return kVXRegionCodeIN;
  if (std::find(kAZCallingCodes.begin(), kAZCallingCodes.end(), callingCode) != kAZCallingCodes.end()) {
    return kVXRegionCodeAZ;
  }
  return kVXRegionCodeEU;
}

std::optional<std::string> VXAppEnvConfig::mappingRegionCodeWithCountryCode(std::string_view callingCode) {
  if (callingCode.empty()) return std::nullopt;
  const vx::Dictionary mapping = sharedInstance()->countryCodes();
  for (const auto& [region, codes] : mapping) {
    if (!codes.isArray()) continue;
    for (const auto& code : codes.asArray()) {
      if ((code.isString() || code.isInt() || code.isDouble()) && callingCodeText(code) == callingCode) return region;
    }
  }
  return std::nullopt;
}

bool VXAppEnvConfig::isKavoApp() { return contains(hostTable().kavoAppKeys, sharedInstance()->appKey()); }
bool VXAppEnvConfig::isHomeNexusApp() { return contains(hostTable().homeNexusAppKeys, sharedInstance()->appKey()); }

std::string VXAppEnvConfig::phoneCountryCode() {
  {
    std::lock_guard lock(settings().mutex);
    if (!settings().phoneCountryOverride.empty()) return settings().phoneCountryOverride;
  }
  return vxsdk_getISOcountryCode();
}

void VXAppEnvConfig::setPhoneCountryCodeForTesting(std::string isoCode) {
  std::lock_guard lock(settings().mutex);
  settings().phoneCountryOverride = std::move(isoCode);
}

// ---- endpoints ----

VXMqttHostConfig VXAppEnvConfig::mqttConfig() {
  const std::string env = sharedInstance()->appEnv();
  if (env == kVXAppEnvDaily) return VXMqttHostConfig::dailyConfig();
  if (env == kVXAppEnvPrepare) return VXMqttHostConfig::prepareConfig();
  return VXMqttHostConfig::releaseConfig();
}

VXApiHostConfig VXAppEnvConfig::apiConfig() {
  const std::string env = sharedInstance()->appEnv();
  if (env == kVXAppEnvDaily) return VXApiHostConfig::dailyConfig();
  if (env == kVXAppEnvPrepare) return VXApiHostConfig::prepareConfig();
  return VXApiHostConfig::releaseConfig();
}

VXRegionDomainProvider VXAppEnvConfig::setRegionDomainProvider(VXRegionDomainProvider provider) {
  std::lock_guard lock(settings().mutex);
  std::swap(settings().regionProvider, provider);
  return provider;
}

void VXAppEnvConfig::setSessionRegionDomainProvider(VXRegionDomainProvider provider) {
  std::lock_guard lock(settings().mutex);
  settings().sessionRegionProvider = provider;
  settings().regionProvider = std::move(provider);
}

std::optional<VXAppEnvRegionDomain> VXAppEnvConfig::regionDomain() {
  VXRegionDomainProvider provider;
  {
    std::lock_guard lock(settings().mutex);
    provider = settings().regionProvider;
  }
  // Called outside the lock: the session may read this record while answering.
  return provider ? provider() : std::nullopt;
}

VXAppEnvHostTable VXAppEnvConfig::hostTable() {
  std::lock_guard lock(settings().mutex);
  return settings().hostTable ? *settings().hostTable : defaultHostTable();
}

void VXAppEnvConfig::setHostTable(VXAppEnvHostTable table) {
  std::lock_guard lock(settings().mutex);
  settings().hostTable = std::move(table);
}

void VXAppEnvConfig::resetForTesting() {
  {
    auto& instance = *sharedInstance();
    std::lock_guard lock(instance.mutex_);
    instance.fields_ = Fields{};
  }
  std::lock_guard lock(settings().mutex);
  settings().hostTable.reset();
  settings().regionProvider = settings().sessionRegionProvider;
  settings().phoneCountryOverride.clear();
}

// ---- API host configurations ----

VXApiHostConfig VXApiHostConfig::baseConfig() { return {}; }

VXApiHostConfig VXApiHostConfig::dailyConfig() {
  const VXAppEnvHostTable table = VXAppEnvConfig::hostTable();
  VXApiHostConfig config = baseConfig();
  config.speechUrl = table.chinaPrepareSpeechUrl;
  if (auto domain = VXAppEnvConfig::regionDomain()) {
    config.gwUrl = domain->gwApiUrl;
    config.mbUrl = domain->mobileApiUrl;
    config.speechUrl = domain->zivuroziHttpsUrl;
  } else {
    config.mbUrl = table.dailyMobileApiUrl;
  }
  return config;
}

VXApiHostConfig VXApiHostConfig::prepareConfig() {
  return regionalApiConfig(VXAppEnvConfig::hostTable().chinaPrepareSpeechUrl, true);
}

VXApiHostConfig VXApiHostConfig::releaseConfig() { return regionalApiConfig({}, false); }

// ---- MQTT host configurations ----

VXMqttHostConfig VXMqttHostConfig::baseConfig() {
  const VXAppEnvHostTable table = VXAppEnvConfig::hostTable();
  VXMqttHostConfig config;
  config.port = table.brokerPort;
  config.quicPort = table.quicPort;
  return config;
}

VXMqttHostConfig VXMqttHostConfig::dailyConfig() {
  VXMqttHostConfig config = baseConfig();
  if (auto domain = VXAppEnvConfig::regionDomain()) {
    applyRecordBrokers(config, *domain);
    config.mqDataHost = domain->mobileMediaMqttUrl;
    config.quicHost = domain->mqttQuicUrl;
  } else {
    config.mbHost = config.gwHost = VXAppEnvConfig::hostTable().dailyBroker;
  }
  return config;
}

VXMqttHostConfig VXMqttHostConfig::prepareConfig() {
  VXMqttHostConfig config = baseConfig();
  const VXAppEnvHostTable table = VXAppEnvConfig::hostTable();
  const auto* builtIn = endpointsOf(table.prepare, VXAppEnvConfig::regionCode());
  if (auto domain = VXAppEnvConfig::regionDomain()) {
    applyRecordBrokers(config, *domain);
    config.mqDataHost = domain->mobileMediaMqttUrl;
    config.quicHost = firstNonEmpty(domain->mqttQuicUrl, builtIn ? builtIn->quicHost : std::string());
  } else if (builtIn) {
    config.mbHost = builtIn->mobileBroker;
    config.gwHost = builtIn->gatewayBroker;
    config.mqDataHost = builtIn->mediaHost;
    if (builtIn->quicHostWithoutRegionRecord) config.quicHost = builtIn->quicHost;
  }
  return config;
}

VXMqttHostConfig VXMqttHostConfig::releaseConfig() {
  VXMqttHostConfig config = baseConfig();
  const VXAppEnvHostTable table = VXAppEnvConfig::hostTable();
  const auto* builtIn = endpointsOf(table.release, VXAppEnvConfig::regionCode());
  if (auto domain = VXAppEnvConfig::regionDomain()) {
    applyRecordBrokers(config, *domain);
    config.mqDataHost = firstNonEmpty(domain->mobileMediaMqttUrl, builtIn ? builtIn->mediaHost : std::string());
    config.quicHost = firstNonEmpty(domain->mqttQuicUrl, builtIn ? builtIn->quicHost : std::string());
  } else if (builtIn) {
    config.mbHost = builtIn->mobileBroker;
    config.gwHost = builtIn->gatewayBroker;
    config.mqDataHost = builtIn->mediaHost;
    if (builtIn->quicHostWithoutRegionRecord) config.quicHost = builtIn->quicHost;
  }
  return config;
}

// ---- region list record ----

const vx::RecordTable<VXRegionModel>& VXRegionModel::recordTable() {
  static const vx::RecordTable<VXRegionModel> table("VXRegionModel", {
                                                                         vx::field(&VXRegionModel::name, "name"),
                                                                         vx::field(&VXRegionModel::region, "server"),
                                                                     });
  return table;
}
