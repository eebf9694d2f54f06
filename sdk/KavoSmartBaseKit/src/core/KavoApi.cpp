#include "KavoSmartBaseKit/KavoApi.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "KavoSmartBaseKit/KavoCertificateManager.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "KavoSmartCryption/VXCloudSigning.h"
#include "KavoSmartCryption/VXRequestSigner.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "core/VXApiErrors.h"
#include "core/VXApiLogMask.h"
#include "core/VXApiSession.h"
#include "vx/net/HttpClient.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"

namespace {

std::mutex& resolverMutex() {
  static std::mutex mutex;
  return mutex;
}

VXApiHostResolver& installedResolver() {
  static VXApiHostResolver resolver;
  return resolver;
}

double nowSeconds() { return vx::Clock::shared()->wallTime().secondsSince1970; }

// Transport error codes after which an address send is not retried by name.
bool isRetriableAfterIpFailure(std::int64_t code) {
  return code != 53 && code != vx::NetError::kCancelled && code != vx::NetError::kNetworkConnectionLost &&
         code != -1009;
}

std::string maskedAppKey(const std::string& appKey) {
  if (appKey.size() <= 7) return appKey;
  std::string out = appKey;
  std::fill(out.begin() + 4, out.end() - 4, '*');
  return out;
}

const vx::Value& field(const vx::Dictionary& dict, std::string_view key) {
  auto it = dict.find(key);
  return it == dict.end() ? vx::Value::null() : it->second;
}

bool readsAsTrue(const vx::Value& value) {
  if (value.isString()) {
    const std::string& s = value.asString();
    return s == "true" || s == "1" || s == "YES" || s == "yes";
  }
  return value.isNumber() && value.asDouble() != 0;
}

}  // namespace

std::shared_ptr<KavoApi> KavoApi::create() {
  // The pinned list is loaded before the first answer needs it.
  KavoCertificateManager::sharedInstance()->setup();
  return std::make_shared<KavoApi>();
}

void KavoApi::setHostResolver(VXApiHostResolver resolver) {
  std::lock_guard lock(resolverMutex());
  installedResolver() = std::move(resolver);
}

VXApiHostResolver KavoApi::hostResolver() {
  VXApiHostResolver resolver;
  {
    std::lock_guard lock(resolverMutex());
    resolver = installedResolver();
  }
  if (!resolver.getIpWithHost) resolver.getIpWithHost = [](const std::string&) { return std::string(); };
  if (!resolver.isDegradated) resolver.isDegradated = [](const std::string&) { return true; };
  if (!resolver.setDegradationWithHost) resolver.setDegradationWithHost = [](const std::string&, bool) {};
  return resolver;
}

