#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXUserService.h"
#include "KavoSmartUtil/VXSDKNotification.h"
#include "VXFoundationKit_iOS/VXNetworkHelpers.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXMessageCenterModule/VXMessageCenterProtocols.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleConfig.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXModuleManager/VXTabService.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/Message.h"
#include "vx/sys/DispatchGroup.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Timer.h"

namespace {

constexpr const char* kVXLoginBizLogTag = "VXLoginModuleBizKit";
// The login source of a password sign-in result made the session.
constexpr std::uint64_t kVXLoginBizPendingSource = 6;
// The post-login preparations never hold the login up longer than this.
constexpr auto kVXLoginBizMallTimeout = std::chrono::seconds(1);

std::mutex& vxLoginBizInstanceMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<VXLoginModuleBiz>& vxLoginBizInstanceSlot() {
  static std::shared_ptr<VXLoginModuleBiz> slot;
  return slot;
}

vx::Error vxLoginBizError(std::int64_t code, std::string message) {
  return vx::Error(kVXLoginModuleBizErrorDomain, code, std::move(message));
}

// A sign-in result as a dictionary: the dictionary itself, or the object of
// a JSON text.
std::optional<vx::Dictionary> vxLoginBizResultDictionary(const vx::Value& userInfo) {
  if (userInfo.isDictionary()) return userInfo.asDictionary();
  if (userInfo.isString()) {
    auto parsed = vx::parseJson(userInfo.asString());
    if (parsed.ok() && parsed.value().isDictionary()) return parsed.value().asDictionary();
  }
  return std::nullopt;
}

// Whether the value under `key` is absent, null, or passes `accepts`.
template <class F>
bool vxLoginBizFieldIs(const vx::Dictionary& info, const char* key, F accepts) {
  auto it = info.find(key);
  return it == info.end() || it->second.isNull() || accepts(it->second);
}

void vxLoginBizNotify(const char* selector, const char* notificationName) {
  if (auto notify = std::dynamic_pointer_cast<VXNotifyServiceProtocol>(VXModuleCenter::notifyService())) {
    notify->triggerNotify(vx::Selector(selector), vx::Value(), vx::Value(notificationName));
  }
}

void vxLoginBizReloadRoot() {
  auto application = VXModuleCenter::applicationService();
  if (application && application->respondsTo(vx::Selector(kVXReloadRootViewControllerMessage))) {
    vx::send(application, kVXReloadRootViewControllerMessage);
  }
}

void vxLoginBizReloadTabs() {
  auto tabs = std::dynamic_pointer_cast<VXTabServiceProtocol>(VXModuleCenter::tabService());
  if (!tabs) return;
  auto config = std::dynamic_pointer_cast<VXModuleConfigProtocol>(VXModuleCenter::configService());
  tabs->reloadTabsWithSelectModule(config ? config->tabSelectedModule() : nullptr);
}

bool vxLoginBizIsLogin() { return KavoSmartUser::sharedInstance()->isLogin(); }

// "setting" -> "mfa" -> `key` of the account's extras, as a boolean; NO
// when any step is missing.
bool vxLoginBizMfaSwitch(const char* key) {
  auto extras = KavoSmartUser::sharedInstance()->extras();
  if (!extras) return false;
  auto settingIt = extras->find("setting");
  if (settingIt == extras->end() || !settingIt->second.isDictionary()) return false;
  const vx::Dictionary& setting = settingIt->second.asDictionary();
  auto mfaIt = setting.find("mfa");
  if (mfaIt == setting.end() || !mfaIt->second.isDictionary()) return false;
  const vx::Dictionary& mfa = mfaIt->second.asDictionary();
  auto it = mfa.find(key);
  if (it == mfa.end()) return false;
  const vx::Value& value = it->second;
  if (value.isBool()) return value.asBool();
  if (value.isNumber()) return value.asDouble() != 0;
  if (value.isString()) {
    const std::string& text = value.asString();
    return !text.empty() && (text[0] == 'Y' || text[0] == 'y' || text[0] == 'T' || text[0] == 't' ||
                             (text[0] >= '1' && text[0] <= '9'));
  }
  return false;
}

bool vxLoginBizSocialAvailable(int type) {
  auto social = VXLoginModuleBiz::_socialImpl();
  return social && social->avaliableForType(type);
}

}  // namespace

