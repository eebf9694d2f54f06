#include "KavoSmartDeviceCoreKit/VXDuplicateReportChecker.h"

#include "guard/GuardTimer.h"

const std::shared_ptr<VXDuplicateReportChecker>& VXDuplicateReportChecker::sharedInstance() {
  static const std::shared_ptr<VXDuplicateReportChecker> instance = [] {
    std::shared_ptr<VXDuplicateReportChecker> checker(new VXDuplicateReportChecker());
    checker->armTimer();
    return checker;
  }();
  return instance;
}

VXDuplicateReportChecker::~VXDuplicateReportChecker() {
  std::lock_guard lock(mutex_);
  windows_.clear();
  timer_.cancel();
}

void VXDuplicateReportChecker::armTimer() { vx_guard::armHeartbeat(shared_from_this(), mutex_, timer_); }

bool VXDuplicateReportChecker::isDuplicate(std::int64_t s, const std::string& devId) {
  if (devId.empty()) return false;
  std::lock_guard lock(mutex_);
  if (windows_.contains(devId, s)) return true;  // the window's time stays
  windows_.add(devId, s);
  windows_.touch(devId, vx::Clock::shared()->now());
  return false;
}

void VXDuplicateReportChecker::checkHeartbeat() {
  std::lock_guard lock(mutex_);
  windows_.expire(vx::Clock::shared()->now());
}

std::size_t VXDuplicateReportChecker::windowSize(const std::string& devId) const {
  std::lock_guard lock(mutex_);
  return windows_.size(devId);
}

void VXDuplicateReportChecker::resetForTesting() {
  {
    std::lock_guard lock(mutex_);
    windows_.clear();
  }
  armTimer();
}
