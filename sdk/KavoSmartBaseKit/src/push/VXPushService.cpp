#include "KavoSmartBaseKit/VXPushService.h"

#include <utility>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXSDKDevice.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/PropertyList.h"

namespace {

// Fixed registration facts the cloud expects from this client.
constexpr std::int64_t kRegisterIsEnglish = 1;
constexpr const char* kRegisterPushVersion = "1.0";
constexpr const char* kRegisterPushProvider = "apns";
constexpr const char* kRegisterBaselineVersion = "1.0-IOS";
constexpr const char* kCertEnvDevelop = "DEVELOP";
constexpr const char* kCertEnvProduction = "PRODUCTION";

// The provisioning profile the push environment is read from.
constexpr const char* kProvisionResourceName = "embedded";
constexpr const char* kProvisionResourceType = "mobileprovision";
constexpr const char* kEntitlementsKey = "Entitlements";
constexpr const char* kApsEnvironmentKey = "aps-environment";

struct PushSettingsHolder {
  std::mutex mutex;
  VXPushNotificationSettingsProvider provider;
};
PushSettingsHolder& pushSettings() {
  static PushSettingsHolder holder;
  return holder;
}

vx::Dictionary noticeTypeParams(VXNoticePushType type) {
  return {{"type", vx::Value(static_cast<std::int64_t>(type))}};
}

}  // namespace

void VXPushService::registPushToken(std::optional<std::string> token, std::optional<vx::Error> error) {
  // Only the host application registers; extensions share its token.
  if (!vxsdk_isHostApp()) return;
  // The cloud ties the token to a session: a later login registers again.
  if (!KavoSmartUser::sharedInstance()->isLogin()) return;

  const bool develop = pushEnvironment() == kVXPushEnvironmentDevelopment;
  vx::Dictionary postData{
      {"pushToken", vx::Value(token.value_or(std::string()))},
      {"isEnglish", vx::Value(kRegisterIsEnglish)},
      {"model", vx::Value(vxsdk_model())},
      {"dmToken", vx::Value(VXSDKDevice::vxsdk_UUID())},
      {"pushVersion", vx::Value(kRegisterPushVersion)},
      {"pushProvider", vx::Value(kRegisterPushProvider)},
      {"certEnv", vx::Value(develop ? kCertEnvDevelop : kCertEnvProduction)},
      {"sys_push_enable", vx::Value(notificationSettings().allowsAny())},
      {"is_host_app", vx::Value(vxsdk_isHostApp())},
      {"error_info", vx::Value(error ? error->localizedDescription() : std::string())},
      {"baselineVersion", vx::Value(kRegisterBaselineVersion)},
  };
  requestWithApiName(kVXPushRegisterApiName, std::move(postData), kVXPushRegisterApiVersion, nullptr, nullptr);
}

void VXPushService::getPushStatusWithSuccess(VXPushResultSuccess success, VXPushFailure failure) {
  requestWithApiName(kVXPushStatusGetApiName, {{"deviceId", vx::Value(VXSDKDevice::vxsdk_UUID())}},
                     kVXPushSwitchApiVersion, std::move(success), std::move(failure));
}

void VXPushService::setPushStatusWithStatus(bool status, VXPushSuccess success, VXPushFailure failure) {
  // The cloud reads the switch as a number, not as a JSON boolean.
  vx::Dictionary postData{{"status", vx::Value(static_cast<std::int64_t>(status ? 1 : 0))},
                          {"deviceId", vx::Value(VXSDKDevice::vxsdk_UUID())}};
  requestWithApiName(
      kVXPushStatusSwitchApiName, std::move(postData), kVXPushSwitchApiVersion,
      [success = std::move(success)](const vx::Value&) {
        if (success) success();
      },
      std::move(failure));
}

void VXPushService::getNoticeSwitch(VXNoticePushType type, VXPushBoolSuccess success, VXPushFailure failure) {
  auto request = std::make_shared<VXApiRequest>();
  request->requestWithApiName(
      kVXNoticeSwitchStatusApiName, noticeTypeParams(type), kVXPushSwitchApiVersion,
      [success = std::move(success)](const vx::Value& result) {
        if (success) success(vxsdk_toBool(result));
      },
      std::move(failure));
}

void VXPushService::setNoticeSwitch(VXNoticePushType type, bool status, VXPushSuccess success,
                                    VXPushFailure failure) {
  vx::Dictionary postData = noticeTypeParams(type);
  postData["close"] = vx::Value(!status);
  auto request = std::make_shared<VXApiRequest>();
  request->requestWithApiName(
      kVXNoticeSwitchSettingApiName, std::move(postData), kVXPushSwitchApiVersion,
      [success = std::move(success)](const vx::Value&) {
        if (success) success();
      },
      std::move(failure));
}

