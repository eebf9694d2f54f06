#pragma once
// Sign-in with an account of another service (QQ, WeChat, Facebook,
// Twitter, Sign in with Apple, and any other type the caller names). The
// other service's credential goes to the cloud; a successful answer becomes
// the stored session, then "kNotificationLoginSuccess" is posted and the
// caller's success block runs. Access tokens and secrets are never logged.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/VXApiRequest.h"

inline constexpr const char* kVXThirdPartyLoginApiVersion = "1.0";
inline constexpr const char* kVXQQLoginApiName = "kavo.m.user.qq.login";
inline constexpr const char* kVXWechatLoginApiName = "kavo.m.user.wx.login";
inline constexpr const char* kVXFacebookLoginApiName = "kavo.m.user.facebook.login";
inline constexpr const char* kVXTwitterLoginApiName = "kavo.m.user.twitter.login";
inline constexpr const char* kVXAuth2LoginApiName = "kavo.m.user.third.login";

// Login source numbers kept in the session record.
inline constexpr std::uint64_t kVXLoginSourceQQ = 1;
inline constexpr std::uint64_t kVXLoginSourceWechat = 2;
inline constexpr std::uint64_t kVXLoginSourceFacebook = 3;
inline constexpr std::uint64_t kVXLoginSourceTwitter = 4;
inline constexpr std::uint64_t kVXLoginSourceOther = 8;
inline constexpr std::uint64_t kVXLoginSourceApple = 9;

using VXThirdPartyLoginSuccess = std::function<void()>;
using VXThirdPartyLoginFailure = std::function<void(const vx::Error& error)>;

class VXThirdPartyLoginService : public VXApiRequest {
  VX_DECLARE_CLASS(VXThirdPartyLoginService, VXApiRequest)
 public:
  VXThirdPartyLoginService() = default;

  // Each sets the environment's country code first, so the call and the
  // session that follows use that country's region. The failure block gets
  // the cloud's error unchanged; the country code then stays set.
  void loginByQQ(std::string countryCode, std::string userId, std::string accessToken,
                 VXThirdPartyLoginSuccess success, VXThirdPartyLoginFailure failure);
  void loginByWechat(std::string countryCode, std::string code, VXThirdPartyLoginSuccess success,
                     VXThirdPartyLoginFailure failure);
  void loginByFacebook(std::string countryCode, std::string accessToken, VXThirdPartyLoginSuccess success,
                       VXThirdPartyLoginFailure failure);
  void loginByTwitter(std::string countryCode, std::string accessToken, std::string accessTokenSecret,
                      VXThirdPartyLoginSuccess success, VXThirdPartyLoginFailure failure);
  // The generic form: any of the four values may be missing and is then
  // left out of the call (not sent empty).
  void loginByAuth2WithType(std::optional<std::string> type, std::optional<std::string> countryCode,
                            std::optional<std::string> accessToken, std::optional<vx::Dictionary> extraInfo,
                            VXThirdPartyLoginSuccess success, VXThirdPartyLoginFailure failure);

  // The source number of a generic login type ("qq" 1, "wx" 2, "fb" 3,
  // "tw" 4, "ap" 9, anything else 8).
  static std::uint64_t sourceForType(std::string_view type);
  // The "options" every login carries.
  static vx::Dictionary loginOptions();

 private:
  void login(const char* apiName, std::optional<std::string> countryCode, vx::Dictionary postData,
             std::uint64_t source, VXThirdPartyLoginSuccess success, VXThirdPartyLoginFailure failure);
};
