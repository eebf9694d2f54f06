#include "KavoSmartBaseKit/VXApiURLRequest.h"

#include <algorithm>
#include <cstdio>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartCryption/VXCloudSigning.h"
#include "KavoSmartCryption/VXCryptionUtils.h"
#include "KavoSmartCryption/VXRequestSigner.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "core/VXApiErrors.h"
#include "core/VXApiSession.h"
#include "vx/socket/SocketAddress.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Locale.h"
#include "vx/sys/TimeZone.h"
#include "vx/sys/UserDefaults.h"

namespace {

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string textOf(const vx::Dictionary& params, std::string_view key) {
  auto it = params.find(key);
  return it == params.end() ? std::string() : vxCloudParamText(it->second).value_or("");
}

// The host and port of a URL's authority; none without a scheme.
struct UrlAuthority {
  std::string_view host;
  std::string_view port;
};

std::optional<UrlAuthority> authorityOfUrl(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::nullopt;
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  UrlAuthority authority;
  std::size_t portColon = std::string_view::npos;
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    authority.host = rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    if (close != std::string_view::npos && close + 1 < rest.size() && rest[close + 1] == ':') portColon = close + 1;
  } else {
    portColon = rest.find(':');
    authority.host = rest.substr(0, portColon);
  }
  if (portColon != std::string_view::npos) authority.port = rest.substr(portColon + 1);
  return authority;
}

}  // namespace

std::string vxApiHostOfUrl(std::string_view url) {
  auto authority = authorityOfUrl(url);
  return authority ? std::string(authority->host) : std::string();
}

bool vxApiIsIpLiteral(std::string_view text) {
  // The address parser reads a C text: a NUL inside would end it early and
  // let what follows ride along.
  return text.find('\0') == std::string_view::npos && vx::isIpLiteral(text);
}

std::string vxApiBaseWithAddress(std::string_view base, std::string_view ip) {
  std::string out = "https://";
  if (ip.find(':') != std::string_view::npos) {
    out += '[';
    out += ip;
    out += ']';
  } else {
    out += ip;
  }
  // The address stands in for the host only: the service still listens on
  // the base's port.
  const auto authority = authorityOfUrl(base);
  const std::string_view port = authority ? authority->port : std::string_view();
  if (!port.empty() && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    out += ':';
    out += port;
  }
  return out;
}

std::string vxApiResolveUrl(std::string_view base, std::string_view path) {
  const auto scheme = base.find("://");
  const std::size_t authorityStart = scheme == std::string_view::npos ? 0 : scheme + 3;
  std::string_view withoutQuery = base.substr(0, base.find_first_of("?#", authorityStart));
  const auto pathStart = withoutQuery.find('/', authorityStart);
  if (pathStart == std::string_view::npos) return std::string(withoutQuery) + "/" + std::string(path);
  const auto lastSlash = withoutQuery.rfind('/');
  return std::string(withoutQuery.substr(0, lastSlash + 1)) + std::string(path);
}

std::shared_ptr<VXApiURLRequest> VXApiURLRequest::requestWithApiName(const std::string& apiName,
                                                                     const std::string& version) {
  auto request = std::make_shared<VXApiURLRequest>();
  request->setTimeoutInterval(VXAppEnvConfig::sharedInstance()->timeoutInterval());
  request->initConfig(apiName, version);
  return request;
}

