#include "KavoSmartBaseKit/KavoSmartSDK.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXSDKDevice.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartUtil/KavoSmartUtil.h"
#include "vx/crypto/Hex.h"
#include "vx/sys/Clock.h"
#include "vx/sys/TextNumbers.h"
#include "vx/sys/UserDefaults.h"

namespace {

constexpr const char* kLogTag = "KavoSmartSDK";
// Version mark of this SDK, reported with the other kits' marks.
constexpr const char* kHomeSDKMarkKey = "homeSDK";
constexpr const char* kHomeSDKVersion = "3.26.5";

// Options arrive as any value; booleans and numbers read as the utility
// library reads them (texts such as "YES", "1", "true" count as true).
bool optionBool(const vx::Value& value) {
  return value.isString() ? vx::textBoolValue(value.asString()) : value.asBool();
}

double optionDouble(const vx::Value& value) {
  return value.isString() ? vx::textDoubleValue(value.asString()) : value.asDouble();
}

std::string optionText(const vx::Value& value) {
  if (value.isString()) return value.asString();
  if (value.isInt()) return std::to_string(value.asInt());
  if (value.isDouble()) return vx::numberText(value.asDouble());
  return {};
}

}  // namespace

struct KavoSmartSDK::State {
  std::int64_t env = 2;
  std::string channel;
  bool useSSLPinning = true;
  bool debugMode = false;
  bool isApEncrypted = false;
  std::string configPath;
  vx::Dictionary extraParams;
  vx::Dictionary markDic;
  std::optional<std::string> deviceProductName;
  bool started = false;
  std::string appKey;
  std::string secretKey;
  double latitude = 0;
  double longitude = 0;
  std::optional<std::string> lang;
  std::optional<vx::Bytes> deviceToken;
  VXPushTokenRegistration pushRegistration;
};

const std::shared_ptr<KavoSmartSDK>& KavoSmartSDK::sharedInstance() {
  static const std::shared_ptr<KavoSmartSDK> instance = std::make_shared<KavoSmartSDK>();
  return instance;
}

KavoSmartSDK::KavoSmartSDK() : state_(std::make_unique<State>()) {}
KavoSmartSDK::~KavoSmartSDK() = default;

void KavoSmartSDK::resetForTesting() {
  loginObserver_.remove();
  {
    std::lock_guard lock(mutex_);
    state_ = std::make_unique<State>();
  }
  VXAppEnvConfig::resetForTesting();
}

const char* KavoSmartSDK::appEnvNameForEnv(std::int64_t env) {
  if (env == 0) return kVXAppEnvDaily;
  if (env == 1) return kVXAppEnvPrepare;
  return kVXAppEnvRelease;
}

std::int64_t KavoSmartSDK::env() const {
  std::lock_guard lock(mutex_);
  return state_->env;
}

void KavoSmartSDK::setEnv(std::int64_t env) {
  std::lock_guard lock(mutex_);
  state_->env = env;
  VXAppEnvConfig::setAppEnvConfig(appEnvNameForEnv(env));
}

std::string KavoSmartSDK::appEnv() const {
  return VXAppEnvConfig::sharedInstance()->appEnv();
}

std::string KavoSmartSDK::appGroupId() const {
  return VXAppEnvConfig::sharedInstance()->appGroupName();
}

void KavoSmartSDK::setAppGroupId(std::string appGroupId) {
  VXAppEnvConfig::sharedInstance()->setAppGroupName(std::move(appGroupId));
}

std::string KavoSmartSDK::channel() const {
  std::lock_guard lock(mutex_);
  return state_->channel;
}

void KavoSmartSDK::setChannel(std::string channel) {
  std::lock_guard lock(mutex_);
  state_->channel = std::move(channel);
}

bool KavoSmartSDK::useSSLPinning() const {
  std::lock_guard lock(mutex_);
  return state_->useSSLPinning;
}

void KavoSmartSDK::setUseSSLPinning(bool useSSLPinning) {
  std::lock_guard lock(mutex_);
  state_->useSSLPinning = useSSLPinning;
}

