#include "VXSmartBusinessLibrary/VXBlockGroup.h"

#include <atomic>
#include <utility>

#include "vx/sys/DispatchGroup.h"
#include "vx/sys/DispatchQueue.h"

std::shared_ptr<VXBlockGroup> VXBlockGroup::withGroupBlock(GroupBlock block) {
  auto group = std::make_shared<VXBlockGroup>();
  group->addGroupBlock(std::move(block));
  return group;
}

std::shared_ptr<VXBlockGroup> VXBlockGroup::addGroupBlock(GroupBlock block) {
  if (block) {
    std::lock_guard lock(mutex_);
    groupBlocks_.push_back(std::move(block));
  }
  return shared_from_this();
}

std::shared_ptr<VXBlockGroup> VXBlockGroup::setGroupCompleteCallback(CompleteCallback callback) {
  std::lock_guard lock(mutex_);
  groupCompleteCallback_ = std::move(callback);
  return shared_from_this();
}

std::size_t VXBlockGroup::groupBlockCount() const {
  std::lock_guard lock(mutex_);
  return groupBlocks_.size();
}

VXBlockGroup::CompleteCallback VXBlockGroup::groupCompleteCallback() const {
  std::lock_guard lock(mutex_);
  return groupCompleteCallback_;
}

void VXBlockGroup::doGroupBlocks() {
  // The blocks of this run are taken out before any is called: the lock is
  // not held while user code runs, and a block that adds blocks to the group
  // cannot disturb the run.
  std::vector<GroupBlock> blocks;
  CompleteCallback completion;
  {
    std::lock_guard lock(mutex_);
    if (groupBlocks_.empty()) return;
    blocks.swap(groupBlocks_);
    completion = groupCompleteCallback_;
  }
  vx::DispatchGroup group;
  // Entered for every block up front, so a block that finishes at once
  // cannot empty the group while later blocks have not started.
  for (std::size_t i = 0; i < blocks.size(); ++i) group.enter();
  for (auto& block : blocks) {
    auto called = std::make_shared<std::atomic<bool>>(false);
    block([group, called] {
      if (!called->exchange(true)) group.leave();
    });
  }
  if (completion) group.notify(vx::DispatchQueue::main(), std::move(completion));
}
