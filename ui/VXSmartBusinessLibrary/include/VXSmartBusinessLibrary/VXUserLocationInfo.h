#pragma once
// The user's last known location, kept in the key-value store under
// "kDefaultUserLocationKey" as a dictionary of texts ("latitude" and
// "longitude" in decimal degrees, "city", "zipCode"), for the screens that
// show distances or local weather.

#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

inline constexpr std::string_view kDefaultUserLocationKey = "kDefaultUserLocationKey";

class VXUserLocationInfo {
 public:
  std::string latitude;
  std::string longitude;
  std::string city;
  std::string zipCode;

  // Texts, or numbers as their decimal text; other values read as empty.
  static VXUserLocationInfo modelWithDictionary(const vx::Dictionary& dictionary);

  // The stored record; none when nothing (or no dictionary) is stored.
  static std::optional<VXUserLocationInfo> getLocationInfo();
  static void setLocationInfo(const vx::Dictionary& info);
  static void clearLocationInfo();
  // The stored dictionary; empty when none.
  static vx::Dictionary locationInfo();

  // Great-circle distance in metres between the two points, each read from
  // the leading number of its texts (0 when there is none).
  double distanceFromLocation(const VXUserLocationInfo& other) const;
};
