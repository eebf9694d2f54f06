// The account operations of the facade: password flows, single calls, the
// calls the facade makes itself, other services' accounts, sign-out.
#include <utility>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "user/KavoSmartUserCalls.h"
#include "user/VXUserCallSupport.h"
#include "vx/runtime/ValueCodec.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"

KavoSmartUserCalls& kavoSmartUserCalls() {
  static KavoSmartUserCalls calls;
  return calls;
}

namespace {

using vx_user_calls::groupOptions;
using vx_user_calls::kPasswordEncrypted;
using vx_user_calls::useCountryCode;

void postLoginSuccess() { vxsdk_postNotificationName(kNotificationLoginSuccess); }

// After a call that stored a new session: announce the login, then succeed.
VXUserSuccess announcingLogin(VXUserSuccess success) {
  return [success = std::move(success)] {
    postLoginSuccess();
    if (success) success();
  };
}

VXUserResultSuccess announcingLoginIgnoringResult(VXUserSuccess success) {
  return [success = announcingLogin(std::move(success))](const vx::Value&) { success(); };
}

// After a password reset, sign-out or cancellation: the session ends.
VXUserSuccess clearingSession(VXUserSuccess success) {
  return [success = std::move(success)] {
    KavoUser::clearUserInfo();
    if (success) success();
  };
}

vx::Error notInstalledError(const std::string& what) {
  return vx::Error(kKavoSmartSDKErrorDomain, kVXApiRequestErrorNoCloudClient,
                   "No " + what + " service is installed; nothing was sent.");
}

std::string textFrom(const vx::Dictionary& dictionary, const char* key) {
  std::string text;
  if (auto it = dictionary.find(key); it != dictionary.end()) vx::ValueCodec<std::string>::read(it->second, text);
  return text;
}

}  // namespace

// ---- Password flows

void KavoSmartUser::loginByPhone(std::string countryCode, std::string phoneNumber, std::string password,
                                 VXUserSuccess success, VXUserFailure failure) {
  auto service = userService();
  service->getUserNameToken(
      phoneNumber, std::nullopt, countryCode, std::move(password),
      [service, countryCode, phoneNumber, success = std::move(success), failure](
          const std::string& encrypted, const std::string&, const std::string& token) {
        service->signInByPasswd(countryCode, phoneNumber, encrypted, token,
                                announcingLoginIgnoringResult(success), failure);
      },
      failure);
}

void KavoSmartUser::loginByEmail(std::string countryCode, std::string email, std::string password,
                                 VXUserSuccess success, VXUserFailure failure) {
  auto service = userService();
  service->getUserNameToken(
      email, std::nullopt, countryCode, std::move(password),
      [service, countryCode, email, success = std::move(success), failure](
          const std::string& encrypted, const std::string&, const std::string& token) {
        service->signInEmailByEmail(countryCode, email, encrypted, token, announcingLoginIgnoringResult(success),
                                    failure);
      },
      failure);
}

void KavoSmartUser::registerByEmail(std::string countryCode, std::string email, std::string password,
                                    std::string code, VXUserSuccess success, VXUserFailure failure) {
  auto service = userService();
  service->getUserNameToken(
      email, std::nullopt, countryCode, std::move(password),
      [service, countryCode, email, code, success = std::move(success), failure](
          const std::string& encrypted, const std::string&, const std::string& token) {
        service->registerByEmail(countryCode, email, encrypted, code, token, announcingLoginIgnoringResult(success),
                                 failure);
      },
      failure);
}

void KavoSmartUser::registerByEmail(std::string countryCode, std::string email, std::string password,
                                    VXUserSuccess success, VXUserFailure failure) {
  auto service = userService();
  service->getUserNameToken(
      email, std::nullopt, countryCode, std::move(password),
      [service, countryCode, email, success = std::move(success), failure](
          const std::string& encrypted, const std::string&, const std::string& token) {
        service->registerByEmail(countryCode, email, encrypted, token, announcingLoginIgnoringResult(success),
                                 failure);
      },
      failure);
}

void KavoSmartUser::registerWithUserName(std::string userName, std::string region, std::string countryCode,
                                         std::string code, std::string password, VXUserSuccess success,
                                         VXUserFailure failure) {
  auto service = regionService();
  service->getUserNameToken(
      userName, region, countryCode, std::move(password),
      [service, userName, region, countryCode, code, success = std::move(success), failure](
          const std::string& encrypted, const std::string&, const std::string& token) {
        service->registerWithUserName(userName, region, countryCode, code, encrypted, token,
                                      announcingLoginIgnoringResult(success), failure);
      },
      failure);
}

