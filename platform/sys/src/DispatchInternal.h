#pragma once
// Machinery shared by the dispatch queues and groups: the worker pool, the
// thread that carries delayed tasks of pool queues, the record of which
// queues the calling thread is running, and clock-aware waiting.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"

namespace vx::detail {

using Task = std::function<void()>;

bool runAllOnMain() noexcept;

// Tasks must not throw; see DispatchQueue.h.
inline void runTaskNoexcept(const Task& task) noexcept { task(); }

// Marks the calling thread as running a task of `queue` while it lives.
class CurrentQueueScope {
 public:
  explicit CurrentQueueScope(const void* queue);
  ~CurrentQueueScope();
  CurrentQueueScope(const CurrentQueueScope&) = delete;
  CurrentQueueScope& operator=(const CurrentQueueScope&) = delete;
  static bool contains(const void* queue) noexcept;
};

// A pool of worker threads, started on demand up to a target count. A worker
// that blocks in a wait of ours (BlockingScope) no longer counts toward the
// target, so the pool starts another while work is waiting: a task blocked on
// a queue whose drain sits behind it in the pool cannot deadlock the pool.
// Extra workers retire once they are idle and the count is back above the
// target. The pool is never destroyed: its threads are ended by shutdown()
// before the process exits (a pool destroyed among the static objects would
// let its threads run tasks on objects already destroyed before it).
class WorkerPool {
 public:
  // Null once shutdown() has begun to stop the pool.
  static WorkerPool* instance();
  // The pool if it was ever started, also after shutdown.
  static WorkerPool* existing();

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(Task task);
  std::size_t threadCount() const;
  // Lets the queued work run to its end, then stops taking tasks, drops what
  // is queued and joins the threads; false when a task still ran at `end`.
  bool shutdown(std::chrono::steady_clock::time_point end);

  class BlockingScope {
   public:
    BlockingScope();
    ~BlockingScope();
    BlockingScope(const BlockingScope&) = delete;
    BlockingScope& operator=(const BlockingScope&) = delete;

   private:
    WorkerPool* pool_;
  };

 private:
  WorkerPool(std::size_t target, std::size_t cap);
  ~WorkerPool() = delete;
  void spawnLocked();
  void workerMain(std::uint64_t id);
  // Waits until `done` (read under the lock) holds or `end` passes; on the
  // main thread the main loop keeps running meanwhile.
  bool waitDuringShutdown(const std::function<bool()>& done, std::chrono::steady_clock::time_point end);

  const std::size_t target_;
  const std::size_t cap_;
  mutable std::mutex mutex_;
  std::condition_variable wakeWorker_;
  std::deque<Task> tasks_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  std::size_t blocked_ = 0;
  std::size_t running_ = 0;       // tasks being run right now
  bool shuttingDown_ = false;     // shutdown() waits on changes of running_
  bool stopping_ = false;
  std::condition_variable changed_;
  std::uint64_t nextId_ = 1;
  std::unordered_map<std::uint64_t, std::thread> workers_;
  std::vector<std::thread> retired_;  // finished workers waiting to be joined
};

// A thread running a run loop that holds the timers of delayed tasks for
// pool queues; a firing hands the task to its queue.
// Never destroyed, like the pool; shutdown() ends its thread, and the timers
// still pending die with that thread's loop.
class TimerService {
 public:
  // Null once shutdown() has begun.
  static TimerService* instance();
  // Stops the thread if the service was ever started.
  static void shutdownIfStarted();
  TimerHandle schedule(Clock::Duration delay, RunLoop::TimerTask task);

 private:
  TimerService();
  ~TimerService() = delete;
  std::thread thread_;
  RunLoopRef loop_;
};

// Waits until `predicate` (read under `mutex`) holds, or until `timeout` has
// passed on the shared clock; answers the predicate. A ManualClock's time-out
// ends when the clock is moved past it, never in real time. Counts as a
// blocking wait for the worker pool.
bool waitOnClock(std::mutex& mutex, std::condition_variable& cv, const std::function<bool()>& predicate,
                 std::optional<Clock::Duration> timeout);

}  // namespace vx::detail
