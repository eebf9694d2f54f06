#include "vx/sys/DispatchQueue.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <future>
#include <system_error>

#include "DispatchInternal.h"

namespace vx {
namespace detail {
namespace {

std::atomic<bool> gRunAllOnMain{false};
std::atomic<bool> gPoolAlive{false};
std::atomic<bool> gTimerServiceAlive{false};
// Set by DispatchQueue::shutdownBackgroundThreads: no pool or timer thread
// starts after it, also when none had started before.
std::atomic<bool> gBackgroundShutDown{false};

thread_local std::vector<const void*> tCurrentQueues;
thread_local WorkerPool* tPool = nullptr;

}  // namespace

bool runAllOnMain() noexcept { return gRunAllOnMain.load(); }

// ---- CurrentQueueScope ----

CurrentQueueScope::CurrentQueueScope(const void* queue) { tCurrentQueues.push_back(queue); }

CurrentQueueScope::~CurrentQueueScope() { tCurrentQueues.pop_back(); }

bool CurrentQueueScope::contains(const void* queue) noexcept {
  return std::find(tCurrentQueues.begin(), tCurrentQueues.end(), queue) != tCurrentQueues.end();
}

// ---- WorkerPool ----

namespace {
std::atomic<WorkerPool*> gPool{nullptr};
std::atomic<TimerService*> gTimerService{nullptr};
}  // namespace

WorkerPool* WorkerPool::instance() {
  // A pool that was never started stays so; a started one takes work until
  // its shutdown has drained it.
  if (gBackgroundShutDown.load() && !gPool.load()) return nullptr;
  static WorkerPool* const pool = new WorkerPool(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8), 64);
  return gPoolAlive.load() ? pool : nullptr;
}

WorkerPool* WorkerPool::existing() { return gPool.load(); }

WorkerPool::WorkerPool(std::size_t target, std::size_t cap) : target_(target), cap_(cap) {
  gPool.store(this);
  gPoolAlive.store(true);
}

bool WorkerPool::waitDuringShutdown(const std::function<bool()>& done, std::chrono::steady_clock::time_point end) {
  const auto locked = [&] {
    std::lock_guard lock(mutex_);
    return done();
  };
  if (RunLoop::isMainThread() && Clock::shared()->advancesOnItsOwn()) {
    // Workers post an empty task to the main loop as they finish, which
    // wakes this loop to look again.
    for (;;) {
      if (locked()) return true;
      const auto now = std::chrono::steady_clock::now();
      if (now >= end) return false;
      RunLoop::main().runUntil(locked, std::chrono::duration_cast<Clock::Duration>(end - now));
    }
  }
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, end, done);
}

bool WorkerPool::shutdown(std::chrono::steady_clock::time_point end) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return running_ == 0;
    shuttingDown_ = true;
  }
  // What was queued before the end still runs (log records, file writes);
  // it may queue more, which runs too, until the deadline.
  (void)waitDuringShutdown([this] { return tasks_.empty() && running_ == 0; }, end);
  std::deque<Task> dropped;
  {
    std::lock_guard lock(mutex_);
    gPoolAlive.store(false);
    stopping_ = true;
    dropped.swap(tasks_);
  }
  wakeWorker_.notify_all();
  dropped.clear();  // destroyed here, while every static object still lives
  // A task taken just before the stop may still run; joining it from the
  // main thread without running the main loop could wait forever.
  if (!waitDuringShutdown([this] { return running_ == 0; }, end)) return false;
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, thread] : workers_) threads.push_back(std::move(thread));
    workers_.clear();
    for (auto& thread : retired_) threads.push_back(std::move(thread));
    retired_.clear();
  }
  // Every worker has left its task; each returns as soon as it sees stopping_.
  for (auto& thread : threads) thread.join();
  return true;
}

void WorkerPool::submit(Task task) {
  if (!task) return;
  std::vector<std::thread> retired;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;  // the task is destroyed here, outside the lock
    tasks_.push_back(std::move(task));
    if (idle_ > 0) {
      wakeWorker_.notify_one();
    } else if (threads_ - blocked_ < target_ && threads_ < cap_) {
      spawnLocked();
    }
    retired.swap(retired_);
  }
  for (auto& thread : retired) thread.join();
}

std::size_t WorkerPool::threadCount() const {
  std::lock_guard lock(mutex_);
  return threads_;
}

