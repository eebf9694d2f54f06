#pragma once
// Runs asynchronous blocks one after another: each block gets a "next"
// block and the following one starts only after "next" was called; when no
// block is left the completion runs.
//
//   auto queue = VXBlockSerialQueue::withSerialBlock(showFirstGuide);
//   queue->addSerialBlock(showSecondGuide)->setSerialCompleteCallback(done);
//   queue->run();
//
// The first block runs on the thread that calls run(); "next" continues on
// the main queue, so every later block and the completion after them run
// there. run() while a block is running does nothing. A "next" block called
// again is ignored, so two blocks never run at once. The completion stays
// set: run() on an empty queue runs it again, at once. The queue keeps
// itself alive while a block it started has not called "next". Any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class VXBlockSerialQueue : public std::enable_shared_from_this<VXBlockSerialQueue> {
 public:
  using NextBlock = std::function<void()>;
  using SerialBlock = std::function<void(NextBlock next)>;
  using CompleteCallback = std::function<void()>;

  VXBlockSerialQueue() = default;
  VXBlockSerialQueue(const VXBlockSerialQueue&) = delete;
  VXBlockSerialQueue& operator=(const VXBlockSerialQueue&) = delete;

  // A new queue holding the block (the class-side start of a chain).
  static std::shared_ptr<VXBlockSerialQueue> withSerialBlock(SerialBlock block);

  // Appends the block (an empty one is ignored) and answers the queue.
  std::shared_ptr<VXBlockSerialQueue> addSerialBlock(SerialBlock block);
  std::shared_ptr<VXBlockSerialQueue> setSerialCompleteCallback(CompleteCallback callback);
  void run() { doSerialBlock(); }
  void doSerialBlock();

  bool isDoing() const;
  std::size_t serialBlockCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<SerialBlock> serialBlocks_;
  CompleteCallback serialCompleteCallback_;
  bool isDoing_ = false;
};
