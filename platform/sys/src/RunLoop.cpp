#include "vx/sys/RunLoop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vx {

using Task = RunLoop::Task;
using TimerTask = RunLoop::TimerTask;
using Duration = Clock::Duration;
using TimePoint = Clock::TimePoint;

namespace {

constexpr const char* kErrorDomain = "VXRunLoopErrorDomain";
// The shortest repeat interval; a zero interval would spin the loop.
constexpr Duration kMinRepeatInterval = std::chrono::microseconds(100);

pid_t currentTid() noexcept {
  static thread_local const pid_t tid = ::gettid();
  return tid;
}

// Tasks must not throw: an exception escaping a task ends the process here,
// where the task ran, rather than unwinding through the loop's bookkeeping.
void runTask(const Task& task) noexcept { task(); }
void runTimerTask(const TimerTask& task, const TimerHandle& self) noexcept { task(self); }
void runFdTask(const FdCallback& task, IoEvents ready) noexcept { task(ready); }

Error systemError(const char* what, int err) {
  return Error(kErrorDomain, err, std::string(what) + ": " + std::strerror(err));
}

TimerTask adapt(Task task) {
  if (!task) return {};
  return [task = std::move(task)](const TimerHandle&) { task(); };
}

}  // namespace

namespace detail {

class LoopCore;

struct TimerKey {
  TimePoint due;
  std::uint64_t seq = 0;
  auto operator<=>(const TimerKey&) const = default;
};

struct TimerState {
  std::weak_ptr<LoopCore> loop;
  bool repeating = false;
  Duration interval{};
  std::atomic<bool> cancelled{false};
  // One-shot fired, or dropped with its loop.
  std::atomic<bool> finished{false};
  // Guarded by the loop's mutex. The callback is moved out while it runs,
  // so cancel() never destroys a running callback.
  TimerKey key;
  bool inSet = false;
  TimerTask fn;
};

struct TimerAccess {
  static TimerHandle make(std::shared_ptr<TimerState> state) { return TimerHandle(std::move(state)); }
  static TimerState* state(const TimerHandle& handle) { return handle.state_.get(); }
};

struct WatchState {
  std::weak_ptr<LoopCore> loop;
  int fd = -1;
  std::uint64_t id = 0;
  std::atomic<bool> cancelled{false};
  FdCallback fn;  // set before the watch is published, never changed
  IoEvents events = IoEvents::None;  // guarded by the loop's mutex
};

class LoopCore final : public std::enable_shared_from_this<LoopCore>, private Clock::Observer {
 public:
  explicit LoopCore(pid_t owner) : owner_(owner) {
    epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epollFd_ < 0 || wakeFd_ < 0) {
      std::perror("RunLoop: epoll/eventfd");
      std::abort();  // a loop that cannot wait cannot work at all
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = 0;  // id 0 is the wake-up descriptor
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &ev);
    Clock::addObserver(this);
  }

  ~LoopCore() {
    Clock::removeObserver(this);
    ::close(wakeFd_);
    ::close(epollFd_);
  }

  LoopCore(const LoopCore&) = delete;
  LoopCore& operator=(const LoopCore&) = delete;

  pid_t owner() const noexcept { return owner_; }
  bool onOwnerThread() const noexcept { return currentTid() == owner_; }

  // ---- posting ----
  bool post(Task&& task) {
    if (!task) return true;
    {
      std::lock_guard lock(mutex_);
      if (closed_) return false;  // the caller destroys the task, outside our lock
      posts_.push_back(std::move(task));
    }
    // The owner thread is not blocked while it posts; others wake it.
    if (!onOwnerThread()) wake();
    return true;
  }

  std::size_t pendingTaskCount() const {
    std::lock_guard lock(mutex_);
    return posts_.size();
  }

