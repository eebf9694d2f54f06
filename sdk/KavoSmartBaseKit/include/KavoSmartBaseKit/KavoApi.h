#pragma once
// One cloud API call on its way from a finished VXApiURLRequest to the
// caller's success or failure block: send by HTTP DNS address or by host
// name (one resend by name when an address fails), HTTP status check, JSON
// parse, answer signature check, result decryption, the session-invalid and
// time-rejection codes, one analytics event per call, and the call-back on
// the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXApiURLRequest.h"
#include "vx/net/Http.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

namespace vx {
class HttpTask;
}

// Answer-check failures.
inline constexpr const char* kVXBaseKitErrorDomain = "com.kavo.smart.basekit";
inline constexpr std::int64_t kVXBaseKitErrorResponseType = 2001;  // answer not an object, batch result not a list
inline constexpr std::int64_t kVXBaseKitErrorResponseSign = 2002;  // answer signature missing or wrong
inline constexpr std::int64_t kVXBaseKitErrorResponseDecode = 2003;  // decrypted answer not an object
// Transport failures (domain kKavoSmartSDKErrorDomain), with "statusCode".
inline constexpr std::int64_t kVXApiErrorTransport = 1500;
inline constexpr const char* kVXApiErrorStatusCodeKey = "statusCode";

// Cloud codes with side effects.
inline constexpr std::int64_t kVXApiCodeTimeRejected = 1504;
inline constexpr std::int64_t kVXApiCodeSessionInvalid = 1509;
inline constexpr std::int64_t kVXApiCodeSessionExpired = 1510;

// Posted (no object, no user info) when the cloud refuses the session, after
// the session is cleared and before the call's failure block runs.
inline constexpr const char* kKavoSmartUserNotificationUserSessionInvalid =
    "KavoSmartUserNotificationUserSessionInvalid";

// Analytics event types of the API client.
inline constexpr const char* kVXApiCallEventType = "e889097fab1e256a452aaaad16c118b0";
inline constexpr const char* kVXApiCallEventIdentity = "API_TAG_2";
inline constexpr std::size_t kVXApiCallEventMaxCount = 30;
inline constexpr const char* kVXApiIpFailureEventType = "00502deb6c711028ff53c539d92cac2f";
inline constexpr const char* kVXApiSignMismatchEventType = "356548b769d8bd84db756c21f007d664";

// The one API whose request is not written to the log.
inline constexpr const char* kVXApiLogWhiteListApi = "m.vorta.app.real.time.log";

// How API hosts resolve to HTTP DNS addresses. The HTTP DNS service
// installs its operations; without them every call goes by host name.
struct VXApiHostResolver {
  std::function<std::string(const std::string& host)> getIpWithHost;  // empty: none
  std::function<bool(const std::string& host)> isDegradated;
  std::function<void(const std::string& host, bool enable)> setDegradationWithHost;
};

class KavoApi : public std::enable_shared_from_this<KavoApi> {
 public:
  static std::shared_ptr<KavoApi> create();
  KavoApi() = default;
  KavoApi(const KavoApi&) = delete;
  KavoApi& operator=(const KavoApi&) = delete;

  // Keeps both blocks and sends the request with "POST".
  void postWithRequest(std::shared_ptr<VXApiURLRequest> request, VXApiSuccessBlock success,
                       VXApiFailureBlock failure);
  // Builds the request and sends it by address or by host name.
  void sendRequest(std::shared_ptr<VXApiURLRequest> request, const std::string& httpMethod);

  // A dotted IPv4 address: four numbers 0-255, the first 1-255, no leading zeros.
  static bool isValidIP(std::string_view text);
  static bool whiteListCheck(std::string_view apiName);

  // The completion of a send (on the session's delegate queue).
  void handleResponse(const vx::HttpResponse& response, const vx::Dictionary& metrics,
                      const std::optional<vx::Error>& error);
  // Checks a parsed answer of `request` and calls back. Also used for each
  // element of a merged call's batch answer: the batch answer itself was
  // checked, so an element may come plain inside it (`insideCheckedBatch`);
  // a sealed element is still checked and opened with its own key.
  void handleSuccess(const std::shared_ptr<VXApiURLRequest>& request, const vx::Value& object,
                     bool insideCheckedBatch = false);
  // A transport failure (or an HTTP error status, or a body that is not JSON).
  void handleFailure(const std::optional<vx::Error>& error, long statusCode);
  void clearCompletionBlock();
  // Cancels the running task; the call then fails with code 1500.
  void cancelRequest();

  std::shared_ptr<VXApiURLRequest> request() const;
  bool isIp() const;
  std::string host() const;

  static void setHostResolver(VXApiHostResolver resolver);
  static VXApiHostResolver hostResolver();  // operations never empty

  // Handler blocks as set by postWithRequest (tests and merged calls).
  void setHandlers(VXApiSuccessBlock success, VXApiFailureBlock failure);
  // A merged call: the request is kept here, built and sent inside a batch.
  void setQueuedRequest(std::shared_ptr<VXApiURLRequest> request);
  // A request that could not be built ends through the failure block.
  void handleBuildFailure(const vx::Error& error);

 private:
  void requestWithIP(const std::shared_ptr<VXApiURLRequest>& request);
  void requestWithDomain(const std::shared_ptr<VXApiURLRequest>& request);
  void startTask(const std::shared_ptr<VXApiURLRequest>& request);
  void callSuccess(vx::Value result);
  void callFailure(vx::Error error);
  void logAPIEvent(const vx::Dictionary& metrics, const std::optional<vx::Error>& error);

  mutable std::mutex mutex_;
  std::shared_ptr<VXApiURLRequest> request_;
  std::shared_ptr<vx::HttpTask> sessionTask_;
  bool isIp_ = false;
  bool resent_ = false;
  double requestTime_ = 0;
  std::string host_;
  std::string httpMethod_ = "POST";
  VXApiSuccessBlock apiSuccessHandler_;
  VXApiFailureBlock apiFailureHandler_;
};
