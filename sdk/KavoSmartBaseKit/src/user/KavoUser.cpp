#include "KavoSmartBaseKit/KavoUser.h"

#include <utility>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXDarwinNotificationCenter.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "user/KavoUserStore.h"
#include "vx/runtime/Json.h"
#include "vx/sys/NotificationCenter.h"

namespace {

constexpr const char* kUserLogTag = "KavoUser";

struct SessionState {
  std::mutex mutex;
  std::shared_ptr<KavoUser> current;
  // An extension reloads the record whenever the host stored it.
  bool observingHost = false;
  vx::ObserverToken hostObserver;
};

SessionState& sessionState() {
  static SessionState state;
  return state;
}

std::shared_ptr<KavoUser> heldRecord() {
  std::lock_guard lock(sessionState().mutex);
  return sessionState().current;
}

void holdRecord(std::shared_ptr<KavoUser> record) {
  std::shared_ptr<KavoUser> previous;
  std::lock_guard lock(sessionState().mutex);
  previous = std::exchange(sessionState().current, std::move(record));
}

// A login answer's result: a dictionary, or JSON text of one.
std::optional<vx::Value> userInfoDictionary(const vx::Value& userInfo) {
  if (userInfo.isDictionary()) return userInfo;
  if (!userInfo.isString()) return std::nullopt;
  auto parsed = vx::parseJson(userInfo.asString());
  if (!parsed || !parsed.value().isDictionary()) return std::nullopt;
  return std::move(parsed.value());
}

// Extensions follow the host application's stores.
void observeHostStoresInExtension() {
  if (kavoUserIsHostApp()) return;
  {
    std::lock_guard lock(sessionState().mutex);
    if (sessionState().observingHost) return;
    sessionState().observingHost = true;
  }
  // Registered outside the lock: a delivery in progress may be reloading.
  auto token = VXDarwinNotificationCenter::defaultCenter()->addObserver(
      kNotificationUserSynchronize, [](const vx::Notification&) { KavoUser::resetInstance(); });
  std::lock_guard lock(sessionState().mutex);
  sessionState().hostObserver = std::move(token);
}

// Installs the record's region hosts as the environment's region record.
std::optional<VXAppEnvRegionDomain> regionDomainOfSession() {
  auto user = KavoUser::sharedInstance();
  if (!user) return std::nullopt;
  auto domain = user->domain();
  if (!domain) return std::nullopt;
  VXAppEnvRegionDomain out;
  out.regionCode = domain->regionCode.value_or("");
  out.mobileApiUrl = domain->mobileApiUrl.value_or("");
  out.gwApiUrl = domain->gwApiUrl.value_or("");
  out.zivuroziHttpsUrl = domain->zivuroziHttpsUrl.value_or("");
  out.mobileMqttUrl = domain->mobileMqttUrl.value_or("");
  out.mobileMqttsUrl = domain->mobileMqttsUrl.value_or("");
  out.gwMqttUrl = domain->gwMqttUrl.value_or("");
  out.mobileMediaMqttUrl = domain->mobileMediaMqttUrl.value_or("");
  out.mqttQuicUrl = domain->mqttQuicUrl.value_or("");
  return out;
}

void installRegionDomainProvider() { VXAppEnvConfig::setSessionRegionDomainProvider(regionDomainOfSession); }

// The environment reads the session's region from the first call on.
[[maybe_unused]] const bool kRegionDomainProviderInstalled = (installRegionDomainProvider(), true);

}  // namespace

// ---- Field tables

const vx::RecordTable<VXRegionDomainModel>& VXRegionDomainModel::recordTable() {
  using M = VXRegionDomainModel;
  static const vx::RecordTable<M> table("VXRegionDomainModel", {
      vx::field(&M::zivuroziHttpsUrl, "zivuroziHttpsUrl"),
      vx::field(&M::gwApiUrl, "gwApiUrl"),
      vx::field(&M::gwMqttUrl, "gwMqttUrl"),
      vx::field(&M::mobileApiUrl, "mobileApiUrl"),
      vx::field(&M::mobileMqttUrl, "mobileMqttUrl"),
      vx::field(&M::mobileMqttsUrl, "mobileMqttsUrl"),
      vx::field(&M::mobileMediaMqttUrl, "mobileMediaMqttUrl"),
      vx::field(&M::pxApiUrl, "pxApiUrl"),
      vx::field(&M::regionCode, "regionCode"),
      vx::field(&M::mqttQuicUrl, "mqttQuicUrl"),
      vx::field(&M::mobileQuicUrl, "mobileQuicUrl"),
  });
  return table;
}

const vx::RecordTable<KavoUserInfo>& KavoUserInfo::recordTable() {
  using M = KavoUserInfo;
  static const vx::RecordTable<M> table("KavoUser", {
      vx::field(&M::sid, "sid"),
      vx::field(&M::ecode, "ecode"),
      vx::field(&M::nickname, "nickname"),
      vx::field(&M::username, "username"),
      vx::field(&M::mobile, "mobile"),
      vx::field(&M::headPic, "headPic"),
      vx::field(&M::uid, "uid"),
      vx::field(&M::phoneCode, "phoneCode"),
      vx::field(&M::partnerIdentity, "partnerIdentity"),
      vx::field(&M::email, "email"),
      vx::field(&M::timezoneId, "timezoneId"),
      vx::field(&M::tempUnit, "tempUnit"),
      vx::field(&M::source, "source"),
      vx::field(&M::domain, "domain"),
      vx::field(&M::env, "env"),
      vx::field(&M::dataVersion, "dataVersion"),
      vx::field(&M::regFrom, "regFrom"),
      vx::field(&M::snsNickname, "snsNickname"),
      vx::field(&M::userType, "userType"),
      vx::field(&M::extras, "extras"),
  });
  return table;
}

