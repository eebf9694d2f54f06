#pragma once
// When the hub pulls: once at once after the scheduler is made, then on
// every return to the foreground that comes more than the wait setting
// (group "ziriviv", name "config", key "wait", 180 s by default) after the
// last trigger.

#include <functional>
#include <memory>
#include <mutex>

#include "VXConfigHub/VXConfigValue.h"
#include "vx/sys/NotificationCenter.h"

class VXConfigUpdateScheduler : public std::enable_shared_from_this<VXConfigUpdateScheduler> {
 public:
  static constexpr double kDefaultMinUpdateInterval = 180;

  // Call on the main thread; queues the first trigger on the main queue.
  static std::shared_ptr<VXConfigUpdateScheduler> initWithUpdateTrigger(std::function<void()> triggerBlock);
  ~VXConfigUpdateScheduler();
  VXConfigUpdateScheduler(const VXConfigUpdateScheduler&) = delete;
  VXConfigUpdateScheduler& operator=(const VXConfigUpdateScheduler&) = delete;

  double minUpdateInterval() const;
  // Seconds since 1970 of the last trigger.
  double lastUpdateTriggerTime() const;
  const VXConfigValuePtr& hubConfig() const noexcept { return hubConfig_; }

  // Triggers when more than minUpdateInterval() has passed since the last
  // trigger.
  void applicationWillEnterForeground();

 private:
  struct Token {};

 public:
  VXConfigUpdateScheduler(Token, std::function<void()> triggerBlock);

 private:
  const std::function<void()> triggerBlock_;
  mutable std::mutex mutex_;
  double minUpdateInterval_ = kDefaultMinUpdateInterval;
  double lastUpdateTriggerTime_ = 0;
  VXConfigValuePtr hubConfig_;
  vx::ObserverToken foregroundToken_;
};
