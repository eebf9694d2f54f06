#pragma once
// The stored session as the API client reads and clears it: one place, so
// the client and the batch calls react to it the same way.

#include <string>

struct VXApiSessionCredentials {
  std::string sid;    // empty unless both sid and ecode are set
  std::string ecode;  // empty unless both sid and ecode are set
};

VXApiSessionCredentials vxApiCurrentSession();

// Clears the stored session and posts
// "KavoSmartUserNotificationUserSessionInvalid" (no object, no user info).
void vxApiInvalidateSession();

// Stores server time minus local time under "VXTimeOffset" when `timestamp`
// (server seconds) is above 0.
void vxApiStoreServerTimestamp(double timestamp);
