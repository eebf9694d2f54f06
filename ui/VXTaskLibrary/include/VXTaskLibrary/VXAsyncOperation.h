#pragma once
// Asynchronous operations with a one-shot finish callback.
//
// VXAsyncOperation keeps its own executing, finished and cancelled flags and
// announces each change by hand; subclasses hook in around start, cancel
// and finish. VXWrappedOperation turns any operation, or a block, into one.
//
// An operation is meant to be driven from one thread: the first of start,
// cancel and finish records it. Only that record is locked.

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "VXTaskLibrary/VXOperation.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

inline constexpr const char kVXTaskOperationErrorDomain[] = "task.operation.error";

enum class VXTaskOperationError : std::int64_t {
  // Started after a cancel; or a wrapped plain operation finished cancelled.
  cancelled = 1,
  // A remote run was cancelled and brought no error of its own.
  remoteCancelled = 2,
  // The remote queue was gone when the proxy started.
  remoteQueueGone = 3,
};

vx::Error VXTaskOperationMakeError(VXTaskOperationError code);

using VXOperationResult = vx::Value;
using VXOperationError = std::optional<vx::Error>;

// An operation that reports its outcome through a finish callback.
class VXCallbackOperation : public VXOperation {
  VX_DECLARE_CLASS(VXCallbackOperation, VXOperation)

 public:
  using FinishCallback = std::function<void(const VXOperationResult& result, const VXOperationError& error)>;
  virtual FinishCallback finishCallback() const = 0;
  virtual void setFinishCallback(FinishCallback callback) = 0;
};

// The thread that first drove an operation, and the step that recorded it.
class TaskThreadInfo {
 public:
  std::shared_ptr<VXThread> runThread() const {
    std::lock_guard<std::mutex> guard(lock);
    return runThread_.lock();
  }
  std::string name() const {
    std::lock_guard<std::mutex> guard(lock);
    return name_;
  }
  // Records the current thread unless one is recorded already.
  void makeSureSingleThread(const std::string& stepName);

  mutable std::mutex lock;

 private:
  std::weak_ptr<VXThread> runThread_;
  bool recorded_ = false;
  std::string name_;
};

class VXAsyncOperation : public VXCallbackOperation {
  VX_DECLARE_CLASS(VXAsyncOperation, VXCallbackOperation)

 public:
  VXAsyncOperation() = default;

  void start() override;
  void cancel() override;
  void finish(const VXOperationResult& result) { finish(result, std::nullopt); }
  virtual void finish(const VXOperationResult& result, const VXOperationError& error);

  bool isCancelled() const override { return cancelled_.load(); }
  bool isExecuting() const override { return executing_.load(); }
  bool isFinished() const override { return finished_.load(); }
  bool isAsynchronous() const override { return true; }

  // Cleared just before it is called: it runs at most once.
  FinishCallback finishCallback() const override { return finishCallback_; }
  void setFinishCallback(FinishCallback callback) override { finishCallback_ = std::move(callback); }

  const std::shared_ptr<TaskThreadInfo>& threadInfo() const { return threadInfo_; }
  std::shared_ptr<VXThread> getRunningThread() const { return threadInfo_->runThread(); }

 protected:
  // Hooks, in the order they run.
  virtual void willStart() {}
  // The base finishes at once with no result.
  virtual void didStart() { finish(VXOperationResult()); }
  virtual void willCancel() {}
  virtual void didCancel() {}
  // The error to report; the base passes it on.
  virtual VXOperationError willFinish(const VXOperationError& error) { return error; }
  virtual void didFinish() {}

  // Will-change notices for the keys in order, the block, did-change
  // notices in reverse order.
  void changeKVOValues(std::initializer_list<std::string_view> keys, const std::function<void()>& block) {
    changeValues(keys, block);
  }
  void changeKVOValue(std::string_view key, const std::function<void()>& block) { changeValues({key}, block); }
  void makeSureSingleThread(const std::string& stepName) { threadInfo_->makeSureSingleThread(stepName); }

 private:
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> executing_{false};
  std::atomic<bool> finished_{false};
  FinishCallback finishCallback_;
  std::shared_ptr<TaskThreadInfo> threadInfo_ = std::make_shared<TaskThreadInfo>();
};

// Any operation (or a block) as an asynchronous operation: starting the
// wrapper starts it, cancelling the wrapper cancels it, and the wrapper
// finishes when it does, with its result when it reports one.
class VXWrappedOperation : public VXAsyncOperation {
  VX_DECLARE_CLASS(VXWrappedOperation, VXAsyncOperation)

 public:
  static std::shared_ptr<VXWrappedOperation> initWithOperation(std::shared_ptr<VXOperation> operation) {
    return wrap<VXWrappedOperation>(std::move(operation));
  }
  static std::shared_ptr<VXWrappedOperation> initWithBlock(std::function<void()> block);
  // A new wrapper of the class T around the operation.
  template <class T>
  static std::shared_ptr<T> wrap(std::shared_ptr<VXOperation> operation) {
    auto wrapper = std::shared_ptr<T>(new T(std::move(operation)));
    wrapper->initWithOperationInternal();
    return wrapper;
  }
  ~VXWrappedOperation() override;

  const std::shared_ptr<VXOperation>& internalOperation() const { return internalOperation_; }

 protected:
  explicit VXWrappedOperation(std::shared_ptr<VXOperation> operation) : internalOperation_(std::move(operation)) {}
  // A wrapper of nothing has nothing to wait for: it finishes at once.
  void didStart() override;
  void didCancel() override;

 private:
  void initWithOperationInternal();

  std::shared_ptr<VXOperation> internalOperation_;
  vx::ObservationToken finishObservation_;
};
