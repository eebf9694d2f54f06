#pragma once
// The channel's reconnect back-off: one pending firing at a time on a queue
// (the channel gives the main queue), each firing doubling the next delay up
// to the maximum (3, 6, 12, 24, 48, 48 ... seconds), with no jitter.
//
// schedule() cancels a firing that is still pending before it starts a new
// one. Only releasing the old timer would let both fire, and with them two
// reconnects.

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
};
