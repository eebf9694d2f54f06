#pragma once
// The SDK's push service: registers this phone's push token with the cloud
// and reads and changes the push switches (the phone's own switch and the
// account's four notice switches).
//
// Registration runs only in the host application and only while a user is
// signed in; its outcome is reported to no one. The token is a secret of
// the phone and is never logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

// Cloud calls of the service.
inline constexpr const char* kVXPushRegisterApiName = "b.m.device.register";
inline constexpr const char* kVXPushRegisterApiVersion = "6.0";
inline constexpr const char* kVXPushStatusGetApiName = "kavo.m.device.push.status.get";
inline constexpr const char* kVXPushStatusSwitchApiName = "kavo.m.device.push.status.switch";
inline constexpr const char* kVXNoticeSwitchStatusApiName = "kavo.m.msg.notice.switch.status";
inline constexpr const char* kVXNoticeSwitchSettingApiName = "kavo.m.msg.notice.switch.setting";
inline constexpr const char* kVXPushSwitchApiVersion = "1.0";

// Push environment of a build whose provisioning profile names none.
inline constexpr const char* kVXPushEnvironmentProduction = "production";
inline constexpr const char* kVXPushEnvironmentDevelopment = "development";

// The account's notice switches ("type" of the notice switch calls; 3 is
// not used).
enum class VXNoticePushType : std::int64_t { DeviceAlarm = 0, Family = 1, Notice = 2, Marketing = 4 };

// What the user allows the application to show for remote notifications.
struct VXPushNotificationSettings {
  bool alert = false;
  bool badge = false;
  bool sound = false;
  bool allowsAny() const { return alert || badge || sound; }
};
// Answers the current settings; the application installs it (the phone's
// notification centre). Without one nothing counts as allowed.
using VXPushNotificationSettingsProvider = std::function<VXPushNotificationSettings()>;

using VXPushSuccess = std::function<void()>;
using VXPushResultSuccess = std::function<void(const vx::Value& result)>;
using VXPushBoolSuccess = std::function<void(bool result)>;
using VXPushFailure = std::function<void(const vx::Error& error)>;

class VXPushService : public VXApiRequest {
  VX_DECLARE_CLASS(VXPushService, VXApiRequest)
 public:
  VXPushService() = default;

  // Registers the token (hex text; none is sent as "") with the phone's
  // registration error (none: ""). Does nothing in an extension or while no
  // user is signed in; sends without blocks otherwise.
  void registPushToken(std::optional<std::string> token, std::optional<vx::Error> error);

  // The phone's push switch. The getter passes the call's result unchanged
  // (a dictionary with "isPushEnable", 1 meaning on).
  void getPushStatusWithSuccess(VXPushResultSuccess success, VXPushFailure failure);
  void setPushStatusWithStatus(bool status, VXPushSuccess success, VXPushFailure failure);

  // The account's notice switches, each call carried by a new request. The
  // getters pass the result read as a boolean (true: on); the setters send
  // "close" as the opposite of the status.
  void getDevicePushStatusWithSuccess(VXPushBoolSuccess success, VXPushFailure failure);
  void setDevicePushStatusWithStauts(bool status, VXPushSuccess success, VXPushFailure failure);
  void getFamilyPushStatusWithSuccess(VXPushBoolSuccess success, VXPushFailure failure);
  void setFamilyPushStatusWithStauts(bool status, VXPushSuccess success, VXPushFailure failure);
  void getNoticePushStatusWithSuccess(VXPushBoolSuccess success, VXPushFailure failure);
  void setNoticePushStatusWithStauts(bool status, VXPushSuccess success, VXPushFailure failure);
  void getMarketingPushStatusWithSuccess(VXPushBoolSuccess success, VXPushFailure failure);
  void setMarketingPushStatusWithStatus(bool status, VXPushSuccess success, VXPushFailure failure);

  // The one implementation of the notice switch calls.
  static void getNoticeSwitch(VXNoticePushType type, VXPushBoolSuccess success, VXPushFailure failure);
  static void setNoticeSwitch(VXNoticePushType type, bool status, VXPushSuccess success, VXPushFailure failure);

  // The build's push environment: the "aps-environment" entitlement of the
  // embedded provisioning profile, else "production". Read on first use and
  // kept; setPushEnvironment replaces it.
  std::string pushEnvironment();
  void setPushEnvironment(std::string environment);
  // The property list inside the main bundle's "embedded.mobileprovision",
  // or none when there is no such file or it holds no readable list.
  static std::optional<vx::Value> mobileProvisionInfo();
  // The property list of a provisioning profile's bytes (a signed container
  // with the XML list inside), or none.
  static std::optional<vx::Value> provisionInfoFromProfileData(std::string_view profile);

  // The phone's notification settings as the registration reads them.
  static void setNotificationSettingsProvider(VXPushNotificationSettingsProvider provider);
  static VXPushNotificationSettings notificationSettings();

 private:
  std::mutex mutex_;
  std::optional<std::string> pushEnvironment_;
};