  // Runs the tasks that were queued when the call began; tasks they post run
  // on a later pass, after the ones already waiting.
  std::size_t runPosts(bool honourStop) {
    std::size_t budget;
    {
      std::lock_guard lock(mutex_);
      budget = posts_.size();
    }
    std::size_t ran = 0;
    while (ran < budget && !(honourStop && stopPending())) {
      Task task;
      {
        std::lock_guard lock(mutex_);
        if (posts_.empty()) break;
        task = std::move(posts_.front());
        posts_.pop_front();
      }
      runTask(task);
      ++ran;
    }
    return ran;
  }

  // ---- timers ----
  TimerHandle schedule(Duration delay, TimerTask&& fn, bool repeating) {
    if (!fn) return {};
    auto state = std::make_shared<TimerState>();
    state->loop = weak_from_this();
    state->repeating = repeating;
    state->interval = repeating ? std::max(delay, kMinRepeatInterval) : delay;
    const TimePoint due = addSaturating(Clock::shared()->now(), std::max(state->interval, Duration::zero()));
    {
      std::lock_guard lock(mutex_);
      if (closed_) return {};
      state->fn = std::move(fn);
      state->key = TimerKey{due, nextSeq_++};
      state->inSet = true;
      timers_.emplace(state->key, state);
    }
    if (!onOwnerThread()) wake();
    return TimerAccess::make(std::move(state));
  }

  void cancelTimer(TimerState& state) {
    TimerTask dropped;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    if (state.inSet) {
      timers_.erase(state.key);
      state.inSet = false;
      dropped = std::move(state.fn);
    }
  }

