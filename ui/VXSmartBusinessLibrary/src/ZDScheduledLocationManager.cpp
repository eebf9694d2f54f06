#include "VXSmartBusinessLibrary/ZDScheduledLocationManager.h"

#include <algorithm>
#include <cmath>

#include "vx/device/LocationAuthorization.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"

double ZDScheduledLocationManager::boundedInterval(double seconds) {
  if (std::isnan(seconds)) return kMinimumInterval;
  return std::clamp(seconds, kMinimumInterval, kMaximumInterval);
}

void ZDScheduledLocationManager::getUserLocationWithInterval(double seconds) {
  interval_ = boundedInterval(seconds);
  std::weak_ptr<ZDScheduledLocationManager> weak = weak_from_this();
  timer_ = vx::RunLoop::main().scheduleRepeating(vx::durationFromSeconds(interval_), [weak] {
    if (auto self = weak.lock()) self->takeFix();
  });
  takeFix();
}

void ZDScheduledLocationManager::stopUpdatingLocation() { timer_.reset(); }

void ZDScheduledLocationManager::takeFix() {
  if (requesting_ || !vx::LocationAuthorization::locationServicesEnabled()) return;
  requesting_ = true;
  std::weak_ptr<ZDScheduledLocationManager> weak = weak_from_this();
  vx::LocationProvider::shared()->requestLocation([weak](vx::Result<vx::Location> answer) {
    auto self = weak.lock();
    if (!self) return;
    self->requesting_ = false;
    auto delegate = self->delegate();
    if (!delegate) return;
    if (answer.ok()) {
      delegate->scheduledLocationManageDidUpdateLocations(answer.value());
    } else {
      delegate->scheduledLocationManageDidFailWithError(answer.error());
    }
  });
}
