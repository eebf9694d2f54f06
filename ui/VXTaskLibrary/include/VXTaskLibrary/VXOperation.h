#pragma once
// Operations and operation queues, the base the task library builds on.
//
// An operation is one unit of work with three observable flags, read as
// "isExecuting", "isFinished" and "isCancelled" through key-value coding and
// announced to key-value observers on the thread that changes them. The
// plain operation runs main() synchronously in start(); a block operation
// runs its block. A queue starts each operation on one of its own threads
// and keeps the operation's slot until it reports itself finished, so an
// asynchronous operation that returns from start() early still counts.
// Queue threads exist only while there is work; a queue that goes away
// waits for what it holds and leaves no thread behind.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VXTaskLibrary/VXThread.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXOperation : public vx::Object {
  VX_DECLARE_CLASS(VXOperation, vx::Object)

 public:
  VXOperation() = default;

  // Not cancelled: executing, main(), finished. Cancelled: finished at once.
  // A second start does nothing.
  virtual void start();
  // The work of a plain operation; the base does nothing.
  virtual void main() {}
  // Marks the operation cancelled; the work itself decides what that means.
  virtual void cancel();

  virtual bool isCancelled() const { return cancelled_.load(); }
  virtual bool isExecuting() const { return executing_.load(); }
  virtual bool isFinished() const { return finished_.load(); }
  virtual bool isAsynchronous() const { return false; }

  VXQualityOfService qualityOfService() const { return qualityOfService_; }
  void setQualityOfService(VXQualityOfService qos) { qualityOfService_ = qos; }

 protected:
  vx::Value valueForUndefinedKey(std::string_view key) const override;

 private:
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> executing_{false};
  std::atomic<bool> finished_{false};
  VXQualityOfService qualityOfService_ = VXQualityOfService::defaultClass;
};

class VXBlockOperation : public VXOperation {
  VX_DECLARE_CLASS(VXBlockOperation, VXOperation)

 public:
  explicit VXBlockOperation(std::function<void()> block = nullptr) : block_(std::move(block)) {}
  static std::shared_ptr<VXBlockOperation> blockOperationWithBlock(std::function<void()> block) {
    return std::make_shared<VXBlockOperation>(std::move(block));
  }
  void main() override {
    if (block_) block_();
  }

 private:
  std::function<void()> block_;
};

class VXOperationQueue {
 public:
  // As many threads as the platform suggests.
  static constexpr int kDefaultMaxConcurrentOperationCount = -1;

  explicit VXOperationQueue(std::string name = {}, int maxConcurrentOperationCount = kDefaultMaxConcurrentOperationCount);
  // Waits until every operation it holds has finished, then joins its
  // threads.
  ~VXOperationQueue();
  VXOperationQueue(const VXOperationQueue&) = delete;
  VXOperationQueue& operator=(const VXOperationQueue&) = delete;

  const std::string& name() const { return name_; }
  int maxConcurrentOperationCount() const { return maxConcurrent_; }
  // Null operations and finished ones are ignored.
  void addOperation(const std::shared_ptr<VXOperation>& operation);
  void addOperationWithBlock(std::function<void()> block);
  // Operations waiting or running.
  std::size_t operationCount() const;
  void waitUntilAllOperationsAreFinished();
  // Threads alive now (none once idle).
  std::size_t threadCount() const;

 private:
  std::size_t threadLimit() const;
  void work();
  static void runToFinish(const std::shared_ptr<VXOperation>& operation);
  void joinExitedLocked();

  const std::string name_;
  const int maxConcurrent_;
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<std::shared_ptr<VXOperation>> pending_;
  std::size_t running_ = 0;
  std::size_t activeThreads_ = 0;
  std::vector<std::thread> threads_;
  std::vector<std::thread::id> exited_;
};