void KavoSmartSDK::setValue(vx::Value value, std::string_view key) {
  if (value.isNull()) return;
  // Side effects that go through other operations run outside the lock.
  if (key == "appGroupName") {
    setAppGroupId(optionText(value));
  } else if (key == "deviceToken") {
    if (auto bytes = vx::crypto::hexDecode(optionText(value)); bytes.ok()) setDeviceToken(bytes.value());
  }
  std::lock_guard lock(mutex_);
  State& s = *state_;
  if (key == "appEnv") {
    VXAppEnvConfig::sharedInstance()->setAppEnv(optionText(value));
  } else if (key == "bleMeshEnable") {
    VXAppEnvConfig::sharedInstance()->setSupportBleMesh(optionBool(value));
  } else if (key == "logEnable") {
    s.debugMode = optionBool(value);
  } else if (key == "latitude") {
    s.latitude = optionDouble(value);
  } else if (key == "longitude") {
    s.longitude = optionDouble(value);
  } else if (key == "bundleId") {
    VXAppEnvConfig::sharedInstance()->setBundleId(optionText(value));
  } else if (key == "baseApiUrl") {
    VXAppEnvConfig::sharedInstance()->setBaseApiUrl(optionText(value));
  } else if (key == "areaCode") {
    VXAppEnvConfig::sharedInstance()->setAreaCode(optionText(value));
  } else if (key == "configPath") {
    s.configPath = optionText(value);
  } else if (key == "isApEncrypted") {
    s.isApEncrypted = optionBool(value);
  } else if (key == "envtag") {
    VXAppEnvConfig::sharedInstance()->setEnvtag(optionText(value));
  } else if (key == "sdkVerMark") {
    for (const auto& [kit, version] : value.asDictionary()) s.markDic[kit] = version;
  }
  s.extraParams.insert_or_assign(std::string(key), std::move(value));
}

vx::Value KavoSmartSDK::valueForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = state_->extraParams.find(key);
  return it == state_->extraParams.end() ? vx::Value() : it->second;
}

vx::Dictionary KavoSmartSDK::extraParams() const {
  std::lock_guard lock(mutex_);
  return state_->extraParams;
}

bool KavoSmartSDK::debugMode() const {
  std::lock_guard lock(mutex_);
  return state_->debugMode;
}

void KavoSmartSDK::setDebugMode(bool debugMode) {
  std::lock_guard lock(mutex_);
  state_->debugMode = debugMode;
}

bool KavoSmartSDK::isApEncrypted() const {
  std::lock_guard lock(mutex_);
  return state_->isApEncrypted;
}

bool KavoSmartSDK::supportBleMesh() const {
  return VXAppEnvConfig::sharedInstance()->supportBleMesh();
}

std::string KavoSmartSDK::bundleId() const {
  return VXAppEnvConfig::sharedInstance()->bundleId();
}

std::string KavoSmartSDK::baseApiUrl() const {
  return VXAppEnvConfig::sharedInstance()->baseApiUrl();
}

std::string KavoSmartSDK::areaCode() const {
  return VXAppEnvConfig::sharedInstance()->areaCode();
}

std::string KavoSmartSDK::configPath() const {
  std::lock_guard lock(mutex_);
  return state_->configPath;
}

std::string KavoSmartSDK::envtag() const {
  return VXAppEnvConfig::sharedInstance()->envtag();
}

vx::Dictionary KavoSmartSDK::markDic() const {
  std::lock_guard lock(mutex_);
  return state_->markDic;
}

void KavoSmartSDK::setCountryCodes(const vx::Dictionary& countryCodes) {
  VXAppEnvConfig::sharedInstance()->setCountryCodes(countryCodes);
}

void KavoSmartSDK::setCountryCode(std::string countryCode) {
  VXAppEnvConfig::sharedInstance()->setCountryCode(std::move(countryCode));
}

std::string KavoSmartSDK::countryCode() { return VXAppEnvConfig::sharedInstance()->countryCode(); }

std::optional<std::string> KavoSmartSDK::regionCodeForCountryCode(std::string_view callingCode) {
  return VXAppEnvConfig::mappingRegionCodeWithCountryCode(callingCode);
}

std::string KavoSmartSDK::deviceProductName() const {
  {
    std::lock_guard lock(mutex_);
    if (state_->deviceProductName) return *state_->deviceProductName;
  }
  std::string name = vxsdk_deviceNameString();
  std::lock_guard lock(mutex_);
  if (!state_->deviceProductName) state_->deviceProductName = std::move(name);
  return *state_->deviceProductName;
}

void KavoSmartSDK::setDeviceProductName(std::string name) {
  std::lock_guard lock(mutex_);
  state_->deviceProductName = std::move(name);
}

