#include "VXBlockKit/VXDelayedBlocks.h"

#include <atomic>
#include <cmath>
#include <utility>

#include "vx/sys/Clock.h"

namespace {

const std::shared_ptr<vx::DispatchQueue>& orMain(const std::shared_ptr<vx::DispatchQueue>& queue) {
  return queue ? queue : vx::DispatchQueue::main();
}

BKCancellationToken schedule(BKBlock work, const std::shared_ptr<vx::DispatchQueue>& queue, double delay) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  // The work is shared by the handle and its copies; the scheduled task
  // keeps it (and what it captured, such as the receiver) until it has run.
  auto shared = std::make_shared<BKBlock>(std::move(work));
  BKCancellationToken handle = [cancelled, shared](bool cancel) {
    if (cancel) {
      cancelled->store(true, std::memory_order_release);
      return;
    }
    if (cancelled->load(std::memory_order_acquire)) return;
    if (*shared) (*shared)();
  };
  if (!std::isfinite(delay) || delay < 0) delay = 0;
  orMain(queue)->after(vx::durationFromSeconds(delay), [handle] { handle(false); });
  return handle;
}

}  // namespace

BKCancellationToken bk_performBlock(const vx::ObjectRef& receiver, BKReceiverBlock block,
                                    const std::shared_ptr<vx::DispatchQueue>& queue, double delay) {
  return schedule(
      [receiver, block = std::move(block)] {
        if (block) block(receiver);
      },
      queue, delay);
}

BKCancellationToken bk_performBlock(BKBlock block, const std::shared_ptr<vx::DispatchQueue>& queue, double delay) {
  return schedule(std::move(block), queue, delay);
}

BKCancellationToken bk_performBlock(const vx::ObjectRef& receiver, BKReceiverBlock block, double delay) {
  return bk_performBlock(receiver, std::move(block), vx::DispatchQueue::main(), delay);
}

BKCancellationToken bk_performBlock(BKBlock block, double delay) {
  return bk_performBlock(std::move(block), vx::DispatchQueue::main(), delay);
}

BKCancellationToken bk_performBlockInBackground(const vx::ObjectRef& receiver, BKReceiverBlock block, double delay) {
  return bk_performBlock(receiver, std::move(block),
                         vx::DispatchQueue::global(vx::DispatchQueue::Priority::Background), delay);
}

BKCancellationToken bk_performBlockInBackground(BKBlock block, double delay) {
  return bk_performBlock(std::move(block), vx::DispatchQueue::global(vx::DispatchQueue::Priority::Background),
                         delay);
}

void bk_cancelBlock(const BKCancellationToken& block) {
  if (block) block(true);
}