void VXPushService::getDevicePushStatusWithSuccess(VXPushBoolSuccess success, VXPushFailure failure) {
  getNoticeSwitch(VXNoticePushType::DeviceAlarm, std::move(success), std::move(failure));
}
void VXPushService::setDevicePushStatusWithStauts(bool status, VXPushSuccess success, VXPushFailure failure) {
  setNoticeSwitch(VXNoticePushType::DeviceAlarm, status, std::move(success), std::move(failure));
}
void VXPushService::getFamilyPushStatusWithSuccess(VXPushBoolSuccess success, VXPushFailure failure) {
  getNoticeSwitch(VXNoticePushType::Family, std::move(success), std::move(failure));
}
void VXPushService::setFamilyPushStatusWithStauts(bool status, VXPushSuccess success, VXPushFailure failure) {
  setNoticeSwitch(VXNoticePushType::Family, status, std::move(success), std::move(failure));
}
void VXPushService::getNoticePushStatusWithSuccess(VXPushBoolSuccess success, VXPushFailure failure) {
  getNoticeSwitch(VXNoticePushType::Notice, std::move(success), std::move(failure));
}
void VXPushService::setNoticePushStatusWithStauts(bool status, VXPushSuccess success, VXPushFailure failure) {
  setNoticeSwitch(VXNoticePushType::Notice, status, std::move(success), std::move(failure));
}
void VXPushService::getMarketingPushStatusWithSuccess(VXPushBoolSuccess success, VXPushFailure failure) {
  getNoticeSwitch(VXNoticePushType::Marketing, std::move(success), std::move(failure));
}
void VXPushService::setMarketingPushStatusWithStatus(bool status, VXPushSuccess success, VXPushFailure failure) {
  setNoticeSwitch(VXNoticePushType::Marketing, status, std::move(success), std::move(failure));
}

std::string VXPushService::pushEnvironment() {
  std::lock_guard lock(mutex_);
  if (!pushEnvironment_) {
    std::string environment = kVXPushEnvironmentProduction;
    if (auto info = mobileProvisionInfo()) {
      const vx::Value& entitlements = (*info)[kEntitlementsKey];
      if (entitlements.isDictionary()) {
        if (const vx::Value* aps = entitlements.find(kApsEnvironmentKey); aps && aps->isString()) {
          environment = aps->asString();
        }
      }
    }
    pushEnvironment_ = std::move(environment);
  }
  return *pushEnvironment_;
}

void VXPushService::setPushEnvironment(std::string environment) {
  std::lock_guard lock(mutex_);
  pushEnvironment_ = std::move(environment);
}

std::optional<vx::Value> VXPushService::mobileProvisionInfo() {
  auto bundle = vx::Bundle::main();
  if (!bundle) return std::nullopt;
  const std::string path = bundle->pathForResource(kProvisionResourceName, kProvisionResourceType);
  if (path.empty()) return std::nullopt;
  auto bytes = vx::readFile(path);
  if (!bytes.ok()) return std::nullopt;
  const vx::Bytes& data = bytes.value();
  return provisionInfoFromProfileData(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::optional<vx::Value> VXPushService::provisionInfoFromProfileData(std::string_view profile) {
  // The profile is a signed container; the XML list sits inside it as text.
  static constexpr std::string_view kStart = "<plist";
  static constexpr std::string_view kEnd = "</plist>";
  const auto start = profile.find(kStart);
  const auto end = profile.find(kEnd);
  if (start == std::string_view::npos || end == std::string_view::npos || end < start) return std::nullopt;
  auto parsed = vx::PropertyList::parse(profile.substr(start, end + kEnd.size() - start));
  if (!parsed.ok()) return std::nullopt;
  return std::move(parsed).value();
}

void VXPushService::setNotificationSettingsProvider(VXPushNotificationSettingsProvider provider) {
  auto& holder = pushSettings();
  std::lock_guard lock(holder.mutex);
  holder.provider = std::move(provider);
}

VXPushNotificationSettings VXPushService::notificationSettings() {
  VXPushNotificationSettingsProvider provider;
  {
    auto& holder = pushSettings();
    std::lock_guard lock(holder.mutex);
    provider = holder.provider;
  }
  return provider ? provider() : VXPushNotificationSettings{};
}
