#include "KavoSmartBaseKit/KavoSmartUser.h"

#include <map>
#include <regex>

#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "user/KavoSmartUserCalls.h"
#include "user/KavoUserStore.h"
#include "vx/runtime/Utf8.h"

namespace {

template <class T, class F>
T fromRecord(F read) {
  auto user = KavoUser::sharedInstance();
  return user ? read(*user) : T{};
}

// Password rules are counted in characters, not bytes.
std::wstring wideText(const std::string& text) {
  std::wstring out;
  for (std::size_t offset = 0; offset < text.size();) {
    const vx::Utf8Char c = vx::decodeUtf8At(text, offset);
    out.push_back(static_cast<wchar_t>(c.codePoint));
    offset += c.length;
  }
  return out;
}

bool matchesRule(const std::optional<std::string>& password, const wchar_t* pattern) {
  if (!password || password->empty()) return false;
  static std::mutex mutex;
  static std::map<const wchar_t*, std::wregex> compiled;
  const std::wregex* rule;
  {
    std::lock_guard lock(mutex);
    auto it = compiled.find(pattern);
    if (it == compiled.end()) it = compiled.emplace(pattern, std::wregex(pattern)).first;
    rule = &it->second;
  }
  return std::regex_search(wideText(*password), *rule);
}

constexpr const wchar_t* kLowPasswordRule = LR"(^(?![^a-zA-Z]+$)(?!\D+$).{6,20}$)";
constexpr const wchar_t* kMiddlePasswordRule = LR"(^(?=.*[a-z])(?=.*[A-Z])(?=.*\d)[\s\S]{8,20}$)";
constexpr const wchar_t* kHighPasswordRule = LR"(^(?=.*?[A-Z])(?=.*?[a-z])(?=.*?[0-9])(?=.*?[\W|_]).{8,20}$)";

}  // namespace

const std::shared_ptr<KavoSmartUser>& KavoSmartUser::sharedInstance() {
  static const std::shared_ptr<KavoSmartUser> instance = std::make_shared<KavoSmartUser>();
  return instance;
}

// ---- Services

std::shared_ptr<VXUserService> KavoSmartUser::userService() {
  std::lock_guard lock(mutex_);
  if (!userService_) userService_ = std::make_shared<VXUserService>();
  return userService_;
}

std::shared_ptr<VXUserService> KavoSmartUser::regionService() {
  std::lock_guard lock(mutex_);
  if (!regionService_) regionService_ = std::make_shared<VXUserService>();
  return regionService_;
}

void KavoSmartUser::setSocialLoginCall(KavoSmartUserSocialLoginCall call) { kavoSmartUserCalls().setSocialLogin(std::move(call)); }
void KavoSmartUser::setUploadCall(KavoSmartUserUploadCall call) { kavoSmartUserCalls().setUpload(std::move(call)); }

void KavoSmartUser::cancelRequest() {
  std::shared_ptr<VXUserService> service;
  {
    std::lock_guard lock(mutex_);
    service = std::move(userService_);
  }
  if (service) service->cancel();
}

// ---- The signed-in account

bool KavoSmartUser::isLogin() const { return KavoUser::isLogin(); }

#define VX_FACADE_TEXT(name, field)                                                         \
  std::optional<std::string> KavoSmartUser::name() const {                                  \
    return fromRecord<std::optional<std::string>>([](const KavoUser& u) { return u.field(); }); \
  }
VX_FACADE_TEXT(sid, sid)
VX_FACADE_TEXT(uid, uid)
VX_FACADE_TEXT(email, email)
VX_FACADE_TEXT(nickname, nickname)
VX_FACADE_TEXT(timezoneId, timezoneId)
VX_FACADE_TEXT(partnerIdentity, partnerIdentity)
VX_FACADE_TEXT(ecode, ecode)
VX_FACADE_TEXT(snsNickname, snsNickname)
VX_FACADE_TEXT(headIconUrl, headPic)
VX_FACADE_TEXT(userName, username)
VX_FACADE_TEXT(phoneNumber, mobile)
VX_FACADE_TEXT(countryCode, phoneCode)
#undef VX_FACADE_TEXT

std::optional<std::string> KavoSmartUser::regionCode() const {
  return fromRecord<std::optional<std::string>>([](const KavoUser& u) -> std::optional<std::string> {
    auto domain = u.domain();
    return domain ? domain->regionCode : std::nullopt;
  });
}

vx::Dictionary KavoSmartUser::domain() const {
  return fromRecord<vx::Dictionary>([](const KavoUser& u) {
    auto domain = u.domain();
    return domain ? vx::recordToValue(*domain).asDictionary() : vx::Dictionary{};
  });
}

std::optional<vx::Dictionary> KavoSmartUser::extras() const {
  return fromRecord<std::optional<vx::Dictionary>>([](const KavoUser& u) { return u.extras(); });
}

