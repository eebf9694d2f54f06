#include "VXSmartBusinessLibrary/VXThrottle.h"

#include <map>
#include <mutex>
#include <utility>

#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Timer.h"

namespace {

// A timer entry remembers which scheduling made it: a handler that fires
// after its key was rescheduled must not remove the newer entry.
struct TimerEntry {
  vx::TimerHandle handle;
  std::uint64_t generation = 0;
};

struct ThrottleTables {
  std::mutex mutex;
  std::uint64_t nextGeneration = 1;
  std::map<std::string, TimerEntry> scheduledSourcesForMode0;
  std::map<std::string, TimerEntry> scheduledSourcesForMode1;
  std::map<std::string, VXThrottle::Block> blocksToInvoke;
};

ThrottleTables& tables() {
  static ThrottleTables instance;
  return instance;
}

const VXThrottle::Queue& queueOrMain(const VXThrottle::Queue& queue) {
  return queue ? queue : vx::DispatchQueue::main();
}

void trailing(double interval, const VXThrottle::Queue& queue, const std::string& key, VXThrottle::Block block) {
  // The replaced timer is cancelled after the lock is released (its handler
  // and captures may take the lock); should it fire meanwhile, its
  // generation no longer matches and it does nothing.
  vx::TimerHandle replaced;
  auto& t = tables();
  std::unique_lock lock(t.mutex);
  if (auto it = t.scheduledSourcesForMode0.find(key); it != t.scheduledSourcesForMode0.end()) {
    replaced = it->second.handle;
  }
  const auto generation = t.nextGeneration++;
  auto handle = queue->after(vx::durationFromSeconds(interval), [key, generation, block = std::move(block)] {
    {
      auto& tab = tables();
      std::lock_guard inner(tab.mutex);
      auto it = tab.scheduledSourcesForMode0.find(key);
      if (it == tab.scheduledSourcesForMode0.end() || it->second.generation != generation) return;
      tab.scheduledSourcesForMode0.erase(it);
    }
    if (block) block();
  });
  t.scheduledSourcesForMode0[key] = TimerEntry{std::move(handle), generation};
  lock.unlock();
  replaced.cancel();
}

// One tick of a leading throttle: runs the waiting block and books the next
// tick, or ends the timer when no block waited for a whole period.
void leadingTick(double interval, VXThrottle::Queue queue, std::string key, std::uint64_t generation) {
  VXThrottle::Block block;
  {
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    auto timer = t.scheduledSourcesForMode1.find(key);
    if (timer == t.scheduledSourcesForMode1.end() || timer->second.generation != generation) return;
    auto waiting = t.blocksToInvoke.find(key);
    if (waiting == t.blocksToInvoke.end()) {
      t.scheduledSourcesForMode1.erase(timer);
      return;
    }
    block = std::move(waiting->second);
    t.blocksToInvoke.erase(waiting);
    timer->second.handle = queue->after(vx::durationFromSeconds(interval), [interval, queue, key, generation] {
      leadingTick(interval, queue, key, generation);
    });
  }
  if (block) block();
}

void leading(double interval, const VXThrottle::Queue& queue, const std::string& key, VXThrottle::Block block) {
  VXThrottle::Block replaced;  // destroyed after the lock is released
  auto& t = tables();
  std::lock_guard lock(t.mutex);
  replaced = std::exchange(t.blocksToInvoke[key], std::move(block));
  if (t.scheduledSourcesForMode1.contains(key)) return;
  const auto generation = t.nextGeneration++;
  auto handle = queue->after(vx::Clock::Duration::zero(), [interval, queue, key, generation] {
    leadingTick(interval, queue, key, generation);
  });
  t.scheduledSourcesForMode1[key] = TimerEntry{std::move(handle), generation};
}

}  // namespace

std::string VXThrottle::keyForSite(const Site& site) {
  return std::string(site.file) + ":" + std::to_string(site.line) + ":" + std::to_string(site.column) + ":" +
         site.function;
}

void VXThrottle::throttle(double interval, Block block, Site site) {
  _throttle(interval, VXThrottleTypeTrailing, vx::DispatchQueue::main(), keyForSite(site), std::move(block));
}

void VXThrottle::throttle(double interval, const Queue& queue, Block block, Site site) {
  _throttle(interval, VXThrottleTypeTrailing, queue, keyForSite(site), std::move(block));
}

void VXThrottle::throttle(double interval, int type, Block block, Site site) {
  _throttle(interval, type, vx::DispatchQueue::main(), keyForSite(site), std::move(block));
}

void VXThrottle::throttle(double interval, int type, const Queue& queue, Block block, Site site) {
  _throttle(interval, type, queue, keyForSite(site), std::move(block));
}

void VXThrottle::_throttle(double interval, int type, const Queue& queue, const std::string& key, Block block) {
  switch (type) {
    case VXThrottleTypeTrailing:
      trailing(interval, queueOrMain(queue), key, std::move(block));
      break;
    case VXThrottleTypeLeading:
      leading(interval, queueOrMain(queue), key, std::move(block));
      break;
    default:
      break;
  }
}

std::size_t VXThrottle::pendingTrailingCount() {
  std::lock_guard lock(tables().mutex);
  return tables().scheduledSourcesForMode0.size();
}

std::size_t VXThrottle::runningLeadingCount() {
  std::lock_guard lock(tables().mutex);
  return tables().scheduledSourcesForMode1.size();
}

std::size_t VXThrottle::waitingBlockCount() {
  std::lock_guard lock(tables().mutex);
  return tables().blocksToInvoke.size();
}

void VXThrottle::resetForTesting() {
  std::map<std::string, VXThrottle::Block> dropped;
  {
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    for (auto& [key, entry] : t.scheduledSourcesForMode0) entry.handle.cancel();
    for (auto& [key, entry] : t.scheduledSourcesForMode1) entry.handle.cancel();
    t.scheduledSourcesForMode0.clear();
    t.scheduledSourcesForMode1.clear();
    dropped.swap(t.blocksToInvoke);
  }
  // Destroyed outside the lock: a block's captures may call back in.
}

void vxThrottle(int type, const VXThrottle::Queue& queue, VXThrottle::Block block, double interval,
                VXThrottle::Site site) {
  VXThrottle::_throttle(interval, type, queue, VXThrottle::keyForSite(site), std::move(block));
}
