#include "KavoSmartDeviceCoreKit/VXRequestTimeoutManager.h"

#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/sys/RunLoop.h"

VXRequestTimeoutManager& VXRequestTimeoutManager::sharedInstance() {
  static VXRequestTimeoutManager* instance = new VXRequestTimeoutManager();  // lives as long as the process
  return *instance;
}

void VXRequestTimeoutManager::addRequestWithId(const std::string& tId, double timeoutSeconds,
                                               ResponseHandler responseHandler) {
  if (!responseHandler) return;
  vx::TimerHandle timeout = vx::RunLoop::current().schedule(vx::durationFromSeconds(timeoutSeconds),
                                                            [tId] { sharedInstance().requestTimeoutWithTId(tId); });
  vx::TimerHandle replaced;
  {
    std::lock_guard lock(mutex_);
    Pending& slot = requests_[tId];
    replaced = slot.timeout;
    slot = Pending{std::move(responseHandler), timeout};
  }
  // The earlier registration's time-out would otherwise end the new one early.
  replaced.cancel();
}

std::optional<VXRequestTimeoutManager::Pending> VXRequestTimeoutManager::take(const std::string& tId) {
  std::lock_guard lock(mutex_);
  auto it = requests_.find(tId);
  if (it == requests_.end()) return std::nullopt;
  Pending pending = std::move(it->second);
  requests_.erase(it);
  return pending;
}

void VXRequestTimeoutManager::handleResponseWithId(const std::string& tId, const vx::Value& response,
                                                   const std::optional<vx::Error>& error) {
  auto pending = take(tId);
  if (!pending) return;
  pending->timeout.cancel();
  pending->handler(response, error);
}

void VXRequestTimeoutManager::requestTimeoutWithTId(const std::string& tId) {
  auto pending = take(tId);
  if (!pending) return;
  pending->handler(vx::Value(), vxsdk_errorWithErrorCode(kVXRequestTimeoutErrorCode, "timeout"));
}

std::size_t VXRequestTimeoutManager::pendingCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void VXRequestTimeoutManager::resetForTesting() {
  std::map<std::string, Pending, std::less<>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(requests_);
  }
  for (auto& [tId, pending] : dropped) pending.timeout.cancel();
}
