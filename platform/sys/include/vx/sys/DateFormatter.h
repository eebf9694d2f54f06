#pragma once
// Dates to text and back, by pattern ("yyyy-MM-dd HH:mm:ss", "xxx") or by
// the locale's styles, in a locale and a time zone, on the Gregorian
// calendar (or the calendar the locale names with "@calendar=").
//
// One formatter may be used from several threads at once; its settings may
// change between uses.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"
#include "vx/sys/Locale.h"
#include "vx/sys/TimeZone.h"

namespace vx {

class DateFormatter {
 public:
  enum class Style { None, Short, Medium, Long, Full };

  // No pattern and no styles yet, the current locale, the local zone.
  DateFormatter();
  ~DateFormatter();
  DateFormatter(DateFormatter&&) noexcept;
  DateFormatter& operator=(DateFormatter&&) noexcept;

  // A pattern in the locale services' syntax. A non-empty pattern wins over
  // the styles.
  void setDateFormat(std::string pattern);
  std::string dateFormat() const;
  void setDateStyle(Style style);
  void setTimeStyle(Style style);
  void setLocale(Locale locale);
  Locale locale() const;
  void setTimeZone(TimeZone zone);
  TimeZone timeZone() const;
  // Lenient parsing accepts out-of-range fields and rolls them over; by
  // default a text must name a real moment ("2024-02-30" does not).
  void setLenient(bool lenient);

  // Empty when neither a pattern nor a style is set.
  std::string stringFromDate(Date date) const;
  // The whole text must match; nullopt when it does not.
  std::optional<Date> dateFromString(std::string_view text) const;

  // The locale's pattern for the styles ("h:mm a" for a short time in the
  // United States, "HH:mm" in Germany).
  static std::string dateFormatFromStyles(Style dateStyle, Style timeStyle, const Locale& locale);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// True when the locale shows time on a 24-hour clock: the short time style
// of the current locale, formatted for now, holds neither its AM nor its PM
// symbol.
bool is24HourClock(const Locale& locale = Locale::current());

}  // namespace vx
