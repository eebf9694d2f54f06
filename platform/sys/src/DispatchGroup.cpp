#include "vx/sys/DispatchGroup.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "DispatchInternal.h"
#include "vx/sys/RunLoop.h"

namespace vx {

struct DispatchGroup::State {
  std::mutex mutex;
  std::condition_variable emptied;
  std::size_t count = 0;
  std::vector<std::pair<DispatchQueuePtr, DispatchQueue::Task>> notifications;
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter() const {
  std::lock_guard lock(state_->mutex);
  ++state_->count;
}

void DispatchGroup::leave() const {
  std::vector<std::pair<DispatchQueuePtr, DispatchQueue::Task>> due;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->count == 0) return;
    if (--state_->count > 0) return;
    due.swap(state_->notifications);
    // Under the lock: a waiter that returns may drop the last reference to
    // the group while we would still be notifying.
    state_->emptied.notify_all();
  }
  for (auto& [queue, task] : due) queue->async(std::move(task));
}

void DispatchGroup::async(const DispatchQueuePtr& queue, DispatchQueue::Task task) const {
  if (!queue || !task) return;
  enter();
  queue->async([group = *this, task = std::move(task)] {
    detail::runTaskNoexcept(task);
    group.leave();
  });
}

void DispatchGroup::notify(const DispatchQueuePtr& queue, DispatchQueue::Task task) const {
  if (!queue || !task) return;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->count > 0) {
      state_->notifications.emplace_back(queue, std::move(task));
      return;
    }
  }
  queue->async(std::move(task));
}

bool DispatchGroup::wait(std::optional<Clock::Duration> timeout) const {
  const auto empty = [state = state_.get()] { return state->count == 0; };
  if (DispatchQueue::runsAllOnMainForTesting() && RunLoop::isMainThread()) {
    const auto lockedEmpty = [&] {
      std::lock_guard lock(state_->mutex);
      return empty();
    };
    return RunLoop::main().runUntil(lockedEmpty, timeout.value_or(Clock::Duration::max()));
  }
  return detail::waitOnClock(state_->mutex, state_->emptied, empty, timeout);
}

bool DispatchGroup::isEmpty() const {
  std::lock_guard lock(state_->mutex);
  return state_->count == 0;
}

}  // namespace vx
