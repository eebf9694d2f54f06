#include "vx/testing/Wait.h"

#include <thread>

#include "vx/sys/RunLoop.h"

namespace vx::testing {

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds guard) {
  const auto deadline = std::chrono::steady_clock::now() + guard;
  for (;;) {
    const std::size_t ran = RunLoop::main().runUntilIdle();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (ran == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace vx::testing