// ---- The pending sign-in result

std::shared_ptr<VXLoginModuleBiz> VXLoginModuleBiz::sigleInstance() {
  std::lock_guard lock(vxLoginBizInstanceMutex());
  auto& slot = vxLoginBizInstanceSlot();
  if (!slot) slot = std::make_shared<VXLoginModuleBiz>();
  return slot;
}

vx::Value VXLoginModuleBiz::userInfo() const { return userInfo_; }
void VXLoginModuleBiz::setUserInfo(vx::Value userInfo) { userInfo_ = std::move(userInfo); }

void VXLoginModuleBiz::cacheUserInfo(const vx::Value& userInfo) { sigleInstance()->setUserInfo(userInfo); }

std::optional<vx::Error> VXLoginModuleBiz::sessionUserInfoError(const vx::Value& userInfo) {
  auto info = vxLoginBizResultDictionary(userInfo);
  if (!info) {
    return vxLoginBizError(VXLoginModuleBizErrorMalformedUserInfo, "the sign-in result is not a dictionary");
  }
  const vx::Value& sid = (*info)["sid"];
  if (!sid.isString() || !isValid(std::string_view(sid.asString()))) {
    return vxLoginBizError(VXLoginModuleBizErrorMalformedUserInfo, "the sign-in result carries no session");
  }
  const auto isText = [](const vx::Value& v) { return v.isString() || v.isNumber(); };
  const auto isDictionary = [](const vx::Value& v) { return v.isDictionary(); };
  for (const char* key : {"uid", "ecode", "username", "mobile", "email", "phoneCode", "nickname"}) {
    if (!vxLoginBizFieldIs(*info, key, isText)) {
      return vxLoginBizError(VXLoginModuleBizErrorMalformedUserInfo,
                             std::string("the sign-in result's \"") + key + "\" is not a text");
    }
  }
  for (const char* key : {"extras", "domain"}) {
    if (!vxLoginBizFieldIs(*info, key, isDictionary)) {
      return vxLoginBizError(VXLoginModuleBizErrorMalformedUserInfo,
                             std::string("the sign-in result's \"") + key + "\" is not a dictionary");
    }
  }
  return std::nullopt;
}

std::optional<vx::Error> VXLoginModuleBiz::setUserInfoToLoginInfo() {
  std::shared_ptr<VXLoginModuleBiz> instance;
  {
    std::lock_guard lock(vxLoginBizInstanceMutex());
    instance = vxLoginBizInstanceSlot();
  }
  if (!instance || instance->userInfo().isNull()) {
    return vxLoginBizError(VXLoginModuleBizErrorNoPendingUserInfo, "no sign-in result is pending");
  }
  // The SDK would store anything it is handed, and an incomplete result
  // would leave the user signed out; only a whole session is stored.
  if (auto error = sessionUserInfoError(instance->userInfo())) return error;
  KavoUser::resetWithUserInfo(instance->userInfo(), kVXLoginBizPendingSource);
  {
    std::lock_guard lock(vxLoginBizInstanceMutex());
    if (vxLoginBizInstanceSlot() == instance) vxLoginBizInstanceSlot().reset();
  }
  VXSDKNotification::vxsdk_postNotificationName(kNotificationLoginSuccess);
  return std::nullopt;
}

vx::Value VXLoginModuleBiz::cacheInfoExtra() {
  std::shared_ptr<VXLoginModuleBiz> instance;
  {
    std::lock_guard lock(vxLoginBizInstanceMutex());
    instance = vxLoginBizInstanceSlot();
  }
  if (!instance) return {};
  auto info = vxLoginBizResultDictionary(instance->userInfo());
  if (!info) return {};
  return (*info)["extras"];
}

std::optional<std::string> VXLoginModuleBiz::cacheInfoSid() {
  std::shared_ptr<VXLoginModuleBiz> instance;
  {
    std::lock_guard lock(vxLoginBizInstanceMutex());
    instance = vxLoginBizInstanceSlot();
  }
  if (!instance) return std::nullopt;
  auto info = vxLoginBizResultDictionary(instance->userInfo());
  if (!info) return std::nullopt;
  KavoUserInfo record;
  vx::readRecord(vx::Value(*info), record);
  return record.sid;
}

