// The main() of the test executables. Like the program's main(), it ends the
// pool and timer threads before returning: a task that a test left running
// would otherwise run on while static objects are destroyed and libraries
// (OpenSSL among them) free their state from exit handlers. And with the
// pool's threads joined, the thread sanitizer's leak check at exit sees only
// threads that something else left behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

namespace {

// Background work of the last test may take this long to end.
constexpr auto kBackgroundShutdownDeadline = std::chrono::seconds(10);

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  // The main loop turns while the shutdown waits (a pool task may wait for
  // it); what the tests left on it belongs to tests that have ended.
  vx::RunLoop::main().resetForTesting();
  if (!vx::DispatchQueue::shutdownBackgroundThreads(kBackgroundShutdownDeadline)) {
    std::fputs("background work left by the tests did not end in time\n", stderr);
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
  }
  return status;
}
