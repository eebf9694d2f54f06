#pragma once
// Whether and how the general internet route is reached: not at all, over
// Wi-Fi, or over cellular data, with the raw route flags.
//
// This machine has no radio to watch, so the route is a process-wide fact
// that the application (or a test) sets; every monitor reads it. A monitor
// whose notifier runs is told of each change by a notification posted on the
// main queue with the monitor as sender.

#include <cstdint>
#include <memory>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

namespace vx {

enum class ReachabilityStatus { NotReachable, ViaWiFi, ViaWWAN };

// Raw route flags, as the reachability service reports them.
inline constexpr std::uint32_t kReachabilityFlagReachable = 1u << 1;
inline constexpr std::uint32_t kReachabilityFlagIsWWAN = 1u << 18;  // the route is a cellular one

class Reachability : public Object {
  VX_DECLARE_CLASS(Reachability, Object)
 public:
  static constexpr const char* kReachabilityChangedNotification = "VXReachabilityChangedNotification";

  Reachability() = default;
  ~Reachability() override;
  // A new monitor of the general internet route.
  static std::shared_ptr<Reachability> reachabilityForInternetConnection();

  ReachabilityStatus currentReachabilityStatus() const;
  std::uint32_t reachabilityFlags() const;

  // Starts or stops the change notifications of this monitor; starting twice
  // is harmless. Answers whether the notifier runs.
  bool startNotifier();
  void stopNotifier();
  bool isNotifying() const;

  // The route as the platform sees it. Setting it posts the change
  // notification (on the main queue) for every monitor whose notifier runs.
  // The default is a reachable Wi-Fi route (a networked machine).
  static void setInternetRoute(ReachabilityStatus status, std::uint32_t flags);
  static void resetForTesting();

 private:
  bool notifying_ = false;  // guarded by the route lock
};

}  // namespace vx
