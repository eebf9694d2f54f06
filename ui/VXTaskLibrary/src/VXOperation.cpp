#include "VXTaskLibrary/VXOperation.h"

#include <algorithm>

// ---- VXOperation

void VXOperation::start() {
  if (executing_.load() || finished_.load()) return;
  if (cancelled_.load()) {
    setObserved("isFinished", finished_, true);
    return;
  }
  setObserved("isExecuting", executing_, true);
  main();
  changeValues({"isExecuting", "isFinished"}, [this] {
    executing_ = false;
    finished_ = true;
  });
}

void VXOperation::cancel() {
  if (cancelled_.load() || finished_.load()) return;
  setObserved("isCancelled", cancelled_, true);
}

vx::Value VXOperation::valueForUndefinedKey(std::string_view key) const {
  // Read through the virtual getters, so subclasses that keep their own
  // flags answer for them.
  if (key == "isFinished") return isFinished();
  if (key == "isExecuting") return isExecuting();
  if (key == "isCancelled") return isCancelled();
  if (key == "isAsynchronous") return isAsynchronous();
  return vx::Object::valueForUndefinedKey(key);
}

// ---- VXOperationQueue

VXOperationQueue::VXOperationQueue(std::string name, int maxConcurrentOperationCount)
    : name_(std::move(name)), maxConcurrent_(maxConcurrentOperationCount) {}

VXOperationQueue::~VXOperationQueue() {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto self = std::this_thread::get_id();
  const bool onOwnThread = std::any_of(threads_.begin(), threads_.end(),
                                       [&](const std::thread& t) { return t.get_id() == self; });
  if (!onOwnThread) idle_.wait(lock, [this] { return pending_.empty() && activeThreads_ == 0; });
  for (auto& thread : threads_) {
    // A queue released by one of its own operations cannot wait for
    // itself: that thread ends on its own once it leaves the work loop.
    if (thread.get_id() == self) thread.detach();
    else if (thread.joinable()) thread.join();
  }
}

std::size_t VXOperationQueue::threadLimit() const {
  if (maxConcurrent_ > 0) return static_cast<std::size_t>(maxConcurrent_);
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

void VXOperationQueue::addOperation(const std::shared_ptr<VXOperation>& operation) {
  if (!operation || operation->isFinished()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(operation);
  joinExitedLocked();
  if (activeThreads_ < threadLimit() && activeThreads_ < pending_.size() + running_) {
    ++activeThreads_;
    threads_.emplace_back([this] { work(); });
  }
}

void VXOperationQueue::addOperationWithBlock(std::function<void()> block) {
  addOperation(VXBlockOperation::blockOperationWithBlock(std::move(block)));
}

std::size_t VXOperationQueue::operationCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size() + running_;
}

std::size_t VXOperationQueue::threadCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return activeThreads_;
}

void VXOperationQueue::waitUntilAllOperationsAreFinished() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return pending_.empty() && running_ == 0; });
}

void VXOperationQueue::joinExitedLocked() {
  for (auto id : exited_) {
    auto it = std::find_if(threads_.begin(), threads_.end(), [id](const std::thread& t) { return t.get_id() == id; });
    if (it == threads_.end()) continue;
    // It has left the work loop; the join waits only for its last steps.
    it->join();
    threads_.erase(it);
  }
  exited_.clear();
}

void VXOperationQueue::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!pending_.empty()) {
    auto operation = std::move(pending_.front());
    pending_.pop_front();
    ++running_;
    lock.unlock();
    runToFinish(operation);
    operation.reset();
    lock.lock();
    --running_;
    idle_.notify_all();
  }
  --activeThreads_;
  exited_.push_back(std::this_thread::get_id());
  idle_.notify_all();
}

void VXOperationQueue::runToFinish(const std::shared_ptr<VXOperation>& operation) {
  struct Done {
    std::mutex mutex;
    std::condition_variable changed;
  };
  auto done = std::make_shared<Done>();
  // The slot is the operation's until it says it finished, whichever thread
  // that happens on.
  auto token = operation->observe("isFinished", [done](vx::Object&, const vx::Value&, const vx::Value&) {
    std::lock_guard<std::mutex> lock(done->mutex);
    done->changed.notify_all();
  });
  if (!operation->isFinished()) operation->start();
  {
    std::unique_lock<std::mutex> lock(done->mutex);
    done->changed.wait(lock, [&] { return operation->isFinished(); });
  }
  token.remove();
}
