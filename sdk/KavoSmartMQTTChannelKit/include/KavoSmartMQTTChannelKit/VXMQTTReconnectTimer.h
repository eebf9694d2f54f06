#pragma once
// The channel's reconnect back-off: one pending firing at a time on a queue
// (the channel gives the main queue), each firing doubling the next delay up
// to the maximum (3, 6, 12, 24, 48, 48 ... seconds), with no jitter.
//
// schedule() cancels a firing that is still pending before it starts a new
// one. Only releasing the old timer would let both fire, and with them two
// reconnects. The channel schedules from its own queue while the timer fires
// on the main queue, and a queue cannot always stop a firing that is just
// beginning on another thread; so each firing also carries the number of the
// schedule that made it and does nothing unless that schedule is still the
// current one. A firing that goes ahead claims its schedule first, so no
// schedule fires twice.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Timer.h"

class VXMQTTReconnectTimer : public std::enable_shared_from_this<VXMQTTReconnectTimer> {
 public:
  static std::shared_ptr<VXMQTTReconnectTimer> initWithRetryInterval(double retryInterval, double maxRetryInterval,
                                                                     vx::DispatchQueuePtr queue,
                                                                     std::function<void()> reconnectBlock);
  ~VXMQTTReconnectTimer();
  VXMQTTReconnectTimer(const VXMQTTReconnectTimer&) = delete;
  VXMQTTReconnectTimer& operator=(const VXMQTTReconnectTimer&) = delete;

  // Seconds.
  double retryInterval() const;
  double currentRetryInterval() const;
  double maxRetryInterval() const;
  const vx::DispatchQueuePtr& queue() const { return queue_; }

  // One firing after currentRetryInterval seconds on the queue, replacing
  // (cancelling) any pending one.
  void schedule();
  // What a firing does: stop, double the next delay while it is below the
  // maximum, then the reconnect block.
  void reconnect();
  // Cancels the pending firing.
  void stop();
  // The next delay is the first one again.
  void resetRetryInterval();
  // A firing is pending.
  bool isScheduled() const;

 private:
  VXMQTTReconnectTimer(double retryInterval, double maxRetryInterval, vx::DispatchQueuePtr queue,
                       std::function<void()> reconnectBlock);

  const double retryInterval_;
  const double maxRetryInterval_;
  const vx::DispatchQueuePtr queue_;
  const std::function<void()> reconnectBlock_;
  mutable std::mutex mutex_;
  double currentRetryInterval_;
  vx::TimerHandle timer_;
  // Bumped by every schedule and stop; a firing of an older number is stale.
  std::uint64_t generation_ = 0;

  // A firing of the schedule `generation`: the reconnect, unless stale.
  void fire(std::uint64_t generation);
  // Under the lock: the pending firing is cancelled and made stale.
  void cancelLocked();
  // Under the lock: what a firing does before the block (stop, doubling).
  void advanceLocked();
};