void KavoSmartUser::registerByUid(std::string uid, std::string password, std::string countryCode,
                                  VXUserSuccess success, VXUserFailure failure) {
  auto service = userService();
  service->getUidToken(
      countryCode, uid, std::move(password),
      [service, uid, countryCode, success = std::move(success), failure](
          const std::string& encrypted, const std::string&, const std::string& token) {
        service->registerByUid(uid, encrypted, countryCode, token, announcingLoginIgnoringResult(success), failure);
      },
      failure);
}

void KavoSmartUser::loginByUid(std::string uid, std::string password, std::string countryCode,
                               VXUserSuccess success, VXUserFailure failure) {
  auto service = userService();
  service->getUidToken(
      countryCode, uid, std::move(password),
      [service, uid, countryCode, success = std::move(success), failure](
          const std::string& encrypted, const std::string&, const std::string& token) {
        service->signInByUid(uid, encrypted, countryCode, token, announcingLoginIgnoringResult(success), failure);
      },
      failure);
}

void KavoSmartUser::loginOrRegisterWithCountryCode(std::string countryCode, std::string uid, std::string password,
                                                   bool createHome, VXUserResultSuccess success,
                                                   VXUserFailure failure) {
  auto service = userService();
  service->getUidToken(
      countryCode, uid, std::move(password),
      [service, uid, countryCode, createHome, success = std::move(success), failure](
          const std::string& encrypted, const std::string&, const std::string& token) {
        service->loginRegisterByPhone(
            countryCode, uid, encrypted, token, createHome,
            [success](const vx::Value& result) {
              postLoginSuccess();
              if (success) success(result);
            },
            failure);
      },
      failure);
}

