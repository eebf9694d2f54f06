#pragma once
// Dates in given formats and time zones, date components, and time zone
// offsets. Formats use the locale services' pattern syntax.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"
#include "vx/sys/Calendar.h"
#include "vx/sys/DateFormatter.h"
#include "vx/sys/TimeZone.h"

// "yyyy-MM-dd HH:mm:ss", current locale and time zone; made once.
const vx::DateFormatter& vxDefaultDateFormatter();

std::string vx_stringWithFormatter(vx::Date date, const vx::DateFormatter* formatter);
std::string vx_stringWithFormat(vx::Date date, std::string_view format);
std::string vx_stringWithFormat(vx::Date date, std::string_view format, const vx::TimeZone& zone);
std::optional<vx::Date> vx_dateFromString(std::string_view text, const vx::DateFormatter* formatter);
std::optional<vx::Date> vx_dateFromString(std::string_view text, std::string_view format);
std::optional<vx::Date> vx_dateFromString(std::string_view text, std::string_view format, const vx::TimeZone& zone);

bool vxIs24HourClock();
inline bool vx_is24HourClock() { return vxIs24HourClock(); }

// Components in the current calendar and time zone.
vx::DateComponents vx_dateComponents(vx::Date date);
inline vx::DateComponents vx_dateComponments(vx::Date date) { return vx_dateComponents(date); }
std::int64_t vx_year(vx::Date date);
std::int64_t vx_month(vx::Date date);
std::int64_t vx_day(vx::Date date);
std::int64_t vx_weekday(vx::Date date);  // 1 = Sunday
std::int64_t vx_hour(vx::Date date);
std::int64_t vx_minute(vx::Date date);
std::int64_t vx_second(vx::Date date);

// Calendar unit bits for vx_isEqualToDate.
enum : std::uint64_t {
  kVXUnitEra = 0x2, kVXUnitYear = 0x4, kVXUnitMonth = 0x8, kVXUnitDay = 0x10, kVXUnitHour = 0x20,
  kVXUnitMinute = 0x40, kVXUnitSecond = 0x80, kVXUnitWeekday = 0x200, kVXUnitWeekdayOrdinal = 0x400,
  kVXUnitQuarter = 0x800, kVXUnitWeekOfMonth = 0x1000, kVXUnitWeekOfYear = 0x2000,
  kVXUnitYearForWeekOfYear = 0x4000, kVXUnitNanosecond = 0x8000, kVXUnitTimeZone = 0x200000,
};
// Options 0 (or the same instant): exact instants; else the set components.
bool vx_isEqualToDate(vx::Date date, std::optional<vx::Date> other, std::uint64_t options);
bool vx_isToday(vx::Date date);
double vx_timeIntervalSEC(vx::Date date, std::optional<vx::Date> since);
double vx_timeIntervalMSEC(vx::Date date, std::optional<vx::Date> since);
double vxCurrentTimestamp();

// "+08:00", "-05:30", "+00:00".
std::string vx_timeDifferenceWithGMT(const vx::TimeZone& zone);
std::string vxLocalTimeZoneName();
// The named zone's offset (the phone's zone for nullopt); nullopt for an unknown name.
std::optional<std::string> vxTimeZoneOffset(std::optional<std::string_view> name);
