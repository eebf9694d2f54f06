#pragma once
// Waiting in tests for work that other threads do (network threads, queues,
// simulated peers): the main run loop runs whatever they post to it, and
// while it has nothing to run the waiting thread sleeps a millisecond
// instead of spinning, so the threads it waits for keep the CPU. Virtual
// time never moves here: the guard is wall-clock time against a hang.

#include <chrono>
#include <functional>

namespace vx::testing {

// Runs the main loop until the condition holds; false once `guard` has
// passed without it.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds guard = std::chrono::seconds(15));

}  // namespace vx::testing
