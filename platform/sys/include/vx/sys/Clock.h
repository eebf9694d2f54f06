#pragma once
// Time for everything that waits. The monotonic clock orders timers and
// measures delays, time-outs and back-offs; the wall clock stamps records.
// Every one of them reads Clock::shared(), so a test swaps in a ManualClock
// and moves time by hand instead of sleeping.

#include <chrono>
#include <memory>
#include <mutex>

#include "vx/runtime/Value.h"

namespace vx {

class Clock {
 public:
  using Duration = std::chrono::nanoseconds;
  // Monotonic points carry the steady clock as their epoch type, so they
  // cannot be mixed up with wall-clock time by accident.
  using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

  virtual ~Clock() = default;

  virtual TimePoint now() const = 0;
  virtual Date wallTime() const = 0;
  // False for a clock that moves only when told to (ManualClock). A run loop
  // waiting for a timer of such a clock waits for the clock to be moved, not
  // for real time to pass.
  virtual bool advancesOnItsOwn() const { return true; }

  // The clock the whole process reads; the system clock unless replaced.
  // Passing null restores the system clock. Any thread.
  static std::shared_ptr<Clock> shared();
  static void setShared(std::shared_ptr<Clock> clock);
  static std::shared_ptr<Clock> system();

  // Told when a clock that does not advance on its own is moved, and when the
  // shared clock is replaced, so that waiting loops look at their timers
  // again. Called on the thread that moved the clock, under the registry's
  // lock: an observer must only signal, never call back into the clock API.
  class Observer {
   public:
    virtual void clockDidChange() noexcept = 0;

   protected:
    ~Observer() = default;
  };
  // Removing waits for a notification in progress, so an observer may be
  // destroyed once removeObserver returns.
  static void addObserver(Observer* observer);
  static void removeObserver(Observer* observer);

 protected:
  static void notifyObservers() noexcept;
};

// A clock for tests: time moves only through advance(), advanceTo() and
// setWallTime(). Moving the monotonic time moves the wall time by the same
// amount. Thread-safe.
class ManualClock final : public Clock {
 public:
  // The start is arbitrary; the wall time defaults to 2020-09-13 12:26:40 UTC.
  explicit ManualClock(TimePoint start = TimePoint{}, Date wallStart = Date{1'600'000'000.0});

  TimePoint now() const override;
  Date wallTime() const override;
  bool advancesOnItsOwn() const override { return false; }

  // Time never runs backwards: a negative step, or a point in the past, is
  // ignored.
  void advance(Duration step);
  void advanceTo(TimePoint point);
  // Sets the wall time alone (the user changed the phone's clock).
  void setWallTime(Date date);

 private:
  mutable std::mutex mutex_;
  TimePoint now_;
  Date wall_;
};

// Delays arrive as seconds in a double. Not-a-number and negative values give
// zero; values too large for the duration saturate at Duration::max().
Clock::Duration durationFromSeconds(double seconds) noexcept;
double toSeconds(Clock::Duration duration) noexcept;

// now + duration without overflow: saturates at TimePoint::max().
Clock::TimePoint addSaturating(Clock::TimePoint point, Clock::Duration duration) noexcept;

}  // namespace vx
