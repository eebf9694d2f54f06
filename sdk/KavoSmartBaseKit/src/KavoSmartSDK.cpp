#include "KavoSmartBaseKit/KavoSmartSDK.h"

#include <algorithm>
#include <cctype>

#include "KavoSmartBaseKit/KavoSmartHTTPDNS.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXSDKDevice.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartBaseKit/VXUserService.h"
#include "KavoSmartCryption/VXAppCredentials.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartUtil/KavoSmartUtil.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/crypto/Hex.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/TextNumbers.h"
#include "vx/sys/UserDefaults.h"

namespace {

constexpr const char* kSdkLogTag = "KavoSmartSDK";
constexpr std::int64_t kReleaseEnv = 2;
constexpr std::int64_t kDailyEnv = 0;
// The application's version in the main bundle's information.
constexpr const char* kShortVersionKey = "CFBundleShortVersionString";
// Suffix of the host application's identifier in some builds.
constexpr std::string_view kHostSuffix = ".Ruz";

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

std::string lowerCased(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Drops the last `count` dot-separated components (the whole text when it
// has no more than that).
std::string dropLastComponents(std::string_view identifier, int count) {
  std::string_view rest = identifier;
  for (int i = 0; i < count; ++i) {
    const auto dot = rest.rfind('.');
    if (dot == std::string_view::npos) return {};
    rest = rest.substr(0, dot);
  }
  return std::string(rest);
}

}  // namespace

// The version marks live apart from the instance so that an upload's success
// block can hold them weakly.
struct VXSDKMarkStore {
  std::mutex mutex;
  vx::Dictionary marks;
};

struct KavoSmartSDK::State {
  std::int64_t env = kReleaseEnv;
  std::string channel;
  bool useSSLPinning = true;
  bool debugMode = false;
  bool isApEncrypted = false;
  std::string configPath;
  vx::Dictionary extraParams;
  std::shared_ptr<VXSDKMarkStore> marks = std::make_shared<VXSDKMarkStore>();
  std::optional<std::string> appVersion;
  std::optional<std::string> deviceProductName;
  bool started = false;
  bool credentialsLoaded = false;
  vx::Status startStatus = vx::Error(kKavoSmartSDKErrorDomain, 0, "the SDK has not been started");
  std::string appKey;
  std::string secretKey;
  double latitude = 0;
  double longitude = 0;
  std::optional<std::string> lang;
  std::optional<vx::Bytes> deviceToken;
  VXPushTokenRegistration pushRegistration;
  std::shared_ptr<VXUserService> userService;
};

const std::shared_ptr<KavoSmartSDK>& KavoSmartSDK::sharedInstance() {
  static const std::shared_ptr<KavoSmartSDK> instance = std::make_shared<KavoSmartSDK>();
  return instance;
}

KavoSmartSDK::KavoSmartSDK() : state_(std::make_unique<State>()) {
  setEnv(kReleaseEnv);
  // The token is a member: the observation ends with the instance.
  backgroundObserver_ = vx::NotificationCenter::defaultCenter().addObserver(
      vx::kApplicationDidEnterBackgroundNotification, [this](const vx::Notification&) { enterBackground(); });
}

KavoSmartSDK::~KavoSmartSDK() = default;

void KavoSmartSDK::resetForTesting() {
  loginObserver_.remove();
  {
    std::lock_guard lock(mutex_);
    state_ = std::make_unique<State>();
  }
  VXAppEnvConfig::resetForTesting();
  VXSecurityImageKeyStore::sharedInstance()->resetForTesting();
  VXAppKeyStore::sharedInstance()->resetForTesting();
  setEnv(kReleaseEnv);
}

// ---- environment ----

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
  {
    std::lock_guard lock(mutex_);
    state_->env = env;
  }
  VXAppEnvConfig::setAppEnvConfig(appEnvNameForEnv(env));
}

std::string KavoSmartSDK::appEnv() const { return VXAppEnvConfig::sharedInstance()->appEnv(); }

std::string KavoSmartSDK::appGroupId() const { return VXAppEnvConfig::sharedInstance()->appGroupName(); }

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

// ---- options ----

void KavoSmartSDK::setValue(vx::Value value, std::string_view key) {
  if (value.isNull()) return;
  auto env = VXAppEnvConfig::sharedInstance();
  if (key == "appEnv") {
    env->setAppEnv(optionText(value));
  } else if (key == "appGroupName") {
    setAppGroupId(optionText(value));
  } else if (key == "bleMeshEnable") {
    env->setSupportBleMesh(optionBool(value));
  } else if (key == "logEnable") {
    setDebugMode(optionBool(value));
  } else if (key == "deviceToken") {
    if (auto bytes = vx::crypto::hexDecode(optionText(value)); bytes.ok()) setDeviceToken(bytes.value());
  } else if (key == "latitude") {
    std::lock_guard lock(mutex_);
    state_->latitude = optionDouble(value);
  } else if (key == "longitude") {
    std::lock_guard lock(mutex_);
    state_->longitude = optionDouble(value);
  } else if (key == "bundleId") {
    env->setBundleId(optionText(value));
    VXSecurityImageKeyStore::sharedInstance()->updateBundleId(optionText(value));
  } else if (key == "baseApiUrl") {
    env->setBaseApiUrl(optionText(value));
  } else if (key == "areaCode") {
    env->setAreaCode(optionText(value));
  } else if (key == "configPath") {
    setConfigPath(optionText(value));
  } else if (key == "isApEncrypted") {
    setIsApEncrypted(optionBool(value));
  } else if (key == "envtag") {
    env->setEnvtag(optionText(value));
  } else if (key == "sdkVerMark" && value.isDictionary()) {
    auto marks = [&] {
      std::lock_guard lock(mutex_);
      return state_->marks;
    }();
    std::lock_guard lock(marks->mutex);
    for (const auto& [kit, version] : value.asDictionary()) marks->marks.insert_or_assign(kit, version);
  }
  std::lock_guard lock(mutex_);
  state_->extraParams.insert_or_assign(std::string(key), std::move(value));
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

void KavoSmartSDK::setIsApEncrypted(bool isApEncrypted) {
  std::lock_guard lock(mutex_);
  state_->isApEncrypted = isApEncrypted;
}

bool KavoSmartSDK::supportBleMesh() const { return VXAppEnvConfig::sharedInstance()->supportBleMesh(); }
std::string KavoSmartSDK::bundleId() const { return VXAppEnvConfig::sharedInstance()->bundleId(); }
std::string KavoSmartSDK::baseApiUrl() const { return VXAppEnvConfig::sharedInstance()->baseApiUrl(); }
std::string KavoSmartSDK::areaCode() const { return VXAppEnvConfig::sharedInstance()->areaCode(); }
std::string KavoSmartSDK::envtag() const { return VXAppEnvConfig::sharedInstance()->envtag(); }

std::string KavoSmartSDK::configPath() const {
  std::lock_guard lock(mutex_);
  return state_->configPath;
}

void KavoSmartSDK::setConfigPath(std::string configPath) {
  std::lock_guard lock(mutex_);
  state_->configPath = std::move(configPath);
}

vx::Dictionary KavoSmartSDK::markDic() const {
  std::shared_ptr<VXSDKMarkStore> marks;
  {
    std::lock_guard lock(mutex_);
    marks = state_->marks;
  }
  std::lock_guard lock(marks->mutex);
  return marks->marks;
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

std::string KavoSmartSDK::appVersion() const {
  {
    std::lock_guard lock(mutex_);
    if (state_->appVersion) return *state_->appVersion;
  }
  const vx::Value version = vx::Bundle::main()->objectForInfoDictionaryKey(kShortVersionKey);
  std::lock_guard lock(mutex_);
  if (!state_->appVersion) state_->appVersion = version.isString() ? version.asString() : std::string();
  return *state_->appVersion;
}

void KavoSmartSDK::setAppVersion(std::string appVersion) {
  std::lock_guard lock(mutex_);
  state_->appVersion = std::move(appVersion);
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

// ---- start ----

std::string KavoSmartSDK::credentialImagePath() const {
  std::int64_t environment;
  {
    std::lock_guard lock(mutex_);
    if (!state_->configPath.empty()) return state_->configPath;
    environment = state_->env;
  }
  auto bundle = vx::Bundle::bundleNamed(kVXSDKResourceBundleName);
  if (!bundle) return {};
  return bundle->pathForResource(environment == kDailyEnv ? kVXCredentialImageDailyName : kVXCredentialImageName,
                                 kVXCredentialImageType);
}

std::string KavoSmartSDK::credentialBundleId(std::string_view bundleIdentifier, bool appExtension,
                                             bool watchExtension) {
  if (watchExtension) return dropLastComponents(bundleIdentifier, 2);
  if (appExtension) return dropLastComponents(bundleIdentifier, 1);
  if (bundleIdentifier.ends_with(kHostSuffix)) {
    return std::string(bundleIdentifier.substr(0, bundleIdentifier.find(kHostSuffix)));
  }
  return std::string(bundleIdentifier);
}

void KavoSmartSDK::startWithAppKey(std::string appKey, std::string secretKey) {
  // The device identifier exists from the first start on.
  (void)uuid();
  const std::string imagePath = credentialImagePath();
  auto env = VXAppEnvConfig::sharedInstance();
  auto credentials = VXSecurityImageKeyStore::sharedInstance();
  if (env->bundleId().empty()) {
    credentials->updateBundleId(credentialBundleId(vx::Bundle::main()->bundleIdentifier(),
                                                   VXSDKDevice::isAppExtension(),
                                                   vxsdk_isWatchKitExtension()));
  }
  vx::Status loaded = credentials->loadAppKey(appKey, secretKey, imagePath);
  KavoSmartHTTPDNS::installApiHostResolver();
  env->setAppKey(appKey);
  env->setSecretKey(secretKey);
  std::int64_t environment;
  {
    std::lock_guard lock(mutex_);
    state_->appKey = std::move(appKey);
    state_->secretKey = std::move(secretKey);
    state_->started = true;
    state_->credentialsLoaded = loaded.ok();
    state_->startStatus = loaded;
    environment = state_->env;
  }
  if (loaded.ok()) {
    VXSDKLogInfo(kSdkLogTag, "SDK started in environment %lld", static_cast<long long>(environment));
  } else {
    // The description names what is missing, never a secret.
    VXSDKLogError(kSdkLogTag, "SDK start without usable credentials: %s",
                  loaded.error().localizedDescription().c_str());
  }
  if (KavoSmartUser::sharedInstance()->isLogin()) {
    vx::NotificationCenter::defaultCenter().post(kNotificationLoginSuccess);
  }
  if (loaded.ok()) fetchServerTime();
  auto marks = [&] {
    std::lock_guard lock(mutex_);
    return state_->marks;
  }();
  std::lock_guard lock(marks->mutex);
  marks->marks.insert_or_assign(kVXHomeSDKMarkKey, vx::Value(kVXHomeSDKVersion));
}

void KavoSmartSDK::fetchServerTime() {
  userService()->getServiceTimerWithSuccess(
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

bool KavoSmartSDK::credentialsLoaded() const {
  std::lock_guard lock(mutex_);
  return state_->credentialsLoaded;
}

vx::Status KavoSmartSDK::startStatus() const {
  std::lock_guard lock(mutex_);
  return state_->startStatus;
}

std::string KavoSmartSDK::appKey() const {
  std::lock_guard lock(mutex_);
  return state_->appKey;
}

std::string KavoSmartSDK::secretKey() const {
  std::lock_guard lock(mutex_);
  return state_->secretKey;
}

// ---- position, language, identifier ----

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

// ---- push token ----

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

void KavoSmartSDK::setPushToken(std::string_view hexText) {
  // The phone's description of a failed or raw token is no token.
  const std::string lower = lowerCased(hexText);
  if (lower.starts_with("error") || lower.starts_with("bytes")) return;
  if (auto bytes = vx::crypto::hexDecode(hexText); bytes.ok()) setDeviceToken(bytes.value());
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

// ---- user service ----

std::shared_ptr<VXUserService> KavoSmartSDK::userService() {
  std::lock_guard lock(mutex_);
  if (!state_->userService) state_->userService = std::make_shared<VXUserService>();
  return state_->userService;
}

bool KavoSmartSDK::checkVersionUpgrade() { return VXUserService::checkVersionUpgrade(); }

void KavoSmartSDK::upgradeVersion(std::function<void()> success, std::function<void(const vx::Error&)> failure) {
  userService()->upgradeVersion(std::move(success), std::move(failure));
}

void KavoSmartSDK::enterBackground() {
  std::shared_ptr<VXSDKMarkStore> marks;
  {
    std::lock_guard lock(mutex_);
    if (!state_->channel.empty()) return;
    marks = state_->marks;
  }
  vx::Dictionary pending;
  {
    std::lock_guard lock(marks->mutex);
    pending = marks->marks;
  }
  if (pending.empty()) return;
  // The marks stay until an upload succeeds; a failed one is repeated at the
  // next entry into the background.
  std::weak_ptr<VXSDKMarkStore> weakMarks = marks;
  userService()->uploadSDKMarkInfoWithMarkDic(
      std::move(pending),
      [weakMarks] {
        if (auto store = weakMarks.lock()) {
          std::lock_guard lock(store->mutex);
          store->marks.clear();
        }
      },
      nullptr);
}
