#pragma once
// Queues of work, in three kinds:
//  - main(): the main run loop. Its tasks run on the main thread.
//  - global(): concurrent; tasks run on a small shared pool of threads.
//  - serial(label): first in, first out, one task at a time. A serial queue
//    is a strand: it owns no thread, and borrows a pool thread while it has
//    work. Queued tasks keep the queue alive, so tasks queued before the last
//    reference goes away still run, in order; no thread is left behind.
//
// Test mode (setRunAllOnMainForTesting(true)): every serial and global queue
// becomes a strand on the main run loop, and delayed tasks become main-loop
// timers, so a test drives all of it with RunLoop::main() and a ManualClock.
//
// Tasks must not throw: an escaping exception ends the process.

#include <functional>
#include <memory>
#include <string>

#include "vx/sys/Clock.h"
#include "vx/sys/Timer.h"

namespace vx {

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
 public:
  using Task = std::function<void()>;
  enum class Kind { Main, Global, Serial };
  // The urgency a caller asks of the global queue. All priorities share one
  // pool; the distinction is kept for labels and for callers that state it.
  enum class Priority { Background, Low, Default, High };

  virtual ~DispatchQueue() = default;
  DispatchQueue(const DispatchQueue&) = delete;
  DispatchQueue& operator=(const DispatchQueue&) = delete;

  static const std::shared_ptr<DispatchQueue>& main();
  static const std::shared_ptr<DispatchQueue>& global(Priority priority = Priority::Default);
  static std::shared_ptr<DispatchQueue> serial(std::string label);

  const std::string& label() const noexcept { return label_; }
  Kind kind() const noexcept { return kind_; }

  // True while the calling thread runs a task of this queue, at any depth of
  // nesting (a task of A calling sync on B keeps A current). The main queue
  // answers for the main thread as a whole.
  virtual bool isCurrent() const = 0;

  // Queues the task and returns. Empty tasks are ignored. Any thread.
  virtual void async(Task task) = 0;

  // Runs the task on the queue and waits for it. Never deadlocks on itself:
  // called from a task of the same queue (isCurrent()), the task runs inline,
  // at once, ahead of what is queued. On an idle serial queue it also runs on
  // the calling thread, as the queue's current task. On the global queue it
  // always runs inline. Waiting for a busy queue from a pool thread lets the
  // pool add a thread, so blocked waits cannot starve the queue they wait on.
  // Waiting for the main queue from another thread needs the main loop to be
  // running.
  virtual void sync(const Task& task) = 0;

  // Runs the task on the queue once `delay` has passed on the shared clock.
  // Cancelling the handle before the task has started skips it, also when
  // the timer has already fired and the task waits in the queue.
  virtual TimerHandle after(Clock::Duration delay, Task task) = 0;

  // Ends the background threads in order before the process exits: called
  // once by the program's main() after its last work and before returning,
  // so that no pool or timer thread still runs a task while static objects
  // are destroyed. The timer thread stops first (pending delayed tasks are
  // dropped); then the work already queued runs to its end; then the pool
  // stops taking tasks, drops what is still queued and joins its threads.
  // Called on the main thread it keeps running the main loop meanwhile, so a
  // pool task waiting for the main queue can finish. Answers false when a
  // task was still running at the deadline: its thread is left running, and
  // the caller must then end the process without static destruction
  // (std::_Exit after flushing). Afterwards async() on the pool queues drops
  // the task at once and after() schedules nothing.
  static bool shutdownBackgroundThreads(Clock::Duration deadline);

  static void setRunAllOnMainForTesting(bool enabled);
  static bool runsAllOnMainForTesting();

 protected:
  DispatchQueue(std::string label, Kind kind) : label_(std::move(label)), kind_(kind) {}

 private:
  const std::string label_;
  const Kind kind_;
};

using DispatchQueuePtr = std::shared_ptr<DispatchQueue>;

}  // namespace vx