void VXApiURLRequest::initConfig(const std::string& apiName, const std::string& version) {
  const auto& sdk = KavoSmartSDK::sharedInstance();
  const auto& env = VXAppEnvConfig::sharedInstance();
  addCommonParam(vx::Value(apiName), "a");
  addCommonParam(vx::Value(version), "v");

  std::optional<std::string> lang = sdk->lang();
  if (!lang) {
    const auto languages = vxsdk_getAppleLanguages();
    if (!languages.empty()) lang = languages.front();
  }
  if (lang) addCommonParam(vx::Value(*lang), "lang");

  const std::string bundleId = vx::Bundle::main()->bundleIdentifier();
  std::string ttid = (vxsdk_isHostApp() && endsWith(bundleId, ".Ruz")) ? "inhouse_" : "appstore_";
  ttid += sdk->debugMode() ? "d" : "r";
  addCommonParam(vx::Value(ttid), "ttid");
  if (const std::string envtag = env->envtag(); !envtag.empty()) addCommonParam(vx::Value(envtag), "envtag");
  const std::string appVersion = sdk->appVersion();
  addCommonParam(vx::Value(appVersion.empty() ? std::string("2.0") : appVersion), "appVersion");
  addCommonParam(vx::Value(kVXSDKVersion), "sdkVersion");
  const std::string channel = sdk->channel();
  addCommonParam(vx::Value(channel.empty() ? std::string("sdk") : channel), "channel");
  addCommonParam(sdk->valueForKey("appRnVersion"), "appRnVersion");
  addCommonParam(vx::Value(sdk->latitude()), "lat");
  addCommonParam(vx::Value(sdk->longitude()), "lon");
  addCommonParam(vx::Value(kVXCloudFormEncrypted), "et");
  addCommonParam(vx::Value(env->appKey()), "clientId");
  addCommonParam(vx::Value(sdk->uuid()), "deviceId");
  addCommonParam(vx::Value(bundleId), "bundleId");
  addCommonParam(vx::Value(vxsdk_systemName()), "os");
  addCommonParam(vx::Value(vxsdk_systemVersion()), "osSystem");
  addCommonParam(vx::Value(sdk->deviceProductName()), "platform");
  addCommonParam(vx::Value(vx::TimeZone::local().name()), "timeZoneId");
}

void VXApiURLRequest::addCommonParam(vx::Value value, const std::string& key) {
  if (value.isNull()) return;
  commonParams_[key] = std::move(value);
}

std::string VXApiURLRequest::apiName() const { return textOf(commonParams_, "a"); }
std::string VXApiURLRequest::version() const { return textOf(commonParams_, "v"); }
std::string VXApiURLRequest::form() const { return textOf(commonParams_, "et"); }

bool VXApiURLRequest::requestShouldUseNormalEncrypt() const {
  if (postEncrypt_) return true;
  if (forSpeech_) return true;
  return KavoSmartSDK::sharedInstance()->debugMode() &&
         vx::UserDefaults::standard()->boolForKey(kDefaultDebugRequestEnable);
}

