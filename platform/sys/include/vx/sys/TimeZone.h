#pragma once
// Time zones: a zone by name ("Asia/Shanghai") or by fixed offset, its
// offset from GMT at a given moment (daylight saving included), its
// abbreviation, and the phone's own zone.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

namespace vx {

class TimeZone {
 public:
  // The named zone, or nullopt for a name the zone database does not know.
  static std::optional<TimeZone> timeZoneWithName(std::string_view name);
  // A zone with a constant offset, named like "GMT+0800".
  static TimeZone timeZoneForSecondsFromGMT(int seconds);
  static TimeZone gmt();

  // The phone's zone: the one set with setLocal, else the system's (TZ or
  // /etc/localtime), else GMT.
  static TimeZone local();
  static void setLocal(std::optional<TimeZone> zone);

  const std::string& name() const noexcept { return name_; }
  int secondsFromGMT(Date at) const;
  int secondsFromGMT() const;  // now
  bool isDaylightSavingTime(Date at) const;
  // The short name in use at that moment ("EST", "EDT", "GMT+8").
  std::string abbreviation(Date at) const;
  std::string abbreviation() const;  // now

  friend bool operator==(const TimeZone& a, const TimeZone& b) { return a.name_ == b.name_; }

  class Impl;
  // For the date services of this library.
  const Impl& impl() const noexcept { return *impl_; }

 private:
  TimeZone(std::string name, std::shared_ptr<const Impl> impl);

  std::string name_;
  std::shared_ptr<const Impl> impl_;
};

}  // namespace vx
