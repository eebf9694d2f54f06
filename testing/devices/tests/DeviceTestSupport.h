#pragma once
// What the simulated-device tests share: the devices' local key, and a wait
// on the main loop whose bound only guards against a hang.

#include <chrono>
#include <functional>

#include "vx/sys/RunLoop.h"

namespace vx::testing {

inline constexpr const char* kKey = "0123456789abcdef";
inline constexpr auto kWait = std::chrono::seconds(10);

inline bool waitFor(const std::function<bool()>& predicate) { return RunLoop::main().runUntil(predicate, kWait); }

}  // namespace vx::testing
