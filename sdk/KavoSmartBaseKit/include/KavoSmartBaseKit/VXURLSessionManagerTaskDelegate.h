#pragma once
// The API client's one HTTP session (VXURLSessionManager) and the per-task
// delegate that gathers a task's body and timing and hands them to the
// task's completion. Completions of all API calls run one after another on
// the session's serial delegate queue.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "vx/net/Http.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/DispatchQueue.h"

namespace vx {
class HttpClient;
class HttpTask;
}  // namespace vx

// (response with body, timing dictionary, error)
using VXURLSessionTaskCompletion =
    std::function<void(const vx::HttpResponse& response, const vx::Dictionary& metrics,
                       const std::optional<vx::Error>& error)>;

// Certificate pinning asked after the standard chain check passed for the
// host: true keeps the connection. Without one installed, the certificate
// manager decides (when the SDK's SSL pinning is on).
using VXServerTrustPinning = std::function<bool(const std::string& host, const vx::ServerTrust& trust)>;

class VXURLSessionManagerTaskDelegate {
 public:
  explicit VXURLSessionManagerTaskDelegate(VXURLSessionTaskCompletion completion);

  // The timing dictionary: "rc", "mc" (numbers), "at", "dt", "ct", "tt"
  // (whole milliseconds as text).
  static vx::Dictionary metricsDictionary(const vx::TransferMetrics& metrics);

  void didFinishCollectingMetrics(const vx::TransferMetrics& metrics);
  // Hands body, response, timing and error to the completion once and
  // releases them.
  void didComplete(const vx::HttpResponse& response, const std::optional<vx::Error>& error);
  // The pinning answer for a server chain the standard check passed.
  static bool evaluateServerTrust(const vx::ServerTrust& trust, const std::string& domain);

 private:
  vx::Dictionary metricsDic_;
  VXURLSessionTaskCompletion completionHandler_;
};

class VXURLSessionManager {
 public:
  static VXURLSessionManager& manager();

  // Creates and starts a task; its delegate is kept until it completes.
  std::shared_ptr<vx::HttpTask> dataTaskWithRequest(vx::HttpRequest request, VXURLSessionTaskCompletion completion);

  // The session's serial delegate queue.
  const vx::DispatchQueuePtr& operationQueue() const { return operationQueue_; }

  std::shared_ptr<VXURLSessionManagerTaskDelegate> delegateForTask(std::uint64_t identifier) const;
  std::size_t runningTaskCount() const;

  static void setServerTrustPinning(VXServerTrustPinning pinning);
  static VXServerTrustPinning serverTrustPinning();

 private:
  VXURLSessionManager();
  vx::HttpClient& session();

  vx::DispatchQueuePtr operationQueue_;
  std::once_flag sessionOnce_;
  std::unique_ptr<vx::HttpClient> session_;
  mutable std::mutex lock_;  // "com.kavo.session.manager.lock": guards the delegates
  std::map<std::uint64_t, std::shared_ptr<VXURLSessionManagerTaskDelegate>> delegates_;
};
