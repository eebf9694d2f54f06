// Costs of the run loop and queues: posting and draining on the main loop,
// scheduling and cancelling timers, and a round trip through a serial queue.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

namespace {

using namespace std::chrono_literals;

void BM_PostThenDrain(benchmark::State& state) {
  vx::RunLoop& loop = vx::RunLoop::main();
  const auto n = state.range(0);
  std::int64_t counter = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < n; ++i) loop.post([&counter] { ++counter; });
    loop.runUntilIdle();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostThenDrain)->Arg(1)->Arg(1000)->Arg(100000);

void BM_PostFromAnotherThread(benchmark::State& state) {
  // Each iteration: a worker posts to the main loop, the loop runs it.
  vx::RunLoop& loop = vx::RunLoop::main();
  bool ran = false;
  for (auto _ : state) {
    ran = false;
    vx::DispatchQueue::global()->async([&] { vx::DispatchQueue::main()->async([&] { ran = true; }); });
    loop.runUntil([&] { return ran; }, 10s);
  }
}
BENCHMARK(BM_PostFromAnotherThread)->UseRealTime();

void BM_TimerScheduleCancel(benchmark::State& state) {
  vx::RunLoop& loop = vx::RunLoop::main();
  // Timers already waiting make the ordered set deeper.
  std::vector<vx::ScopedTimer> background;
  for (std::int64_t i = 0; i < state.range(0); ++i) background.emplace_back(loop.schedule(1h + i * 1ms, [] {}));
  for (auto _ : state) {
    vx::TimerHandle handle = loop.schedule(30min, [] {});
    handle.cancel();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimerScheduleCancel)->Arg(0)->Arg(1000)->Arg(100000);

void BM_TimerFireOnVirtualTime(benchmark::State& state) {
  auto clock = std::make_shared<vx::ManualClock>();
  vx::Clock::setShared(clock);
  vx::RunLoop& loop = vx::RunLoop::main();
  const auto n = state.range(0);
  std::int64_t fired = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < n; ++i) loop.schedule(std::chrono::milliseconds(i % 100), [&fired] { ++fired; });
    loop.advance(100ms);
  }
  vx::Clock::setShared(nullptr);
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TimerFireOnVirtualTime)->Arg(1000);

void BM_SerialQueueRoundTrip(benchmark::State& state) {
  // From the calling thread to a serial queue on the pool and back.
  auto queue = vx::DispatchQueue::serial("bench.roundtrip");
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  for (auto _ : state) {
    {
      std::lock_guard lock(mutex);
      done = false;
    }
    queue->async([&] {
      std::lock_guard lock(mutex);
      done = true;
      cv.notify_one();
    });
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return done; });
  }
}
BENCHMARK(BM_SerialQueueRoundTrip)->UseRealTime();

void BM_SerialQueueSyncIdle(benchmark::State& state) {
  // sync on an idle serial queue runs on the caller: the cost of taking it.
  auto queue = vx::DispatchQueue::serial("bench.sync");
  std::int64_t counter = 0;
  for (auto _ : state) queue->sync([&] { ++counter; });
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_SerialQueueSyncIdle);

void BM_SerialQueueThroughput(benchmark::State& state) {
  auto queue = vx::DispatchQueue::serial("bench.throughput");
  const auto n = state.range(0);
  std::int64_t counter = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < n; ++i) queue->async([&counter] { ++counter; });
    queue->sync([] {});
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SerialQueueThroughput)->Arg(10000)->UseRealTime();

void BM_StrandOnMainLoopRoundTrip(benchmark::State& state) {
  // Test mode: the serial queue is a strand on the main loop.
  vx::DispatchQueue::setRunAllOnMainForTesting(true);
  auto queue = vx::DispatchQueue::serial("bench.strand");
  std::int64_t counter = 0;
  for (auto _ : state) {
    queue->async([&counter] { ++counter; });
    vx::RunLoop::main().runUntilIdle();
  }
  vx::DispatchQueue::setRunAllOnMainForTesting(false);
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_StrandOnMainLoopRoundTrip);

}  // namespace
