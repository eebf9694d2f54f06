#pragma once
// The account request facade every login page owns: region lists, codes,
// password and code sign-in (with the second-factor takeover), bindings,
// registrations, resets, the SMS white list, social and QR sign-in. Most
// operations hand their arguments to the SDK's account object; a few send
// a cloud call of their own.
//
// All operations start on the main thread and return at once; blocks run
// on the main thread. Passwords, codes and tokens are never logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXUserService.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

namespace vx {
class UserDefaults;
}

// The route of the second-factor code page and its parameters.
inline constexpr const char* kVXTwiceVertifyRoute = "vx_twice_vertify";
// Failure reason and code of a refused sign-in that the login flow took
// over (the second-factor page opened); pages show nothing for it.
inline constexpr const char* kVXErrorCodeHandleByLoginSelf = "ERROR_CODE_HANDLE_BY_LOGIN_SELF";
inline constexpr std::int64_t kVXLoginHandledErrorCode = 999999;
inline constexpr const char* kVXLoginHandledErrorDomain = "NSNetServicesErrorDomain";
// The current home id in the application-group defaults.
inline constexpr const char* kVXCurrentHomeIdKey = "kCurrentHomeIdKey";

// Social types.
enum VXLoginSocialType : int {
  VXLoginSocialTypeWeChat = 0,
  VXLoginSocialTypeQQ = 2,
  VXLoginSocialTypeFacebook = 5,
  VXLoginSocialTypeTwitter = 6,
  VXLoginSocialTypeApple = 9,
  VXLoginSocialTypeGoogle = 10,
  VXLoginSocialTypeLine = 13,
};

// What a Sign in with Apple authorization hands back.
struct VXAppleIDCredential {
  std::optional<std::string> user;  // the stable user identifier
  std::optional<std::string> email;
  std::optional<std::string> givenName;
  std::optional<std::string> familyName;
  std::optional<std::string> identityToken;
};
// Asks the platform for an Apple-ID credential; installed by the social
// sign-in code (none installed: type 9 fails).
using VXAppleSignInCall =
    std::function<void(std::function<void(const VXAppleIDCredential&)> success, VXUserFailure failure)>;

// Told whether a second-factor refusal was taken over: nothing when the code
// page opened, else the error of the code request.
using VXLoginTwiceVertifyCallBack = std::function<void(const std::optional<vx::Error>& error)>;

class VXLoginModuleRequestBiz : public VXApiRequest {
  VX_DECLARE_CLASS(VXLoginModuleRequestBiz, VXApiRequest)

 public:
  VXLoginModuleRequestBiz() = default;

  // The user API client of the token step (made on first use).
  std::shared_ptr<VXUserService> service();
  // The application-group defaults (suite `VXCustomConfig` appGroupName).
  std::shared_ptr<vx::UserDefaults> groupUserDefault();

  // The handled-here error (code 999999); `description` carries the
  // refusal's localized description where the flow passes it on.
  static vx::Error handledByLoginSelfError(std::string description = {});
  static bool isHandledByLoginSelfError(const vx::Error& error);

  // ---- Regions and codes
  void regionListWithCountryCode(std::string countryCode, VXUserRegionListSuccess success, VXUserFailure failure);
  void getAuthCodeWithUserName(std::string userName, std::optional<std::string> region, std::string countryCode,
                               std::int64_t type, VXUserSuccess success, VXUserFailure failure);
  // "kavo.m.user.email.bind.code.send" 1.0.
  void getAuthCodeWithEmail(std::string email, std::string countryCode, VXUserSuccess success,
                            VXUserFailure failure);
  // Token step, then "kavo.m.user.username.mfa.code.get" 1.0 with the
  // protected password; `success` gets the call's result (where the code went).
  void getAuthCodeTwiceLoginVertifyWithCountryCode(std::string countryCode, std::string userName,
                                                   std::string password, VXUserResultSuccess success,
                                                   VXUserFailure failure);
  void verifyAuthCodeWithUserName(std::string userName, std::optional<std::string> region, std::string countryCode,
                                  std::string code, std::int64_t type, VXUserBoolSuccess success,
                                  VXUserFailure failure);
  // "kavo.m.user.bind.email" 1.0 with the pending sign-in result's session id.
  void bindEmail(std::string email, std::string countryCode, std::string code, VXUserSuccess success,
                 VXUserFailure failure);

