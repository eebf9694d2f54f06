#include "core/VXApiErrors.h"

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartUtil/VXSDKUtil.h"

namespace {

// English texts of the SDK's localized keys when no strings table has them.
constexpr const char* kServerErrorText = "Server error (%d), please try again later.";
constexpr const char* kNetworkErrorText = "Network error, please check the connection.";
constexpr const char* kSystemErrorText = "System error, please try again later.";

// Puts the number where the text's first integer or object placeholder is.
// The text comes from a resource file, so it is never used as a printf format.
std::string withNumber(std::string text, long number) {
  for (std::string_view placeholder : {"%ld", "%d", "%@", "%lu", "%li", "%i"}) {
    if (auto at = text.find(placeholder); at != std::string::npos) {
      return text.replace(at, placeholder.size(), std::to_string(number));
    }
  }
  return text;
}

}  // namespace

vx::Error vxApiRequestError(std::int64_t code, std::string message) {
  return vx::Error(kKavoSmartSDKErrorDomain, code, std::move(message));
}

vx::Error vxApiTransportError(const std::optional<vx::Error>& underlying, long statusCode) {
  const bool httpError = statusCode >= 400 && statusCode <= 599;
  std::string text = httpError ? withNumber(vxsdk_localizedStringForKey("server_error", kServerErrorText), statusCode)
                               : vxsdk_localizedStringForKey("network_error", kNetworkErrorText);
  vx::Error error(kKavoSmartSDKErrorDomain, kVXApiErrorTransport, std::move(text));
  error.setUserInfo(kVXApiErrorStatusCodeKey, vx::Value(static_cast<std::int64_t>(statusCode)));
  if (underlying) error.setUnderlyingError(*underlying);
  return error;
}

vx::Error vxApiBaseKitError(std::int64_t code, std::string message) {
  return vx::Error(kVXBaseKitErrorDomain, code, std::move(message));
}

vx::Error vxApiSystemError() {
  return vxApiBaseKitError(kVXBaseKitErrorResponseType, vxsdk_localizedStringForKey("system_error", kSystemErrorText));
}