void WorkerPool::spawnLocked() {
  const std::uint64_t id = nextId_++;
  try {
    workers_.emplace(id, std::thread([this, id] { workerMain(id); }));
    ++threads_;
  } catch (const std::system_error& e) {
    // Out of threads: the work waits for a running worker instead.
    std::fprintf(stderr, "WorkerPool: cannot start a thread: %s\n", e.what());
  }
}

void WorkerPool::workerMain(std::uint64_t id) {
  tPool = this;
  std::unique_lock lock(mutex_);
  for (;;) {
    while (tasks_.empty() && !stopping_) {
      if (threads_ - blocked_ > target_) {
        // Surplus after a blocked worker came back: retire; the next submit
        // (or the destructor) joins this thread.
        --threads_;
        auto self = workers_.find(id);
        retired_.push_back(std::move(self->second));
        workers_.erase(self);
        return;
      }
      ++idle_;
      wakeWorker_.wait(lock);
      --idle_;
    }
    if (stopping_) return;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    ++running_;
    lock.unlock();
    runTaskNoexcept(task);
    task = nullptr;  // captured state dies before the lock is retaken
    lock.lock();
    --running_;
    if (shuttingDown_) {
      changed_.notify_all();
      RunLoop::main().post([] {});  // wakes a shutdown waiting on the main loop
    }
  }
}

WorkerPool::BlockingScope::BlockingScope() : pool_(tPool) {
  if (!pool_) return;
  std::lock_guard lock(pool_->mutex_);
  ++pool_->blocked_;
  if (!pool_->tasks_.empty() && pool_->idle_ == 0 && pool_->threads_ - pool_->blocked_ < pool_->target_ &&
      pool_->threads_ < pool_->cap_ && !pool_->stopping_) {
    pool_->spawnLocked();
  }
}

WorkerPool::BlockingScope::~BlockingScope() {
  if (!pool_) return;
  std::lock_guard lock(pool_->mutex_);
  --pool_->blocked_;
}

// ---- TimerService ----

TimerService* TimerService::instance() {
  if (gBackgroundShutDown.load()) return nullptr;
  static TimerService* const service = new TimerService();
  return gTimerServiceAlive.load() ? service : nullptr;
}

TimerService::TimerService() {
  // Firings submit to the pool.
  WorkerPool::instance();
  auto ready = std::make_shared<std::promise<RunLoopRef>>();
  auto future = ready->get_future();
  thread_ = std::thread([ready] {
    RunLoop& loop = RunLoop::current();
    ready->set_value(loop.ref());
    loop.run();
  });
  loop_ = future.get();
  gTimerService.store(this);
  gTimerServiceAlive.store(true);
}

void TimerService::shutdownIfStarted() {
  TimerService* service = gTimerService.exchange(nullptr);
  if (!service) return;
  gTimerServiceAlive.store(false);
  service->loop_.stop();
  service->thread_.join();  // the thread's loop, and the timers still in it, die with it
}

TimerHandle TimerService::schedule(Clock::Duration delay, RunLoop::TimerTask task) {
  return loop_.schedule(delay, std::move(task));
}

// ---- waiting ----

bool waitOnClock(std::mutex& mutex, std::condition_variable& cv, const std::function<bool()>& predicate,
                 std::optional<Clock::Duration> timeout) {
  WorkerPool::BlockingScope blocking;
  if (!timeout) {
    std::unique_lock lock(mutex);
    cv.wait(lock, predicate);
    return true;
  }
  const auto clock = Clock::shared();
  const Clock::TimePoint deadline = addSaturating(clock->now(), *timeout);
  if (clock->advancesOnItsOwn()) {
    std::unique_lock lock(mutex);
    while (!predicate()) {
      const auto now = clock->now();
      if (now >= deadline) return false;
      // Bounded steps keep the library's own deadline arithmetic in range.
      cv.wait_for(lock, std::min<Clock::Duration>(deadline - now, std::chrono::hours(24)));
    }
    return true;
  }
  // Virtual time: woken when the clock moves. The waker takes the mutex
  // before notifying, so a move between our check and our wait is not lost.
  struct Waker final : Clock::Observer {
    Waker(std::mutex& m, std::condition_variable& c) : mutex(m), cv(c) {}
    void clockDidChange() noexcept override {
      std::lock_guard lock(mutex);
      cv.notify_all();
    }
    std::mutex& mutex;
    std::condition_variable& cv;
  } waker(mutex, cv);
  Clock::addObserver(&waker);
  bool result;
  {
    std::unique_lock lock(mutex);
    while (!predicate() && clock->now() < deadline) cv.wait(lock);
    result = predicate();
  }
  Clock::removeObserver(&waker);
  return result;
}

}  // namespace detail