void KavoSmartSDK::startWithAppKey(std::string appKey, std::string secretKey) {
  // The device identifier exists from the first start on.
  (void)uuid();
  std::int64_t environment;
  {
    std::lock_guard lock(mutex_);
    state_->appKey = std::move(appKey);
    state_->secretKey = std::move(secretKey);
    state_->started = true;
    state_->markDic[kHomeSDKMarkKey] = vx::Value(kHomeSDKVersion);
    environment = state_->env;
  }
  VXSDKLogInfo(kLogTag, "SDK started in environment %lld", static_cast<long long>(environment));
  if (KavoSmartUser::sharedInstance()->isLogin()) {
    vx::NotificationCenter::defaultCenter().post(kNotificationLoginSuccess);
  }
  fetchServerTime();
}

void KavoSmartSDK::fetchServerTime() {
  auto request = std::make_shared<VXApiRequest>();
  request->requestWithApiName(
      kVXServerTimeApiName, {}, kVXServerTimeApiVersion,
      [](const vx::Value& result) {
        const vx::Value& time = result["time"];
        const double serverTime = time.isString() ? vx::textDoubleValue(time.asString()) : time.asDouble();
        if (!(serverTime > 0)) return;
        const double offset = serverTime - vx::Clock::shared()->wallTime().secondsSince1970;
        auto defaults = vx::UserDefaults::standard();
        defaults->setDouble(offset, kVXTimeOffsetKey);
        defaults->synchronize();
      },
      nullptr);
}

bool KavoSmartSDK::isStarted() const {
  std::lock_guard lock(mutex_);
  return state_->started;
}

std::string KavoSmartSDK::appKey() const {
  std::lock_guard lock(mutex_);
  return state_->appKey;
}

std::string KavoSmartSDK::secretKey() const {
  std::lock_guard lock(mutex_);
  return state_->secretKey;
}

double KavoSmartSDK::latitude() const {
  std::lock_guard lock(mutex_);
  return state_->latitude;
}

double KavoSmartSDK::longitude() const {
  std::lock_guard lock(mutex_);
  return state_->longitude;
}

void KavoSmartSDK::updateLatitude(double latitude, double longitude) {
  std::lock_guard lock(mutex_);
  state_->latitude = latitude;
  state_->longitude = longitude;
}

std::optional<std::string> KavoSmartSDK::lang() const {
  std::lock_guard lock(mutex_);
  return state_->lang;
}

void KavoSmartSDK::setLang(std::optional<std::string> lang) {
  std::lock_guard lock(mutex_);
  state_->lang = std::move(lang);
}

std::string KavoSmartSDK::uuid() const { return VXSDKDevice::vxsdk_UUID(); }

void KavoSmartSDK::setDeviceToken(const vx::Bytes& deviceToken) { setDeviceToken(deviceToken, std::nullopt); }

void KavoSmartSDK::setDeviceToken(std::optional<vx::Bytes> deviceToken, std::optional<vx::Error> error) {
  {
    std::lock_guard lock(mutex_);
    state_->deviceToken = std::move(deviceToken);
  }
  registerToken(error);
  // One observation however often a token is set: the new token replaces
  // the old one. The instance outlives its observer (the token is a member).
  loginObserver_ = vx::NotificationCenter::defaultCenter().addObserver(
      kNotificationLoginSuccess, [this](const vx::Notification&) { registerToken(std::nullopt); });
}

std::optional<vx::Bytes> KavoSmartSDK::deviceToken() const {
  std::lock_guard lock(mutex_);
  return state_->deviceToken;
}

std::string KavoSmartSDK::pushToken() const {
  std::lock_guard lock(mutex_);
  return state_->deviceToken ? vx::crypto::hexEncode(*state_->deviceToken) : std::string();
}

VXPushTokenRegistration KavoSmartSDK::setPushTokenRegistration(VXPushTokenRegistration registration) {
  std::lock_guard lock(mutex_);
  std::swap(state_->pushRegistration, registration);
  return registration;
}

void KavoSmartSDK::registerToken(const std::optional<vx::Error>& error) {
  VXPushTokenRegistration registration;
  {
    std::lock_guard lock(mutex_);
    registration = state_->pushRegistration;
  }
  const std::string hex = pushToken();
  if (registration) registration(hex, error);
}
