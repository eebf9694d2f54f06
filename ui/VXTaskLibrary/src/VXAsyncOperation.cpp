#include "VXTaskLibrary/VXAsyncOperation.h"

vx::Error VXTaskOperationMakeError(VXTaskOperationError code) {
  return vx::Error(kVXTaskOperationErrorDomain, static_cast<std::int64_t>(code));
}

void TaskThreadInfo::makeSureSingleThread(const std::string& stepName) {
  std::lock_guard<std::mutex> guard(lock);
  if (recorded_) return;
  recorded_ = true;
  runThread_ = VXThread::currentThread();
  name_ = stepName;
}

// ---- VXAsyncOperation

void VXAsyncOperation::start() {
  if (executing_.load()) return;
  makeSureSingleThread("start");
  if (finished_.load()) return;
  if (cancelled_.load()) {
    finish(VXOperationResult(), VXTaskOperationMakeError(VXTaskOperationError::cancelled));
    return;
  }
  changeKVOValue("isExecuting", [this] {
    willStart();
    executing_ = true;
  });
  didStart();
}

void VXAsyncOperation::cancel() {
  makeSureSingleThread("cancel");
  if (cancelled_.load() || finished_.load()) return;
  changeKVOValue("isCancelled", [this] {
    willCancel();
    cancelled_ = true;
  });
  didCancel();
}

void VXAsyncOperation::finish(const VXOperationResult& result, const VXOperationError& error) {
  makeSureSingleThread("finish:withError:");
  if (finished_.load()) return;
  // Held: the callback may release the last outside reference.
  auto keep = weak_from_this().lock();
  changeKVOValues({"isExecuting", "isFinished"}, [&] {
    const VXOperationError reported = willFinish(error);
    executing_ = false;
    FinishCallback callback = std::move(finishCallback_);
    finishCallback_ = nullptr;
    if (callback) callback(result, reported);
    finished_ = true;
    didFinish();
  });
}

// ---- VXWrappedOperation

std::shared_ptr<VXWrappedOperation> VXWrappedOperation::initWithBlock(std::function<void()> block) {
  return initWithOperation(VXBlockOperation::blockOperationWithBlock(std::move(block)));
}

void VXWrappedOperation::initWithOperationInternal() {
  if (!internalOperation_) return;
  std::weak_ptr<VXWrappedOperation> weakSelf = std::static_pointer_cast<VXWrappedOperation>(shared_from_this());
  if (auto callbackOperation = std::dynamic_pointer_cast<VXCallbackOperation>(internalOperation_)) {
    FinishCallback previous = callbackOperation->finishCallback();
    callbackOperation->setFinishCallback(
        [previous, weakSelf](const VXOperationResult& result, const VXOperationError& error) {
          if (previous) previous(result, error);
          if (auto self = weakSelf.lock()) self->finish(result, error);
        });
    return;
  }
  finishObservation_ = internalOperation_->observe(
      "isFinished", [weakSelf](vx::Object& object, const vx::Value&, const vx::Value& now) {
        auto self = weakSelf.lock();
        if (!self || !now.asBool() || &object != self->internalOperation_.get()) return;
        self->finishObservation_.remove();
        if (self->internalOperation_->isCancelled()) {
          self->finish(VXOperationResult(), VXTaskOperationMakeError(VXTaskOperationError::cancelled));
        } else {
          self->finish(VXOperationResult());
        }
      });
}

VXWrappedOperation::~VXWrappedOperation() { finishObservation_.remove(); }

void VXWrappedOperation::didStart() {
  if (!internalOperation_) {
    finish(VXOperationResult());
    return;
  }
  internalOperation_->start();
}

void VXWrappedOperation::didCancel() {
  if (internalOperation_) internalOperation_->cancel();
}
