#pragma once
// The account calls of the cloud: verification codes, password tokens,
// registrations and logins, bindings, password resets, profile updates,
// sign-out and cancellation, regions, QR login, server time, the data
// upgrade and the SDK's mark event.
//
// Each operation builds one post-data dictionary and sends it through the
// inherited request operation; the session effects (storing a new session,
// updating a profile field) happen on success only, before the caller's
// success block runs. A failed call changes nothing. Failures reach the
// failure block unchanged. Blocks run on the main thread.
//
// Passwords never travel in clear: logins and registrations carry the
// password's MD5 digest encrypted with a public key the cloud hands out with
// a one-time token (getUserNameToken / getUidToken). Passwords, tokens and
// session data are never logged.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"

using VXUserSuccess = std::function<void()>;
using VXUserFailure = std::function<void(const vx::Error& error)>;
using VXUserResultSuccess = std::function<void(const vx::Value& result)>;
using VXUserBoolSuccess = std::function<void(bool result)>;
using VXUserRegionListSuccess = std::function<void(const std::vector<VXRegionModel>& regions)>;
// A password token: the encrypted password digest (hex), the public key as
// the cloud sent it, and the token to send with the encrypted password.
using VXUserTokenSuccess =
    std::function<void(const std::string& encryptedPassword, const std::string& publicKey, const std::string& token)>;

// Login sources stored with a session (KavoUser::source).
inline constexpr std::uint64_t kVXUserSourceMobile = 6;  // phone, user name, guest, e-mail password
inline constexpr std::uint64_t kVXUserSourceEmail = 7;   // e-mail code and e-mail registration
inline constexpr std::uint64_t kVXUserSourceUid = 8;     // uid and single-sign-on ticket

// Errors of the account calls themselves, in kKavoSmartSDKErrorDomain (our
// choice of codes, beside the account facade's 206002 and 206003).
// The public key of a password token could not encrypt the password.
inline constexpr std::int64_t kVXUserErrorPasswordNotEncrypted = 206004;
// The answer lacked what the call hands on (for example a whitelist that is
// no dictionary).
inline constexpr std::int64_t kVXUserErrorUnexpectedAnswer = 206005;

// Posted (no object) after a phone number was bound to the account.
inline constexpr const char* kZDNotificationUpdateUserInfo = "ZDNotificationUpdateUserInfo";

class VXUserService : public VXApiRequest {
  VX_DECLARE_CLASS(VXUserService, VXApiRequest)
 public:
  VXUserService() = default;

  // ---- Calls whose answer is a new session
  // The answer is stored as the session (with its login source) before
  // `success`; an answer without a session id is refused through `failure`
  // and leaves the stored session as it was.
  void requestSession(std::string apiName, vx::Dictionary postData, std::string version, std::uint64_t source,
                      VXUserResultSuccess success, VXUserFailure failure);
  void requestSession(std::string apiName, vx::Dictionary postData, std::string version, std::uint64_t source,
                      VXUserSuccess success, VXUserFailure failure);
  // Why an answer cannot be a session (no "sid" text), or nothing.
  static std::optional<vx::Error> sessionAnswerError(const vx::Value& answer);

  // ---- Regions
  // Country code first. The region list with the answer's default region
  // marked (the last matching entry moved to the front); empty when the
  // answer lacks servers or a default.
  void regionListWithCountryCode(std::string countryCode, VXUserRegionListSuccess success, VXUserFailure failure);
  // Moves the account to `region`: on success the session is cleared and
  // stored again from the answer, keeping its login source and the country code.
  void switchUserRegion(std::string region, VXUserSuccess success, VXUserFailure failure);

  // ---- Verification codes
  // A region (sent as "server") only when one is given.
  void sendVerifyCodeWithUserName(std::string userName, std::optional<std::string> region, std::string countryCode,
                                  std::int64_t type, VXUserSuccess success, VXUserFailure failure);
  void checkCodeWithUserName(std::string userName, std::optional<std::string> region, std::string countryCode,
                             std::string code, std::int64_t type, VXUserBoolSuccess success, VXUserFailure failure);
  void getUserPhoneCode(std::string countryCode, std::string phoneNumber, VXUserSuccess success, VXUserFailure failure);
  void getBindUserPhoneCode(std::string countryCode, std::string phoneNumber, VXUserSuccess success,
                            VXUserFailure failure);
  void getBindUserPhoneForVasCode(std::string countryCode, std::string phoneNumber, VXUserSuccess success,
                                  VXUserFailure failure);
  void getUserCodeByEmail(std::string countryCode, std::string email, VXUserSuccess success, VXUserFailure failure);
  void getUserAuthCodeByEmail(std::string countryCode, std::string email, VXUserSuccess success,
                              VXUserFailure failure);

