#pragma once
// The SDK's monitor of the internet route, over the platform's. Its change
// notification is kKavoSmartReachabilityChangedNotification, posted on the
// main queue with the platform monitor it wraps as object.

#include <memory>

#include "vx/device/Reachability.h"
#include "vx/sys/NotificationCenter.h"

inline constexpr const char* kKavoSmartReachabilityChangedNotification = "kKavoSmartReachabilityChangedNotification";

class KavoSmartReachability : public std::enable_shared_from_this<KavoSmartReachability> {
 public:
  static std::shared_ptr<KavoSmartReachability> reachabilityForInternetConnection();
  ~KavoSmartReachability();

  vx::ReachabilityStatus currentReachabilityStatus() const;
  bool isReachable() const;
  bool startNotifier();
  void stopNotifier();

 private:
  KavoSmartReachability() = default;
  std::shared_ptr<vx::Reachability> platform_;
  vx::ObserverToken observer_;
};
