#pragma once
// The system location manager as far as the application talks to it:
// asking the user for access. The prompt itself belongs to the system; this
// records that it was asked for and, while the user has not decided, leaves
// the decision open (tests or the shell set it through LocationAuthorization).

#include "vx/device/LocationAuthorization.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

namespace vx {

class LocationManager : public Object {
  VX_DECLARE_CLASS(LocationManager, Object)

 public:
  LocationManager() = default;
  void requestWhenInUseAuthorization();
  bool whenInUseAuthorizationRequested() const { return whenInUseRequested_; }
  static LocationAuthorizationStatus authorizationStatus() { return LocationAuthorization::authorizationStatus(); }
  static bool locationServicesEnabled() { return LocationAuthorization::locationServicesEnabled(); }

 private:
  bool whenInUseRequested_ = false;
};

}  // namespace vx
