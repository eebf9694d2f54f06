#pragma once
// Running blocks on the main thread or in the background, and observing and
// posting notifications of the default center by message name.
//
// Ordering callers rely on: vxDispatchAsyncOnMain (and the main-thread
// posting built on it) runs the block at once, before returning, when called
// on the main thread. A caller on the main thread holding a lock that the
// block also takes must not call it.

#include <functional>
#include <string>
#include <string_view>

#include "vx/runtime/Selector.h"
#include "vx/runtime/Value.h"

using VXDispatchBlock = std::function<void()>;

// Empty blocks are ignored by all four.
void vxDispatchAsyncOnMain(VXDispatchBlock block);
// From another thread this waits until the main loop has run the block: never
// call it from a thread the main thread waits for.
void vxDispatchSyncOnMain(const VXDispatchBlock& block);
void vxDispatchAsyncGlobal(VXDispatchBlock block);
// A negative or non-finite delay counts as none.
void vxDispatchAfterOnMain(VXDispatchBlock block, double seconds);

// The observer (held weakly, dropped when it goes away) gets the message
// `selector` with one argument, the notification as a dictionary
// {"name", "object", "userInfo"}, for each notification of that name from any
// sender.
void vx_addObserver(const vx::ObjectRef& observer, std::string_view name, vx::Selector selector);
// One registration per entry: notification name -> selector name (a string;
// other values are skipped).
void vx_addObserver(const vx::ObjectRef& observer, const vx::Dictionary& namesToSelectors);

// Posts on the main thread through vxDispatchAsyncOnMain, with no sender.
void vx_postNotificationAsyncOnMain(std::string name, vx::Dictionary userInfo = {});
inline void vxPostNotificationOnMain(std::string name, vx::Dictionary userInfo = {}) {
  vx_postNotificationAsyncOnMain(std::move(name), std::move(userInfo));
}
