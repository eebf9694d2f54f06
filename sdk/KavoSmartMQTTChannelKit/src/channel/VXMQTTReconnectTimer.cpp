#include "KavoSmartMQTTChannelKit/VXMQTTReconnectTimer.h"

#include <algorithm>
#include <utility>

#include "vx/sys/Clock.h"

std::shared_ptr<VXMQTTReconnectTimer> VXMQTTReconnectTimer::initWithRetryInterval(
    double retryInterval, double maxRetryInterval, vx::DispatchQueuePtr queue, std::function<void()> reconnectBlock) {
  return std::shared_ptr<VXMQTTReconnectTimer>(
      new VXMQTTReconnectTimer(retryInterval, maxRetryInterval, std::move(queue), std::move(reconnectBlock)));
}

VXMQTTReconnectTimer::VXMQTTReconnectTimer(double retryInterval, double maxRetryInterval, vx::DispatchQueuePtr queue,
                                           std::function<void()> reconnectBlock)
    : retryInterval_(retryInterval),
      maxRetryInterval_(maxRetryInterval),
      queue_(queue ? std::move(queue) : vx::DispatchQueue::main()),
      reconnectBlock_(std::move(reconnectBlock)),
      currentRetryInterval_(retryInterval) {}

VXMQTTReconnectTimer::~VXMQTTReconnectTimer() { timer_.cancel(); }

double VXMQTTReconnectTimer::retryInterval() const { return retryInterval_; }
double VXMQTTReconnectTimer::maxRetryInterval() const { return maxRetryInterval_; }

double VXMQTTReconnectTimer::currentRetryInterval() const {
  std::lock_guard lock(mutex_);
  return currentRetryInterval_;
}

void VXMQTTReconnectTimer::schedule() {
  std::weak_ptr<VXMQTTReconnectTimer> weak = weak_from_this();
  std::lock_guard lock(mutex_);
  cancelLocked();
  const std::uint64_t generation = generation_;
  timer_ = queue_->after(vx::durationFromSeconds(currentRetryInterval_), [weak, generation] {
    if (auto self = weak.lock()) self->fire(generation);
  });
}

void VXMQTTReconnectTimer::fire(std::uint64_t generation) {
  {
    std::lock_guard lock(mutex_);
    // Rescheduled or stopped after this firing had begun: a later firing,
    // or none, stands in its place.
    if (generation != generation_) return;
    // Claimed in the same step, so a schedule made from here on is a new one.
    advanceLocked();
  }
  if (reconnectBlock_) reconnectBlock_();
}

void VXMQTTReconnectTimer::reconnect() {
  {
    std::lock_guard lock(mutex_);
    advanceLocked();
  }
  if (reconnectBlock_) reconnectBlock_();
}

void VXMQTTReconnectTimer::advanceLocked() {
  cancelLocked();
  if (currentRetryInterval_ < maxRetryInterval_) {
    currentRetryInterval_ = std::min(currentRetryInterval_ * 2, maxRetryInterval_);
  }
}

void VXMQTTReconnectTimer::stop() {
  std::lock_guard lock(mutex_);
  cancelLocked();
}

void VXMQTTReconnectTimer::cancelLocked() {
  timer_.cancel();
  timer_ = {};
  ++generation_;
}

void VXMQTTReconnectTimer::resetRetryInterval() {
  std::lock_guard lock(mutex_);
  currentRetryInterval_ = retryInterval_;
}

bool VXMQTTReconnectTimer::isScheduled() const {
  std::lock_guard lock(mutex_);
  return timer_.isActive();
}