  // ---- Password tokens
  // The user-name token; a region only when non-empty.
  void getUserNameToken(std::string userName, std::optional<std::string> region, std::string countryCode,
                        std::string password, VXUserTokenSuccess success, VXUserFailure failure);
  void getUidToken(std::string countryCode, std::string uid, std::string password, VXUserTokenSuccess success,
                   VXUserFailure failure);

  // ---- Logins and registrations (each stores the new session)
  void loginWithEmail(std::string email, std::string countryCode, std::string code, VXUserSuccess success,
                      VXUserFailure failure);
  void loginWithMobile(std::string mobile, std::string countryCode, std::string code, VXUserSuccess success,
                       VXUserFailure failure);
  void registerWithUserName(std::string userName, std::optional<std::string> region, std::string countryCode,
                            std::string code, std::string encryptedPassword, std::string token,
                            VXUserResultSuccess success, VXUserFailure failure);
  void signIn(std::string countryCode, std::string phoneNumber, std::string code, VXUserResultSuccess success,
              VXUserFailure failure);
  void registerByPhone(std::string countryCode, std::string phoneNumber, std::string password, std::string code,
                       VXUserResultSuccess success, VXUserFailure failure);
  // With a verification code (version 2.0) and without (1.0).
  void registerByEmail(std::string countryCode, std::string email, std::string encryptedPassword, std::string code,
                       std::string token, VXUserResultSuccess success, VXUserFailure failure);
  void registerByEmail(std::string countryCode, std::string email, std::string encryptedPassword, std::string token,
                       VXUserResultSuccess success, VXUserFailure failure);
  void registerByUid(std::string uid, std::string encryptedPassword, std::string countryCode, std::string token,
                     VXUserResultSuccess success, VXUserFailure failure);
  void signInByUid(std::string uid, std::string encryptedPassword, std::string countryCode, std::string token,
                   VXUserResultSuccess success, VXUserFailure failure);
  void loginRegisterByPhone(std::string countryCode, std::string uid, std::string encryptedPassword,
                            std::string token, bool createHome, VXUserResultSuccess success, VXUserFailure failure);
  void signInByPasswd(std::string countryCode, std::string userAccount, std::string encryptedPassword,
                      std::string token, VXUserResultSuccess success, VXUserFailure failure);
  void signInEmailByEmail(std::string countryCode, std::string email, std::string encryptedPassword,
                          std::string token, VXUserResultSuccess success, VXUserFailure failure);

  // ---- Bindings, resets, profile
  // On success: the session's phone code and "<country code>-<phone>" as its
  // phone number, stored; then "ZDNotificationUpdateUserInfo".
  void mobileBinding(std::string countryCode, std::string phoneNumber, std::string code, VXUserSuccess success,
                     VXUserFailure failure);
  void resetPasswordByPhone(std::string countryCode, std::string phoneNumber, std::string code,
                            std::string newPassword, VXUserSuccess success, VXUserFailure failure);
  void resetPasswordByEmail(std::string countryCode, std::string email, std::string code, std::string newPassword,
                            VXUserSuccess success, VXUserFailure failure);
  void userUpdate(std::string nickname, VXUserSuccess success, VXUserFailure failure);
  // `path` is the uploaded avatar's path; its last component is sent.
  void updateHeadIcon(std::string path, VXUserSuccess success, VXUserFailure failure);
  void updateUserInfo(VXUserSuccess success, VXUserFailure failure);
  void upgradeVersion(VXUserSuccess success, VXUserFailure failure);

  // ---- Session end
  void signOut(VXUserSuccess success, VXUserFailure failure);
  void disableUser(VXUserSuccess success, VXUserFailure failure);

  // ---- Other calls
  // The failure block receives no value.
  void getServiceTimerWithSuccess(VXUserResultSuccess success, std::function<void()> failure);
  // The result is handed on; nothing is stored (the caller stores it).
  void loginByQRcode(std::string token, std::string homeId, VXUserResultSuccess success, VXUserFailure failure);
  void userInfoByToken(std::string token, VXUserResultSuccess success, VXUserFailure failure);
  // The answer's "countryCodes" (null when the result is no dictionary).
  void getWhiteListWithSuccess(VXUserResultSuccess success, VXUserFailure failure);
  // The SDK's version marks as one analytics event, with encrypted post data.
  void uploadSDKMarkInfoWithMarkDic(vx::Dictionary markDic, VXUserSuccess success, VXUserFailure failure);

  // ---- Local operations
  // Signed in with an account that still needs the data upgrade.
  static bool checkVersionUpgrade();
  // Milliseconds since 1970 as "yyyy-MM-dd HH:mm:ss" in UTC.
  static std::string utcStr(double milliseconds);
};

// `length` characters, each drawn uniformly from `characterSet` (empty for
// an empty set).
std::string vx_randomStringWithSet(std::string_view characterSet, std::size_t length);
// "eid-<text>-<seconds>-<4 random letters or digits>", or without text
// "eid-<seconds>-<4 random>".
std::string vx_apm_identifierWithStr(const std::optional<std::string>& text);
