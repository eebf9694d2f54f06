#pragma once
// Tracks a set of tasks and acts when all have finished: notify() queues a
// follow-up, wait() blocks (for code that may block; not the main thread).
// Copies share one group.

#include <memory>
#include <optional>

#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"

namespace vx {

class DispatchGroup {
 public:
  DispatchGroup();

  void enter() const;
  // An unmatched leave() is ignored.
  void leave() const;

  // enter(), then the task on the queue, then leave().
  void async(const DispatchQueuePtr& queue, DispatchQueue::Task task) const;

  // Queues the task on the queue once the group is empty: at once when it
  // already is, otherwise when the last leave() happens. Each notify fires
  // once.
  void notify(const DispatchQueuePtr& queue, DispatchQueue::Task task) const;

  // Waits until the group is empty or the time-out (on the shared clock)
  // ends; no time-out waits without limit. Answers whether it emptied.
  // On the main thread in test mode it drives the main run loop meanwhile,
  // since that is where the group's tasks run.
  bool wait(std::optional<Clock::Duration> timeout = std::nullopt) const;

  bool isEmpty() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace vx
