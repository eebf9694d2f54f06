#pragma once
// The Gregorian calendar: the components of a moment in a time zone, and the
// moment that components name.

#include <cstdint>
#include <memory>
#include <optional>

#include "vx/runtime/Value.h"
#include "vx/sys/Locale.h"
#include "vx/sys/TimeZone.h"

namespace vx {

// Components of a date. Every field is filled by Calendar::components; for
// Calendar::dateFromComponents only the fields that are set count.
struct DateComponents {
  std::optional<std::int64_t> era;      // 1 = AD, 0 = BC
  std::optional<std::int64_t> year;     // within the era
  std::optional<std::int64_t> month;    // 1 ... 12
  std::optional<std::int64_t> day;      // 1 ... 31
  std::optional<std::int64_t> hour;     // 0 ... 23
  std::optional<std::int64_t> minute;
  std::optional<std::int64_t> second;
  std::optional<std::int64_t> nanosecond;
  std::optional<std::int64_t> weekday;         // 1 = Sunday ... 7 = Saturday
  std::optional<std::int64_t> weekdayOrdinal;  // 2 for the second Tuesday of the month
  std::optional<std::int64_t> quarter;         // 1 ... 4
  std::optional<std::int64_t> weekOfMonth;
  std::optional<std::int64_t> weekOfYear;
  std::optional<std::int64_t> yearForWeekOfYear;
  std::optional<TimeZone> timeZone;  // the zone the fields are in

  friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

class Calendar {
 public:
  // Gregorian in the given zone; weeks begin and count as in the locale
  // (Sunday and a one-day first week in the United States, Monday and a
  // four-day first week in Germany).
  explicit Calendar(TimeZone zone, const Locale& locale = Locale::current());

  // The phone's calendar as it is now: the current locale and local zone.
  static Calendar current();

  const TimeZone& timeZone() const noexcept { return zone_; }
  int firstWeekday() const noexcept { return firstWeekday_; }  // 1 = Sunday
  int minimumDaysInFirstWeek() const noexcept { return minimumDaysInFirstWeek_; }
  void setFirstWeekday(int weekday);
  void setMinimumDaysInFirstWeek(int days);

  DateComponents components(Date date) const;
  // The moment the components name, in their own zone when they carry one,
  // else in the calendar's. Out-of-range fields roll over (month 13 is
  // January of the next year). Nullopt when no moment results.
  std::optional<Date> dateFromComponents(const DateComponents& components) const;

  // Midnight at the start of the day that holds the date.
  Date startOfDay(Date date) const;
  bool isDateInSameDay(Date a, Date b) const;

 private:
  TimeZone zone_;
  std::string localeId_;
  int firstWeekday_ = 1;
  int minimumDaysInFirstWeek_ = 1;
};

}  // namespace vx
