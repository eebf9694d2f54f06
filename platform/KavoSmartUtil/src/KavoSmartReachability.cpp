#include "KavoSmartUtil/KavoSmartReachability.h"

std::shared_ptr<KavoSmartReachability> KavoSmartReachability::reachabilityForInternetConnection() {
  std::shared_ptr<KavoSmartReachability> monitor(new KavoSmartReachability());
  monitor->platform_ = vx::Reachability::reachabilityForInternetConnection();
  return monitor;
}

KavoSmartReachability::~KavoSmartReachability() { stopNotifier(); }

vx::ReachabilityStatus KavoSmartReachability::currentReachabilityStatus() const {
  return platform_->currentReachabilityStatus();
}

bool KavoSmartReachability::isReachable() const {
  return currentReachabilityStatus() != vx::ReachabilityStatus::NotReachable;
}

bool KavoSmartReachability::startNotifier() {
  if (!observer_.isRegistered()) {
    std::weak_ptr<KavoSmartReachability> weak = weak_from_this();
    observer_ = vx::NotificationCenter::defaultCenter().addObserver(
        vx::Reachability::kReachabilityChangedNotification, vx::Value(platform_), vx::NotificationExecutor(),
        [weak](const vx::Notification&) {
          if (auto self = weak.lock()) {
            vx::NotificationCenter::defaultCenter().post(kKavoSmartReachabilityChangedNotification,
                                                         vx::Value(self->platform_));
          }
        });
  }
  return platform_->startNotifier();
}

void KavoSmartReachability::stopNotifier() {
  observer_.remove();
  if (platform_) platform_->stopNotifier();
}
