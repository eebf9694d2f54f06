#include "VXSmartBusinessLibrary/VXBlockSerialQueue.h"

#include <atomic>
#include <utility>

#include "vx/sys/DispatchQueue.h"

std::shared_ptr<VXBlockSerialQueue> VXBlockSerialQueue::withSerialBlock(SerialBlock block) {
  auto queue = std::make_shared<VXBlockSerialQueue>();
  queue->addSerialBlock(std::move(block));
  return queue;
}

std::shared_ptr<VXBlockSerialQueue> VXBlockSerialQueue::addSerialBlock(SerialBlock block) {
  if (block) {
    std::lock_guard lock(mutex_);
    serialBlocks_.push_back(std::move(block));
  }
  return shared_from_this();
}

std::shared_ptr<VXBlockSerialQueue> VXBlockSerialQueue::setSerialCompleteCallback(CompleteCallback callback) {
  std::lock_guard lock(mutex_);
  serialCompleteCallback_ = std::move(callback);
  return shared_from_this();
}

bool VXBlockSerialQueue::isDoing() const {
  std::lock_guard lock(mutex_);
  return isDoing_;
}

std::size_t VXBlockSerialQueue::serialBlockCount() const {
  std::lock_guard lock(mutex_);
  return serialBlocks_.size();
}

void VXBlockSerialQueue::doSerialBlock() {
  // The step is decided under the lock; the block or completion then runs
  // without it, so user code calling back into the queue from any thread
  // cannot deadlock. isDoing keeps a second step out meanwhile.
  SerialBlock block;
  CompleteCallback completion;
  {
    std::lock_guard lock(mutex_);
    if (isDoing_) return;
    if (serialBlocks_.empty()) {
      completion = serialCompleteCallback_;
    } else {
      block = std::move(serialBlocks_.front());
      serialBlocks_.erase(serialBlocks_.begin());
      isDoing_ = true;
    }
  }
  if (!block) {
    if (completion) completion();
    return;
  }
  auto self = shared_from_this();
  auto called = std::make_shared<std::atomic<bool>>(false);
  block([self, called] {
    if (called->exchange(true)) return;
    vx::DispatchQueue::main()->async([self] {
      {
        std::lock_guard lock(self->mutex_);
        self->isDoing_ = false;
      }
      self->doSerialBlock();
    });
  });
}