// ---- One record

KavoUserInfo KavoUser::info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

vx::Dictionary KavoUser::toDictionary() const { return vx::recordToValue(info()).asDictionary(); }

bool KavoUser::hasSession() const {
  std::lock_guard lock(mutex_);
  return info_.sid && !info_.sid->empty();
}

// ---- The current record

std::shared_ptr<KavoUser> KavoUser::sharedInstance() {
  observeHostStoresInExtension();
  if (auto held = heldRecord()) return held;

  upgradeV2ToV3();
  upgradeV3ToV4();
  std::shared_ptr<KavoUser> loaded;
  if (auto info = kavoUserReadStoredRecord()) loaded = std::make_shared<KavoUser>(std::move(*info));

  std::shared_ptr<KavoUser> held;
  {
    std::lock_guard lock(sessionState().mutex);
    // Another thread may have set a record meanwhile; it wins.
    if (!sessionState().current) sessionState().current = loaded;
    held = sessionState().current;
  }
  synchronize();
  return held;
}

void KavoUser::resetWithUserInfo(const vx::Value& userInfo, std::uint64_t source) {
  observeHostStoresInExtension();
  std::shared_ptr<KavoUser> record;
  if (auto dictionary = userInfoDictionary(userInfo)) {
    KavoUserInfo info;
    vx::readRecord(*dictionary, info);
    info.source = source;
    info.env = VXAppEnvConfig::sharedInstance()->appEnv();
    record = std::make_shared<KavoUser>(std::move(info));
  }
  holdRecord(std::move(record));
  synchronize();
}

void KavoUser::updateUserInfo(const vx::Value& userInfo) {
  auto current = sharedInstance();
  // Only a user-info dictionary carries a profile; anything else changes
  // nothing rather than emptying the profile.
  auto dictionary = userInfoDictionary(userInfo);
  if (current && dictionary) {
    KavoUserInfo profile;
    vx::readRecord(*dictionary, profile);
    std::lock_guard lock(current->mutex_);
    KavoUserInfo& info = current->info_;
    info.username = std::move(profile.username);
    info.mobile = std::move(profile.mobile);
    info.email = std::move(profile.email);
    info.nickname = std::move(profile.nickname);
    info.domain = std::move(profile.domain);
    info.timezoneId = std::move(profile.timezoneId);
    info.tempUnit = profile.tempUnit;
    info.headPic = std::move(profile.headPic);
    info.snsNickname = std::move(profile.snsNickname);
    info.regFrom = profile.regFrom;
    info.extras = std::move(profile.extras);
    info.userType = profile.userType;
  }
  synchronize();
}

void KavoUser::clearUserInfo() {
  observeHostStoresInExtension();
  vx::UserDefaults::standard()->removeObjectForKey(kDefaultKavoUserV4);
  holdRecord(nullptr);
  VXAppEnvConfig::sharedInstance()->setCountryCode("");
  synchronize();
  vxsdk_postNotificationName(kNotificationLogout);
}

bool KavoUser::isLogin() {
  auto user = sharedInstance();
  return user && user->hasSession();
}

void KavoUser::synchronize() {
  if (!kavoUserIsHostApp()) return;
  KavoUserInfo info;
  if (auto held = heldRecord(); held && held->hasSession()) info = held->info();
  const bool signedIn = info.sid && !info.sid->empty();
  kavoUserWriteStoredRecord(signedIn ? vx::recordToValue(info) : vx::Value(vx::Dictionary{}));
  VXDarwinNotificationCenter::defaultCenter()->postNotificationName(kNotificationUserSynchronize);
}

void KavoUser::resetInstance() {
  holdRecord(nullptr);
  const bool signedIn = isLogin();
  vx::NotificationCenter::defaultCenter().post(signedIn ? kNotificationLoginSuccess : kNotificationLogout);
}

// Each step logs only when it found an old form: a load without a record
// runs both steps, and a line per load would say nothing.
void KavoUser::upgradeV2ToV3() {
  if (!kavoUserIsHostApp()) return;
  if (kavoUserMigrateV2ToV3()) VXSDKLogInfo(kUserLogTag, "upgradeV2ToV3");
}

void KavoUser::upgradeV3ToV4() {
  if (!kavoUserIsHostApp()) return;
  if (kavoUserMigrateV3ToV4()) VXSDKLogInfo(kUserLogTag, "upgradeV3ToV4");
}

bool KavoUser::setSessionStorageKey(std::optional<std::string> key) { return kavoUserSetStorageKey(std::move(key)); }

vx::Bytes KavoUser::encryptedValue(const KavoUserInfo& info) {
  const std::string text = vx::toJson(vx::recordToValue(info));
  return kavoUserEncrypt(vx::Bytes(text.begin(), text.end()));
}

std::optional<KavoUserInfo> KavoUser::decryptValue(const vx::Bytes& stored) { return kavoUserDecrypt(stored); }

std::shared_ptr<KavoUser> KavoUser::sharedInstanceForEditing() {
  if (auto user = sharedInstance()) return user;
  std::lock_guard lock(sessionState().mutex);
  if (!sessionState().current) sessionState().current = std::make_shared<KavoUser>();
  return sessionState().current;
}

void KavoUser::resetForTesting() {
  vx::ObserverToken observer;
  {
    std::lock_guard lock(sessionState().mutex);
    observer = std::move(sessionState().hostObserver);
    sessionState().observingHost = false;
  }
  observer.remove();
  holdRecord(nullptr);
  kavoUserSetStorageKey(std::nullopt);
  installRegionDomainProvider();
}
