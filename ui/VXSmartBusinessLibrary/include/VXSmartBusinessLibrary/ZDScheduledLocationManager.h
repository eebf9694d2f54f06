#pragma once
// The phone's position for screens and services that hold no location
// manager of their own (the application service at launch, the map and
// geofence screens).
//
// Phases, once per manager:
//  1. Made: updates are off; a 3-second wait timer runs.
//  2. getUserLocationWithInterval: updates start and fixes reach the
//     delegate: the first after a start always, a later one only when it
//     lies 200 m or more from the last one reported.
//  3. Quiet window: from the wait timer's firing, for the interval given
//     (1..170 s), fixes are dropped; a background task covers the window
//     when the application is not active.
//  4. After the window updates are started again and every fix reaches the
//     delegate until stopAllLocation; the background task ends a second
//     after the window.
//
// The platform's provider answers one request at a time; while updates are
// on the manager keeps asking, one request after another, a second apart
// after each answer.
//
// When the application becomes active without location access, the
// delegate hears the error "VXLocation" 1501. Timers run on the main run
// loop's clock. Main thread.

#include <cstdint>
#include <memory>

#include "vx/loc/LocationProvider.h"
#include "vx/runtime/Error.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/Timer.h"

inline constexpr const char* kZDLocationErrorDomain = "VXLocation";
inline constexpr std::int64_t kZDLocationErrorAuthorizationDenied = 1501;
inline constexpr const char* kZDLocationAuthorizationDeniedReason = "Authorization status denied";

// Both operations are optional: the defaults ignore the event.
class ZDScheduledLocationManagerDelegate {
 public:
  virtual ~ZDScheduledLocationManagerDelegate() = default;
  virtual void scheduledLocationManageDidUpdateLocations(const vx::Location& location) { (void)location; }
  virtual void scheduledLocationManageDidFailWithError(const vx::Error& error) { (void)error; }
};

class ZDScheduledLocationManager {
 public:
  static constexpr std::int32_t kMinimumInterval = 1;
  static constexpr std::int32_t kMaximumInterval = 170;
  static constexpr double kWaitForLocationUpdatesSeconds = 3;
  static constexpr double kBackgroundTaskTailSeconds = 1;
  static constexpr double kDesiredAccuracyMeters = 10;
  static constexpr double kDistanceFilterMeters = 200;
  static constexpr double kUpdatePacingSeconds = 1;

  ZDScheduledLocationManager();
  ~ZDScheduledLocationManager();
  ZDScheduledLocationManager(const ZDScheduledLocationManager&) = delete;
  ZDScheduledLocationManager& operator=(const ZDScheduledLocationManager&) = delete;

  std::shared_ptr<ZDScheduledLocationManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ZDScheduledLocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }

  // With location available: the window length from the value (limited to
  // 1..170) and updates on; otherwise nothing.
  void getUserLocationWithInterval(std::int32_t seconds);
  // Updates, timers and background task all stopped. Harmless twice.
  void stopAllLocation();
  // Services on and access neither denied nor restricted (an undecided
  // user counts as available).
  static bool isLocationServiceAvailable();
  static std::int32_t boundedInterval(std::int32_t seconds);

  std::int32_t checkLocationInterval() const { return checkLocationInterval_; }
  double interval() const { return checkLocationInterval_; }
  bool isUpdatingLocation() const { return updating_; }
  bool isCheckTimerPending() const { return checkLocationTimer_.isActive(); }
  bool isWaitTimerPending() const { return waitForLocationUpdatesTimer_.isActive(); }
  std::uint64_t bgTask() const { return bgTask_; }

  // The steps of the schedule.
  void startCheckLocationTimer();
  void stopCheckLocationTimer();
  void startWaitForLocationUpdatesTimer();
  void stopWaitForLocationUpdatesTimer();
  void startBackgroundTask();
  void stopBackgroundTask();
  void timerEvent();
  void waitForLoactions();

 private:
  void startUpdatingLocation();
  void stopUpdatingLocation();
  void requestFix();
  void didAnswer(std::uint64_t generation, const vx::Result<vx::Location>& answer);
  void applicationDidEnterBackground();
  void applicationDidBecomeActive();

  std::weak_ptr<ZDScheduledLocationManagerDelegate> delegate_;
  std::int32_t checkLocationInterval_ = 0;
  vx::ScopedTimer checkLocationTimer_;
  vx::ScopedTimer waitForLocationUpdatesTimer_;
  vx::ScopedTimer backgroundTaskTailTimer_;
  vx::ScopedTimer nextRequestTimer_;
  std::uint64_t bgTask_ = 0;
  bool updating_ = false;
  bool requesting_ = false;
  // Answers to requests made before the latest stop are ignored.
  std::uint64_t generation_ = 0;
  // The last fix the delegate was given since updates started.
  bool hasLastFix_ = false;
  vx::Location lastFix_;
  // Callbacks that may outlive the manager hold this weakly.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
  vx::ObserverToken backgroundObserver_;
  vx::ObserverToken activeObserver_;
};
