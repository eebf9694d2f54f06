#pragma once
// Pairs a request published to a device with the device's reply by
// transaction id (tId), and fails it with code 1512 "timeout" when no reply
// comes in time. Each handler is called exactly once, by the reply or by the
// time-out, whichever comes first; a later registration of the same tId
// replaces the earlier one (whose time-out is then cancelled).
//
// Thread-safe: requests are registered on a thread with a running run loop
// (the main thread), whose loop runs the time-out; replies may come from any
// thread. The handler runs on the thread of the reply or of the time-out.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/Timer.h"

inline constexpr std::int64_t kVXRequestTimeoutErrorCode = 1512;

class VXRequestTimeoutManager {
 public:
  using ResponseHandler = std::function<void(const vx::Value& response, const std::optional<vx::Error>& error)>;

  static VXRequestTimeoutManager& sharedInstance();

  // Ignored without a handler.
  void addRequestWithId(const std::string& tId, double timeoutSeconds, ResponseHandler responseHandler);
  // Completes a pending request; tIds that are not pending are ignored.
  void handleResponseWithId(const std::string& tId, const vx::Value& response, const std::optional<vx::Error>& error);
  // The time-out action.
  void requestTimeoutWithTId(const std::string& tId);

  std::size_t pendingCount() const;
  void resetForTesting();

 private:
  VXRequestTimeoutManager() = default;
  struct Pending {
    ResponseHandler handler;
    vx::TimerHandle timeout;
  };
  std::optional<Pending> take(const std::string& tId);

  mutable std::mutex mutex_;
  std::map<std::string, Pending, std::less<>> requests_;
};