std::int64_t KavoSmartUser::userType() const {
  return fromRecord<std::int64_t>([](const KavoUser& u) { return u.userType(); });
}

std::int64_t KavoSmartUser::regFrom() const {
  return reportedRegFrom(fromRecord<std::int64_t>([](const KavoUser& u) { return u.regFrom(); }));
}

std::int64_t KavoSmartUser::reportedRegFrom(std::int64_t stored) {
  if (stored >= 0 && stored <= 7) return stored;
  switch (stored) {
    case 10: return 9;
    case 33: return 8;
    case 36: return 10;
    default: return 2;
  }
}

std::string KavoSmartUser::mbHost() const { return VXAppEnvConfig::mqttConfig().mbHost; }
std::string KavoSmartUser::gwHost() const { return VXAppEnvConfig::mqttConfig().gwHost; }
std::string KavoSmartUser::quicHost() const { return VXAppEnvConfig::mqttConfig().quicHost; }
std::int32_t KavoSmartUser::port() const { return VXAppEnvConfig::mqttConfig().port; }
std::int32_t KavoSmartUser::quicPort() const { return VXAppEnvConfig::mqttConfig().quicPort; }
bool KavoSmartUser::useSSL() const { return VXAppEnvConfig::mqttConfig().useSSL; }
bool KavoSmartUser::useQUIC() const { return VXAppEnvConfig::mqttConfig().useQUIC; }

std::int64_t KavoSmartUser::tempUnit() const {
  return fromRecord<std::int64_t>([](const KavoUser& u) { return u.tempUnit(); });
}

void KavoSmartUser::setTempUnit(std::int64_t tempUnit) {
  if (auto user = KavoUser::sharedInstance()) user->setTempUnit(tempUnit);
  KavoUser::synchronize();
}

void KavoSmartUser::setUid(std::optional<std::string> uid) { KavoUser::sharedInstanceForEditing()->setUid(std::move(uid)); }

void KavoSmartUser::setUserName(std::optional<std::string> userName) {
  KavoUser::sharedInstanceForEditing()->setUsername(std::move(userName));
}

void KavoSmartUser::setSid(std::optional<std::string> sid) { KavoUser::sharedInstanceForEditing()->setSid(std::move(sid)); }

void KavoSmartUser::clearSession() { KavoUser::clearUserInfo(); }

// ---- Environment

vx::Dictionary KavoSmartUser::getDefaultDomain() const {
  return {{"mobileApiUrl", vx::Value(VXAppEnvConfig::apiConfig().mbUrl)},
          {"mobileMqttsUrl", vx::Value(VXAppEnvConfig::mqttConfig().mbHost)}};
}

std::string KavoSmartUser::getDefaultRegionWithCountryCode(const std::string& countryCode) const {
  return VXAppEnvConfig::getCountryNumWithCountryCode(countryCode);
}

// ---- Password rules

bool KavoSmartUser::checkPasswordFormat(const std::optional<std::string>& password, std::int64_t type) {
  if (type == 2) return isRegularMiddlePasswordFormat(password);
  if (type == 3) return isRegularHighPasswordFormat(password);
  return isRegularLowPasswordFormat(password);
}

bool KavoSmartUser::isRegularLowPasswordFormat(const std::optional<std::string>& password) {
  return matchesRule(password, kLowPasswordRule);
}

bool KavoSmartUser::isRegularMiddlePasswordFormat(const std::optional<std::string>& password) {
  return matchesRule(password, kMiddlePasswordRule);
}

bool KavoSmartUser::isRegularHighPasswordFormat(const std::optional<std::string>& password) {
  return matchesRule(password, kHighPasswordRule);
}

// ---- The watch

bool KavoSmartUser::updateApplicationContext(const std::shared_ptr<KavoSmartUserWatchSession>& session) {
  if (!session || !session->offersApplicationContext() || !kavoUserIsHostApp()) return false;
  return session->updateApplicationContext({{kKavoSmartUserWCSessionKey, kavoUserWatchContextValue()}});
}

void KavoSmartUser::didReceiveApplicationContext(const vx::Dictionary& context) {
  if (!vxsdk_isWatchKitExtension()) return;
  auto entry = context.find(kKavoSmartUserWCSessionKey);
  if (entry == context.end()) return;
  if (auto group = kavoUserAppGroupDefaults()) {
    if (entry->second.isBytes()) {
      group->setObject(entry->second, kDefaultKavoUserV4);
    } else {
      group->removeObjectForKey(kDefaultKavoUserV4);
    }
  }
  KavoUser::resetInstance();
}

void KavoSmartUser::resetForTesting() {
  {
    std::lock_guard lock(mutex_);
    userService_.reset();
    regionService_.reset();
  }
  kavoSmartUserCalls().reset();
  KavoUser::resetForTesting();
}
