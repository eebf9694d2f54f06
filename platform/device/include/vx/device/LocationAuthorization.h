#pragma once
// Whether location services are on and what the user allowed this
// application. Without location hardware these are process-wide values that
// start as "services off, not decided" and that the application or a test sets.

#include <cstdint>

namespace vx {

enum class LocationAuthorizationStatus : std::int32_t {
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  AuthorizedAlways = 3,
  AuthorizedWhenInUse = 4,
};

class LocationAuthorization {
 public:
  static bool locationServicesEnabled();
  static LocationAuthorizationStatus authorizationStatus();

  static void setLocationServicesEnabled(bool enabled);
  static void setAuthorizationStatus(LocationAuthorizationStatus status);
  static void resetForTesting();
};

}  // namespace vx
