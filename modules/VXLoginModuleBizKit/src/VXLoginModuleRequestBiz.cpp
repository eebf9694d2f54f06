#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <utility>

#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartUtil/VXSDKSafeContainers.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXLoginModuleBizKit/KavoSmartUser+VXLogin.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "vx/sys/UserDefaults.h"

namespace {

constexpr const char* kVXLoginRequestLogTag = "VXLoginModuleBizKit";

std::mutex& vxLoginRequestAppleMutex() {
  static std::mutex mutex;
  return mutex;
}
VXAppleSignInCall& vxLoginRequestAppleCall() {
  static VXAppleSignInCall call;
  return call;
}

std::shared_ptr<KavoSmartUser> vxLoginRequestUser() { return KavoSmartUser::sharedInstance(); }

// The current country's calling code, as the social sign-ins send it.
std::optional<std::string> vxLoginRequestCurrentCountryCode() {
  auto model = ZDCountryService::getCurrentCountryModel();
  if (!model) return std::nullopt;
  return model->countryCode;
}

// The whole signed 64-bit value of a stored home id (numbers or their text).
std::int64_t vxLoginRequestHomeId(const vx::Value& value) {
  if (value.isInt()) return value.asInt();
  if (value.isNumber()) return static_cast<std::int64_t>(value.asDouble());
  if (value.isString()) {
    std::int64_t id = 0;
    if (std::sscanf(value.asString().c_str(), "%" SCNd64, &id) == 1) return id;
  }
  return 0;
}

std::vector<std::string> vxLoginRequestSplit(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

// ---- Fields

std::shared_ptr<VXUserService> VXLoginModuleRequestBiz::service() {
  if (!service_) service_ = std::make_shared<VXUserService>();
  return service_;
}

std::shared_ptr<vx::UserDefaults> VXLoginModuleRequestBiz::groupUserDefault() {
  if (!groupUserDefault_) groupUserDefault_ = vx::UserDefaults::suite(VXCustomConfig::sharedInstance()->appGroupName());
  return groupUserDefault_;
}

vx::Error VXLoginModuleRequestBiz::handledByLoginSelfError(std::string description) {
  vx::Error error(kVXLoginHandledErrorDomain, kVXLoginHandledErrorCode, std::move(description));
  error.setUserInfo(kVXLoginFailureReasonKey, vx::Value(kVXErrorCodeHandleByLoginSelf));
  return error;
}

bool VXLoginModuleRequestBiz::isHandledByLoginSelfError(const vx::Error& error) {
  return error.code() == kVXLoginHandledErrorCode && vxLoginFailureReason(error) == kVXErrorCodeHandleByLoginSelf;
}

// ---- Regions and codes

void VXLoginModuleRequestBiz::regionListWithCountryCode(std::string countryCode, VXUserRegionListSuccess success,
                                                        VXUserFailure failure) {
  vxLoginRequestUser()->regionListWithCountryCode(std::move(countryCode), std::move(success), std::move(failure));
}

void VXLoginModuleRequestBiz::getAuthCodeWithUserName(std::string userName, std::optional<std::string> region,
                                                      std::string countryCode, std::int64_t type,
                                                      VXUserSuccess success, VXUserFailure failure) {
  vxLoginRequestUser()->sendVerifyCodeWithUserName(std::move(userName), std::move(region), std::move(countryCode),
                                                   type, std::move(success), std::move(failure));
}

void VXLoginModuleRequestBiz::getAuthCodeWithEmail(std::string email, std::string countryCode,
                                                   VXUserSuccess success, VXUserFailure failure) {
  requestWithApiName("kavo.m.user.email.bind.code.send",
                     {{"countryCode", vx::Value(std::move(countryCode))}, {"email", vx::Value(std::move(email))}},
                     "1.0", VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXLoginModuleRequestBiz::getAuthCodeTwiceLoginVertifyWithCountryCode(std::string countryCode,
                                                                          std::string userName, std::string password,
                                                                          VXUserResultSuccess success,
                                                                          VXUserFailure failure) {
  // The facade stays alive until the code request ends, so a page that lets
  // go of it early still gets its answer.
  auto self = std::static_pointer_cast<VXLoginModuleRequestBiz>(shared_from_this());
  service()->getUserNameToken(
      userName, std::nullopt, countryCode, std::move(password),
      [self, countryCode, userName, success = std::move(success), failure](
          const std::string& encrypted, const std::string&, const std::string& token) {
        VXAppEnvConfig::sharedInstance()->setCountryCode(countryCode);
        self->requestWithApiName("kavo.m.user.username.mfa.code.get",
                                 {{"countryCode", vx::Value(countryCode)},
                                  {"username", vx::Value(userName)},
                                  {"passwd", vx::Value(encrypted)},
                                  {"token", vx::Value(token)},
                                  {"ifencrypt", vx::Value(1)},
                                  {"options", vx::Value(vx::Dictionary{{"group", vx::Value(1)}})}},
                                 "1.0", success, failure);
      },
      failure);
}

void VXLoginModuleRequestBiz::verifyAuthCodeWithUserName(std::string userName, std::optional<std::string> region,
                                                         std::string countryCode, std::string code, std::int64_t type,
                                                         VXUserBoolSuccess success, VXUserFailure failure) {
  vxLoginRequestUser()->checkCodeWithUserName(std::move(userName), std::move(region), std::move(countryCode),
                                              std::move(code), type, std::move(success), std::move(failure));
}

void VXLoginModuleRequestBiz::bindEmail(std::string email, std::string countryCode, std::string code,
                                        VXUserSuccess success, VXUserFailure failure) {
  vx::Dictionary post{{"email", vx::Value(std::move(email))},
                      {"countryCode", vx::Value(std::move(countryCode))},
                      {"code", vx::Value(std::move(code))}};
  auto sid = VXLoginModuleBiz::cacheInfoSid();
  vxsdk_safeSetObject(post, sid ? vx::Value(*sid) : vx::Value(), "sId");
  requestWithApiName("kavo.m.user.bind.email", std::move(post), "1.0", VXApiIgnoringResult(std::move(success)),
                     std::move(failure));
}

// ---- Sign-in

void VXLoginModuleRequestBiz::loginWithEmail(std::string email, std::string countryCode, std::string code,
                                             VXUserSuccess success, VXUserFailure failure) {
  vxLoginRequestUser()->loginWithEmail(std::move(email), std::move(countryCode), std::move(code), std::move(success),
                                       std::move(failure));
}

void VXLoginModuleRequestBiz::loginWithMobile(std::string mobile, std::string countryCode, std::string code,
                                              VXUserSuccess success, VXUserFailure failure) {
  vxLoginRequestUser()->loginWithMobile(std::move(mobile), std::move(countryCode), std::move(code),
                                        std::move(success), std::move(failure));
}

void VXLoginModuleRequestBiz::loginByEmail(std::string countryCode, std::string email, std::string password,
                                           std::optional<std::string> code, VXUserSuccess success,
                                           VXUserFailure failure) {
  auto self = std::static_pointer_cast<VXLoginModuleRequestBiz>(shared_from_this());
  ::loginByEmail(
      *vxLoginRequestUser(), countryCode, email, password, std::move(code),
      [success = std::move(success)](const vx::Value&) {
        if (success) success();
      },
      [self, countryCode, email, password, failure = std::move(failure)](const vx::Error& error) {
        const bool handled = self->canHandleLoginError(
            error, countryCode, email, password, [failure](const std::optional<vx::Error>& codeError) {
              if (!failure) return;
              failure(codeError ? *codeError : handledByLoginSelfError());
            });
        if (!handled && failure) failure(error);
      });
}

void VXLoginModuleRequestBiz::loginByEmail(std::string countryCode, std::string email, std::string password,
                                           VXUserSuccess success, VXUserFailure failure) {
  loginByEmail(std::move(countryCode), std::move(email), std::move(password), std::nullopt, std::move(success),
               std::move(failure));
}

void VXLoginModuleRequestBiz::loginByPhone(std::string countryCode, std::string phoneNumber, std::string password,
                                           std::optional<std::string> code, VXUserSuccess success,
                                           VXUserFailure failure) {
  auto self = std::static_pointer_cast<VXLoginModuleRequestBiz>(shared_from_this());
  ::loginByPhone(
      *vxLoginRequestUser(), countryCode, phoneNumber, password, std::move(code),
      [success = std::move(success), failure](const vx::Value& result) {
        // Kept for the page to make it the session later: only a result
        // that can become a session is kept.
        if (auto error = VXLoginModuleBiz::sessionUserInfoError(result)) {
          if (failure) failure(*error);
          return;
        }
        VXLoginModuleBiz::cacheUserInfo(result);
        if (success) success();
      },
      [self, countryCode, phoneNumber, password, failure](const vx::Error& error) {
        const bool handled = self->canHandleLoginError(
            error, countryCode, phoneNumber, password,
            [failure, description = error.localizedDescription()](const std::optional<vx::Error>& codeError) {
              if (!failure) return;
              failure(codeError ? *codeError : handledByLoginSelfError(description));
            });
        if (!handled && failure) failure(error);
      });
}

void VXLoginModuleRequestBiz::loginByPhone(std::string countryCode, std::string phoneNumber, std::string password,
                                           VXUserSuccess success, VXUserFailure failure) {
  loginByPhone(std::move(countryCode), std::move(phoneNumber), std::move(password), std::nullopt, std::move(success),
               std::move(failure));
}

void VXLoginModuleRequestBiz::loginPadByQRcode(const vx::Dictionary& params, VXUserResultSuccess success,
                                               VXUserFailure failure) {
  std::int64_t homeId = 0;
  if (auto defaults = groupUserDefault()) homeId = vxLoginRequestHomeId(defaults->objectForKey(kVXCurrentHomeIdKey));
  vx::Dictionary copy = params;
  copy["homeId"] = vx::Value(std::to_string(homeId));
  vxLoginRequestUser()->loginByQRcode(copy, std::move(success), std::move(failure));
}

void VXLoginModuleRequestBiz::userInfo(const vx::Dictionary& params, VXUserResultSuccess success,
                                       VXUserFailure failure) {
  vxLoginRequestUser()->userInfo(params, std::move(success), std::move(failure));
}

void VXLoginModuleRequestBiz::setAppleSignInCall(VXAppleSignInCall call) {
  std::lock_guard lock(vxLoginRequestAppleMutex());
  vxLoginRequestAppleCall() = std::move(call);
}

void VXLoginModuleRequestBiz::loginWithSocialType(int type, std::function<void()> getTokenSuccess,
                                                  VXUserSuccess loginSuccess, VXUserFailure failure) {
  if (type == VXLoginSocialTypeApple) {
    VXAppleSignInCall apple;
    {
      std::lock_guard lock(vxLoginRequestAppleMutex());
      apple = vxLoginRequestAppleCall();
    }
    if (!apple) {
      if (failure) failure(vxsdk_errorWithErrorCode(kVXApiRequestErrorNoCloudClient, "Sign in with Apple is not available"));
      return;
    }
    apple(
        [getTokenSuccess, loginSuccess, failure](const VXAppleIDCredential& credential) {
          vxLog(1, kVXLoginRequestLogTag, __FILE__, __func__, __LINE__, "%s", "Apple ID credential received");
          if (getTokenSuccess) getTokenSuccess();
          vx::Dictionary extraInfo;
          vxsdk_safeSetObject(extraInfo, credential.user ? vx::Value(*credential.user) : vx::Value(),
                              "userIdentifier");
          vxsdk_safeSetObject(extraInfo, credential.email ? vx::Value(*credential.email) : vx::Value(), "email");
          if (credential.familyName || credential.givenName) {
            const std::string name = credential.familyName.value_or("") + " " + credential.givenName.value_or("");
            extraInfo["nickname"] = vx::Value(name);
            extraInfo["snsNickname"] = vx::Value(name);
          }
          vxLoginRequestUser()->loginByAuth2WithType("ap", vxLoginRequestCurrentCountryCode(),
                                                     credential.identityToken, extraInfo, loginSuccess, failure);
        },
        failure);
    return;
  }

  auto social = VXModuleCenter::typedServiceOf<VXSocialModuleProtocol>();
  if (!social) return;
  social->loginAction(
      type,
      [type, getTokenSuccess, loginSuccess, failure](const ZDSocialLoginModel& result) {
        if (getTokenSuccess) getTokenSuccess();
        const std::optional<std::string> countryCode = vxLoginRequestCurrentCountryCode();
        const std::string code = countryCode.value_or("");
        auto user = vxLoginRequestUser();
        switch (type) {
          case VXLoginSocialTypeWeChat:
            user->loginByWechat(code, result.code.value_or(""), loginSuccess, failure);
            break;
          case VXLoginSocialTypeQQ:
            user->loginByQQ(code, result.userId.value_or(""), result.accessToken.value_or(""), loginSuccess, failure);
            break;
          case VXLoginSocialTypeFacebook:
            user->loginByFacebook(code, result.accessToken.value_or(""), loginSuccess, failure);
            break;
          case VXLoginSocialTypeTwitter:
            user->loginByTwitter(code, result.accessToken.value_or(""), result.accessTokenSecret.value_or(""),
                                 loginSuccess, failure);
            break;
          case VXLoginSocialTypeGoogle:
            user->loginByAuth2WithType("gg", countryCode, result.accessToken,
                                       vx::Dictionary{{"pubVersion", vx::Value(1)}}, loginSuccess, failure);
            break;
          case VXLoginSocialTypeLine:
            user->loginByAuth2WithType("line", countryCode, result.accessToken, vx::Dictionary{}, loginSuccess,
                                       failure);
            break;
          default:
            break;
        }
      },
      failure);
}

// ---- Second factor

bool VXLoginModuleRequestBiz::canHandleLoginError(const vx::Error& error, std::string countryCode,
                                                  std::string account, std::string password,
                                                  VXLoginTwiceVertifyCallBack callBack) {
  if (vxLoginFailureReason(error) != kVXLoginMfaNeedSendCode) return false;
  loginNeedTwiceVertifyWithCountryCode(std::move(countryCode), std::move(account), std::move(password),
                                       std::move(callBack));
  return true;
}

void VXLoginModuleRequestBiz::loginNeedTwiceVertifyWithCountryCode(std::string countryCode, std::string account,
                                                                   std::string password,
                                                                   VXLoginTwiceVertifyCallBack callBack) {
  getAuthCodeTwiceLoginVertifyWithCountryCode(
      countryCode, account, password,
      [countryCode, account, password, callBack](const vx::Value& result) {
        if (callBack) callBack(std::nullopt);
        // The code page signs in with the password later, so it travels to
        // the page, but only inside the parameter dictionary: a route text
        // could end up in a log or a history.
        vx::Dictionary params{{"countryCode", vx::Value(countryCode)},
                              {"password", vx::Value(password)},
                              {"account", vx::Value(account)},
                              {"sendInfo", result}};
        if (auto routes = std::dynamic_pointer_cast<VXRouteServiceProtocol>(VXModuleCenter::routeService())) {
          routes->openRoute(kVXTwiceVertifyRoute, params);
        }
      },
      [callBack](const vx::Error& error) {
        if (callBack) callBack(error);
      });
}

// ---- Bindings, registration, resets

void VXLoginModuleRequestBiz::sendBindVerifyCode(std::string countryCode, std::string phoneNumber,
                                                 VXUserSuccess success, VXUserFailure failure) {
  vxLoginRequestUser()->sendBindVerifyCode(std::move(countryCode), std::move(phoneNumber), std::move(success),
                                           std::move(failure));
}

void VXLoginModuleRequestBiz::mobileBinding(std::string countryCode, std::string phoneNumber, std::string code,
                                            VXUserSuccess success, VXUserFailure failure) {
  vxLoginRequestUser()->mobileBinding(std::move(countryCode), std::move(phoneNumber), std::move(code),
                                      std::move(success), std::move(failure));
}

void VXLoginModuleRequestBiz::usernameBinding(std::string countryCode, std::optional<std::string>,
                                              std::string username, std::string code, std::string password,
                                              VXUserSuccess success, VXUserFailure failure) {
  vxLoginRequestUser()->usernameBindingWithCountryCode(std::move(countryCode), std::move(username), std::move(code),
                                                       std::move(password), std::move(success), std::move(failure));
}

void VXLoginModuleRequestBiz::registerWithUserName(std::string userName, std::string region, std::string countryCode,
                                                   std::string code, std::string password, VXUserSuccess success,
                                                   VXUserFailure failure) {
  vxLoginRequestUser()->registerWithUserName(std::move(userName), std::move(region), std::move(countryCode),
                                             std::move(code), std::move(password), std::move(success),
                                             std::move(failure));
}

void VXLoginModuleRequestBiz::registerAnonymousWithCountryCode(std::string countryCode, VXUserSuccess success,
                                                               VXUserFailure failure) {
  VXAppEnvConfig::sharedInstance()->setCountryCode(countryCode);
  vxLoginRequestUser()->registerAnonymousWithCountryCode(std::move(countryCode), vxsdk_deviceNameString(),
                                                         std::move(success), std::move(failure));
}

void VXLoginModuleRequestBiz::resetPasswordByEmail(std::string countryCode, std::string email,
                                                   std::string newPassword, std::string code, VXUserSuccess success,
                                                   VXUserFailure failure) {
  vxLoginRequestUser()->resetPasswordByEmail(std::move(countryCode), std::move(email), std::move(newPassword),
                                             std::move(code), std::move(success), std::move(failure));
}

void VXLoginModuleRequestBiz::resetPasswordByPhone(std::string countryCode, std::string phoneNumber,
                                                   std::string newPassword, std::string code, VXUserSuccess success,
                                                   VXUserFailure failure) {
  vxLoginRequestUser()->resetPasswordByPhone(std::move(countryCode), std::move(phoneNumber), std::move(newPassword),
                                             std::move(code), std::move(success), std::move(failure));
}

void VXLoginModuleRequestBiz::switchUserRegion(std::string region, VXUserSuccess success, VXUserFailure failure) {
  vxLoginRequestUser()->switchUserRegion(std::move(region), std::move(success), std::move(failure));
}

void VXLoginModuleRequestBiz::deleteAnonymousAccountWithSuccess(VXUserSuccess success, VXUserFailure failure) {
  vxLoginRequestUser()->deleteAnonymousAccountWithSuccess(std::move(success), std::move(failure));
}

// ---- SMS white list

void VXLoginModuleRequestBiz::getWhiteListWhoCanSendMobileCodeSuccess(
    std::function<void(const std::vector<std::string>&)> success, VXUserFailure failure) {
  requestWithApiName(
      "kavo.m.user.mobile.sendcode.whitelist", {}, "1.0",
      [success = std::move(success)](const vx::Value& result) {
        // An answer without the list calls neither block.
        if (!result.isDictionary()) return;
        const vx::Value& codes = result["countryCodes"];
        if (!codes.isString()) return;
        if (success) success(vxLoginRequestSplit(codes.asString(), ','));
      },
      std::move(failure));
}
