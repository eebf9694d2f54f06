#include "vx/log/CivilTime.h"

#include <algorithm>
#include <cmath>

namespace vx {

// Day counts after H. Hinnant's days_from_civil / civil_from_days.
CivilTime civilTimeFromDate(Date date, int secondsFromUtc) {
  const double local = date.secondsSince1970 + secondsFromUtc;
  const double floored = std::floor(local);
  const auto seconds = static_cast<long long>(floored);
  const int millis = std::clamp(static_cast<int>((local - floored) * 1000), 0, 999);
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<int>(y),         static_cast<int>(m),              static_cast<int>(d),
          static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60),
          millis};
}

Date dateFromCivilTime(const CivilTime& c, int secondsFromUtc) {
  const long long y = c.month <= 2 ? c.year - 1 : c.year;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long mp = c.month > 2 ? c.month - 3 : c.month + 9;
  const long long doy = (153 * mp + 2) / 5 + c.day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = era * 146097 + doe - 719468;
  const long long seconds = days * 86400 + c.hour * 3600 + c.minute * 60 + c.second - secondsFromUtc;
  return Date{static_cast<double>(seconds) + c.millisecond / 1000.0};
}

}  // namespace vx
