#include "VXLoginModuleBizKit/KavoSmartUser+VXLogin.h"

#include <memory>
#include <utility>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartUtil/VXSDKNotification.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"

namespace {

// The login source stored with a password sign-in's session.
constexpr std::uint64_t kVXLoginPasswordSource = 6;

vx::Dictionary vxLoginPasswordPost(std::string countryCode, const char* accountKey, std::string account,
                                   std::string encryptPassword, std::string token,
                                   const std::optional<vx::Dictionary>& options) {
  return {{accountKey, vx::Value(std::move(account))},
          {"passwd", vx::Value(std::move(encryptPassword))},
          {"token", vx::Value(std::move(token))},
          {"ifencrypt", vx::Value(1)},
          {"countryCode", vx::Value(std::move(countryCode))},
          {"options", vx::Value(vxLoginSignInOptions(options))}};
}

std::optional<vx::Dictionary> vxLoginCodeOptions(const std::optional<std::string>& code) {
  vx::Dictionary options;
  if (code) options["mfaCode"] = vx::Value(*code);
  return options;
}

}  // namespace

std::string vxLoginFailureReason(const vx::Error& error) {
  const vx::Dictionary& info = error.userInfo();
  for (const char* key : {kVXLoginFailureReasonKey, kVXSDKErrorCodeTextKey}) {
    auto it = info.find(key);
    if (it != info.end() && it->second.isString() && !it->second.asString().empty()) return it->second.asString();
  }
  return {};
}

vx::Dictionary vxLoginSignInOptions(const std::optional<vx::Dictionary>& options) {
  vx::Dictionary merged{{"group", vx::Value(1)}};
  if (options) {
    for (const auto& [key, value] : *options) {
      if (!value.isNull()) merged[key] = value;
    }
  }
  return merged;
}

void signInEmailByEmail(VXUserService& service, std::string countryCode, std::string email,
                        std::string encryptPassword, std::string token, std::optional<vx::Dictionary> options,
                        VXUserResultSuccess success, VXUserFailure failure) {
  VXAppEnvConfig::sharedInstance()->setCountryCode(countryCode);
  vx::Dictionary post = vxLoginPasswordPost(countryCode, "email", std::move(email), std::move(encryptPassword),
                                            std::move(token), options);
  service.requestWithApiName(
      "kavo.m.user.email.password.login", std::move(post), "3.0",
      [success = std::move(success), failure](const vx::Value& result) {
        // Only a whole session replaces the stored one.
        if (auto error = VXLoginModuleBiz::sessionUserInfoError(result)) {
          if (failure) failure(*error);
          return;
        }
        KavoUser::resetWithUserInfo(result, kVXLoginPasswordSource);
        if (success) success(result);
      },
      failure);
}

void signInByPasswd(VXUserService& service, std::string countryCode, std::string userAccount,
                    std::string encryptPassword, std::string token, std::optional<vx::Dictionary> options,
                    VXUserResultSuccess success, VXUserFailure failure) {
  VXAppEnvConfig::sharedInstance()->setCountryCode(countryCode);
  vx::Dictionary post = vxLoginPasswordPost(countryCode, "mobile", std::move(userAccount),
                                            std::move(encryptPassword), std::move(token), options);
  service.requestWithApiName(
      "kavo.m.user.mobile.passwd.login", std::move(post), "4.0",
      [success = std::move(success)](const vx::Value& result) {
        if (success) success(result);
      },
      std::move(failure));
}

void loginByEmail(KavoSmartUser& user, std::string countryCode, std::string email, std::string password,
                  std::optional<std::string> code, VXUserResultSuccess success, VXUserFailure failure) {
  std::shared_ptr<VXUserService> service = user.userService();
  std::weak_ptr<VXUserService> weakService = service;
  service->getUserNameToken(
      email, std::nullopt, countryCode, std::move(password),
      [weakService, countryCode, email, code = std::move(code), success = std::move(success), failure](
          const std::string& encrypted, const std::string&, const std::string& token) {
        auto service = weakService.lock();
        if (!service) return;
        signInEmailByEmail(
            *service, countryCode, email, encrypted, token, vxLoginCodeOptions(code),
            [success](const vx::Value& result) {
              VXSDKNotification::vxsdk_postNotificationName(kNotificationLoginSuccess);
              if (success) success(result);
            },
            failure);
      },
      failure);
}

void loginByPhone(KavoSmartUser& user, std::string countryCode, std::string phoneNumber, std::string password,
                  std::optional<std::string> code, VXUserResultSuccess success, VXUserFailure failure) {
  std::shared_ptr<VXUserService> service = user.userService();
  std::weak_ptr<VXUserService> weakService = service;
  service->getUserNameToken(
      phoneNumber, std::nullopt, countryCode, std::move(password),
      [weakService, countryCode, phoneNumber, code = std::move(code), success = std::move(success), failure](
          const std::string& encrypted, const std::string&, const std::string& token) {
        auto service = weakService.lock();
        if (!service) return;
        signInByPasswd(*service, countryCode, phoneNumber, encrypted, token, vxLoginCodeOptions(code), success,
                       failure);
      },
      failure);
}
