#pragma once
// Takes a location fix now and then every `interval` seconds, on the main
// run loop's clock, while location services are on. Fixes and failures go to
// the delegate (held weakly) on the main thread. The interval is kept within
// 1..170 seconds so fixes neither flood the provider nor grow stale.

#include <memory>

#include "vx/loc/LocationProvider.h"
#include "vx/runtime/Error.h"
#include "vx/sys/Timer.h"

class ZDScheduledLocationManagerDelegate {
 public:
  virtual ~ZDScheduledLocationManagerDelegate() = default;
  virtual void scheduledLocationManageDidUpdateLocations(const vx::Location& location) = 0;
  virtual void scheduledLocationManageDidFailWithError(const vx::Error& error) = 0;
};

class ZDScheduledLocationManager : public std::enable_shared_from_this<ZDScheduledLocationManager> {
 public:
  static constexpr double kMinimumInterval = 1;
  static constexpr double kMaximumInterval = 170;

  ZDScheduledLocationManager() = default;
  ZDScheduledLocationManager(const ZDScheduledLocationManager&) = delete;
  ZDScheduledLocationManager& operator=(const ZDScheduledLocationManager&) = delete;

  std::shared_ptr<ZDScheduledLocationManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ZDScheduledLocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Starts (or restarts with the new interval) the periodic fixes; the
  // first is asked for at once. The manager must be owned by a shared_ptr.
  void getUserLocationWithInterval(double seconds);
  void stopUpdatingLocation();
  // The bounded interval in use; 0 before the first start.
  double interval() const { return interval_; }
  bool isRunning() const { return timer_.handle().isActive(); }

  static double boundedInterval(double seconds);

 private:
  void takeFix();

  std::weak_ptr<ZDScheduledLocationManagerDelegate> delegate_;
  double interval_ = 0;
  vx::ScopedTimer timer_;
  // One request at a time: a slow provider does not pile requests up.
  bool requesting_ = false;
};