namespace {

using detail::CurrentQueueScope;
using detail::runTaskNoexcept;
using Task = DispatchQueue::Task;

// Ends a sync wait when the task carrying it is destroyed: right after it
// ran, or when a queue torn down at exit drops it unrun.
struct SyncSignal {
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
};

struct SignalOnDestroy {
  explicit SignalOnDestroy(std::shared_ptr<SyncSignal> s) : signal(std::move(s)) {}
  ~SignalOnDestroy() {
    std::lock_guard lock(signal->mutex);
    signal->done = true;
    signal->cv.notify_all();
  }
  std::shared_ptr<SyncSignal> signal;
};

// Hands `task` to `submit` and waits until it has run.
void submitAndWait(const std::function<void(Task)>& submit, const Task& task) {
  auto signal = std::make_shared<SyncSignal>();
  {
    auto guard = std::make_shared<SignalOnDestroy>(signal);
    submit([&task, guard] { runTaskNoexcept(task); });
  }
  detail::waitOnClock(signal->mutex, signal->cv, [&] { return signal->done; }, std::nullopt);
}

// Delayed tasks of pool queues ride on the timer thread; in test mode on
// the main loop. The firing queues the task, which checks the handle again
// when it runs, so a cancel after the firing still skips it.
TimerHandle scheduleOn(const std::shared_ptr<DispatchQueue>& queue, Clock::Duration delay, Task task) {
  if (!task) return {};
  RunLoop::TimerTask fire = [queue, task = std::move(task)](const TimerHandle& self) {
    queue->async([self, task] {
      if (!self.isCancelled()) task();
    });
  };
  if (detail::runAllOnMain()) return RunLoop::main().schedule(delay, std::move(fire));
  if (auto* service = detail::TimerService::instance()) return service->schedule(delay, std::move(fire));
  return {};
}

class MainQueue final : public DispatchQueue {
 public:
  MainQueue() : DispatchQueue("vx.main", Kind::Main) {}

  bool isCurrent() const override { return RunLoop::isMainThread(); }

  void async(Task task) override { RunLoop::main().post(std::move(task)); }

  void sync(const Task& task) override {
    if (!task) return;
    if (RunLoop::isMainThread()) {
      runTaskNoexcept(task);
      return;
    }
    submitAndWait([](Task t) { RunLoop::main().post(std::move(t)); }, task);
  }

  TimerHandle after(Clock::Duration delay, Task task) override {
    return RunLoop::main().schedule(delay, std::move(task));
  }
};

class GlobalQueue final : public DispatchQueue {
 public:
  explicit GlobalQueue(std::string label) : DispatchQueue(std::move(label), Kind::Global) {}

  bool isCurrent() const override { return CurrentQueueScope::contains(this); }

  void async(Task task) override {
    if (!task) return;
    Task wrapped = [this, task = std::move(task)] {
      CurrentQueueScope scope(this);  // global queues are never destroyed
      runTaskNoexcept(task);
    };
    if (detail::runAllOnMain()) {
      RunLoop::main().post(std::move(wrapped));
    } else if (auto* pool = detail::WorkerPool::instance()) {
      pool->submit(std::move(wrapped));
    }
  }

  // A concurrent queue has no order to respect: run here, as its task.
  void sync(const Task& task) override {
    if (!task) return;
    CurrentQueueScope scope(this);
    runTaskNoexcept(task);
  }

  TimerHandle after(Clock::Duration delay, Task task) override {
    return scheduleOn(shared_from_this(), delay, std::move(task));
  }
};

class SerialQueue final : public DispatchQueue {
 public:
  explicit SerialQueue(std::string label) : DispatchQueue(std::move(label), Kind::Serial) {}

  bool isCurrent() const override { return CurrentQueueScope::contains(this); }

  void async(Task task) override {
    if (!task) return;
    bool start = false;
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      if (!scheduled_ && !active_) start = scheduled_ = true;
    }
    if (start) submitDrain();
  }