vx::Status VXApiURLRequest::build() {
  if (postParams_) businessParams_ = *postParams_;

  char time[32];
  std::snprintf(time, sizeof time, "%.0f", vxsdk_serverTimeIntervalSince1970());
  commonParams_["time"] = vx::Value(std::string(time));
  requestId_ = vxsdk_generateUUID();
  commonParams_["requestId"] = vx::Value(requestId_);

  const VXApiSessionCredentials session = vxApiCurrentSession();
  if (!session.sid.empty()) {
    commonParams_["sid"] = vx::Value(session.sid);
  } else {
    commonParams_.erase("sid");
  }
  ecode_ = session.ecode;

  const auto& env = VXAppEnvConfig::sharedInstance();
  const std::string appKey = env->appKey();
  const std::string appSecret = env->secretKey();
  // Without any secret the signing key would be made of public texts only.
  if (!vxCloudHasSigningSecret(VXRequestSigner::credentialsWithAppSecret(appSecret))) {
    return vxApiRequestError(kVXApiRequestErrorCannotSign, "No app secret or image secret to sign the call with.");
  }

  if (requestShouldUseNormalEncrypt()) {
    commonParams_["et"] = vx::Value(kVXCloudFormPlain);
    if (!businessParams_.empty() && !vx_JSONText(businessParams_)) {
      return vxApiRequestError(kVXApiRequestErrorCannotSign, "The post data cannot be written as JSON.");
    }
    commonParams_["sign"] = vx::Value(
        VXRequestSigner::signWithAppKey(appKey, appSecret, ecode_, commonParams_, vx::Value(businessParams_)));
  } else {
    commonParams_["et"] = vx::Value(kVXCloudFormEncrypted);
    std::string cipher;
    if (!businessParams_.empty()) {
      auto json = vx_JSONText(businessParams_);
      std::optional<std::string> encrypted;
      if (json) encrypted = vxCloudEncryptPostData(*json, VXRequestSigner::postDataKeyWithEcode(ecode_, requestId_));
      if (!encrypted) {
        return vxApiRequestError(kVXApiRequestErrorCannotSign, "The post data cannot be encrypted.");
      }
      cipher = std::move(*encrypted);
      businessParams_ = {{"postData", vx::Value(cipher)}};
    }
    commonParams_["sign"] =
        vx::Value(VXRequestSigner::signWithAppKey(appKey, appSecret, ecode_, commonParams_, vx::Value(cipher)));
  }

  const VXApiHostConfig hosts = VXAppEnvConfig::apiConfig();
  std::string path = postEncrypt_ ? "log.json" : "api.json";
  if (forSpeech_) {
    configuredBase_ = hosts.speechUrl.empty() ? std::string(kVXDefaultSpeechUrl) : hosts.speechUrl;
    path = "api.json?" + queryString();
  } else {
    configuredBase_ = hosts.mbUrl;
  }
  std::string base = configuredBase_;
  if (env->baseApiUrl().empty()) {
    // Only an address may replace the host: a host name, port, user info or
    // path from the DNS answer would send the signed call (and its session)
    // to another server, checked for that server's name.
    const std::string ip = KavoApi::hostResolver().getIpWithHost(base);
    if (vxApiIsIpLiteral(ip)) base = vxApiBaseWithAddress(base, ip);
  }
  url_ = vxApiResolveUrl(base, path);
  return vx::okStatus();
}

std::string VXApiURLRequest::queryString() const {
  std::optional<std::string> postData;
  if (!businessParams_.empty()) {
    if (form() == kVXCloudFormEncrypted && !requestShouldUseNormalEncrypt()) {
      postData = textOf(businessParams_, "postData");
    } else if (postEncrypt_) {
      postData = VXRequestSigner::encryptLogPostData(businessParams_, VXAppEnvConfig::sharedInstance()->secretKey(),
                                                     textOf(commonParams_, "requestId"));
    } else {
      postData = vx_JSONText(businessParams_);
    }
  }
  vx::Dictionary fields = commonParams_;
  if (postData) fields["postData"] = vx::Value(*postData);
  std::string out;
  for (const auto& [key, value] : fields) {
    auto text = vxCloudParamText(value);
    if (!text) continue;
    out += key;
    out += '=';
    out += vxsdk_urlEncodeString(*text);
    out += '&';
  }
  return out;
}

vx::Bytes VXApiURLRequest::HTTPBody() const {
  if (forSpeech_ && !voiceData_.empty()) return voiceData_;
  const std::string text = queryString();
  return vx::Bytes(text.begin(), text.end());
}

void VXApiURLRequest::setValueForHTTPHeaderField(std::string value, std::string field) {
  for (auto it = headers_.begin(); it != headers_.end();) {
    if (vx::httpHeaderValue({*it}, field)) {
      it = headers_.erase(it);
    } else {
      ++it;
    }
  }
  headers_.emplace_back(std::move(field), std::move(value));
}

std::optional<std::string> VXApiURLRequest::valueForHTTPHeaderField(std::string_view field) const {
  return vx::httpHeaderValue(headers_, field);
}

vx::HttpRequest VXApiURLRequest::httpRequest() const {
  vx::HttpRequest request;
  request.url = url_;
  request.method = httpMethod_;
  request.headers = headers_;
  request.body = HTTPBody();
  request.timeout = std::chrono::milliseconds(static_cast<std::int64_t>(timeoutInterval_ * 1000));
  return request;
}