  // ---- Sign-in
  void loginWithEmail(std::string email, std::string countryCode, std::string code, VXUserSuccess success,
                      VXUserFailure failure);
  void loginWithMobile(std::string mobile, std::string countryCode, std::string code, VXUserSuccess success,
                       VXUserFailure failure);
  // Password sign-in. E-mail: the answer becomes the session. Phone: the
  // answer is kept as the pending sign-in result (VXLoginModuleBiz). A
  // second-factor refusal opens the code page and ends in the handled-here
  // error.
  void loginByEmail(std::string countryCode, std::string email, std::string password, std::optional<std::string> code,
                    VXUserSuccess success, VXUserFailure failure);
  void loginByEmail(std::string countryCode, std::string email, std::string password, VXUserSuccess success,
                    VXUserFailure failure);
  void loginByPhone(std::string countryCode, std::string phoneNumber, std::string password,
                    std::optional<std::string> code, VXUserSuccess success, VXUserFailure failure);
  void loginByPhone(std::string countryCode, std::string phoneNumber, std::string password, VXUserSuccess success,
                    VXUserFailure failure);
  // Adds "homeId" (the current home, "0" without one) and signs the tablet
  // in; `success` gets the result.
  void loginPadByQRcode(const vx::Dictionary& params, VXUserResultSuccess success, VXUserFailure failure);
  void userInfo(const vx::Dictionary& params, VXUserResultSuccess success, VXUserFailure failure);
  void loginWithSocialType(int type, std::function<void()> getTokenSuccess, VXUserSuccess loginSuccess,
                           VXUserFailure failure);

  // ---- Second factor
  // YES (and the takeover starts) for a refusal whose failure reason is
  // "MFA_NEED_SEND_CODE"; NO otherwise.
  bool canHandleLoginError(const vx::Error& error, std::string countryCode, std::string account,
                           std::string password, VXLoginTwiceVertifyCallBack callBack);
  // Requests the code, then opens the route "vx_twice_vertify" with
  // "countryCode", "account", "password" and "sendInfo". The password
  // travels only in the route's parameter dictionary, never in a route text.
  void loginNeedTwiceVertifyWithCountryCode(std::string countryCode, std::string account, std::string password,
                                            VXLoginTwiceVertifyCallBack callBack);

  // ---- Bindings, registration, resets
  void sendBindVerifyCode(std::string countryCode, std::string phoneNumber, VXUserSuccess success,
                          VXUserFailure failure);
  void mobileBinding(std::string countryCode, std::string phoneNumber, std::string code, VXUserSuccess success,
                     VXUserFailure failure);
  // The region is not passed on.
  void usernameBinding(std::string countryCode, std::optional<std::string> region, std::string username,
                       std::string code, std::string password, VXUserSuccess success, VXUserFailure failure);
  void registerWithUserName(std::string userName, std::string region, std::string countryCode, std::string code,
                            std::string password, VXUserSuccess success, VXUserFailure failure);
  // The device name as the guest's user name.
  void registerAnonymousWithCountryCode(std::string countryCode, VXUserSuccess success, VXUserFailure failure);
  void resetPasswordByEmail(std::string countryCode, std::string email, std::string newPassword, std::string code,
                            VXUserSuccess success, VXUserFailure failure);
  void resetPasswordByPhone(std::string countryCode, std::string phoneNumber, std::string newPassword,
                            std::string code, VXUserSuccess success, VXUserFailure failure);
  void switchUserRegion(std::string region, VXUserSuccess success, VXUserFailure failure);
  void deleteAnonymousAccountWithSuccess(VXUserSuccess success, VXUserFailure failure);

  // ---- SMS white list
  // "kavo.m.user.mobile.sendcode.whitelist" 1.0: the calling codes of the
  // answer's "countryCodes" text. An answer without them calls neither block.
  void getWhiteListWhoCanSendMobileCodeSuccess(std::function<void(const std::vector<std::string>&)> success,
                                               VXUserFailure failure);

  // The Sign in with Apple call (null removes it).
  static void setAppleSignInCall(VXAppleSignInCall call);

 private:
  std::shared_ptr<VXUserService> service_;
  std::shared_ptr<vx::UserDefaults> groupUserDefault_;
};
