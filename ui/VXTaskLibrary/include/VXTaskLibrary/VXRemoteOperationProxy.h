#pragma once
// Running an operation on the thread of another operation queue.
//
// The proxy is started on a thread that keeps its run loop turning (the
// local thread, usually the main one). It hands the operation, wrapped, to
// the remote queue; on the queue's thread (the remote thread) the wrapper
// keeps that thread's run loop turning until the operation completes, so
// operations that work through the run loop can finish there. The start and
// the outcome are reported back to the local thread; a cancel of the proxy
// is forwarded to the remote thread once that thread is known.

#include <atomic>
#include <functional>
#include <memory>

#include "VXTaskLibrary/VXAsyncOperation.h"

// The wrapper that runs on the remote thread.
class RemoteOperationInRemoteOperationProxy : public VXWrappedOperation {
  VX_DECLARE_CLASS(RemoteOperationInRemoteOperationProxy, VXWrappedOperation)

 public:
  // Run on the remote thread just before the wrapped operation starts.
  std::function<void()> additionalBlock;

  const vx::RunLoopRef& runloop() const { return runloop_; }
  bool innerOperationExecuting() const { return innerOperationExecuting_.load(); }
  const VXOperationResult& innerOperationResult() const { return innerOperationResult_; }
  const VXOperationError& innerOperationError() const { return innerOperationError_; }

  // Does not finish: records the wrapped operation's outcome and lets the
  // remote run loop stop, after which the run finishes this operation.
  void finish(const VXOperationResult& result, const VXOperationError& error) override;

 protected:
  void willStart() override;
  void didStart() override;

 private:
  friend class VXWrappedOperation;
  explicit RemoteOperationInRemoteOperationProxy(std::shared_ptr<VXOperation> operation)
      : VXWrappedOperation(std::move(operation)) {}
  // Runs `body` with the remote thread at the wrapped operation's quality
  // of service, and puts the thread's own back afterwards.
  void threadPriorityProtect(const std::function<void()>& body);

  vx::RunLoopRef runloop_;
  std::atomic<bool> innerOperationExecuting_{false};
  std::mutex outcomeLock_;
  VXOperationResult innerOperationResult_;
  VXOperationError innerOperationError_;
};

class VXRemoteOperationProxy : public VXAsyncOperation {
  VX_DECLARE_CLASS(VXRemoteOperationProxy, VXAsyncOperation)

 public:
  // Holds the queue weakly and the operation strongly.
  static std::shared_ptr<VXRemoteOperationProxy> proxy(std::shared_ptr<VXOperation> operation,
                                                       const std::shared_ptr<VXOperationQueue>& queue);

  std::shared_ptr<VXOperationQueue> remoteQueue() const { return remoteQueue_.lock(); }
  const std::shared_ptr<VXThread>& localThread() const { return localThread_; }
  const std::shared_ptr<VXThread>& remoteThread() const { return remoteThread_; }
  const std::shared_ptr<VXOperation>& originRemoteOperation() const { return originRemoteOperation_; }
  const std::shared_ptr<RemoteOperationInRemoteOperationProxy>& remoteOperation() const { return remoteOperation_; }
  bool needCancel() const { return needCancel_; }

  // On the local thread.
  void reportRemoteOperationStartedOnThread(const std::shared_ptr<VXThread>& thread);
  void reportRemoteOpertaionFinishedWithError(const VXOperationResult& result, const VXOperationError& error);

 protected:
  void didStart() override;
  void didCancel() override;

 private:
  VXRemoteOperationProxy(std::shared_ptr<VXOperation> operation, const std::shared_ptr<VXOperationQueue>& queue)
      : remoteQueue_(queue), originRemoteOperation_(std::move(operation)) {}
  void forwardCancel();

  std::weak_ptr<VXOperationQueue> remoteQueue_;
  std::shared_ptr<VXThread> localThread_;
  std::shared_ptr<VXThread> remoteThread_;
  std::shared_ptr<VXOperation> originRemoteOperation_;
  std::shared_ptr<RemoteOperationInRemoteOperationProxy> remoteOperation_;
  bool needCancel_ = false;
};

// The shared concurrent and serial task queues: each wraps an operation in
// a proxy bound to its own queue.
class VXConcurrentTaskQueue {
 public:
  static VXConcurrentTaskQueue& sharedInstance();
  const std::shared_ptr<VXOperationQueue>& queue() const { return queue_; }
  std::shared_ptr<VXRemoteOperationProxy> wrapOperation(std::shared_ptr<VXOperation> operation) const;
  static std::shared_ptr<VXRemoteOperationProxy> wrapTaskOperation(std::shared_ptr<VXOperation> operation);

 private:
  VXConcurrentTaskQueue();
  std::shared_ptr<VXOperationQueue> queue_;
};

class VXSerialTaskQueue {
 public:
  static VXSerialTaskQueue& sharedInstance();
  const std::shared_ptr<VXOperationQueue>& queue() const { return queue_; }
  std::shared_ptr<VXRemoteOperationProxy> wrapOperation(std::shared_ptr<VXOperation> operation) const;
  static std::shared_ptr<VXRemoteOperationProxy> wrapTaskOperation(std::shared_ptr<VXOperation> operation);

 private:
  VXSerialTaskQueue();
  std::shared_ptr<VXOperationQueue> queue_;
};
