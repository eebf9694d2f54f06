#include "vx/sys/Clock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vx {
namespace {

class SystemClock final : public Clock {
 public:
  TimePoint now() const override {
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
  }
  Date wallTime() const override {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date{std::chrono::duration<double>(since).count()};
  }
};

struct SharedClock {
  std::mutex mutex;
  std::shared_ptr<Clock> system = std::make_shared<SystemClock>();
  std::shared_ptr<Clock> current = system;
};

SharedClock& sharedClock() {
  // Never destroyed: threads may read the clock while the process exits.
  static SharedClock* const instance = new SharedClock;
  return *instance;
}

struct ObserverRegistry {
  std::mutex mutex;
  std::vector<Clock::Observer*> observers;
};

ObserverRegistry& clockObservers() {
  static ObserverRegistry* const instance = new ObserverRegistry;
  return *instance;
}

}  // namespace

std::shared_ptr<Clock> Clock::shared() {
  auto& s = sharedClock();
  std::lock_guard lock(s.mutex);
  return s.current;
}

void Clock::setShared(std::shared_ptr<Clock> clock) {
  auto& s = sharedClock();
  std::shared_ptr<Clock> previous;
  {
    std::lock_guard lock(s.mutex);
    previous = std::exchange(s.current, clock ? std::move(clock) : s.system);
  }
  notifyObservers();
}

std::shared_ptr<Clock> Clock::system() {
  auto& s = sharedClock();
  std::lock_guard lock(s.mutex);
  return s.system;
}

void Clock::addObserver(Observer* observer) {
  if (!observer) return;
  auto& r = clockObservers();
  std::lock_guard lock(r.mutex);
  r.observers.push_back(observer);
}

void Clock::removeObserver(Observer* observer) {
  auto& r = clockObservers();
  std::lock_guard lock(r.mutex);
  std::erase(r.observers, observer);
}

void Clock::notifyObservers() noexcept {
  auto& r = clockObservers();
  std::lock_guard lock(r.mutex);
  for (Observer* o : r.observers) o->clockDidChange();
}

ManualClock::ManualClock(TimePoint start, Date wallStart) : now_(start), wall_(wallStart) {}

Clock::TimePoint ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

Date ManualClock::wallTime() const {
  std::lock_guard lock(mutex_);
  return wall_;
}

void ManualClock::advance(Duration step) {
  if (step <= Duration::zero()) return;
  {
    std::lock_guard lock(mutex_);
    now_ = addSaturating(now_, step);
    wall_.secondsSince1970 += toSeconds(step);
  }
  notifyObservers();
}

void ManualClock::advanceTo(TimePoint point) {
  {
    std::lock_guard lock(mutex_);
    if (point <= now_) return;
    wall_.secondsSince1970 += toSeconds(point - now_);
    now_ = point;
  }
  notifyObservers();
}

void ManualClock::setWallTime(Date date) {
  {
    std::lock_guard lock(mutex_);
    wall_ = date;
  }
  notifyObservers();
}

Clock::Duration durationFromSeconds(double seconds) noexcept {
  if (!(seconds > 0)) return Clock::Duration::zero();  // also NaN
  const double ns = seconds * 1e9;
  // The largest double below 2^63 keeps the conversion defined.
  if (ns >= 9.2e18) return Clock::Duration::max();
  return Clock::Duration(static_cast<Clock::Duration::rep>(std::llround(ns)));
}

double toSeconds(Clock::Duration duration) noexcept {
  return std::chrono::duration<double>(duration).count();
}

Clock::TimePoint addSaturating(Clock::TimePoint point, Clock::Duration duration) noexcept {
  if (duration <= Clock::Duration::zero()) return point;
  if (point.time_since_epoch() > Clock::Duration::max() - duration) return Clock::TimePoint::max();
  return point + duration;
}

}  // namespace vx
