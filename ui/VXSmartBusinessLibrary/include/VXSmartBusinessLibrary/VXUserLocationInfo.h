#pragma once
// The user's last known location, kept in the application's key-value store
// for the screens that show distances or local weather.

#include <string_view>

#include "vx/runtime/Value.h"

inline constexpr std::string_view kDefaultUserLocationKey = "kDefaultUserLocationKey";

class VXUserLocationInfo {
 public:
  // A dictionary with "latitude" and "longitude" texts.
  static void setLocationInfo(const vx::Dictionary& info);
  // The stored dictionary; empty when none.
  static vx::Dictionary locationInfo();
};
