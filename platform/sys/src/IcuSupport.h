#pragma once
// Bridges between this library's values and ICU, for the locale, date,
// number, collation and transliteration services. ICU stays behind this
// private header; no public header includes it.

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"
#include "vx/sys/Locale.h"
#include "vx/sys/TimeZone.h"

namespace vx {

// The ICU zone behind a TimeZone. ICU zones answer offset queries from
// several threads at once; nothing here changes them after creation.
class TimeZone::Impl {
 public:
  explicit Impl(std::unique_ptr<icu::TimeZone> zone) : zone_(std::move(zone)) {}
  const icu::TimeZone& zone() const noexcept { return *zone_; }

 private:
  std::unique_ptr<icu::TimeZone> zone_;
};

namespace icusupport {

inline icu::UnicodeString toUnicode(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
}

inline std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// ICU dates are milliseconds since 1970.
inline UDate toUDate(Date date) { return date.secondsSince1970 * 1000.0; }
inline Date fromUDate(UDate udate) { return Date{udate / 1000.0}; }

// An ICU locale for an identifier in either style ("zh-Hans_CN", "en_US",
// "de-DE", "en_US_POSIX").
icu::Locale toIcuLocale(std::string_view identifier);
inline icu::Locale toIcuLocale(const Locale& locale) { return toIcuLocale(locale.identifier()); }

// Now, from the process clock (a manual clock in tests).
Date now();

}  // namespace icusupport
}  // namespace vx
