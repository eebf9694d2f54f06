#include <cstdio>

#include "KavoSmartBaseKit/KavoCertificateManager.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "vx/net/HttpClient.h"
#include "vx/runtime/Json.h"

namespace {

std::string millisText(std::chrono::microseconds duration) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(duration.count()) / 1000.0);
  return text;
}

std::mutex& pinningMutex() {
  static std::mutex mutex;
  return mutex;
}

VXServerTrustPinning& pinningHook() {
  static VXServerTrustPinning hook;
  return hook;
}

}  // namespace

VXURLSessionManagerTaskDelegate::VXURLSessionManagerTaskDelegate(VXURLSessionTaskCompletion completion)
    : completionHandler_(std::move(completion)) {}

vx::Dictionary VXURLSessionManagerTaskDelegate::metricsDictionary(const vx::TransferMetrics& metrics) {
  return {{"rc", vx::Value(metrics.redirectCount)}, {"mc", vx::Value(metrics.transactionCount)},
          {"at", vx::Value(millisText(metrics.total))}, {"dt", vx::Value(millisText(metrics.dns))},
          {"ct", vx::Value(millisText(metrics.connect))}, {"tt", vx::Value(millisText(metrics.tls))}};
}

void VXURLSessionManagerTaskDelegate::didFinishCollectingMetrics(const vx::TransferMetrics& metrics) {
  metricsDic_ = metricsDictionary(metrics);
  VXSDKLogDebug("VXRequest", "connect time : %s", vx::toJson(vx::Value(metricsDic_)).c_str());
}

void VXURLSessionManagerTaskDelegate::didComplete(const vx::HttpResponse& response,
                                                  const std::optional<vx::Error>& error) {
  auto completion = std::move(completionHandler_);
  completionHandler_ = nullptr;
  vx::Dictionary metrics = std::move(metricsDic_);
  metricsDic_.clear();
  if (completion) completion(response, metrics, error);
}

bool VXURLSessionManagerTaskDelegate::evaluateServerTrust(const vx::ServerTrust& trust, const std::string& domain) {
  if (VXServerTrustPinning pinning = VXURLSessionManager::serverTrustPinning()) return pinning(domain, trust);
  if (!KavoSmartSDK::sharedInstance()->useSSLPinning()) return true;
  return KavoCertificateManager::sharedInstance()->isLegalWithHost(domain, trust);
}

VXURLSessionManager& VXURLSessionManager::manager() {
  // Lives as long as the process: the session's worker and delegate queue
  // may still be finishing a call while the statics are destroyed at exit,
  // and they must never find the manager gone.
  static VXURLSessionManager* const instance = new VXURLSessionManager;
  return *instance;
}

VXURLSessionManager::VXURLSessionManager() : operationQueue_(vx::DispatchQueue::serial("com.kavo.session.manager")) {}

vx::HttpClient& VXURLSessionManager::session() {
  std::call_once(sessionOnce_, [this] {
    // The network layer has verified the chain for the request's host (the
    // "host" header for address sends) before it asks; pinning comes on top.
    session_ = std::make_unique<vx::HttpClient>(operationQueue_, [](const vx::ServerTrust& trust) {
      const bool legal = VXURLSessionManagerTaskDelegate::evaluateServerTrust(trust, trust.hostName);
      if (!legal) VXSDKLogWarn("VXRequest", "%s is not valid host", trust.hostName.c_str());
      return legal;
    });
  });
  return *session_;
}

std::shared_ptr<vx::HttpTask> VXURLSessionManager::dataTaskWithRequest(vx::HttpRequest request,
                                                                       VXURLSessionTaskCompletion completion) {
  auto delegate = std::make_shared<VXURLSessionManagerTaskDelegate>(std::move(completion));
  // The task's identifier is known only once it exists, and on a delegate
  // queue of its own the completion may run before it is stored: both sides
  // meet under the lock, so a finished task never leaves its delegate behind.
  // The delegate goes only after the completion has run: until then the
  // task still counts as running, so whoever waits for no running task also
  // waits for the work its completion does.
  auto identifier = std::make_shared<std::optional<std::uint64_t>>();
  auto finished = std::make_shared<bool>(false);
  auto task = session().send(std::move(request), [this, delegate, identifier, finished](
                                                     vx::HttpResponse response, std::optional<vx::Error> error) {
    delegate->didFinishCollectingMetrics(response.metrics);
    delegate->didComplete(response, error);
    std::lock_guard lock(lock_);
    *finished = true;
    if (*identifier) delegates_.erase(**identifier);
  });
  {
    std::lock_guard lock(lock_);
    *identifier = task->identifier();
    if (!*finished) delegates_[task->identifier()] = delegate;
  }
  return task;
}

std::shared_ptr<VXURLSessionManagerTaskDelegate> VXURLSessionManager::delegateForTask(std::uint64_t identifier) const {
  std::lock_guard lock(lock_);
  auto it = delegates_.find(identifier);
  return it == delegates_.end() ? nullptr : it->second;
}

std::size_t VXURLSessionManager::runningTaskCount() const {
  std::lock_guard lock(lock_);
  return delegates_.size();
}

void VXURLSessionManager::setServerTrustPinning(VXServerTrustPinning pinning) {
  std::lock_guard lock(pinningMutex());
  pinningHook() = std::move(pinning);
}

VXServerTrustPinning VXURLSessionManager::serverTrustPinning() {
  std::lock_guard lock(pinningMutex());
  return pinningHook();
}
