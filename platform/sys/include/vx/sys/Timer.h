#pragma once
// Handles to timers of a run loop and to delayed tasks of a dispatch queue.
//
// Ownership rule: a TimerHandle does not own its timer. Dropping every handle
// leaves the timer scheduled, which is what fire-and-forget delays want. A
// one-shot timer is released (its callback destroyed) once it has fired or
// been cancelled, so it cannot leak. A repeating timer lives until it is
// cancelled or its run loop is destroyed: whoever starts one keeps a handle,
// or a ScopedTimer, which cancels it when the owner goes away.

#include <memory>
#include <utility>

namespace vx {

namespace detail {
struct TimerState;
struct TimerAccess;
}  // namespace detail

class TimerHandle {
 public:
  TimerHandle() = default;

  // Stops the timer; idempotent, from any thread. On the timer's own thread
  // it guarantees the callback does not run again. From another thread a
  // firing that has already begun runs to its end, and one that is just
  // beginning may still run once.
  void cancel() const;

  bool isCancelled() const;
  // Scheduled and neither cancelled, nor (one-shot) fired, nor dropped with
  // its run loop.
  bool isActive() const;
  // False for a default-constructed handle, or one a dead loop returned.
  bool isValid() const noexcept { return state_ != nullptr; }

  friend bool operator==(const TimerHandle& a, const TimerHandle& b) noexcept { return a.state_ == b.state_; }

 private:
  friend struct detail::TimerAccess;
  explicit TimerHandle(std::shared_ptr<detail::TimerState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::TimerState> state_;
};

// Owns a timer: cancels it when destroyed or given another one.
class ScopedTimer {
 public:
  ScopedTimer() = default;
  ScopedTimer(TimerHandle handle) noexcept : handle_(std::move(handle)) {}  // NOLINT: adopting is the point
  ~ScopedTimer() { handle_.cancel(); }

  ScopedTimer(const ScopedTimer&) = delete;
  ScopedTimer& operator=(const ScopedTimer&) = delete;
  ScopedTimer(ScopedTimer&& other) noexcept : handle_(std::exchange(other.handle_, TimerHandle{})) {}
  ScopedTimer& operator=(ScopedTimer&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, TimerHandle{}));
    return *this;
  }
  ScopedTimer& operator=(TimerHandle handle) {
    reset(std::move(handle));
    return *this;
  }

  // Cancels the current timer and adopts the given one (none by default).
  void reset(TimerHandle handle = {}) {
    TimerHandle old = std::exchange(handle_, std::move(handle));
    if (!(old == handle_)) old.cancel();
  }
  // Gives up ownership without cancelling.
  TimerHandle release() noexcept { return std::exchange(handle_, TimerHandle{}); }

  void cancel() const { handle_.cancel(); }
  bool isActive() const { return handle_.isActive(); }
  const TimerHandle& handle() const noexcept { return handle_; }

 private:
  TimerHandle handle_;
};

}  // namespace vx
