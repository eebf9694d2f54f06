#pragma once
// Running a block after a delay, with a handle that cancels it.
//
// The handle is a block taking one boolean: called with true it marks the
// work cancelled; called with false it runs the work unless it was
// cancelled. The scheduled work is a call of the handle with false, so a
// cancel never removes it, it only makes it do nothing. The receiver (for
// the forms that take one) and the block stay alive until the work has run
// or been skipped.
//
// The cancelled mark is atomic, so a cancel from another thread is seen by
// the queue that runs the work; a cancel that races the due time may still
// let the block run once.

#include <functional>
#include <memory>

#include "vx/runtime/Object.h"
#include "vx/sys/DispatchQueue.h"

using BKCancellationToken = std::function<void(bool cancel)>;
using BKReceiverBlock = std::function<void(const vx::ObjectRef& obj)>;
using BKBlock = std::function<void()>;

// On the main queue. Negative or non-finite delays count as none.
BKCancellationToken bk_performBlock(const vx::ObjectRef& receiver, BKReceiverBlock block, double delay);
BKCancellationToken bk_performBlock(BKBlock block, double delay);
// On the global queue of background priority.
BKCancellationToken bk_performBlockInBackground(const vx::ObjectRef& receiver, BKReceiverBlock block, double delay);
BKCancellationToken bk_performBlockInBackground(BKBlock block, double delay);
// On the given queue (a null queue counts as the main queue).
BKCancellationToken bk_performBlock(const vx::ObjectRef& receiver, BKReceiverBlock block,
                                    const std::shared_ptr<vx::DispatchQueue>& queue, double delay);
BKCancellationToken bk_performBlock(BKBlock block, const std::shared_ptr<vx::DispatchQueue>& queue, double delay);

// Calls the handle with true; an empty handle does nothing.
void bk_cancelBlock(const BKCancellationToken& block);
