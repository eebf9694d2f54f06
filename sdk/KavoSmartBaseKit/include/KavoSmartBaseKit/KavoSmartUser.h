#pragma once
// The SDK's account facade: registration and sign-in (guest, phone, e-mail,
// user name, uid, verification code, QR code, single-sign-on ticket, other
// services' accounts), verification codes, bindings, profile settings,
// password resets, sign-out and account cancellation, and the signed-in
// account's data.
//
// It holds no session of its own: every read goes to the stored session
// record (KavoUser) or to the environment (VXAppEnvConfig), and every cloud
// call goes through a VXUserService. A login stores the new session and then
// posts "kNotificationLoginSuccess"; every sign-out path clears the session,
// which posts "kNotificationLogout". Blocks run on the main thread.
// Passwords, tokens and session ids are never logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXUserService.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

// Errors of the facade itself. 1501 is in kKavoSmartSDKErrorDomain; the
// retired code call's error carries the replacement's name as its domain,
// and the whitelist refusal has an empty domain.
inline constexpr std::int64_t kKavoSmartUserErrorAlreadyLoggedIn = 1501;
inline constexpr const char* kKavoSmartUserAlreadyLoggedInMessage = "You have successfully logged in";
inline constexpr std::int64_t kKavoSmartUserErrorRetiredCall = 206002;
inline constexpr const char* kKavoSmartUserRetiredCallDomain =
    "please use sendVerifyCodeWithUserName:region:countryCode:type:success:failure: instead";
inline constexpr std::int64_t kKavoSmartUserErrorNotInWhitelist = 206003;

// The watch application context's one entry: the stored session exactly as
// stored (still encrypted), or null when nothing is stored.
inline constexpr const char* kKavoSmartUserWCSessionKey = "KavoSmartUserWCSessionKey";

// The companion watch's connectivity session, as the facade hands it the
// session (an in-process stand-in for the phone's watch link).
class KavoSmartUserWatchSession {
 public:
  virtual ~KavoSmartUserWatchSession() = default;
  // Whether the session offers application-context updates at all.
  virtual bool offersApplicationContext() const { return true; }
  // Hands the context over; false when the session refused it.
  virtual bool updateApplicationContext(const vx::Dictionary& context) = 0;
};

// Logins with other services' accounts and the object-storage upload are
// services of their own; the facade reaches them through these calls.
// Until they are installed, the operations fail with
// kVXApiRequestErrorNoCloudClient and send nothing.
// The generic social login: type, country code, access token and extra
// information, each left out of the call when none; it stores the session,
// posts the login and completes.
using KavoSmartUserSocialLoginCall =
    std::function<void(std::optional<std::string> type, std::optional<std::string> countryCode,
                       std::optional<std::string> accessToken, std::optional<vx::Dictionary> extraInfo,
                       VXUserSuccess success, VXUserFailure failure)>;
// Uploads bytes under a file name, business kind and file type; succeeds
// with the uploaded path.
using KavoSmartUserUploadCall =
    std::function<void(std::string fileName, std::string biz, std::string type, vx::Bytes data,
                       std::function<void(const std::string& path)> success, VXUserFailure failure)>;

class KavoSmartUser {
 public:
  static const std::shared_ptr<KavoSmartUser>& sharedInstance();
  KavoSmartUser() = default;
  KavoSmartUser(const KavoSmartUser&) = delete;
  KavoSmartUser& operator=(const KavoSmartUser&) = delete;

  // ---- Services (made on first use and kept)
  std::shared_ptr<VXUserService> userService();
  // Region list and switch, code check, user-name registration, phone-code
  // whitelist, QR login and QR user info.
  std::shared_ptr<VXUserService> regionService();
  static void setSocialLoginCall(KavoSmartUserSocialLoginCall call);
  static void setUploadCall(KavoSmartUserUploadCall call);

  // ---- The signed-in account (read afresh on every call)
  bool isLogin() const;
  std::optional<std::string> sid() const;
  std::optional<std::string> uid() const;
  std::optional<std::string> email() const;
  std::optional<std::string> nickname() const;
  std::optional<std::string> timezoneId() const;
  std::optional<std::string> partnerIdentity() const;
  std::optional<std::string> ecode() const;
  std::optional<std::string> snsNickname() const;
  std::optional<std::string> headIconUrl() const;
  std::optional<std::string> userName() const;
  std::optional<std::string> phoneNumber() const;
  std::optional<std::string> countryCode() const;
  std::optional<std::string> regionCode() const;
  // The session's region hosts as a JSON dictionary (empty without one).
  vx::Dictionary domain() const;
  std::optional<vx::Dictionary> extras() const;
  std::int64_t userType() const;
  // The registration channel as reported: 0-7 as stored, 10 as 9, 33 as 8,
  // 36 as 10, anything else as 2.
  std::int64_t regFrom() const;
  static std::int64_t reportedRegFrom(std::int64_t storedRegFrom);
  // The MQTT hosts of the environment.
  std::string mbHost() const;
  std::string gwHost() const;
  std::string quicHost() const;
  std::int32_t port() const;
  std::int32_t quicPort() const;
  bool useSSL() const;
  bool useQUIC() const;
  // Read from the session; setting it changes and stores the session.
  std::int64_t tempUnit() const;
  void setTempUnit(std::int64_t tempUnit);