bool KavoApi::isValidIP(std::string_view text) {
  if (text.empty()) return false;
  int parts = 0;
  while (true) {
    const auto dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    if (!std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    int value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    if (value > 255 || (parts == 0 && value == 0)) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return parts == 4;
}

bool KavoApi::whiteListCheck(std::string_view apiName) { return apiName == kVXApiLogWhiteListApi; }

void KavoApi::setHandlers(VXApiSuccessBlock success, VXApiFailureBlock failure) {
  std::lock_guard lock(mutex_);
  apiSuccessHandler_ = std::move(success);
  apiFailureHandler_ = std::move(failure);
}

void KavoApi::setQueuedRequest(std::shared_ptr<VXApiURLRequest> request) {
  std::lock_guard lock(mutex_);
  request_ = std::move(request);
}

void KavoApi::handleBuildFailure(const vx::Error& error) { callFailure(error); }

void KavoApi::postWithRequest(std::shared_ptr<VXApiURLRequest> request, VXApiSuccessBlock success,
                              VXApiFailureBlock failure) {
  setHandlers(std::move(success), std::move(failure));
  sendRequest(std::move(request), "POST");
}

void KavoApi::sendRequest(std::shared_ptr<VXApiURLRequest> request, const std::string& httpMethod) {
  request->setHttpMethod(httpMethod);
  {
    std::lock_guard lock(mutex_);
    httpMethod_ = httpMethod;
    request_ = request;
    sessionTask_.reset();
  }
  if (auto built = request->build(); !built.ok()) {
    VXSDKLogError("VXRequest", "request not sent: api = %s, %s", request->apiName().c_str(),
                  built.error().localizedDescription().c_str());
    callFailure(built.error());
    return;
  }
  if (!whiteListCheck(request->apiName())) {
    VXSDKLogInfo("VXRequest",
                 "[VXRequest] request: domain = %s, url = %s, api = %s, commonParams = %s, businessParams = %s",
                 vxApiMaskedText(request->configuredBase()).c_str(), vxApiMaskedText(request->url()).c_str(),
                 request->apiName().c_str(),
                 vxApiMaskedJson(vx::Value(request->commonParams())).c_str(),
                 vxApiMaskedJson(request->postParams() ? vx::Value(*request->postParams()) : vx::Value()).c_str());
  }
  {
    std::lock_guard lock(mutex_);
    requestTime_ = nowSeconds();
  }
  // An address send is one to an HTTP DNS address in place of the configured
  // host; a configured address (a test cloud, an address in baseApiUrl) is
  // that host itself and goes as a domain send.
  const std::string urlHost = vxApiHostOfUrl(request->url());
  if (vxApiIsIpLiteral(urlHost) && urlHost != vxApiHostOfUrl(request->configuredBase())) {
    requestWithIP(request);
  } else {
    requestWithDomain(request);
  }
}

void KavoApi::requestWithIP(const std::shared_ptr<VXApiURLRequest>& request) {
  std::string realHost = vxApiHostOfUrl(request->configuredBase());
  if (realHost.empty()) realHost = request->configuredBase();
  request->setValueForHTTPHeaderField(realHost, "host");
  {
    std::lock_guard lock(mutex_);
    isIp_ = true;
    host_ = realHost;
  }
  startTask(request);
}

void KavoApi::requestWithDomain(const std::shared_ptr<VXApiURLRequest>& request) {
  request->setValueForHTTPHeaderField(vxApiHostOfUrl(request->url()), "host");
  {
    std::lock_guard lock(mutex_);
    isIp_ = false;
  }
  startTask(request);
}

void KavoApi::startTask(const std::shared_ptr<VXApiURLRequest>& request) {
  std::weak_ptr<KavoApi> weak = weak_from_this();
  auto task = VXURLSessionManager::manager().dataTaskWithRequest(
      request->httpRequest(),
      [weak](const vx::HttpResponse& response, const vx::Dictionary& metrics, const std::optional<vx::Error>& error) {
        if (auto self = weak.lock()) self->handleResponse(response, metrics, error);
      });
  std::lock_guard lock(mutex_);
  sessionTask_ = std::move(task);
}

void KavoApi::handleResponse(const vx::HttpResponse& response, const vx::Dictionary& metrics,
                             const std::optional<vx::Error>& error) {
  std::shared_ptr<VXApiURLRequest> request;
  bool ip = false;
  std::string realHost;
  std::string method;
  {
    std::lock_guard lock(mutex_);
    request = request_;
    ip = isIp_;
    realHost = host_;
    method = httpMethod_;
  }
  if (!request) return;

  bool resend = false;
  if (error && ip && isRetriableAfterIpFailure(error->code())) {
    // One resend by name per call, whatever HTTP DNS answers then.
    std::lock_guard lock(mutex_);
    resend = !resent_;
    resent_ = true;
  }
  if (resend) {
    // A transport error may quote the address, query and all.
    const std::string description = vxApiMaskedText(error->description());
    VXSDKLogError("VXRequest", "ip request error %s, re request", description.c_str());
    const VXApiHostResolver resolver = hostResolver();
    if (!resolver.isDegradated(realHost)) {
      VXSDKLogUtils::vxsdk_eventWithType(kVXApiIpFailureEventType,
                                         {{"host", vx::Value(vxApiHostOfUrl(request->url()))},
                                          {"error", vx::Value(description)},
                                          {"errorCode", vx::Value(error->code())},
                                          {"domain", vx::Value(realHost)}});
      resolver.setDegradationWithHost(realHost, true);
    }
    sendRequest(request, method);
    return;
  }

  logAPIEvent(metrics, error);
  if (error || (response.statusCode >= 400 && response.statusCode <= 599)) {
    handleFailure(error, response.statusCode);
    return;
  }
  const std::string_view body(reinterpret_cast<const char*>(response.body.data()), response.body.size());
  auto parsed = vx::parseJson(body, vx::JsonReadOptions{true});
  if (!parsed.ok()) {
    handleFailure(parsed.error(), response.statusCode);
    return;
  }
  handleSuccess(request, parsed.value());
}

void KavoApi::handleSuccess(const std::shared_ptr<VXApiURLRequest>& request, const vx::Value& object,
                            bool insideCheckedBatch) {
  const std::string apiName = request ? request->apiName() : std::string();
  if (!object.isDictionary()) {
    VXSDKLogWarn("VXRequest", "[VXRequest] response: api = %s, reponse type error = %s", apiName.c_str(),
                 vxApiMaskedJson(object).c_str());
    callFailure(vxApiBaseKitError(kVXBaseKitErrorResponseType, "https response is error"));
    return;
  }
  const vx::Dictionary& envelope = object.asDictionary();
  vx::Value answer = object;
  const std::string sign = vxCloudParamText(field(envelope, "sign")).value_or("");
  const bool sealedForm = request && request->form() == kVXCloudFormEncrypted && !request->requestShouldUseNormalEncrypt();
  if (sealedForm && !sign.empty()) {
    const std::string key = VXRequestSigner::postDataKeyWithEcode(request->ecode(), request->requestId());
    const VXCloudOpenedAnswer opened = vxCloudOpenAnswer(envelope, key);
    if (opened.status == VXCloudOpenedAnswer::Status::SignMismatch) {
      const std::string expected = vxCloudAnswerSign(vxCloudParamText(field(envelope, "result")).value_or(""),
                                                     vxsdk_toInt(field(envelope, "t")), key);
      VXSDKLogUtils::vxsdk_eventWithType(
          kVXApiSignMismatchEventType,
          {{"a", vx::Value(apiName)}, {"info", vx::Value("computed sign " + expected + ", received sign " + sign)}});
      VXSDKLogWarn("VXRequest", "[VXRequest] response: api = %s, reponse decode error = %s", apiName.c_str(),
                   vxApiMaskedJson(object).c_str());
      callFailure(vxApiBaseKitError(kVXBaseKitErrorResponseSign, "https response sign error"));
      return;
    }
    answer = opened.status == VXCloudOpenedAnswer::Status::Opened ? opened.answer : vx::Value();
  } else if (sealedForm && !insideCheckedBatch && readsAsTrue(field(envelope, "success"))) {
    // In the encrypted form the cloud signs every successful answer; an
    // unsigned one would skip the check, so it is refused as a bad signature.
    VXSDKLogWarn("VXRequest", "[VXRequest] response: api = %s, reponse decode error = %s", apiName.c_str(),
                 "unsigned answer");
    callFailure(vxApiBaseKitError(kVXBaseKitErrorResponseSign, "https response sign error"));
    return;
  }

  if (!answer.isDictionary()) {
    VXSDKLogWarn("VXRequest", "[VXRequest] response: api = %s, reponse type error = %s", apiName.c_str(),
                 vxApiMaskedJson(answer).c_str());
    callFailure(vxApiBaseKitError(kVXBaseKitErrorResponseDecode, "https response decode error"));
    return;
  }
  const vx::Dictionary& result = answer.asDictionary();
  if (readsAsTrue(field(result, "success"))) {
    VXSDKLogInfo("VXRequest", "[VXRequest] response: api = %s, data = %s", apiName.c_str(),
                 vxApiMaskedJson(answer, true).c_str());
    callSuccess(field(result, "result"));
    return;
  }

  const std::string codeText = vxCloudParamText(field(result, "errorCode")).value_or("");
  const std::string message = vxCloudParamText(field(result, "errorMsg")).value_or("");
  VXSDKLogWarn("VXRequest", "[VXRequest] response: api = %s, data = %s", apiName.c_str(),
               vxApiMaskedJson(answer, true).c_str());
  const vx::Error error = vxsdk_errorWithCodeString(codeText, message);
  if (error.code() == kVXApiCodeSessionInvalid || error.code() == kVXApiCodeSessionExpired) {
    vxApiInvalidateSession();
  } else if (error.code() == kVXApiCodeTimeRejected) {
    const vx::Value& timestamp = field(result, "timestamp");
    if (timestamp.isNumber()) vxApiStoreServerTimestamp(timestamp.asDouble());
  }
  if (codeText == "ILLEGAL_CLIENT_ID" || codeText.rfind("SING_VALIDATE_FALED", 0) == 0) {
    VXSDKLogError("VXRequest", "[VXRequest] %s: appKey = %s, bundleId = %s", codeText.c_str(),
                  maskedAppKey(VXAppEnvConfig::sharedInstance()->appKey()).c_str(),
                  vx::Bundle::main()->bundleIdentifier().c_str());
  }
  callFailure(error);
}

void KavoApi::handleFailure(const std::optional<vx::Error>& error, long statusCode) {
  std::shared_ptr<VXApiURLRequest> request = this->request();
  VXSDKLogWarn("VXRequest", "[VXRequest] response: api = %s, error = %s",
               request ? request->apiName().c_str() : "",
               error ? vxApiMaskedText(error->description()).c_str() : std::to_string(statusCode).c_str());
  callFailure(vxApiTransportError(error, statusCode));
}

void KavoApi::callSuccess(vx::Value result) {
  VXApiSuccessBlock success;
  {
    std::lock_guard lock(mutex_);
    success = std::move(apiSuccessHandler_);
    apiSuccessHandler_ = nullptr;
    apiFailureHandler_ = nullptr;
  }
  if (!success) return;
  vxsdk_dispatch_async_on_main_thread(
      [success = std::move(success), result = std::move(result)] { success(result); });
}

void KavoApi::callFailure(vx::Error error) {
  VXApiFailureBlock failure;
  {
    std::lock_guard lock(mutex_);
    failure = std::move(apiFailureHandler_);
    apiSuccessHandler_ = nullptr;
    apiFailureHandler_ = nullptr;
  }
  if (!failure) return;
  vxsdk_dispatch_async_on_main_thread(
      [failure = std::move(failure), error = std::move(error)] { failure(error); });
}

void KavoApi::clearCompletionBlock() {
  std::lock_guard lock(mutex_);
  apiSuccessHandler_ = nullptr;
  apiFailureHandler_ = nullptr;
}

void KavoApi::cancelRequest() {
  std::shared_ptr<vx::HttpTask> task;
  {
    std::lock_guard lock(mutex_);
    task = std::move(sessionTask_);
    sessionTask_.reset();
  }
  if (task) task->cancel();
}

std::shared_ptr<VXApiURLRequest> KavoApi::request() const {
  std::lock_guard lock(mutex_);
  return request_;
}

bool KavoApi::isIp() const {
  std::lock_guard lock(mutex_);
  return isIp_;
}

std::string KavoApi::host() const {
  std::lock_guard lock(mutex_);
  return host_;
}

void KavoApi::logAPIEvent(const vx::Dictionary& metrics, const std::optional<vx::Error>& error) {
  std::shared_ptr<VXApiURLRequest> request;
  bool ip = false;
  double started = 0;
  {
    std::lock_guard lock(mutex_);
    request = request_;
    ip = isIp_;
    started = requestTime_;
  }
  vx::Dictionary attribute = metrics;
  attribute["isIP"] = vx::Value(ip);
  attribute["a"] = vx::Value(request->apiName());
  attribute["v"] = vx::Value(request->version());
  attribute["success"] = vx::Value(!error);
  if (error) {
    attribute["code"] = vx::Value(error->code());
  } else {
    const double elapsedMs = std::max(0.0, (nowSeconds() - started) * 1000.0);
    attribute["t"] = vx::Value(std::to_string(static_cast<unsigned long>(elapsedMs)));
    if (!request->requestId().empty()) attribute["r"] = vx::Value(request->requestId());
  }
  VXSDKLogUtils::vxsdk_eventWithType(kVXApiCallEventType, std::move(attribute), kVXApiCallEventIdentity,
                                     kVXApiCallEventMaxCount, [](const std::string&, const vx::Array& events) {
                                       return vx::Dictionary{{"datas", vx::Value(events)}};
                                     });
}
