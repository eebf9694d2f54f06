#pragma once
// The SDK's notification service: posts by name on the default notification
// center, with no object and no user information, on the calling thread.

#include <string>

class VXSDKNotification {
 public:
  static void vxsdk_postNotificationName(std::string name);
};
