#include "vx/sys/DateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <mutex>

#include "IcuSupport.h"

namespace vx {
namespace {

icu::DateFormat::EStyle toIcuStyle(DateFormatter::Style style) {
  switch (style) {
    case DateFormatter::Style::Short: return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium: return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long: return icu::DateFormat::kLong;
    case DateFormatter::Style::Full: return icu::DateFormat::kFull;
    case DateFormatter::Style::None: break;
  }
  return icu::DateFormat::kNone;
}

// A formatter for a pattern, or for the styles when the pattern is empty;
// null when there is neither.
std::unique_ptr<icu::DateFormat> makeIcuFormatter(const std::string& pattern, DateFormatter::Style dateStyle,
                                                  DateFormatter::Style timeStyle, const Locale& locale,
                                                  const TimeZone& zone, bool lenient) {
  const icu::Locale icuLocale = icusupport::toIcuLocale(locale);
  std::unique_ptr<icu::DateFormat> format;
  if (!pattern.empty()) {
    UErrorCode status = U_ZERO_ERROR;
    format = std::make_unique<icu::SimpleDateFormat>(icusupport::toUnicode(pattern), icuLocale, status);
    if (U_FAILURE(status)) return nullptr;
  } else if (dateStyle != DateFormatter::Style::None || timeStyle != DateFormatter::Style::None) {
    format.reset(icu::DateFormat::createDateTimeInstance(toIcuStyle(dateStyle), toIcuStyle(timeStyle), icuLocale));
    if (!format) return nullptr;
  } else {
    return nullptr;
  }
  // Gregorian unless the locale names its calendar; a wall time that occurs
  // twice around a daylight-saving change reads as its first occurrence, as
  // the calendar reads it.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar;
  if (locale.identifier().find("calendar=") == std::string::npos) {
    calendar = std::make_unique<icu::GregorianCalendar>(zone.impl().zone(), icuLocale, status);
  } else {
    calendar.reset(icu::Calendar::createInstance(zone.impl().zone(), icuLocale, status));
  }
  if (calendar && U_SUCCESS(status)) {
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    format->adoptCalendar(calendar.release());
  }
  format->setTimeZone(zone.impl().zone());
  format->setLenient(lenient);
  return format;
}

}  // namespace

class DateFormatter::Impl {
 public:
  // All state is read and changed under the mutex; the ICU formatter is not
  // safe for concurrent use and is rebuilt after any change of settings.
  mutable std::mutex mutex;
  std::string pattern;
  Style dateStyle = Style::None;
  Style timeStyle = Style::None;
  Locale locale = Locale::current();
  TimeZone zone = TimeZone::local();
  bool lenient = false;
  mutable std::unique_ptr<icu::DateFormat> built;
  mutable bool stale = true;

  icu::DateFormat* formatter() const {
    if (stale) {
      built = makeIcuFormatter(pattern, dateStyle, timeStyle, locale, zone, lenient);
      stale = false;
    }
    return built.get();
  }

  template <class F>
  void change(F&& f) {
    std::lock_guard lock(mutex);
    f();
    stale = true;
  }
};

DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) {}
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

void DateFormatter::setDateFormat(std::string pattern) {
  impl_->change([&] { impl_->pattern = std::move(pattern); });
}

std::string DateFormatter::dateFormat() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->pattern;
}

void DateFormatter::setDateStyle(Style style) {
  impl_->change([&] { impl_->dateStyle = style; });
}

void DateFormatter::setTimeStyle(Style style) {
  impl_->change([&] { impl_->timeStyle = style; });
}

void DateFormatter::setLocale(Locale locale) {
  impl_->change([&] { impl_->locale = std::move(locale); });
}

Locale DateFormatter::locale() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->locale;
}

void DateFormatter::setTimeZone(TimeZone zone) {
  impl_->change([&] { impl_->zone = std::move(zone); });
}

TimeZone DateFormatter::timeZone() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->zone;
}

void DateFormatter::setLenient(bool lenient) {
  impl_->change([&] { impl_->lenient = lenient; });
}

std::string DateFormatter::stringFromDate(Date date) const {
  std::lock_guard lock(impl_->mutex);
  icu::DateFormat* format = impl_->formatter();
  if (!format) return {};
  icu::UnicodeString out;
  format->format(icusupport::toUDate(date), out);
  return icusupport::toUtf8(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
  std::lock_guard lock(impl_->mutex);
  icu::DateFormat* format = impl_->formatter();
  if (!format || text.empty()) return std::nullopt;
  const icu::UnicodeString input = icusupport::toUnicode(text);
  icu::ParsePosition position(0);
  const UDate parsed = format->parse(input, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  return icusupport::fromUDate(parsed);
}

std::string DateFormatter::dateFormatFromStyles(Style dateStyle, Style timeStyle, const Locale& locale) {
  auto format = makeIcuFormatter({}, dateStyle, timeStyle, locale, TimeZone::gmt(), false);
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return icusupport::toUtf8(pattern);
}

bool is24HourClock(const Locale& locale) {
  DateFormatter formatter;
  formatter.setLocale(locale);
  formatter.setTimeStyle(DateFormatter::Style::Short);
  const std::string shown = formatter.stringFromDate(icusupport::now());
  const std::string am = locale.amSymbol();
  const std::string pm = locale.pmSymbol();
  return (am.empty() || shown.find(am) == std::string::npos) && (pm.empty() || shown.find(pm) == std::string::npos);
}

}  // namespace vx