  std::size_t timerCount() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
  }

  std::optional<TimePoint> nextDue() const {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.due;
  }

  // Fires the timers due now that existed when the call began, in order.
  std::size_t fireDueTimers(bool honourStop) {
    const TimePoint now = Clock::shared()->now();
    std::uint64_t seqLimit;
    {
      std::lock_guard lock(mutex_);
      seqLimit = nextSeq_;
    }
    std::size_t fired = 0;
    while (!(honourStop && stopPending())) {
      std::shared_ptr<TimerState> state;
      TimerTask fn;
      {
        std::lock_guard lock(mutex_);
        if (timers_.empty()) break;
        auto first = timers_.begin();
        if (first->first.due > now || first->first.seq >= seqLimit) break;
        state = std::move(first->second);
        timers_.erase(first);
        state->inSet = false;
        fn = std::move(state->fn);
      }
      if (!state->repeating) state->finished.store(true);
      if (!state->cancelled.load()) {
        runTimerTask(fn, TimerAccess::make(state));
        ++fired;
      }
      if (state->repeating) reschedule(state, std::move(fn), now);
      // A one-shot callback is destroyed here, on the loop's thread.
    }
    return fired;
  }

  // ---- descriptors ----
  Result<std::shared_ptr<WatchState>> addWatch(int fd, IoEvents events, FdCallback&& fn) {
    if (fd < 0) return Error(kErrorDomain, EBADF, "watch: invalid file descriptor");
    if (!fn) return Error(kErrorDomain, EINVAL, "watch: no callback");
    auto state = std::make_shared<WatchState>();
    state->loop = weak_from_this();
    state->fd = fd;
    state->fn = std::move(fn);
    std::lock_guard lock(mutex_);
    if (closed_) return Error(kErrorDomain, ESHUTDOWN, "watch: the run loop is gone");
    state->id = nextWatchId_++;
    state->events = IoEvents::None;
    if (auto status = applyEventsLocked(*state, wanted(events)); !status) return status.error();
    watches_[state->id] = state;
    fdOwners_[fd] = state->id;
    return state;
  }

  Status setWatchEvents(WatchState& state, IoEvents events) {
    std::lock_guard lock(mutex_);
    if (state.cancelled.load() || !watches_.contains(state.id))
      return Error(kErrorDomain, ENOENT, "watch: not active");
    return applyEventsLocked(state, wanted(events));
  }

  IoEvents watchEvents(const WatchState& state) const {
    std::lock_guard lock(mutex_);
    return state.events;
  }

  bool watchActive(const WatchState& state) const {
    std::lock_guard lock(mutex_);
    return !state.cancelled.load() && watches_.contains(state.id);
  }

  void cancelWatch(WatchState& state) {
    std::shared_ptr<WatchState> keep;  // released after the lock
    std::lock_guard lock(mutex_);
    auto it = watches_.find(state.id);
    if (it == watches_.end()) return;
    keep = std::move(it->second);
    watches_.erase(it);
    auto owner = fdOwners_.find(state.fd);
    // The descriptor may have been closed and reused by a newer watch.
    if (owner != fdOwners_.end() && owner->second == state.id) {
      fdOwners_.erase(owner);
      if (state.events != IoEvents::None) ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, state.fd, nullptr);
    }
  }

  // Waits up to timeoutMs (-1: without limit) and runs the callbacks of the
  // ready descriptors. Returns the number of callbacks run.
  std::size_t pollFds(int timeoutMs) {
    epoll_event events[64];
    int n;
    do {
      n = ::epoll_wait(epollFd_, events, 64, timeoutMs);
    } while (n < 0 && errno == EINTR);
    std::size_t ran = 0;
    for (int i = 0; i < n; ++i) {
      const std::uint64_t id = events[i].data.u64;
      if (id == 0) {
        drainWake();
        continue;
      }
      std::shared_ptr<WatchState> state;
      IoEvents interest = IoEvents::None;
      {
        std::lock_guard lock(mutex_);
        // Looked up at dispatch time: an earlier callback of this batch may
        // have cancelled the watch.
        auto it = watches_.find(id);
        if (it == watches_.end()) continue;
        state = it->second;
        interest = state->events;
      }
      const IoEvents ready = translate(events[i].events, interest);
      if (ready == IoEvents::None || state->cancelled.load()) continue;
      runFdTask(state->fn, ready);
      ++ran;
    }
    return ran;
  }

  // ---- waking and stopping ----
  void wake() noexcept {
    const std::uint64_t one = 1;
    // A full counter (EAGAIN) already means "wake up".
    [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
  }

  void requestStop() noexcept {
    stopRequested_.store(true);
    if (!onOwnerThread()) wake();
  }
  bool consumeStop() noexcept { return stopRequested_.exchange(false); }
  bool stopPending() const noexcept { return stopRequested_.load(std::memory_order_relaxed); }

  // Drops pending work. With `close` the loop also refuses new work, for good.
  void dropAll(bool close) {
    std::deque<Task> posts;
    std::map<TimerKey, std::shared_ptr<TimerState>> timers;
    std::vector<TimerTask> fns;
    std::unordered_map<std::uint64_t, std::shared_ptr<WatchState>> watches;
    {
      std::lock_guard lock(mutex_);
      if (close) closed_ = true;
      posts.swap(posts_);
      timers.swap(timers_);
      for (auto& [key, state] : timers) {
        state->inSet = false;
        fns.push_back(std::move(state->fn));
      }
      if (close) {
        watches.swap(watches_);
        fdOwners_.clear();
      }
    }
    for (auto& [key, state] : timers) state->finished.store(true);
    stopRequested_.store(false);
    // Destructors of dropped callbacks may post here: done outside the lock.
  }

 private:
  void clockDidChange() noexcept override { wake(); }

  void drainWake() noexcept {
    std::uint64_t count;
    [[maybe_unused]] auto got = ::read(wakeFd_, &count, sizeof count);
  }

  // Puts a repeating timer back for its next period. When it is not put back
  // the callback is left in `fn` for the caller to destroy.
  void reschedule(const std::shared_ptr<TimerState>& state, TimerTask&& fn, TimePoint firedAt) {
    if (state->cancelled.load()) return;
    const TimePoint last = state->key.due;
    TimePoint due = addSaturating(last, state->interval);
    if (due <= firedAt) {
      // The loop stalled past several periods: skip to the next one ahead.
      const auto missed = (firedAt - last) / state->interval;
      due = addSaturating(last, state->interval * (missed + 1));
    }
    std::lock_guard lock(mutex_);
    // Checked again under the lock: a cancel() from another thread that found
    // the timer out of the set relies on it not coming back.
    if (closed_ || state->cancelled.load()) return;
    state->fn = std::move(fn);
    state->key = TimerKey{due, nextSeq_++};
    state->inSet = true;
    timers_.emplace(state->key, state);
  }

  static IoEvents wanted(IoEvents events) noexcept { return events & (IoEvents::Read | IoEvents::Write); }

  Status applyEventsLocked(WatchState& state, IoEvents events) {
    if (events == state.events) return okStatus();
    epoll_event ev{};
    if (hasAny(events, IoEvents::Read)) ev.events |= EPOLLIN;
    if (hasAny(events, IoEvents::Write)) ev.events |= EPOLLOUT;
    ev.data.u64 = state.id;
    int op;
    // A registration with no events would still report hang-ups and errors
    // and spin the loop, so a paused watch leaves the epoll set.
    if (events == IoEvents::None) {
      op = EPOLL_CTL_DEL;
    } else if (state.events == IoEvents::None) {
      op = EPOLL_CTL_ADD;
    } else {
      op = EPOLL_CTL_MOD;
    }
    if (::epoll_ctl(epollFd_, op, state.fd, op == EPOLL_CTL_DEL ? nullptr : &ev) != 0 &&
        !(op == EPOLL_CTL_DEL && (errno == ENOENT || errno == EBADF))) {
      return systemError("epoll_ctl", errno);
    }
    state.events = events;
    return okStatus();
  }

  static IoEvents translate(std::uint32_t raw, IoEvents interest) noexcept {
    IoEvents out = IoEvents::None;
    const bool hangUp = raw & EPOLLHUP;
    const bool error = raw & EPOLLERR;
    if (hasAny(interest, IoEvents::Read) && (raw & EPOLLIN || hangUp || error)) out = out | IoEvents::Read;
    if (hasAny(interest, IoEvents::Write) && (raw & EPOLLOUT || hangUp || error)) out = out | IoEvents::Write;
    if (hangUp) out = out | IoEvents::HangUp;
    if (error) out = out | IoEvents::Error;
    return out;
  }

  const pid_t owner_;
  int epollFd_ = -1;
  int wakeFd_ = -1;
  std::atomic<bool> stopRequested_{false};

  mutable std::mutex mutex_;
  bool closed_ = false;
  std::deque<Task> posts_;
  std::map<TimerKey, std::shared_ptr<TimerState>> timers_;
  std::uint64_t nextSeq_ = 1;
  std::unordered_map<std::uint64_t, std::shared_ptr<WatchState>> watches_;
  std::unordered_map<int, std::uint64_t> fdOwners_;
  std::uint64_t nextWatchId_ = 1;
};

}  // namespace detail
}  // namespace vx

