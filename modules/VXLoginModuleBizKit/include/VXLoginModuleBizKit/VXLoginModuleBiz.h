#pragma once
// The shared back end of every account flow: the login completion that
// turns a signed-in SDK account into the running application, sign-out,
// the format rules of accounts and passwords, the second-factor and SMS
// switches, which social sign-ins are offered, a few stored values, and the
// pending result of a phone-and-password sign-in.
//
// Class operations only, plus one shared instance holding the pending
// result. Main thread, except where a comment says otherwise.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

class VXSocialModuleProtocol;

// Key-value store keys.
inline constexpr const char* kVXLoginUserRegionKey = "kLoginUserRegion";
inline constexpr const char* kVXLoginUserRegionNameKey = "kLoginUserRegionName";
inline constexpr const char* kVXLoginHadShowedUserPrivacyKey = "kLoginHadShowedUserPrivacy";
inline constexpr const char* kVXSendCodeWhiteListKey = "VX_SEND_CODE_WHITELIST";

// The application service's message that rebuilds the root screen.
inline constexpr const char* kVXReloadRootViewControllerMessage = "reloadRootViewController";

// Errors of the facade's own checks (a pending sign-in result that cannot
// become the session).
inline constexpr const char* kVXLoginModuleBizErrorDomain = "VXLoginModuleBizErrorDomain";
enum VXLoginModuleBizError : std::int64_t {
  VXLoginModuleBizErrorNoPendingUserInfo = 1,  // nothing is pending
  VXLoginModuleBizErrorMalformedUserInfo = 2,  // no "sid", or a field of the wrong kind
};

// Continuation of the login completion and of the post-login preparations.
using VXLoginCompletion = std::function<void(bool finished)>;

class VXLoginModuleBiz : public vx::Object {
  VX_DECLARE_CLASS(VXLoginModuleBiz, vx::Object)

 public:
  VXLoginModuleBiz() = default;

  // ---- The pending sign-in result
  // Created on first use; released by setUserInfoToLoginInfo.
  static std::shared_ptr<VXLoginModuleBiz> sigleInstance();
  vx::Value userInfo() const;
  void setUserInfo(vx::Value userInfo);

  static void cacheUserInfo(const vx::Value& userInfo);
  // Makes the pending result the signed-in account (login source 6), empties
  // the pending slot and posts "kNotificationLoginSuccess". Only a complete
  // answer (a dictionary with a non-empty "sid" and fields of the right
  // kind) is stored; otherwise the error says why, the stored session is
  // left as it was and the result stays pending.
  static std::optional<vx::Error> setUserInfoToLoginInfo();
  // "extras" of the pending result (null when nothing is pending).
  static vx::Value cacheInfoExtra();
  // The pending result's session id (none when nothing is pending).
  static std::optional<std::string> cacheInfoSid();
  // Why a sign-in result cannot become the session, or nothing when it can.
  static std::optional<vx::Error> sessionUserInfoError(const vx::Value& userInfo);

  // ---- Stored values
  static std::optional<std::string> getUserRegion();
  static std::optional<std::string> getUserRegionName();
  static void setUserRegion(std::optional<std::string> region);
  static void setUserRegionName(std::optional<std::string> regionName);
  static bool getHadShowedUserPrivacy();
  static void setHadShowedUserPrivacy();

  // ---- Format rules
  // The password rule in force: `VXCustomConfig` user_password_regular, 1
  // when unset.
  static std::int64_t passwordRegular();
  static std::map<std::int64_t, std::string> passwordRegularDic();
  // The message key of the rule in force ("vx_password_regular1" outside 1-3).
  static std::string passwordMessage();
  static bool isRegularOnePasswordFormat(const std::optional<std::string>& password);
  static bool isRegularTwoPasswordFormat(const std::optional<std::string>& password);
  static bool isRegularThreePasswordFormat(const std::optional<std::string>& password);
  static bool isPasswordFormat(const std::optional<std::string>& password);
  static bool isPhoneFormat(const std::optional<std::string>& phone);
  static bool isEmailFormat(const std::optional<std::string>& email);

  // ---- Social sign-in offered
  static bool isQQValid();
  static bool isWXVaild();
  static bool isFBVaild();
  static bool isTWVaild();
  static bool isGoogleVaild();
  static bool isLineVaild();
  static bool isAppleLoginVaild();
  static bool _isCN();
  static std::shared_ptr<VXSocialModuleProtocol> _socialImpl();

  // ---- Switches
  static bool isSupportSmsWithCountryCode(std::string_view countryCode);
  static bool isSupportTwiceLoginVertify();
  static bool isOpenTwiceLoginVertify();
  // The signed-in account is a guest (user type 8).
  static bool isTemporaryUser();

  // ---- Countries
  static std::optional<ZDCountryModel> getCountryModelWithCountryCode(std::string_view countryCode);
  static std::optional<ZDCountryModel> getCountryModelWithAbb(std::string_view countryAbb);

  // ---- Sign-out
  static void signOut();
  static void onlySignOut();
  // Announces the sign-out and rebuilds the root; refused (logged) while a
  // session still exists.
  static void signOutCompleted();

  // ---- Login completion: only while the SDK holds a session; the
  // completion (may be empty) gets true once, before the login is announced.
  static void loginCompleted();
  static void loginCompleted(VXLoginCompletion completion);
  static void registerCompleted();
  static void registerCompleted(VXLoginCompletion completion);
  static void _loginCompletedWithRegister(bool isRegister, VXLoginCompletion completion);
  // The post-login preparations (mall check, consent status), bounded by
  // one second on the shared clock; the continuation runs exactly once, on
  // the main queue.
  static void requestMall(VXLoginCompletion completion);
  // After a guest account was completed into a full account.
  static void anonymousCompleteUserInfo();

  // Tests: the pending result goes.
  static void resetForTesting();

 private:
  vx::Value userInfo_;
};