  // For the application shell and tests that fake a session: set a field of
  // the current record (made when none), without storing it.
  void setUid(std::optional<std::string> uid);
  void setUserName(std::optional<std::string> userName);
  void setSid(std::optional<std::string> sid);
  // Signs out locally: the session is cleared (stored as signed out, logout
  // posted), without a cloud call.
  void clearSession();

  // ---- Password flows: a password token first, then the call with the
  // encrypted password digest; a failure of either step ends the flow.
  void loginByPhone(std::string countryCode, std::string phoneNumber, std::string password, VXUserSuccess success,
                    VXUserFailure failure);
  void loginByEmail(std::string countryCode, std::string email, std::string password, VXUserSuccess success,
                    VXUserFailure failure);
  void registerByEmail(std::string countryCode, std::string email, std::string password, std::string code,
                       VXUserSuccess success, VXUserFailure failure);
  void registerByEmail(std::string countryCode, std::string email, std::string password, VXUserSuccess success,
                       VXUserFailure failure);
  void registerWithUserName(std::string userName, std::string region, std::string countryCode, std::string code,
                            std::string password, VXUserSuccess success, VXUserFailure failure);
  void registerByUid(std::string uid, std::string password, std::string countryCode, VXUserSuccess success,
                     VXUserFailure failure);
  void loginByUid(std::string uid, std::string password, std::string countryCode, VXUserSuccess success,
                  VXUserFailure failure);
  void loginOrRegisterWithCountryCode(std::string countryCode, std::string uid, std::string password,
                                      bool createHome, VXUserResultSuccess success, VXUserFailure failure);
  void loginOrRegisterWithCountryCode(std::string countryCode, std::string uid, std::string password,
                                      VXUserSuccess success, VXUserFailure failure);
  void loginOrRegisterByPhone(std::string countryCode, std::string uid, std::string password, bool createHome,
                              VXUserResultSuccess success, VXUserFailure failure);
  void loginOrRegisterByPhone(std::string countryCode, std::string uid, std::string password,
                              VXUserSuccess success, VXUserFailure failure);
  // Turns the signed-in guest into a regular account, then refreshes the
  // profile (whose outcome completes the operation).
  void usernameBindingWithCountryCode(std::string countryCode, std::string userName, std::string code,
                                      std::string password, VXUserSuccess success, VXUserFailure failure);
  // Resets the password; the session is cleared afterwards.
  void resetPasswordByEmail(std::string countryCode, std::string email, std::string newPassword, std::string code,
                            VXUserSuccess success, VXUserFailure failure);

  // ---- Single calls
  void login(std::string countryCode, std::string phoneNumber, std::string code, VXUserSuccess success,
             VXUserFailure failure);
  void loginWithMobile(std::string mobile, std::string countryCode, std::string code, VXUserSuccess success,
                       VXUserFailure failure);
  void loginWithEmail(std::string email, std::string countryCode, std::string code, VXUserSuccess success,
                      VXUserFailure failure);
  void registerByPhone(std::string countryCode, std::string phoneNumber, std::string password, std::string code,
                       VXUserSuccess success, VXUserFailure failure);
  void resetPasswordByPhone(std::string countryCode, std::string phoneNumber, std::string newPassword,
                            std::string code, VXUserSuccess success, VXUserFailure failure);
  void sendVerifyCodeWithUserName(std::string userName, std::optional<std::string> region, std::string countryCode,
                                  std::int64_t type, VXUserSuccess success, VXUserFailure failure);
  void checkCodeWithUserName(std::string userName, std::optional<std::string> region, std::string countryCode,
                             std::string code, std::int64_t type, VXUserBoolSuccess success, VXUserFailure failure);
  void sendVerifyCodeByEmail(std::string countryCode, std::string email, VXUserSuccess success,
                             VXUserFailure failure);
  void sendVerifyCodeByRegisterEmail(std::string countryCode, std::string email, VXUserSuccess success,
                                     VXUserFailure failure);
  void sendBindVasVerifyCode(std::string countryCode, std::string phoneNumber, VXUserSuccess success,
                             VXUserFailure failure);
  void mobileBinding(std::string countryCode, std::string phoneNumber, std::string code, VXUserSuccess success,
                     VXUserFailure failure);
  void getWhiteListWhoCanSendMobileCodeSuccess(std::function<void(const std::string& whitelist)> success,
                                               VXUserFailure failure);
  void regionListWithCountryCode(std::string countryCode, VXUserRegionListSuccess success, VXUserFailure failure);
  void switchUserRegion(std::string region, VXUserSuccess success, VXUserFailure failure);
  void updateUserInfo(VXUserSuccess success, VXUserFailure failure);
  void updateNickname(std::string nickname, VXUserSuccess success, VXUserFailure failure);
  // `qrInfo` holds "token" and "homeId"; the raw result is handed on and
  // nothing is stored (the caller stores the session).
  void loginByQRcode(const vx::Dictionary& qrInfo, VXUserResultSuccess success, VXUserFailure failure);
  void userInfo(const vx::Dictionary& tokenInfo, VXUserResultSuccess success, VXUserFailure failure);