namespace vx {

// ---- TimerHandle ----

void TimerHandle::cancel() const {
  if (!state_) return;
  state_->cancelled.store(true);
  if (auto loop = state_->loop.lock()) loop->cancelTimer(*state_);
}

bool TimerHandle::isCancelled() const { return state_ && state_->cancelled.load(); }

bool TimerHandle::isActive() const {
  return state_ && !state_->cancelled.load() && !state_->finished.load() && !state_->loop.expired();
}

// ---- FdWatch ----

FdWatch::FdWatch(FdWatch&& other) noexcept : state_(std::move(other.state_)) {}

FdWatch& FdWatch::operator=(FdWatch&& other) noexcept {
  if (this != &other) {
    cancel();
    state_ = std::move(other.state_);
  }
  return *this;
}

void FdWatch::cancel() {
  if (!state_) return;
  auto state = std::move(state_);
  state->cancelled.store(true);
  if (auto loop = state->loop.lock()) loop->cancelWatch(*state);
}

bool FdWatch::isActive() const {
  if (!state_) return false;
  auto loop = state_->loop.lock();
  return loop && loop->watchActive(*state_);
}

int FdWatch::fd() const noexcept { return state_ ? state_->fd : -1; }

IoEvents FdWatch::events() const {
  if (!state_) return IoEvents::None;
  auto loop = state_->loop.lock();
  return loop ? loop->watchEvents(*state_) : IoEvents::None;
}

Status FdWatch::setEvents(IoEvents events) {
  auto loop = state_ ? state_->loop.lock() : nullptr;
  if (!loop) return Error(kErrorDomain, ENOENT, "watch: not active");
  return loop->setWatchEvents(*state_, events);
}

// ---- RunLoopRef ----

bool RunLoopRef::post(std::function<void()> task) const {
  auto core = core_.lock();
  return core && core->post(std::move(task));
}

TimerHandle RunLoopRef::schedule(Clock::Duration delay, std::function<void()> task) const {
  auto core = core_.lock();
  return core ? core->schedule(delay, adapt(std::move(task)), false) : TimerHandle{};
}

TimerHandle RunLoopRef::schedule(Clock::Duration delay, std::function<void(const TimerHandle&)> task) const {
  auto core = core_.lock();
  return core ? core->schedule(delay, std::move(task), false) : TimerHandle{};
}

void RunLoopRef::stop() const {
  if (auto core = core_.lock()) core->requestStop();
}

bool RunLoopRef::isAlive() const { return !core_.expired(); }

// ---- RunLoop ----

RunLoop::RunLoop() : core_(std::make_shared<detail::LoopCore>(currentTid())) {}

RunLoop::RunLoop(MainTag) : core_(std::make_shared<detail::LoopCore>(::getpid())) {}

RunLoop::~RunLoop() { core_->dropAll(/*close=*/true); }

RunLoop& RunLoop::main() {
  // Never destroyed: other threads may post to it while the process exits.
  static RunLoop* const loop = new RunLoop(MainTag{});
  return *loop;
}

RunLoop& RunLoop::current() {
  if (isMainThread()) return main();
  static thread_local std::unique_ptr<RunLoop> loop;
  if (!loop) loop = std::make_unique<RunLoop>();
  return *loop;
}

bool RunLoop::isMainThread() noexcept { return currentTid() == ::getpid(); }

bool RunLoop::isCurrent() const noexcept { return core_->onOwnerThread(); }

RunLoopRef RunLoop::ref() const { return RunLoopRef(core_); }

void RunLoop::post(Task task) { core_->post(std::move(task)); }

TimerHandle RunLoop::schedule(Duration delay, Task task) { return core_->schedule(delay, adapt(std::move(task)), false); }

TimerHandle RunLoop::schedule(Duration delay, TimerTask task) { return core_->schedule(delay, std::move(task), false); }

TimerHandle RunLoop::scheduleRepeating(Duration interval, Task task) {
  return core_->schedule(interval, adapt(std::move(task)), true);
}

TimerHandle RunLoop::scheduleRepeating(Duration interval, TimerTask task) {
  return core_->schedule(interval, std::move(task), true);
}

Result<FdWatch> RunLoop::watch(int fd, IoEvents events, FdCallback callback) {
  auto state = core_->addWatch(fd, events, std::move(callback));
  if (!state) return state.error();
  return FdWatch(std::move(state).value());
}

void RunLoop::stop() { core_->requestStop(); }

void RunLoop::requireOwner(const char* operation) const noexcept {
  if (isCurrent()) return;
  // Two threads driving one loop would break its ordering and its idea of
  // which thread is current; this is a programming error, not a condition.
  std::fprintf(stderr, "RunLoop::%s called from a thread that does not own the loop\n", operation);
  std::abort();
}

bool RunLoop::consumeStop() noexcept { return core_->consumeStop(); }

std::size_t RunLoop::pass(std::optional<TimePoint> deadline, bool mayBlock) {
  const bool honourStop = mayBlock;  // only the waiting runs answer stop()
  std::size_t ran = core_->runPosts(honourStop);
  ran += core_->fireDueTimers(honourStop);
  int timeoutMs = 0;
  // Block only when this pass found nothing to do: after work, the caller
  // gets to look at its predicate or deadline first.
  if (mayBlock && ran == 0 && !core_->stopPending() && core_->pendingTaskCount() == 0) {
    const auto clock = Clock::shared();
    auto until = core_->nextDue();
    if (deadline && (!until || *deadline < *until)) until = deadline;
    const TimePoint now = clock->now();
    if (!until) {
      timeoutMs = -1;
    } else if (*until <= now) {
      timeoutMs = 0;
    } else if (!clock->advancesOnItsOwn()) {
      timeoutMs = -1;  // woken when the clock is moved
    } else {
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
      timeoutMs = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
    }
  }
  core_->pollFds(timeoutMs);
  return ran;
}

void RunLoop::run() {
  requireOwner("run");
  while (!consumeStop()) pass(std::nullopt, true);
}

std::size_t RunLoop::runUntilIdle() {
  requireOwner("runUntilIdle");
  std::size_t total = 0;
  for (;;) {
    const std::size_t ran = pass(std::nullopt, false);
    total += ran;
    if (ran > 0) continue;
    // Nothing ran this pass, but a descriptor callback may have posted or
    // scheduled something already due.
    if (core_->pendingTaskCount() > 0) continue;
    const auto next = core_->nextDue();
    if (next && *next <= Clock::shared()->now()) continue;
    return total;
  }
}

void RunLoop::runFor(Duration duration) {
  requireOwner("runFor");
  if (!Clock::shared()->advancesOnItsOwn()) {
    advance(duration);
    return;
  }
  const TimePoint deadline = addSaturating(Clock::shared()->now(), duration);
  while (!consumeStop() && Clock::shared()->now() < deadline) pass(deadline, true);
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, Duration timeout) {
  requireOwner("runUntil");
  const auto startClock = Clock::shared();
  const TimePoint deadline = addSaturating(startClock->now(), timeout);
  for (;;) {
    if (predicate()) return true;
    if (consumeStop()) return false;
    const auto clock = Clock::shared();
    if (clock->advancesOnItsOwn()) {
      if (clock->now() >= deadline) return false;
      pass(deadline, true);
      continue;
    }
    // Virtual time: never block, step from timer to timer.
    runUntilIdle();
    if (predicate()) return true;
    auto manual = std::dynamic_pointer_cast<ManualClock>(clock);
    const auto next = core_->nextDue();
    if (manual && next && *next <= deadline) {
      manual->advanceTo(*next);
      continue;
    }
    if (manual && deadline != TimePoint::max()) {
      manual->advanceTo(deadline);
      runUntilIdle();
    }
    return predicate();
  }
}

void RunLoop::advance(Duration duration) {
  requireOwner("advance");
  auto manual = std::dynamic_pointer_cast<ManualClock>(Clock::shared());
  if (!manual) {
    runFor(duration);
    return;
  }
  const TimePoint target = addSaturating(manual->now(), duration);
  for (;;) {
    runUntilIdle();
    const auto next = core_->nextDue();
    if (!next || *next > target) break;
    manual->advanceTo(*next);
  }
  manual->advanceTo(target);
  runUntilIdle();
}

std::size_t RunLoop::pendingTaskCount() const { return core_->pendingTaskCount(); }

std::size_t RunLoop::timerCount() const { return core_->timerCount(); }

std::optional<Clock::TimePoint> RunLoop::nextTimerDue() const { return core_->nextDue(); }

void RunLoop::resetForTesting() { core_->dropAll(/*close=*/false); }

}  // namespace vx
