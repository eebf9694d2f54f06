#pragma once
// The 5 s window check of the report guards: a repeating timer on the main
// run loop, created from the main queue right after the guard (a guard may
// be first used on any thread), holding its guard weakly.

#include <memory>
#include <mutex>

#include "KavoSmartDeviceCoreKit/VXReportWindows.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

namespace vx_guard {

// `Guard` has mutex_, timer_ and checkHeartbeat(); the caller grants access.
template <class Guard>
void armHeartbeat(const std::shared_ptr<Guard>& guard, std::mutex& mutex, vx::TimerHandle& timer) {
  std::weak_ptr<Guard> weak = guard;
  vx::DispatchQueue::main()->async([weak, &mutex, &timer] {
    auto self = weak.lock();
    if (!self) return;
    vx::TimerHandle handle = vx::RunLoop::main().scheduleRepeating(
        vx::durationFromSeconds(kVXReportWindowCheckSeconds), [weak] {
          if (auto g = weak.lock()) g->checkHeartbeat();
        });
    std::lock_guard lock(mutex);
    timer.cancel();
    timer = handle;
  });
}

}  // namespace vx_guard
