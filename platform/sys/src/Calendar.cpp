#include "vx/sys/Calendar.h"

#include <unicode/gregocal.h>

#include <cmath>
#include <limits>

#include "IcuSupport.h"

namespace vx {
namespace {

std::unique_ptr<icu::Calendar> makeGregorian(const TimeZone& zone, const std::string& localeId) {
  UErrorCode status = U_ZERO_ERROR;
  auto calendar = std::make_unique<icu::GregorianCalendar>(zone.impl().zone(), icusupport::toIcuLocale(localeId),
                                                           status);
  if (U_FAILURE(status)) return nullptr;
  // A wall time that occurs twice (the hour the clocks go back) means its
  // first occurrence; one that never occurs (the hour they go forward) moves
  // on by the size of the jump, 02:30 becoming 03:30.
  calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
  return calendar;
}

bool fitsInt32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

Calendar::Calendar(TimeZone zone, const Locale& locale) : zone_(std::move(zone)), localeId_(locale.identifier()) {
  if (auto calendar = makeGregorian(zone_, localeId_)) {
    firstWeekday_ = calendar->getFirstDayOfWeek();
    minimumDaysInFirstWeek_ = calendar->getMinimalDaysInFirstWeek();
  }
}

Calendar Calendar::current() { return Calendar(TimeZone::local(), Locale::current()); }

void Calendar::setFirstWeekday(int weekday) {
  if (weekday >= 1 && weekday <= 7) firstWeekday_ = weekday;
}

void Calendar::setMinimumDaysInFirstWeek(int days) {
  if (days >= 1 && days <= 7) minimumDaysInFirstWeek_ = days;
}

DateComponents Calendar::components(Date date) const {
  DateComponents out;
  out.timeZone = zone_;
  const double t = date.secondsSince1970;
  auto calendar = makeGregorian(zone_, localeId_);
  if (!calendar || !std::isfinite(t)) return out;
  calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday_));
  calendar->setMinimalDaysInFirstWeek(static_cast<std::uint8_t>(minimumDaysInFirstWeek_));
  // Whole seconds go to the calendar, the fraction becomes the nanoseconds,
  // so the second and the nanosecond always agree.
  double whole = std::floor(t);
  auto nanos = static_cast<std::int64_t>(std::llround((t - whole) * 1e9));
  if (nanos >= 1'000'000'000) {
    whole += 1;
    nanos -= 1'000'000'000;
  }
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(whole * 1000.0, status);
  auto field = [&](UCalendarDateFields f) -> std::int64_t { return calendar->get(f, status); };
  DateComponents c;
  c.era = field(UCAL_ERA);
  c.year = field(UCAL_YEAR);
  c.month = field(UCAL_MONTH) + 1;
  c.day = field(UCAL_DATE);
  c.hour = field(UCAL_HOUR_OF_DAY);
  c.minute = field(UCAL_MINUTE);
  c.second = field(UCAL_SECOND);
  c.nanosecond = nanos;
  c.weekday = field(UCAL_DAY_OF_WEEK);
  c.weekdayOrdinal = field(UCAL_DAY_OF_WEEK_IN_MONTH);
  c.quarter = (*c.month - 1) / 3 + 1;
  c.weekOfMonth = field(UCAL_WEEK_OF_MONTH);
  c.weekOfYear = field(UCAL_WEEK_OF_YEAR);
  c.yearForWeekOfYear = field(UCAL_YEAR_WOY);
  c.timeZone = zone_;
  return U_SUCCESS(status) ? c : out;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& components) const {
  const TimeZone& zone = components.timeZone ? *components.timeZone : zone_;
  auto calendar = makeGregorian(zone, localeId_);
  if (!calendar) return std::nullopt;
  calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday_));
  calendar->setMinimalDaysInFirstWeek(static_cast<std::uint8_t>(minimumDaysInFirstWeek_));
  calendar->clear();
  // The calendar resolves competing fields by the one set last, so the
  // week-based fields go first and the plain date last: a full year, month
  // and day wins over a weekday given beside it.
  struct Setting {
    const std::optional<std::int64_t>& value;
    UCalendarDateFields field;
    std::int64_t adjust;
  };
  const Setting settings[] = {
      {components.era, UCAL_ERA, 0},
      {components.yearForWeekOfYear, UCAL_YEAR_WOY, 0},
      {components.weekOfYear, UCAL_WEEK_OF_YEAR, 0},
      {components.year, UCAL_YEAR, 0},
      {components.month, UCAL_MONTH, -1},
      {components.weekOfMonth, UCAL_WEEK_OF_MONTH, 0},
      {components.weekdayOrdinal, UCAL_DAY_OF_WEEK_IN_MONTH, 0},
      {components.weekday, UCAL_DAY_OF_WEEK, 0},
      {components.day, UCAL_DATE, 0},
      {components.hour, UCAL_HOUR_OF_DAY, 0},
      {components.minute, UCAL_MINUTE, 0},
      {components.second, UCAL_SECOND, 0},
  };
  for (const Setting& s : settings) {
    if (!s.value) continue;
    const std::int64_t v = *s.value + s.adjust;
    if (!fitsInt32(v)) return std::nullopt;
    calendar->set(s.field, static_cast<std::int32_t>(v));
  }
  UErrorCode status = U_ZERO_ERROR;
  const UDate millis = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  double seconds = icusupport::fromUDate(millis).secondsSince1970;
  if (components.nanosecond) seconds += static_cast<double>(*components.nanosecond) / 1e9;
  return Date{seconds};
}

Date Calendar::startOfDay(Date date) const {
  DateComponents c = components(date);
  if (!c.year) return date;
  DateComponents day;
  day.era = c.era;
  day.year = c.year;
  day.month = c.month;
  day.day = c.day;
  day.hour = 0;
  day.minute = 0;
  day.second = 0;
  return dateFromComponents(day).value_or(date);
}

bool Calendar::isDateInSameDay(Date a, Date b) const {
  const DateComponents x = components(a);
  const DateComponents y = components(b);
  return x.year && x.era == y.era && x.year == y.year && x.month == y.month && x.day == y.day;
}

}  // namespace vx