  // ---- Calls the facade makes itself
  // Fails at once with 1501 when signed in already.
  void registerAnonymousWithCountryCode(std::string countryCode, std::string userName, VXUserSuccess success,
                                        VXUserFailure failure);
  void deleteAnonymousAccountWithSuccess(VXUserSuccess success, VXUserFailure failure);
  void sendBindingVerificationCodeWithEmail(std::string email, std::string countryCode, VXUserSuccess success,
                                            VXUserFailure failure);
  void bindEmail(std::string email, std::string countryCode, std::string code, std::string sId,
                 VXUserSuccess success, VXUserFailure failure);
  void updateTimeZoneWithTimeZoneId(std::string timezoneId, VXUserSuccess success, VXUserFailure failure);
  void updateTempUnitWithTempUnit(std::int64_t tempUnit, VXUserSuccess success, VXUserFailure failure);
  void loginWithTicket(std::string ticket, VXUserSuccess success, VXUserFailure failure);

  // ---- Other services' accounts
  void loginByQQ(std::string countryCode, std::string userId, std::string accessToken, VXUserSuccess success,
                 VXUserFailure failure);
  void loginByWechat(std::string countryCode, std::string code, VXUserSuccess success, VXUserFailure failure);
  void loginByFacebook(std::string countryCode, std::string token, VXUserSuccess success, VXUserFailure failure);
  void loginByTwitter(std::string countryCode, std::string key, std::string secret, VXUserSuccess success,
                      VXUserFailure failure);
  void loginByAuth2WithType(std::optional<std::string> type, std::optional<std::string> countryCode,
                            std::optional<std::string> accessToken, std::optional<vx::Dictionary> extraInfo,
                            VXUserSuccess success, VXUserFailure failure);

  // ---- Further operations
  // Sends the binding code when the phone-code whitelist contains the
  // country code; otherwise fails with 206003.
  void sendBindVerifyCode(std::string countryCode, std::string phoneNumber, VXUserSuccess success,
                          VXUserFailure failure);
  // Retired: fails at once with 206002 and sends nothing.
  void sendVerifyCode(std::string countryCode, std::string phoneNumber, std::int64_t type, VXUserSuccess success,
                      VXUserFailure failure);
  // Uploads the avatar (the picture encoded as PNG), then sets it.
  void updateHeadIcon(vx::Bytes pngData, VXUserSuccess success, VXUserFailure failure);
  // Without a session both clear at once and succeed on a later main-thread turn.
  void loginOut(VXUserSuccess success, VXUserFailure failure);
  void cancelAccount(VXUserSuccess success, VXUserFailure failure);

  vx::Dictionary getDefaultDomain() const;
  std::string getDefaultRegionWithCountryCode(const std::string& countryCode) const;

  // Password rules: type 2 middle, 3 high, any other low. False for an
  // absent or empty password.
  static bool checkPasswordFormat(const std::optional<std::string>& password, std::int64_t type);
  static bool isRegularLowPasswordFormat(const std::optional<std::string>& password);
  static bool isRegularMiddlePasswordFormat(const std::optional<std::string>& password);
  static bool isRegularHighPasswordFormat(const std::optional<std::string>& password);

  // Cancels the running calls of userService and drops it; the next call
  // makes a new one. regionService is left alone.
  void cancelRequest();

  // ---- The watch
  // Host application only, with a session that offers context updates:
  // hands it the stored session; false otherwise.
  bool updateApplicationContext(const std::shared_ptr<KavoSmartUserWatchSession>& session);
  // In the watch extension: takes the stored session from the context into
  // the app-group store and reloads.
  void didReceiveApplicationContext(const vx::Dictionary& context);

  // Tests: the services and installed calls go, the session is dropped.
  void resetForTesting();

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<VXUserService> userService_;
  std::shared_ptr<VXUserService> regionService_;
};
