#include "VXTaskLibrary/VXRemoteOperationProxy.h"

// ---- RemoteOperationInRemoteOperationProxy

void RemoteOperationInRemoteOperationProxy::willStart() {
  innerOperationExecuting_ = true;
  runloop_ = vx::RunLoop::current().ref();
}

void RemoteOperationInRemoteOperationProxy::threadPriorityProtect(const std::function<void()>& body) {
  auto thread = VXThread::currentThread();
  const VXQualityOfService own = thread->qualityOfService();
  if (internalOperation()) thread->setQualityOfService(internalOperation()->qualityOfService());
  body();
  thread->setQualityOfService(own);
}

void RemoteOperationInRemoteOperationProxy::didStart() {
  auto self = std::static_pointer_cast<RemoteOperationInRemoteOperationProxy>(shared_from_this());
  threadPriorityProtect([&] {
    std::weak_ptr<RemoteOperationInRemoteOperationProxy> weakSelf = self;
    VXThread::currentThread()->performBlock([weakSelf] {
      auto remote = weakSelf.lock();
      if (!remote) return;
      if (remote->additionalBlock) remote->additionalBlock();
      // The additional block may have found nobody left to report to and
      // ended the run; the wrapped operation's outcome would reach nobody.
      if (remote->isExecuting() && remote->innerOperationExecuting()) remote->VXWrappedOperation::didStart();
    });
    // The loop runs until the wrapped operation's completion stops it; a
    // stop that came early makes the next run return at once.
    do {
      vx::RunLoop::current().run();
    } while (innerOperationExecuting_.load());
  });
  VXOperationResult result;
  VXOperationError error;
  {
    std::lock_guard<std::mutex> guard(outcomeLock_);
    result = innerOperationResult_;
    error = innerOperationError_;
  }
  VXAsyncOperation::finish(result, error);
}

void RemoteOperationInRemoteOperationProxy::finish(const VXOperationResult& result, const VXOperationError& error) {
  if (!isExecuting() && !innerOperationExecuting_.load()) {
    // Not inside a remote run (started after a cancel, say): nothing waits
    // for a stop, so it finishes as any operation does.
    VXAsyncOperation::finish(result, error);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(outcomeLock_);
    innerOperationResult_ = result;
    innerOperationError_ = error;
  }
  innerOperationExecuting_ = false;
  runloop_.stop();
}

// ---- VXRemoteOperationProxy

std::shared_ptr<VXRemoteOperationProxy> VXRemoteOperationProxy::proxy(std::shared_ptr<VXOperation> operation,
                                                                      const std::shared_ptr<VXOperationQueue>& queue) {
  return std::shared_ptr<VXRemoteOperationProxy>(new VXRemoteOperationProxy(std::move(operation), queue));
}

void VXRemoteOperationProxy::didStart() {
  auto queue = remoteQueue();
  if (!queue) {
    finish(VXOperationResult(), VXTaskOperationMakeError(VXTaskOperationError::remoteQueueGone));
    return;
  }
  localThread_ = VXThread::currentThread();
  remoteOperation_ = VXWrappedOperation::wrap<RemoteOperationInRemoteOperationProxy>(originRemoteOperation_);
  std::weak_ptr<VXRemoteOperationProxy> weakProxy =
      std::static_pointer_cast<VXRemoteOperationProxy>(shared_from_this());
  std::weak_ptr<VXThread> weakLocal = localThread_;
  std::weak_ptr<RemoteOperationInRemoteOperationProxy> weakRemote = remoteOperation_;
  remoteOperation_->additionalBlock = [weakRemote, weakProxy, weakLocal] {
    auto proxy = weakProxy.lock();
    auto local = weakLocal.lock();
    auto remote = weakRemote.lock();
    if (proxy && local && local->isAlive()) {
      auto remoteThread = VXThread::currentThread();
      local->performBlock([weakProxy, remoteThread] {
        if (auto p = weakProxy.lock()) p->reportRemoteOperationStartedOnThread(remoteThread);
      });
    } else if (remote) {
      remote->finish(VXOperationResult(), std::nullopt);
    }
  };
  remoteOperation_->setFinishCallback(
      [weakLocal, weakProxy](const VXOperationResult& result, const VXOperationError& error) {
        auto local = weakLocal.lock();
        if (!local) return;
        local->performBlock([weakProxy, result, error] {
          if (auto p = weakProxy.lock()) p->reportRemoteOpertaionFinishedWithError(result, error);
        });
      });
  queue->addOperation(remoteOperation_);
}

void VXRemoteOperationProxy::reportRemoteOperationStartedOnThread(const std::shared_ptr<VXThread>& thread) {
  if (!isExecuting()) return;
  remoteThread_ = thread;
  if (needCancel_) {
    forwardCancel();
    needCancel_ = false;
  }
}

void VXRemoteOperationProxy::reportRemoteOpertaionFinishedWithError(const VXOperationResult& result,
                                                                    const VXOperationError& error) {
  VXOperationError reported = error;
  if (!reported && isCancelled()) reported = VXTaskOperationMakeError(VXTaskOperationError::remoteCancelled);
  finish(result, reported);
}

void VXRemoteOperationProxy::didCancel() {
  if (!remoteThread_) {
    needCancel_ = true;
    return;
  }
  forwardCancel();
}

void VXRemoteOperationProxy::forwardCancel() {
  if (!remoteThread_ || !remoteOperation_) return;
  auto remote = remoteOperation_;
  remoteThread_->performBlock([remote] { remote->cancel(); });
  remoteThread_ = nullptr;
}

// ---- Shared task queues

VXConcurrentTaskQueue::VXConcurrentTaskQueue()
    : queue_(std::make_shared<VXOperationQueue>("VXConcurrentTaskQueue",
                                                VXOperationQueue::kDefaultMaxConcurrentOperationCount)) {}

VXConcurrentTaskQueue& VXConcurrentTaskQueue::sharedInstance() {
  static VXConcurrentTaskQueue instance;
  return instance;
}

std::shared_ptr<VXRemoteOperationProxy> VXConcurrentTaskQueue::wrapOperation(
    std::shared_ptr<VXOperation> operation) const {
  return VXRemoteOperationProxy::proxy(std::move(operation), queue_);
}

std::shared_ptr<VXRemoteOperationProxy> VXConcurrentTaskQueue::wrapTaskOperation(
    std::shared_ptr<VXOperation> operation) {
  return sharedInstance().wrapOperation(std::move(operation));
}

VXSerialTaskQueue::VXSerialTaskQueue() : queue_(std::make_shared<VXOperationQueue>("VXSerialTaskQueue", 1)) {}

VXSerialTaskQueue& VXSerialTaskQueue::sharedInstance() {
  static VXSerialTaskQueue instance;
  return instance;
}

std::shared_ptr<VXRemoteOperationProxy> VXSerialTaskQueue::wrapOperation(std::shared_ptr<VXOperation> operation) const {
  return VXRemoteOperationProxy::proxy(std::move(operation), queue_);
}

std::shared_ptr<VXRemoteOperationProxy> VXSerialTaskQueue::wrapTaskOperation(std::shared_ptr<VXOperation> operation) {
  return sharedInstance().wrapOperation(std::move(operation));
}
