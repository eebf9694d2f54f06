#include "VXFoundationKit_iOS/VXDispatchHelpers.h"

#include <cmath>

#include "vx/runtime/Message.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"

void vxDispatchAsyncOnMain(VXDispatchBlock block) {
  if (!block) return;
  const auto& main = vx::DispatchQueue::main();
  if (main->isCurrent()) {
    block();
  } else {
    main->async(std::move(block));
  }
}

void vxDispatchSyncOnMain(const VXDispatchBlock& block) {
  if (!block) return;
  const auto& main = vx::DispatchQueue::main();
  if (main->isCurrent()) {
    block();
  } else {
    main->sync(block);
  }
}

void vxDispatchAsyncGlobal(VXDispatchBlock block) {
  if (!block) return;
  vx::DispatchQueue::global(vx::DispatchQueue::Priority::Default)->async(std::move(block));
}

void vxDispatchAfterOnMain(VXDispatchBlock block, double seconds) {
  if (!block) return;
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  // The timer handle is not kept: like a plain delayed dispatch, the block
  // cannot be cancelled.
  (void)vx::DispatchQueue::main()->after(vx::durationFromSeconds(seconds), std::move(block));
}

void vx_addObserver(const vx::ObjectRef& observer, std::string_view name, vx::Selector selector) {
  if (!observer || name.empty() || !selector) return;
  vx::NotificationCenter::defaultCenter().addObserver(
      observer, std::string(name), [selector](vx::Object& self, const vx::Notification& n) {
        vx::send(self, selector,
                 {vx::Value::dict({{"name", n.name}, {"object", n.object}, {"userInfo", n.userInfo}})});
      });
}

void vx_addObserver(const vx::ObjectRef& observer, const vx::Dictionary& namesToSelectors) {
  for (const auto& [name, selector] : namesToSelectors) {
    if (selector.isString() && !selector.asString().empty()) {
      vx_addObserver(observer, name, vx::Selector(selector.asString()));
    }
  }
}

void vx_postNotificationAsyncOnMain(std::string name, vx::Dictionary userInfo) {
  vxDispatchAsyncOnMain([name = std::move(name), userInfo = std::move(userInfo)] {
    vx::NotificationCenter::defaultCenter().post(name, vx::Value(), userInfo);
  });
}