  void sync(const Task& task) override {
    if (!task) return;
    if (isCurrent()) {
      runTaskNoexcept(task);
      return;
    }
    std::unique_lock lock(mutex_);
    if (!detail::runAllOnMain() && !scheduled_ && !active_ && tasks_.empty()) {
      // Idle: take the queue on this thread instead of waking a worker.
      active_ = true;
      lock.unlock();
      {
        CurrentQueueScope scope(this);
        runTaskNoexcept(task);
      }
      finishInline();
      return;
    }
    if (detail::runAllOnMain() && RunLoop::isMainThread() && !active_) {
      // Test mode on the main thread: the loop that would drain this queue
      // is the one we are blocking, so drain it here. The tasks queued ahead
      // of this one run first; the ones queued meanwhile stay behind it.
      active_ = true;
      std::size_t ahead = tasks_.size();
      lock.unlock();
      {
        CurrentQueueScope scope(this);
        while (ahead-- > 0) {
          Task next;
          {
            std::lock_guard relock(mutex_);
            if (tasks_.empty()) break;
            next = std::move(tasks_.front());
            tasks_.pop_front();
          }
          runTaskNoexcept(next);
        }
        runTaskNoexcept(task);
      }
      finishInline();
      return;
    }
    lock.unlock();
    submitAndWait([this](Task t) { async(std::move(t)); }, task);
  }

  TimerHandle after(Clock::Duration delay, Task task) override {
    return scheduleOn(shared_from_this(), delay, std::move(task));
  }

 private:
  // Tasks run per turn before the strand yields its thread to other work.
  static constexpr std::size_t kBatch = 64;

  void submitDrain() {
    auto self = std::static_pointer_cast<SerialQueue>(shared_from_this());
    Task job = [self] { self->drain(); };
    if (detail::runAllOnMain()) {
      RunLoop::main().post(std::move(job));
    } else if (auto* pool = detail::WorkerPool::instance()) {
      pool->submit(std::move(job));
    } else {
      std::lock_guard lock(mutex_);  // exiting: nothing runs any more
      scheduled_ = false;
    }
  }

  void drain() {
    {
      std::lock_guard lock(mutex_);
      scheduled_ = false;
      // Someone is draining already (a sync running the queue inline); it
      // takes what is queued, including what brought us here.
      if (active_) return;
      active_ = true;
    }
    CurrentQueueScope scope(this);
    for (std::size_t n = 0;; ++n) {
      Task task;
      {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) {
          active_ = false;
          return;
        }
        if (n == kBatch) {
          active_ = false;
          scheduled_ = true;
        } else {
          task = std::move(tasks_.front());
          tasks_.pop_front();
        }
      }
      if (!task) {
        submitDrain();
        return;
      }
      runTaskNoexcept(task);
    }
  }

  void finishInline() {
    bool start = false;
    {
      std::lock_guard lock(mutex_);
      active_ = false;
      if (!tasks_.empty() && !scheduled_) start = scheduled_ = true;
    }
    if (start) submitDrain();
  }

  std::mutex mutex_;
  std::deque<Task> tasks_;
  bool scheduled_ = false;  // a drain job is queued on an executor
  bool active_ = false;     // a thread is running the queue's tasks
};

const std::shared_ptr<DispatchQueue>& leak(std::shared_ptr<DispatchQueue> queue) {
  // Process-wide queues are never destroyed: workers may use them at exit.
  return *new std::shared_ptr<DispatchQueue>(std::move(queue));
}

}  // namespace

const std::shared_ptr<DispatchQueue>& DispatchQueue::main() {
  static const auto& queue = leak(std::make_shared<MainQueue>());
  return queue;
}

const std::shared_ptr<DispatchQueue>& DispatchQueue::global(Priority priority) {
  static const auto& background = leak(std::make_shared<GlobalQueue>("vx.global.background"));
  static const auto& low = leak(std::make_shared<GlobalQueue>("vx.global.low"));
  static const auto& normal = leak(std::make_shared<GlobalQueue>("vx.global.default"));
  static const auto& high = leak(std::make_shared<GlobalQueue>("vx.global.high"));
  switch (priority) {
    case Priority::Background:
      return background;
    case Priority::Low:
      return low;
    case Priority::High:
      return high;
    case Priority::Default:
      break;
  }
  return normal;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
  return std::make_shared<SerialQueue>(std::move(label));
}

bool DispatchQueue::shutdownBackgroundThreads(Clock::Duration deadline) {
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::min<Clock::Duration>(deadline, std::chrono::hours(24)));
  detail::gBackgroundShutDown.store(true);
  // Timers first: a firing queues work on the pool, which must still take it.
  detail::TimerService::shutdownIfStarted();
  auto* pool = detail::WorkerPool::existing();
  return !pool || pool->shutdown(end);
}

void DispatchQueue::setRunAllOnMainForTesting(bool enabled) { detail::gRunAllOnMain.store(enabled); }

bool DispatchQueue::runsAllOnMainForTesting() { return detail::gRunAllOnMain.load(); }

}  // namespace vx