void VXLoginModuleBiz::resetForTesting() {
  std::lock_guard lock(vxLoginBizInstanceMutex());
  vxLoginBizInstanceSlot().reset();
}

// ---- Stored values

std::optional<std::string> VXLoginModuleBiz::getUserRegion() {
  vx::Value value = VXKVStorage::stringValueForKey(kVXLoginUserRegionKey);
  if (!value.isString()) return std::nullopt;
  return value.asString();
}

std::optional<std::string> VXLoginModuleBiz::getUserRegionName() {
  vx::Value value = VXKVStorage::stringValueForKey(kVXLoginUserRegionNameKey);
  if (!value.isString()) return std::nullopt;
  return value.asString();
}

void VXLoginModuleBiz::setUserRegion(std::optional<std::string> region) {
  VXKVStorage::setStringValue(std::move(region), kVXLoginUserRegionKey);
}

void VXLoginModuleBiz::setUserRegionName(std::optional<std::string> regionName) {
  VXKVStorage::setStringValue(std::move(regionName), kVXLoginUserRegionNameKey);
}

bool VXLoginModuleBiz::getHadShowedUserPrivacy() {
  vx::Value value = VXKVStorage::boolValueForKey(kVXLoginHadShowedUserPrivacyKey, vx::Value(false));
  return value.isBool() ? value.asBool() : (value.isNumber() && value.asDouble() != 0);
}

void VXLoginModuleBiz::setHadShowedUserPrivacy() {
  VXKVStorage::setNumberValue(vx::Value(true), kVXLoginHadShowedUserPrivacyKey);
}

// ---- Format rules

std::int64_t VXLoginModuleBiz::passwordRegular() {
  const std::string& setting = VXCustomConfig::sharedInstance()->user_password_regular();
  if (setting.empty()) return 1;
  // The integer value of the text, as a number's text reads: leading
  // digits, 0 when there are none.
  std::size_t i = 0;
  while (i < setting.size() && std::isspace(static_cast<unsigned char>(setting[i]))) ++i;
  bool negative = false;
  if (i < setting.size() && (setting[i] == '-' || setting[i] == '+')) negative = setting[i++] == '-';
  std::int64_t value = 0;
  for (; i < setting.size() && std::isdigit(static_cast<unsigned char>(setting[i])) && value < 1000000; ++i) {
    value = value * 10 + (setting[i] - '0');
  }
  return negative ? -value : value;
}

std::map<std::int64_t, std::string> VXLoginModuleBiz::passwordRegularDic() {
  return {{1, "vx_password_regular1"}, {2, "vx_password_regular2"}, {3, "vx_password_regular3"}};
}

std::string VXLoginModuleBiz::passwordMessage() {
  const auto rules = passwordRegularDic();
  auto it = rules.find(passwordRegular());
  return it != rules.end() ? it->second : rules.at(1);
}

bool VXLoginModuleBiz::isRegularOnePasswordFormat(const std::optional<std::string>& password) {
  return password && isValid(std::string_view(*password)) && KavoSmartUser::isRegularLowPasswordFormat(password);
}

bool VXLoginModuleBiz::isRegularTwoPasswordFormat(const std::optional<std::string>& password) {
  return password && isValid(std::string_view(*password)) && KavoSmartUser::isRegularMiddlePasswordFormat(password);
}

bool VXLoginModuleBiz::isRegularThreePasswordFormat(const std::optional<std::string>& password) {
  return password && isValid(std::string_view(*password)) && KavoSmartUser::isRegularHighPasswordFormat(password);
}

bool VXLoginModuleBiz::isPasswordFormat(const std::optional<std::string>& password) {
  if (!password || !isValid(std::string_view(*password))) return false;
  switch (passwordRegular()) {
    case 2:
      return isRegularTwoPasswordFormat(password);
    case 3:
      return isRegularThreePasswordFormat(password);
    default:
      return isRegularOnePasswordFormat(password);
  }
}

