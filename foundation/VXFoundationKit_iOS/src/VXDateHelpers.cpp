#include "VXFoundationKit_iOS/VXDateHelpers.h"

#include <cstdio>
#include <cstdlib>

#include "vx/sys/Clock.h"
#include "vx/sys/Locale.h"

const vx::DateFormatter& vxDefaultDateFormatter() {
  static const vx::DateFormatter formatter = [] {
    vx::DateFormatter f;
    f.setDateFormat("yyyy-MM-dd HH:mm:ss");
    f.setLocale(vx::Locale::current());
    f.setTimeZone(vx::TimeZone::local());
    return f;
  }();
  return formatter;
}

namespace {
vx::DateFormatter formatterFor(std::string_view format, const vx::TimeZone& zone) {
  vx::DateFormatter f;
  f.setDateFormat(std::string(format));
  f.setLocale(vx::Locale::current());
  f.setTimeZone(zone);
  return f;
}
}  // namespace

std::string vx_stringWithFormatter(vx::Date date, const vx::DateFormatter* formatter) {
  return (formatter ? *formatter : vxDefaultDateFormatter()).stringFromDate(date);
}

std::string vx_stringWithFormat(vx::Date date, std::string_view format) {
  return vx_stringWithFormat(date, format, vx::TimeZone::local());
}

std::string vx_stringWithFormat(vx::Date date, std::string_view format, const vx::TimeZone& zone) {
  if (format.empty()) return vxDefaultDateFormatter().stringFromDate(date);
  return formatterFor(format, zone).stringFromDate(date);
}

std::optional<vx::Date> vx_dateFromString(std::string_view text, const vx::DateFormatter* formatter) {
  return (formatter ? *formatter : vxDefaultDateFormatter()).dateFromString(text);
}

std::optional<vx::Date> vx_dateFromString(std::string_view text, std::string_view format) {
  return vx_dateFromString(text, format, vx::TimeZone::local());
}

std::optional<vx::Date> vx_dateFromString(std::string_view text, std::string_view format, const vx::TimeZone& zone) {
  if (format.empty()) return vxDefaultDateFormatter().dateFromString(text);
  return formatterFor(format, zone).dateFromString(text);
}

bool vxIs24HourClock() { return vx::is24HourClock(vx::Locale::current()); }

vx::DateComponents vx_dateComponents(vx::Date date) { return vx::Calendar::current().components(date); }
std::int64_t vx_year(vx::Date date) { return vx_dateComponents(date).year.value_or(0); }
std::int64_t vx_month(vx::Date date) { return vx_dateComponents(date).month.value_or(0); }
std::int64_t vx_day(vx::Date date) { return vx_dateComponents(date).day.value_or(0); }
std::int64_t vx_weekday(vx::Date date) { return vx_dateComponents(date).weekday.value_or(0); }
std::int64_t vx_hour(vx::Date date) { return vx_dateComponents(date).hour.value_or(0); }
std::int64_t vx_minute(vx::Date date) { return vx_dateComponents(date).minute.value_or(0); }
std::int64_t vx_second(vx::Date date) { return vx_dateComponents(date).second.value_or(0); }

bool vx_isEqualToDate(vx::Date date, std::optional<vx::Date> other, std::uint64_t options) {
  if (!other) return false;
  if (options == 0 || date.secondsSince1970 == other->secondsSince1970) {
    return date.secondsSince1970 == other->secondsSince1970;
  }
  vx::DateComponents a = vx_dateComponents(date), b = vx_dateComponents(*other);
  using Field = std::optional<std::int64_t> vx::DateComponents::*;
  const std::pair<std::uint64_t, Field> units[] = {
      {kVXUnitEra, &vx::DateComponents::era},
      {kVXUnitYear, &vx::DateComponents::year},
      {kVXUnitMonth, &vx::DateComponents::month},
      {kVXUnitDay, &vx::DateComponents::day},
      {kVXUnitHour, &vx::DateComponents::hour},
      {kVXUnitMinute, &vx::DateComponents::minute},
      {kVXUnitSecond, &vx::DateComponents::second},
      {kVXUnitWeekday, &vx::DateComponents::weekday},
      {kVXUnitWeekdayOrdinal, &vx::DateComponents::weekdayOrdinal},
      {kVXUnitQuarter, &vx::DateComponents::quarter},
      {kVXUnitWeekOfMonth, &vx::DateComponents::weekOfMonth},
      {kVXUnitWeekOfYear, &vx::DateComponents::weekOfYear},
      {kVXUnitYearForWeekOfYear, &vx::DateComponents::yearForWeekOfYear},
      {kVXUnitNanosecond, &vx::DateComponents::nanosecond},
  };
  for (const auto& [bit, field] : units) {
    if ((options & bit) && a.*field != b.*field) return false;
  }
  if (options & kVXUnitTimeZone) {
    return (a.timeZone ? a.timeZone->name() : std::string()) == (b.timeZone ? b.timeZone->name() : std::string());
  }
  return true;
}

bool vx_isToday(vx::Date date) {
  return vx_isEqualToDate(date, vx::Clock::shared()->wallTime(), kVXUnitYear | kVXUnitMonth | kVXUnitDay);
}

double vx_timeIntervalSEC(vx::Date date, std::optional<vx::Date> since) {
  return date.secondsSince1970 - (since ? since->secondsSince1970 : 0.0);
}

double vx_timeIntervalMSEC(vx::Date date, std::optional<vx::Date> since) { return vx_timeIntervalSEC(date, since) * 1000; }

double vxCurrentTimestamp() { return vx::Clock::shared()->wallTime().secondsSince1970; }

std::string vx_timeDifferenceWithGMT(const vx::TimeZone& zone) {
  int seconds = zone.secondsFromGMT(vx::Clock::shared()->wallTime());
  int minutes = std::abs(seconds) / 60;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return buffer;
}

std::string vxLocalTimeZoneName() { return vx::TimeZone::local().name(); }

std::optional<std::string> vxTimeZoneOffset(std::optional<std::string_view> name) {
  if (!name) return vx_timeDifferenceWithGMT(vx::TimeZone::local());
  auto zone = vx::TimeZone::timeZoneWithName(*name);
  if (!zone) return std::nullopt;
  return vx_timeDifferenceWithGMT(*zone);
}
