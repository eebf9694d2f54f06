#include "KavoSmartBaseKit/VXThirdPartyLoginService.h"

#include <array>
#include <utility>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXUserService.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartUtil/VXSDKUtil.h"

namespace {

struct TypeSource {
  std::string_view type;
  std::uint64_t source;
};
constexpr std::array<TypeSource, 5> kTypeSources{{
    {"qq", kVXLoginSourceQQ},
    {"wx", kVXLoginSourceWechat},
    {"fb", kVXLoginSourceFacebook},
    {"tw", kVXLoginSourceTwitter},
    {"ap", kVXLoginSourceApple},
}};

}  // namespace

std::uint64_t VXThirdPartyLoginService::sourceForType(std::string_view type) {
  for (const auto& entry : kTypeSources) {
    if (entry.type == type) return entry.source;
  }
  return kVXLoginSourceOther;
}

vx::Dictionary VXThirdPartyLoginService::loginOptions() {
  // Asks the cloud to answer with the account's home group information.
  return {{"group", vx::Value(static_cast<std::int64_t>(1))}};
}

void VXThirdPartyLoginService::login(const char* apiName, std::optional<std::string> countryCode,
                                     vx::Dictionary postData, std::uint64_t source,
                                     VXThirdPartyLoginSuccess success, VXThirdPartyLoginFailure failure) {
  // The region of the call and of the session follows the country code.
  if (countryCode) VXAppEnvConfig::sharedInstance()->setCountryCode(*countryCode);
  postData["options"] = vx::Value(loginOptions());
  VXApiSuccessBlock signedIn = [source, success = std::move(success), failure](const vx::Value& result) {
    if (auto error = VXUserService::sessionAnswerError(result)) {
      if (failure) failure(*error);
      return;
    }
    KavoUser::resetWithUserInfo(result, source);
    vxsdk_postNotificationName(kNotificationLoginSuccess);
    if (success) success();
  };
  requestWithApiName(apiName, std::move(postData), kVXThirdPartyLoginApiVersion, std::move(signedIn),
                     std::move(failure));
}

void VXThirdPartyLoginService::loginByQQ(std::string countryCode, std::string userId, std::string accessToken,
                                         VXThirdPartyLoginSuccess success, VXThirdPartyLoginFailure failure) {
  vx::Dictionary postData{{"countryCode", vx::Value(countryCode)},
                          {"userId", vx::Value(std::move(userId))},
                          {"accessToken", vx::Value(std::move(accessToken))}};
  login(kVXQQLoginApiName, std::move(countryCode), std::move(postData), kVXLoginSourceQQ, std::move(success),
        std::move(failure));
}

void VXThirdPartyLoginService::loginByWechat(std::string countryCode, std::string code,
                                             VXThirdPartyLoginSuccess success, VXThirdPartyLoginFailure failure) {
  vx::Dictionary postData{{"countryCode", vx::Value(countryCode)}, {"code", vx::Value(std::move(code))}};
  login(kVXWechatLoginApiName, std::move(countryCode), std::move(postData), kVXLoginSourceWechat,
        std::move(success), std::move(failure));
}

void VXThirdPartyLoginService::loginByFacebook(std::string countryCode, std::string accessToken,
                                               VXThirdPartyLoginSuccess success, VXThirdPartyLoginFailure failure) {
  vx::Dictionary postData{{"countryCode", vx::Value(countryCode)},
                          {"accessToken", vx::Value(std::move(accessToken))}};
  login(kVXFacebookLoginApiName, std::move(countryCode), std::move(postData), kVXLoginSourceFacebook,
        std::move(success), std::move(failure));
}

void VXThirdPartyLoginService::loginByTwitter(std::string countryCode, std::string accessToken,
                                              std::string accessTokenSecret, VXThirdPartyLoginSuccess success,
                                              VXThirdPartyLoginFailure failure) {
  vx::Dictionary postData{{"countryCode", vx::Value(countryCode)},
                          {"accessToken", vx::Value(std::move(accessToken))},
                          {"accessTokenSecret", vx::Value(std::move(accessTokenSecret))}};
  login(kVXTwitterLoginApiName, std::move(countryCode), std::move(postData), kVXLoginSourceTwitter,
        std::move(success), std::move(failure));
}

void VXThirdPartyLoginService::loginByAuth2WithType(std::optional<std::string> type,
                                                    std::optional<std::string> countryCode,
                                                    std::optional<std::string> accessToken,
                                                    std::optional<vx::Dictionary> extraInfo,
                                                    VXThirdPartyLoginSuccess success,
                                                    VXThirdPartyLoginFailure failure) {
  vx::Dictionary postData;
  if (type) postData["type"] = vx::Value(*type);
  if (countryCode) postData["countryCode"] = vx::Value(*countryCode);
  if (accessToken) postData["accessToken"] = vx::Value(std::move(*accessToken));
  if (extraInfo) postData["extraInfo"] = vx::Value(std::move(*extraInfo));
  const std::uint64_t source = sourceForType(type.value_or(std::string()));
  login(kVXAuth2LoginApiName, std::move(countryCode), std::move(postData), source, std::move(success),
        std::move(failure));
}
