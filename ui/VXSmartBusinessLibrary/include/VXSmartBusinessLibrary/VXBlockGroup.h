#pragma once
// Starts a set of asynchronous blocks together and runs one completion on
// the main queue once every one of them has called its "done" block.
//
//   VXBlockGroup::withGroupBlock(fetchHeader)
//       ->addGroupBlock(fetchDevices)
//       ->setGroupCompleteCallback(reload)
//       ->run();
//
// Blocks run synchronously, in order, on the thread that calls run(); each
// gets a "done" block it calls once when its work has finished, from any
// thread. A "done" block called again is ignored, so one block cannot end
// the group early for the others. A run takes the blocks added before it;
// a block added while a run is calling its blocks waits for the next run.
// A run without blocks runs no completion. The completion stays set for
// later runs. Any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class VXBlockGroup : public std::enable_shared_from_this<VXBlockGroup> {
 public:
  using DoneBlock = std::function<void()>;
  using GroupBlock = std::function<void(DoneBlock done)>;
  using CompleteCallback = std::function<void()>;

  VXBlockGroup() = default;
  VXBlockGroup(const VXBlockGroup&) = delete;
  VXBlockGroup& operator=(const VXBlockGroup&) = delete;

  // A new group holding the block (the class-side start of a chain).
  static std::shared_ptr<VXBlockGroup> withGroupBlock(GroupBlock block);

  // Appends the block (an empty one is ignored) and answers the group.
  std::shared_ptr<VXBlockGroup> addGroupBlock(GroupBlock block);
  std::shared_ptr<VXBlockGroup> setGroupCompleteCallback(CompleteCallback callback);
  void run() { doGroupBlocks(); }
  void doGroupBlocks();

  std::size_t groupBlockCount() const;
  CompleteCallback groupCompleteCallback() const;

 private:
  mutable std::mutex mutex_;
  std::vector<GroupBlock> groupBlocks_;
  CompleteCallback groupCompleteCallback_;
};