void KavoSmartUser::loginOrRegisterWithCountryCode(std::string countryCode, std::string uid, std::string password,
                                                   VXUserSuccess success, VXUserFailure failure) {
  loginOrRegisterWithCountryCode(std::move(countryCode), std::move(uid), std::move(password), false,
                                 VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void KavoSmartUser::loginOrRegisterByPhone(std::string countryCode, std::string uid, std::string password,
                                           bool createHome, VXUserResultSuccess success, VXUserFailure failure) {
  loginOrRegisterWithCountryCode(std::move(countryCode), std::move(uid), std::move(password), createHome,
                                 std::move(success), std::move(failure));
}

void KavoSmartUser::loginOrRegisterByPhone(std::string countryCode, std::string uid, std::string password,
                                           VXUserSuccess success, VXUserFailure failure) {
  loginOrRegisterWithCountryCode(std::move(countryCode), std::move(uid), std::move(password), std::move(success),
                                 std::move(failure));
}

void KavoSmartUser::usernameBindingWithCountryCode(std::string countryCode, std::string userName, std::string code,
                                                   std::string password, VXUserSuccess success,
                                                   VXUserFailure failure) {
  auto service = userService();
  service->getUserNameToken(
      userName, regionCode(), countryCode, std::move(password),
      [service, countryCode, userName, code, success = std::move(success), failure](
          const std::string& encrypted, const std::string&, const std::string& token) {
        useCountryCode(countryCode);
        service->requestWithApiName("kavo.m.user.guest.bind.username",
                                    {{"countryCode", vx::Value(countryCode)},
                                     {"username", vx::Value(userName)},
                                     {"code", vx::Value(code)},
                                     {"passwd", vx::Value(encrypted)},
                                     {"token", vx::Value(token)},
                                     {"ifencrypt", vx::Value(kPasswordEncrypted)}},
                                    "1.0",
                                    [service, success, failure](const vx::Value&) {
                                      service->updateUserInfo(success, failure);
                                    },
                                    failure);
      },
      failure);
}

void KavoSmartUser::resetPasswordByEmail(std::string countryCode, std::string email, std::string newPassword,
                                         std::string code, VXUserSuccess success, VXUserFailure failure) {
  auto service = userService();
  // The token step only has to succeed; its answer is not used.
  service->getUserNameToken(
      email, std::nullopt, countryCode, newPassword,
      [service, countryCode, email, newPassword, code, success = std::move(success), failure](
          const std::string&, const std::string&, const std::string&) {
        service->resetPasswordByEmail(countryCode, email, code, newPassword, clearingSession(success), failure);
      },
      failure);
}

// ---- Single calls

void KavoSmartUser::login(std::string countryCode, std::string phoneNumber, std::string code, VXUserSuccess success,
                          VXUserFailure failure) {
  userService()->signIn(std::move(countryCode), std::move(phoneNumber), std::move(code),
                        announcingLoginIgnoringResult(std::move(success)), std::move(failure));
}

void KavoSmartUser::loginWithMobile(std::string mobile, std::string countryCode, std::string code,
                                    VXUserSuccess success, VXUserFailure failure) {
  userService()->loginWithMobile(std::move(mobile), std::move(countryCode), std::move(code),
                                 announcingLogin(std::move(success)), std::move(failure));
}

void KavoSmartUser::loginWithEmail(std::string email, std::string countryCode, std::string code,
                                   VXUserSuccess success, VXUserFailure failure) {
  userService()->loginWithEmail(std::move(email), std::move(countryCode), std::move(code),
                                announcingLogin(std::move(success)), std::move(failure));
}

void KavoSmartUser::registerByPhone(std::string countryCode, std::string phoneNumber, std::string password,
                                    std::string code, VXUserSuccess success, VXUserFailure failure) {
  userService()->registerByPhone(std::move(countryCode), std::move(phoneNumber), std::move(password),
                                 std::move(code), announcingLoginIgnoringResult(std::move(success)),
                                 std::move(failure));
}

void KavoSmartUser::resetPasswordByPhone(std::string countryCode, std::string phoneNumber, std::string newPassword,
                                         std::string code, VXUserSuccess success, VXUserFailure failure) {
  userService()->resetPasswordByPhone(std::move(countryCode), std::move(phoneNumber), std::move(code),
                                      std::move(newPassword), clearingSession(std::move(success)),
                                      std::move(failure));
}

void KavoSmartUser::sendVerifyCodeWithUserName(std::string userName, std::optional<std::string> region,
                                               std::string countryCode, std::int64_t type, VXUserSuccess success,
                                               VXUserFailure failure) {
  userService()->sendVerifyCodeWithUserName(std::move(userName), std::move(region), std::move(countryCode), type,
                                            std::move(success), std::move(failure));
}

void KavoSmartUser::checkCodeWithUserName(std::string userName, std::optional<std::string> region,
                                          std::string countryCode, std::string code, std::int64_t type,
                                          VXUserBoolSuccess success, VXUserFailure failure) {
  regionService()->checkCodeWithUserName(std::move(userName), std::move(region), std::move(countryCode),
                                         std::move(code), type, std::move(success), std::move(failure));
}

void KavoSmartUser::sendVerifyCodeByEmail(std::string countryCode, std::string email, VXUserSuccess success,
                                          VXUserFailure failure) {
  userService()->getUserCodeByEmail(std::move(countryCode), std::move(email), std::move(success),
                                    std::move(failure));
}

void KavoSmartUser::sendVerifyCodeByRegisterEmail(std::string countryCode, std::string email, VXUserSuccess success,
                                                  VXUserFailure failure) {
  userService()->getUserAuthCodeByEmail(std::move(countryCode), std::move(email), std::move(success),
                                        std::move(failure));
}

void KavoSmartUser::sendBindVasVerifyCode(std::string countryCode, std::string phoneNumber, VXUserSuccess success,
                                          VXUserFailure failure) {
  userService()->getBindUserPhoneForVasCode(std::move(countryCode), std::move(phoneNumber), std::move(success),
                                            std::move(failure));
}

void KavoSmartUser::mobileBinding(std::string countryCode, std::string phoneNumber, std::string code,
                                  VXUserSuccess success, VXUserFailure failure) {
  userService()->mobileBinding(std::move(countryCode), std::move(phoneNumber), std::move(code), std::move(success),
                               std::move(failure));
}

void KavoSmartUser::getWhiteListWhoCanSendMobileCodeSuccess(std::function<void(const std::string&)> success,
                                                            VXUserFailure failure) {
  regionService()->getWhiteListWithSuccess(
      [success = std::move(success)](const vx::Value& countryCodes) {
        std::string text;
        vx::ValueCodec<std::string>::read(countryCodes, text);
        if (success) success(text);
      },
      std::move(failure));
}

void KavoSmartUser::regionListWithCountryCode(std::string countryCode, VXUserRegionListSuccess success,
                                              VXUserFailure failure) {
  regionService()->regionListWithCountryCode(std::move(countryCode), std::move(success), std::move(failure));
}

void KavoSmartUser::switchUserRegion(std::string region, VXUserSuccess success, VXUserFailure failure) {
  regionService()->switchUserRegion(std::move(region), announcingLogin(std::move(success)), std::move(failure));
}

void KavoSmartUser::updateUserInfo(VXUserSuccess success, VXUserFailure failure) {
  userService()->updateUserInfo(std::move(success), std::move(failure));
}

void KavoSmartUser::updateNickname(std::string nickname, VXUserSuccess success, VXUserFailure failure) {
  userService()->userUpdate(std::move(nickname), std::move(success), std::move(failure));
}

void KavoSmartUser::loginByQRcode(const vx::Dictionary& qrInfo, VXUserResultSuccess success, VXUserFailure failure) {
  regionService()->loginByQRcode(textFrom(qrInfo, "token"), textFrom(qrInfo, "homeId"), std::move(success),
                                 std::move(failure));
}

void KavoSmartUser::userInfo(const vx::Dictionary& tokenInfo, VXUserResultSuccess success, VXUserFailure failure) {
  regionService()->userInfoByToken(textFrom(tokenInfo, "token"), std::move(success), std::move(failure));
}

// ---- Calls the facade makes itself

void KavoSmartUser::registerAnonymousWithCountryCode(std::string countryCode, std::string userName,
                                                     VXUserSuccess success, VXUserFailure failure) {
  if (isLogin()) {
    if (failure) {
      failure(vxsdk_errorWithErrorCode(kKavoSmartUserErrorAlreadyLoggedIn, kKavoSmartUserAlreadyLoggedInMessage));
    }
    return;
  }
  useCountryCode(countryCode);
  userService()->requestSession(
      "kavo.m.user.guest.register",
      {{"countryCode", vx::Value(countryCode)}, {"nickName", vx::Value(userName)}, {"options", groupOptions()}},
      "1.0", kVXUserSourceMobile, announcingLogin(std::move(success)), std::move(failure));
}

void KavoSmartUser::deleteAnonymousAccountWithSuccess(VXUserSuccess success, VXUserFailure failure) {
  userService()->requestWithApiName("kavo.m.user.apply.logout", {{"immediately", vx::Value("guest_only")}}, "2.0",
                                    VXApiIgnoringResult(clearingSession(std::move(success))), std::move(failure));
}

void KavoSmartUser::sendBindingVerificationCodeWithEmail(std::string email, std::string countryCode,
                                                         VXUserSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  userService()->requestWithApiName("kavo.m.user.email.bind.code.send",
                                    {{"countryCode", vx::Value(countryCode)}, {"email", vx::Value(email)}}, "1.0",
                                    VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void KavoSmartUser::bindEmail(std::string email, std::string countryCode, std::string code, std::string sId,
                              VXUserSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  userService()->requestWithApiName("kavo.m.user.bind.email",
                                    {{"email", vx::Value(email)},
                                     {"countryCode", vx::Value(countryCode)},
                                     {"code", vx::Value(code)},
                                     {"sId", vx::Value(sId)}},
                                    "1.0", VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void KavoSmartUser::updateTimeZoneWithTimeZoneId(std::string timezoneId, VXUserSuccess success,
                                                 VXUserFailure failure) {
  userService()->requestWithApiName(
      "kavo.m.user.timezone.update", {{"timezoneId", vx::Value(timezoneId)}}, "1.0",
      [timezoneId, success = std::move(success)](const vx::Value&) {
        if (auto user = KavoUser::sharedInstance()) user->setTimezoneId(timezoneId);
        KavoUser::synchronize();
        if (success) success();
      },
      std::move(failure));
}

void KavoSmartUser::updateTempUnitWithTempUnit(std::int64_t tempUnit, VXUserSuccess success, VXUserFailure failure) {
  userService()->requestWithApiName(
      "kavo.m.user.unit.temp.update", {{"tempUnit", vx::Value(tempUnit)}}, "2.0",
      [tempUnit, success = std::move(success)](const vx::Value&) {
        if (auto user = KavoUser::sharedInstance()) user->setTempUnit(tempUnit);
        KavoUser::synchronize();
        if (success) success();
      },
      std::move(failure));
}

void KavoSmartUser::loginWithTicket(std::string ticket, VXUserSuccess success, VXUserFailure failure) {
  userService()->requestSession("kavo.m.user.sso.ticket.user.get", {{"ticket", vx::Value(ticket)}}, "1.0",
                                kVXUserSourceUid, announcingLogin(std::move(success)), std::move(failure));
}

// ---- Other services' accounts

void KavoSmartUser::loginByQQ(std::string countryCode, std::string userId, std::string accessToken,
                              VXUserSuccess success, VXUserFailure failure) {
  loginByAuth2WithType("qq", std::move(countryCode), std::move(accessToken),
                       vx::Dictionary{{"openid", vx::Value(userId)}}, std::move(success), std::move(failure));
}

void KavoSmartUser::loginByWechat(std::string countryCode, std::string code, VXUserSuccess success,
                                  VXUserFailure failure) {
  loginByAuth2WithType("wx", std::move(countryCode), std::move(code), std::nullopt, std::move(success),
                       std::move(failure));
}

void KavoSmartUser::loginByFacebook(std::string countryCode, std::string token, VXUserSuccess success,
                                    VXUserFailure failure) {
  loginByAuth2WithType("fb", std::move(countryCode), std::move(token), std::nullopt, std::move(success),
                       std::move(failure));
}

void KavoSmartUser::loginByTwitter(std::string countryCode, std::string key, std::string secret,
                                   VXUserSuccess success, VXUserFailure failure) {
  loginByAuth2WithType("tw", std::move(countryCode), std::move(key),
                       vx::Dictionary{{"accessTokenSecret", vx::Value(secret)}}, std::move(success),
                       std::move(failure));
}

void KavoSmartUser::loginByAuth2WithType(std::optional<std::string> type, std::optional<std::string> countryCode,
                                         std::optional<std::string> accessToken,
                                         std::optional<vx::Dictionary> extraInfo, VXUserSuccess success,
                                         VXUserFailure failure) {
  auto call = kavoSmartUserCalls().socialLogin();
  if (!call) {
    // Later, on the main thread, like every cloud failure.
    vxsdk_dispatch_async_on_main_thread([failure = std::move(failure)] {
      if (failure) failure(notInstalledError("social login"));
    });
    return;
  }
  call(std::move(type), std::move(countryCode), std::move(accessToken), std::move(extraInfo), std::move(success),
       std::move(failure));
}

// ---- Further operations

void KavoSmartUser::sendBindVerifyCode(std::string countryCode, std::string phoneNumber, VXUserSuccess success,
                                       VXUserFailure failure) {
  auto service = userService();
  getWhiteListWhoCanSendMobileCodeSuccess(
      [service, countryCode, phoneNumber, success = std::move(success), failure](const std::string& whitelist) {
        // An empty country code is in no list.
        if (countryCode.empty() || whitelist.find(countryCode) == std::string::npos) {
          if (failure) failure(vx::Error("", kKavoSmartUserErrorNotInWhitelist));
          return;
        }
        service->getBindUserPhoneCode(countryCode, phoneNumber, success, failure);
      },
      failure);
}

void KavoSmartUser::sendVerifyCode(std::string, std::string, std::int64_t, VXUserSuccess, VXUserFailure failure) {
  if (failure) failure(vx::Error(kKavoSmartUserRetiredCallDomain, kKavoSmartUserErrorRetiredCall));
}

void KavoSmartUser::updateHeadIcon(vx::Bytes pngData, VXUserSuccess success, VXUserFailure failure) {
  auto upload = kavoSmartUserCalls().upload();
  if (!upload) {
    vxsdk_dispatch_async_on_main_thread([failure = std::move(failure)] {
      if (failure) failure(notInstalledError("storage upload"));
    });
    return;
  }
  const std::string fileName = vxsdk_generateUUID() + ".png";
  auto service = userService();
  upload(
      fileName, "avatar", "image", std::move(pngData),
      [service, success = std::move(success), failure](const std::string& path) {
        service->updateHeadIcon(path, success, failure);
      },
      failure);
}

void KavoSmartUser::loginOut(VXUserSuccess success, VXUserFailure failure) {
  if (!isLogin()) {
    KavoUser::clearUserInfo();
    vxsdk_dispatch_async_on_main_thread([success = std::move(success)] {
      if (success) success();
    });
    return;
  }
  userService()->signOut(clearingSession(std::move(success)), std::move(failure));
}

void KavoSmartUser::cancelAccount(VXUserSuccess success, VXUserFailure failure) {
  if (!isLogin()) {
    KavoUser::clearUserInfo();
    vxsdk_dispatch_async_on_main_thread([success = std::move(success)] {
      if (success) success();
    });
    return;
  }
  userService()->disableUser(clearingSession(std::move(success)), std::move(failure));
}
