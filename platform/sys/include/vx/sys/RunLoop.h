#pragma once
// An event loop owned by one thread. It runs, in this order on each pass:
// the tasks posted to it (first in, first out), the timers that are due (by
// due time, first scheduled first among equal times), and the callbacks of
// file descriptors that are ready (epoll, level-triggered). Other threads post
// and schedule through the loop or through a RunLoopRef; an eventfd wakes the
// loop when they do, and when a manual clock is moved.
//
// The main loop belongs to the process's initial thread and lives as long as
// the process. Every other thread gets its own loop from current(), destroyed
// when the thread ends.
//
// Timers read Clock::shared(). With a ManualClock nothing ever sleeps:
// advance() moves virtual time from timer to timer, and runFor()/runUntil()
// do the same instead of waiting.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "vx/runtime/Result.h"
#include "vx/sys/Clock.h"
#include "vx/sys/Timer.h"

namespace vx {

namespace detail {
class LoopCore;
struct WatchState;
}  // namespace detail

// Readiness of a file descriptor. A watch asks for Read and/or Write; its
// callback receives what is ready, plus HangUp or Error when the descriptor
// reports them (a watch for Read also hears of those as Read, so that the
// read that follows sees the end of the stream or the error).
enum class IoEvents : std::uint8_t { None = 0, Read = 1, Write = 2, HangUp = 4, Error = 8 };

constexpr IoEvents operator|(IoEvents a, IoEvents b) noexcept {
  return static_cast<IoEvents>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr IoEvents operator&(IoEvents a, IoEvents b) noexcept {
  return static_cast<IoEvents>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr bool hasAny(IoEvents set, IoEvents wanted) noexcept { return (set & wanted) != IoEvents::None; }

using FdCallback = std::function<void(IoEvents ready)>;

// A registration of a file descriptor with a run loop. Owns it: destroying
// the watch (or cancel()) removes it, so a socket object holding its watch
// as a member can never be called after it is gone. Cancel before closing
// the descriptor. Same threading guarantee as TimerHandle::cancel().
class FdWatch {
 public:
  FdWatch() = default;
  ~FdWatch() { cancel(); }
  FdWatch(const FdWatch&) = delete;
  FdWatch& operator=(const FdWatch&) = delete;
  FdWatch(FdWatch&& other) noexcept;
  FdWatch& operator=(FdWatch&& other) noexcept;

  void cancel();
  bool isActive() const;
  int fd() const noexcept;
  IoEvents events() const;
  // Changes what the watch waits for; None pauses it without removing it.
  Status setEvents(IoEvents events);

 private:
  friend class RunLoop;
  explicit FdWatch(std::shared_ptr<detail::WatchState> state) noexcept : state_(std::move(state)) {}
  std::shared_ptr<detail::WatchState> state_;
};

// A reference to a loop that other threads may keep: once the loop is
// destroyed, posts are dropped (the task destroyed on the posting thread)
// and schedules return an invalid handle.
class RunLoopRef {
 public:
  RunLoopRef() = default;
  bool post(std::function<void()> task) const;  // false when the loop is gone
  TimerHandle schedule(Clock::Duration delay, std::function<void()> task) const;
  TimerHandle schedule(Clock::Duration delay, std::function<void(const TimerHandle&)> task) const;
  void stop() const;
  bool isAlive() const;

 private:
  friend class RunLoop;
  explicit RunLoopRef(std::weak_ptr<detail::LoopCore> core) : core_(std::move(core)) {}
  std::weak_ptr<detail::LoopCore> core_;
};

class RunLoop {
 public:
  using Task = std::function<void()>;
  // A timer callback that receives its own handle, e.g. to cancel itself.
  using TimerTask = std::function<void(const TimerHandle& self)>;
  using Duration = Clock::Duration;

  // A loop owned by the calling thread. Usually reached through current().
  RunLoop();
  // Drops what is pending (tasks, timers, watches) without running it.
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  static RunLoop& main();
  // The calling thread's loop, created on first use; main() on the main thread.
  static RunLoop& current();
  static bool isMainThread() noexcept;

  bool isCurrent() const noexcept;  // the calling thread owns this loop
  RunLoopRef ref() const;

  // --- Any thread. Empty functions are ignored. ---
  void post(Task task);
  // One-shot: fires once, `delay` after now (zero or negative: on the next
  // pass, after the tasks already posted).
  TimerHandle schedule(Duration delay, Task task);
  TimerHandle schedule(Duration delay, TimerTask task);
  // Repeating: first fires `interval` after now, then every `interval`
  // (at least 0.1 ms). Missed firings of a stalled loop are skipped, not
  // bunched up.
  TimerHandle scheduleRepeating(Duration interval, Task task);
  TimerHandle scheduleRepeating(Duration interval, TimerTask task);
  // One watch per descriptor per loop. The callback runs on this loop's
  // thread while the descriptor is ready and the watch is active.
  Result<FdWatch> watch(int fd, IoEvents events, FdCallback callback);
  // Makes the innermost run(), runFor() or runUntil() return after the task
  // in progress. A stop made while none is running makes the next one
  // return at once.
  void stop();

  // --- The owning thread only (another thread aborts the process); nested
  // calls from a task are allowed. ---
  // Runs until stop().
  void run();
  // Runs posted tasks and due timers until there are none, polling the
  // descriptors without waiting on each pass. Returns the number of tasks
  // and timer firings run.
  std::size_t runUntilIdle();
  // Runs for the given time. With a ManualClock this is advance(duration).
  void runFor(Duration duration);
  // Runs until the predicate holds (checked before the first pass and after
  // each) or the time-out ends; answers the predicate's last value. With a
  // ManualClock it never blocks: it moves virtual time from timer to timer,
  // and to the time-out's end when nothing else is due before it (but not
  // for a time-out of Duration::max()).
  bool runUntil(const std::function<bool()>& predicate, Duration timeout);
  // For tests with a ManualClock: moves the clock forward by `duration`,
  // firing every timer due within it in time order with the clock set to the
  // timer's due time (timers scheduled by those timers included), and draining
  // posted tasks in between; ends with the clock at start + duration. With any
  // other clock it is runFor(duration).
  void advance(Duration duration);

  // --- Inspection and test support (any thread). ---
  std::size_t pendingTaskCount() const;
  std::size_t timerCount() const;
  std::optional<Clock::TimePoint> nextTimerDue() const;
  // Drops pending tasks and timers (watches stay with their owners) and any
  // stop request, so one test cannot leak work into the next.
  void resetForTesting();

 private:
  struct MainTag {};
  explicit RunLoop(MainTag);
  std::size_t pass(std::optional<Clock::TimePoint> deadline, bool mayBlock);
  bool consumeStop() noexcept;
  void requireOwner(const char* operation) const noexcept;

  std::shared_ptr<detail::LoopCore> core_;
};

}  // namespace vx