bool VXLoginModuleBiz::isPhoneFormat(const std::optional<std::string>& phone) {
  if (!phone || phone->empty()) return false;
  return std::all_of(phone->begin(), phone->end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool VXLoginModuleBiz::isEmailFormat(const std::optional<std::string>& email) {
  if (!email || email->empty()) return false;
  return email->find('@') != std::string::npos && email->find('.') != std::string::npos;
}

// ---- Social sign-in offered

std::shared_ptr<VXSocialModuleProtocol> VXLoginModuleBiz::_socialImpl() {
  return VXModuleCenter::typedServiceOf<VXSocialModuleProtocol>();
}

bool VXLoginModuleBiz::_isCN() {
  auto code = vx_ISOCountryCode();
  if (!code) return false;
  std::string upper = *code;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper == "CN";
}

bool VXLoginModuleBiz::isWXVaild() { return vxLoginBizSocialAvailable(0) && _isCN(); }
bool VXLoginModuleBiz::isQQValid() { return vxLoginBizSocialAvailable(2) && _isCN(); }
bool VXLoginModuleBiz::isFBVaild() { return vxLoginBizSocialAvailable(5) && !_isCN(); }
bool VXLoginModuleBiz::isTWVaild() { return vxLoginBizSocialAvailable(6) && !_isCN(); }
bool VXLoginModuleBiz::isGoogleVaild() { return vxLoginBizSocialAvailable(10) && !_isCN(); }
bool VXLoginModuleBiz::isLineVaild() { return vxLoginBizSocialAvailable(13) && !_isCN(); }

bool VXLoginModuleBiz::isAppleLoginVaild() {
  if (vxSystemVersion() < 13) return false;
  auto config = VXCustomConfig::sharedInstance();
  if (config->isEnterpriseApp()) return false;
  auto entitlements = config->getAppEntitlements();
  if (!entitlements) return false;
  auto it = entitlements->find("com.apple.developer.applesignin");
  if (it == entitlements->end() || !it->second.isArray() || it->second.asArray().empty()) return false;
  for (const auto& entry : it->second.asArray()) {
    if (entry.isString() && entry.asString() == "Default") return true;
  }
  return false;
}

// ---- Switches

bool VXLoginModuleBiz::isSupportSmsWithCountryCode(std::string_view countryCode) {
  vx::Array defaults;
  for (const auto& code : VXCustomConfig::sharedInstance()->supportMobileRegisterCountryCodes()) {
    defaults.push_back(vx::Value(code));
  }
  vx::Value stored = VXKVStorage::arrayValueForKey(kVXSendCodeWhiteListKey, vx::Value(defaults));
  if (!stored.isArray()) return false;
  for (const auto& entry : stored.asArray()) {
    if (entry.isString() && entry.asString() == countryCode) return true;
  }
  return false;
}

bool VXLoginModuleBiz::isSupportTwiceLoginVertify() { return vxLoginBizMfaSwitch("appOpen"); }
bool VXLoginModuleBiz::isOpenTwiceLoginVertify() { return vxLoginBizMfaSwitch("personOpen"); }
bool VXLoginModuleBiz::isTemporaryUser() { return KavoSmartUser::sharedInstance()->userType() == 8; }

// ---- Countries

std::optional<ZDCountryModel> VXLoginModuleBiz::getCountryModelWithCountryCode(std::string_view countryCode) {
  for (auto& model : ZDCountryService::getDefaultPhoneCodeList()) {
    if (model.countryCode == countryCode) return model;
  }
  return std::nullopt;
}

std::optional<ZDCountryModel> VXLoginModuleBiz::getCountryModelWithAbb(std::string_view countryAbb) {
  for (auto& model : ZDCountryService::getDefaultPhoneCodeList()) {
    if (model.countryAbb == countryAbb) return model;
  }
  return std::nullopt;
}

// ---- Sign-out

void VXLoginModuleBiz::signOut() {
  if (!vxLoginBizIsLogin()) {
    signOutCompleted();
    return;
  }
  ZDProgressUtils::showMessag("", nullptr);
  KavoSmartUser::sharedInstance()->loginOut(
      [] {
        ZDProgressUtils::hideHUDForView(nullptr, true);
        signOutCompleted();
      },
      [](const vx::Error& error) {
        ZDProgressUtils::hideHUDForView(nullptr, true);
        ZDProgressUtils::showError(error);
      });
}

void VXLoginModuleBiz::onlySignOut() {
  if (!vxLoginBizIsLogin()) return;
  ZDProgressUtils::showMessag("", nullptr);
  KavoSmartUser::sharedInstance()->loginOut([] { ZDProgressUtils::hideHUDForView(nullptr, true); },
                                            [](const vx::Error& error) {
                                              ZDProgressUtils::hideHUDForView(nullptr, true);
                                              ZDProgressUtils::showError(error);
                                            });
}

void VXLoginModuleBiz::signOutCompleted() {
  if (vxLoginBizIsLogin()) {
    vxLog(0, kVXLoginBizLogTag, __FILE__, __func__, __LINE__, "%s",
          "User is Login cant't reset to LoginViewController, please logout");
    return;
  }
  vxLoginBizNotify("userDidLogOut", kVXUserDidLogOutNotification);
  vxLoginBizReloadRoot();
}

// ---- Login completion

void VXLoginModuleBiz::loginCompleted() { _loginCompletedWithRegister(false, nullptr); }
void VXLoginModuleBiz::loginCompleted(VXLoginCompletion completion) {
  _loginCompletedWithRegister(false, std::move(completion));
}
void VXLoginModuleBiz::registerCompleted() { _loginCompletedWithRegister(true, nullptr); }
void VXLoginModuleBiz::registerCompleted(VXLoginCompletion completion) {
  _loginCompletedWithRegister(true, std::move(completion));
}

void VXLoginModuleBiz::_loginCompletedWithRegister(bool isRegister, VXLoginCompletion completion) {
  if (!vxLoginBizIsLogin()) return;
  requestMall([isRegister, completion = std::move(completion)](bool) {
    if (isRegister) vxLoginBizNotify("userDidRegisterSuccess", kVXUserDidRegisterSuccessNotification);
    if (completion) completion(true);
    vxLoginBizNotify("userDidLoginSuccess", kVXUserDidLoginSuccessNotification);
    vxLoginBizReloadRoot();
    vxLoginBizReloadTabs();
  });
}

void VXLoginModuleBiz::requestMall(VXLoginCompletion completion) {
  auto mall = VXModuleCenter::typedServiceOf<VXHybridMallProtocol>();
  auto messageCenter = VXModuleCenter::typedServiceOf<VXMessageCenterProtocol>();
  if (!mall || !messageCenter) {
    if (completion) completion(true);
    return;
  }

  // Both the group's notification and the timer run on the main queue, so
  // the once-only state needs no lock; whichever comes first continues and
  // stops the other.
  struct Preparation {
    VXLoginCompletion completion;
    bool done = false;
    vx::TimerHandle timeout;
  };
  auto preparation = std::make_shared<Preparation>();
  preparation->completion = std::move(completion);
  auto finish = [preparation] {
    if (preparation->done) return;
    preparation->done = true;
    preparation->timeout.cancel();
    // Dropping the handle breaks the cycle between this state and the
    // timer's task.
    preparation->timeout = vx::TimerHandle();
    auto continuation = std::move(preparation->completion);
    preparation->completion = nullptr;
    if (continuation) continuation(true);
  };

  vx::DispatchGroup group;
  group.enter();
  mall->checkIfMallEnableForCurrentUser([group] { group.leave(); });

  auto login = VXModuleCenter::typedServiceOf<VXLoginProtocol>();
  const bool temporary = login && login->isTemporaryUser();
  if (!temporary && !messageCenter->userHasEnteredAuthorityManagementPage()) {
    group.enter();
    messageCenter->getAuthorityManagementStatusDataFastPrivacySetting(
        false, [group](const vx::Value&) { group.leave(); }, [group](const vx::Error&) { group.leave(); });
  }

  preparation->timeout = vx::DispatchQueue::main()->after(kVXLoginBizMallTimeout, finish);
  group.notify(vx::DispatchQueue::main(), finish);
}

void VXLoginModuleBiz::anonymousCompleteUserInfo() {
  if (isTemporaryUser()) return;
  vxLoginBizNotify("userDidCompleteInfo", kVXUserDidCompleteInfoNotification);
  requestMall([](bool) {
    vxLoginBizReloadRoot();
    vxLoginBizReloadTabs();
  });
}
