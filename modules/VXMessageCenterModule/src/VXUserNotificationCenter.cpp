#include "VXMessageCenterModule/VXUserNotificationCenter.h"

VXUserNotificationCenter& VXUserNotificationCenter::currentNotificationCenter() {
  static VXUserNotificationCenter center;
  return center;
}

void VXUserNotificationCenter::resetForTesting() {
  std::lock_guard lock(mutex_);
  delegate_.reset();
  allowsAny_ = false;
  requests_.clear();
}

vx::ObjectRef VXUserNotificationCenter::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void VXUserNotificationCenter::setDelegate(const vx::ObjectRef& delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
}

bool VXUserNotificationCenter::allowsAnyNotificationType() const {
  std::lock_guard lock(mutex_);
  return allowsAny_;
}

void VXUserNotificationCenter::setAllowsAnyNotificationType(bool allowed) {
  std::lock_guard lock(mutex_);
  allowsAny_ = allowed;
}

void VXUserNotificationCenter::addNotificationRequest(VXNotificationRequest request) {
  std::lock_guard lock(mutex_);
  // A request with the identifier of a pending one replaces it.
  if (!request.identifier.empty()) {
    for (auto& pending : requests_) {
      if (pending.identifier == request.identifier) {
        pending = std::move(request);
        return;
      }
    }
  }
  requests_.push_back(std::move(request));
}

std::vector<VXNotificationRequest> VXUserNotificationCenter::pendingNotificationRequests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}
