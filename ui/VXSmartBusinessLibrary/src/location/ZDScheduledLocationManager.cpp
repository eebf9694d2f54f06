#include "VXSmartBusinessLibrary/ZDScheduledLocationManager.h"

#include "VXLogMacro/VXLogMacro.h"
#include "vx/device/LocationAuthorization.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Application.h"

namespace {

constexpr const char* kLocationLogTag = "OtherModule";

}  // namespace

ZDScheduledLocationManager::ZDScheduledLocationManager() {
  startWaitForLocationUpdatesTimer();
  std::weak_ptr<int> alive = lifetime_;
  // The tokens go with the manager; removal guarantees no call after it.
  backgroundObserver_ = vx::NotificationCenter::defaultCenter().addObserver(
      vx::kApplicationDidEnterBackgroundNotification, [this, alive](const vx::Notification&) {
        if (alive.lock()) applicationDidEnterBackground();
      });
  activeObserver_ = vx::NotificationCenter::defaultCenter().addObserver(
      vx::kApplicationDidBecomeActiveNotification, [this, alive](const vx::Notification&) {
        if (alive.lock()) applicationDidBecomeActive();
      });
}

ZDScheduledLocationManager::~ZDScheduledLocationManager() {
  backgroundObserver_.remove();
  activeObserver_.remove();
  lifetime_.reset();
  stopBackgroundTask();
}

std::int32_t ZDScheduledLocationManager::boundedInterval(std::int32_t seconds) {
  if (seconds > kMaximumInterval) return kMaximumInterval;
  if (seconds < 2) return kMinimumInterval;
  return seconds;
}

bool ZDScheduledLocationManager::isLocationServiceAvailable() {
  if (!vx::LocationAuthorization::locationServicesEnabled()) return false;
  const auto status = vx::LocationAuthorization::authorizationStatus();
  return status != vx::LocationAuthorizationStatus::Denied && status != vx::LocationAuthorizationStatus::Restricted;
}

void ZDScheduledLocationManager::getUserLocationWithInterval(std::int32_t seconds) {
  if (!isLocationServiceAvailable()) return;
  checkLocationInterval_ = boundedInterval(seconds);
  startUpdatingLocation();
}

void ZDScheduledLocationManager::stopAllLocation() {
  VXLogInfo(kLocationLogTag, "stop all location");
  stopUpdatingLocation();
  stopWaitForLocationUpdatesTimer();
  stopBackgroundTask();
  stopCheckLocationTimer();
}

// ---- Location updates on a provider that answers one request at a time

void ZDScheduledLocationManager::startUpdatingLocation() {
  if (updating_) return;
  updating_ = true;
  requestFix();
}

void ZDScheduledLocationManager::stopUpdatingLocation() {
  updating_ = false;
  requesting_ = false;
  ++generation_;
  nextRequestTimer_.reset();
  // As the system's manager does: the first fix after a new start is
  // reported wherever it is.
  hasLastFix_ = false;
}

void ZDScheduledLocationManager::requestFix() {
  if (!updating_ || requesting_) return;
  requesting_ = true;
  std::weak_ptr<int> alive = lifetime_;
  const auto generation = generation_;
  vx::LocationProvider::shared()->requestLocation([this, alive, generation](vx::Result<vx::Location> answer) {
    if (alive.lock()) didAnswer(generation, answer);
  });
}

void ZDScheduledLocationManager::didAnswer(std::uint64_t generation, const vx::Result<vx::Location>& answer) {
  if (generation != generation_ || !updating_) return;
  requesting_ = false;
  // Paced, so a provider that answers at once cannot keep the loop busy.
  std::weak_ptr<int> alive = lifetime_;
  nextRequestTimer_ = vx::RunLoop::main().schedule(vx::durationFromSeconds(kUpdatePacingSeconds), [this, alive] {
    if (alive.lock()) requestFix();
  });

  auto delegate = delegate_.lock();
  if (!answer.ok()) {
    if (delegate) delegate->scheduledLocationManageDidFailWithError(answer.error());
    return;
  }
  if (checkLocationTimer_.isActive()) return;  // the quiet window
  // Measured from the last fix the delegate heard: one dropped in the quiet
  // window must not hide a move the delegate never learnt of.
  const auto& fix = answer.value();
  if (hasLastFix_ && fix.distanceFromLocation(lastFix_) < kDistanceFilterMeters) return;
  hasLastFix_ = true;
  lastFix_ = fix;
  if (delegate) delegate->scheduledLocationManageDidUpdateLocations(fix);
}

// ---- Timers and background task

void ZDScheduledLocationManager::startWaitForLocationUpdatesTimer() {
  stopWaitForLocationUpdatesTimer();
  stopUpdatingLocation();
  std::weak_ptr<int> alive = lifetime_;
  waitForLocationUpdatesTimer_ = vx::RunLoop::main().scheduleRepeating(
      vx::durationFromSeconds(kWaitForLocationUpdatesSeconds), [this, alive] {
        if (alive.lock()) waitForLoactions();
      });
}

void ZDScheduledLocationManager::stopWaitForLocationUpdatesTimer() { waitForLocationUpdatesTimer_.reset(); }

void ZDScheduledLocationManager::waitForLoactions() {
  stopWaitForLocationUpdatesTimer();
  const auto state = vx::ApplicationLifecycle::state();
  if (state != vx::ApplicationState::Active && bgTask_ == vx::Application::kInvalidBackgroundTask) {
    startBackgroundTask();
  }
  startCheckLocationTimer();
}

void ZDScheduledLocationManager::startCheckLocationTimer() {
  stopCheckLocationTimer();
  std::weak_ptr<int> alive = lifetime_;
  checkLocationTimer_ =
      vx::RunLoop::main().schedule(vx::durationFromSeconds(checkLocationInterval_), [this, alive] {
        if (alive.lock()) timerEvent();
      });
}

void ZDScheduledLocationManager::stopCheckLocationTimer() { checkLocationTimer_.reset(); }

void ZDScheduledLocationManager::timerEvent() {
  stopCheckLocationTimer();
  startUpdatingLocation();
  std::weak_ptr<int> alive = lifetime_;
  backgroundTaskTailTimer_ =
      vx::RunLoop::main().schedule(vx::durationFromSeconds(kBackgroundTaskTailSeconds), [this, alive] {
        if (alive.lock()) stopBackgroundTask();
      });
}

void ZDScheduledLocationManager::startBackgroundTask() {
  stopBackgroundTask();
  std::weak_ptr<int> alive = lifetime_;
  bgTask_ = vx::Application::shared()->beginBackgroundTask([this, alive] {
    if (alive.lock()) timerEvent();
  });
}

void ZDScheduledLocationManager::stopBackgroundTask() {
  if (bgTask_ == vx::Application::kInvalidBackgroundTask) return;
  vx::Application::shared()->endBackgroundTask(bgTask_);
  bgTask_ = vx::Application::kInvalidBackgroundTask;
}

// ---- Application events

void ZDScheduledLocationManager::applicationDidEnterBackground() {
  if (isLocationServiceAvailable()) startBackgroundTask();
}

void ZDScheduledLocationManager::applicationDidBecomeActive() {
  stopBackgroundTask();
  if (isLocationServiceAvailable()) return;
  vx::Error error(kZDLocationErrorDomain, kZDLocationErrorAuthorizationDenied);
  error.setUserInfo("NSLocalizedFailureReason", vx::Value(kZDLocationAuthorizationDeniedReason));
  if (auto delegate = delegate_.lock()) delegate->scheduledLocationManageDidFailWithError(error);
}
