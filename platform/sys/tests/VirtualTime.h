#pragma once
// Test support: a ManualClock installed as the shared clock for the life of
// the object, and optionally every queue running on the main loop. Leaves
// the main loop empty and the process defaults back in place afterwards.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

namespace vx::testing {

using namespace std::chrono_literals;

class VirtualTime {
 public:
  enum class Queues { Threads, OnMainLoop };

  explicit VirtualTime(Queues queues = Queues::OnMainLoop) : clock_(std::make_shared<ManualClock>()) {
    RunLoop::main().resetForTesting();
    Clock::setShared(clock_);
    DispatchQueue::setRunAllOnMainForTesting(queues == Queues::OnMainLoop);
  }
  ~VirtualTime() {
    RunLoop::main().resetForTesting();
    DispatchQueue::setRunAllOnMainForTesting(false);
    Clock::setShared(nullptr);
  }
  VirtualTime(const VirtualTime&) = delete;
  VirtualTime& operator=(const VirtualTime&) = delete;

  ManualClock& clock() { return *clock_; }
  // Virtual time elapsed since the object was made.
  Clock::Duration elapsed() const { return clock_->now() - start_; }

 private:
  std::shared_ptr<ManualClock> clock_;
  Clock::TimePoint start_ = clock_->now();
};

// A flag another thread raises; waiting has a generous real-time limit so a
// broken build fails instead of hanging.
class Latch {
 public:
  // Notifies under the lock: the waiter may destroy the latch as soon as it
  // can get the lock back.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  bool wait(std::chrono::seconds limit = 30s) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, limit, [&] { return open_; });
  }
  bool isOpen() {
    std::lock_guard lock(mutex_);
    return open_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

}  // namespace vx::testing
