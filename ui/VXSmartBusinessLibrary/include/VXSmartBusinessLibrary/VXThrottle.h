#pragma once
// Paces a block per call site. Type 0 (trailing) runs only the last block of
// a burst, `interval` seconds after the burst stops; type 1 (leading) runs
// the first block at once and then at most one block per interval, always
// the latest one given, and stops ticking one idle interval after its last
// run. Other types do nothing.
//
// Every call site has its own state: the site is taken from the caller's
// source location (a default argument), so two calls in different places
// never collapse into each other, while repeated calls from one place do.
// Timers run on the given queue (the main queue by default) on the shared
// clock. The state tables are guarded, so callers on any thread and
// queues of any kind may share them.

#include <functional>
#include <memory>
#include <string>

namespace vx {
class DispatchQueue;
}

// Where a throttle call is written: filled in at the caller by the default
// arguments (std::source_location is not available on every toolchain the
// project builds with). The column is known only where the compiler offers
// it; elsewhere two throttles written on one line share their state.
#if defined(__has_builtin)
#if __has_builtin(__builtin_COLUMN)
#define VX_THROTTLE_SITE_COLUMN __builtin_COLUMN()
#endif
#endif
#ifndef VX_THROTTLE_SITE_COLUMN
#define VX_THROTTLE_SITE_COLUMN 0u
#endif

struct VXThrottleSite {
  const char* file = "";
  unsigned line = 0;
  unsigned column = 0;
  const char* function = "";

  static constexpr VXThrottleSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                          unsigned column = VX_THROTTLE_SITE_COLUMN,
                                          const char* function = __builtin_FUNCTION()) noexcept {
    return {file, line, column, function};
  }
};

enum VXThrottleType : int {
  VXThrottleTypeTrailing = 0,
  VXThrottleTypeLeading = 1,
};

class VXThrottle {
 public:
  using Block = std::function<void()>;
  using Queue = std::shared_ptr<vx::DispatchQueue>;
  using Site = VXThrottleSite;

  static void throttle(double interval, Block block, Site site = Site::current());
  static void throttle(double interval, const Queue& queue, Block block, Site site = Site::current());
  static void throttle(double interval, int type, Block block, Site site = Site::current());
  static void throttle(double interval, int type, const Queue& queue, Block block, Site site = Site::current());
  // The one implementation, keyed by an explicit call-site key.
  static void _throttle(double interval, int type, const Queue& queue, const std::string& key, Block block);

  // The key a source location stands for.
  static std::string keyForSite(const Site& site);

  // Inspection and test support: keys with a pending trailing timer, keys
  // with a running leading timer, keys whose latest block has not run.
  static std::size_t pendingTrailingCount();
  static std::size_t runningLeadingCount();
  static std::size_t waitingBlockCount();
  // Cancels every timer and forgets every key.
  static void resetForTesting();
};

void vxThrottle(int type, const VXThrottle::Queue& queue, VXThrottle::Block block, double interval,
                VXThrottle::Site site = VXThrottle::Site::current());
