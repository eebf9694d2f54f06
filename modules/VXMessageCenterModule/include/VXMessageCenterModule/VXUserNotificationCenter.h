#pragma once
// The user-notification centre of the application: who hears about
// notifications while the application runs (its delegate, held weakly),
// whether the user allows notifications at all, and the local notifications
// handed to it. The phone's system shows them; here they are kept, so that
// the message centre and tests can read what was scheduled.
#include <memory>
#include <mutex>
#include <vector>

#include "VXMessageCenterModule/VXMessageCenterProtocols.h"
#include "vx/runtime/Object.h"

class VXUserNotificationCenter {
 public:
  static VXUserNotificationCenter& currentNotificationCenter();
  void resetForTesting();

  vx::ObjectRef delegate() const;
  void setDelegate(const vx::ObjectRef& delegate);

  // Whether the user allows any kind of notification (alert, sound or
  // badge). Set by the permission request of the message centre.
  bool allowsAnyNotificationType() const;
  void setAllowsAnyNotificationType(bool allowed);

  void addNotificationRequest(VXNotificationRequest request);
  std::vector<VXNotificationRequest> pendingNotificationRequests() const;

 private:
  mutable std::mutex mutex_;
  std::weak_ptr<vx::Object> delegate_;
  bool allowsAny_ = false;
  std::vector<VXNotificationRequest> requests_;
};
