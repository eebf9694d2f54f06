#include "vx/sys/Locale.h"

#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "IcuSupport.h"
#include "vx/sys/Clock.h"

namespace vx {
namespace icusupport {

icu::Locale toIcuLocale(std::string_view identifier) {
  // ICU reads identifiers as C strings and would read one holding a 0 byte
  // only up to it: such an identifier names no locale.
  if (identifier.find('\0') != std::string_view::npos) return icu::Locale::getRoot();
  const std::string id(identifier);
  // Language tags with extensions need the tag reader; everything else
  // (underscores, hyphens, "@key=value" keywords) the locale-id reader takes.
  if (id.find("-u-") != std::string::npos || id.find("-x-") != std::string::npos) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale tagged = icu::Locale::forLanguageTag(id, status);
    if (U_SUCCESS(status) && !tagged.isBogus()) return tagged;
  }
  icu::Locale locale(id.c_str());
  return locale.isBogus() ? icu::Locale::getRoot() : locale;
}

Date now() { return Clock::shared()->wallTime(); }

}  // namespace icusupport

namespace {

constexpr const char* kFallbackLocale = "en_US";

// "en_US.UTF-8" or "de_DE@euro" to "en_US" / "de_DE"; the C locale and an
// empty value name no language.
std::string localeFromEnvironmentValue(const char* value) {
  if (!value) return {};
  std::string id(value);
  if (const auto cut = id.find_first_of(".@"); cut != std::string::npos) id.resize(cut);
  if (id == "C" || id == "POSIX") return {};
  return id;
}

std::string environmentLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string id = localeFromEnvironmentValue(std::getenv(name));
    if (!id.empty()) return id;
  }
  return kFallbackLocale;
}

struct Settings {
  std::mutex mutex;
  std::optional<Locale> current;
  std::vector<std::string> preferred;
};

Settings& settings() {
  static Settings instance;
  return instance;
}

std::atomic<std::uint64_t> preferencesGeneration{0};

std::string toTag(std::string text) {
  for (char& c : text) {
    if (c == '_') c = '-';
  }
  return text;
}

// An empty code, or one holding a 0 byte (which ICU would read only up to
// it), has no display name.
bool namesNothing(std::string_view code) { return code.empty() || code.find('\0') != std::string_view::npos; }

std::string displayNameOrEmpty(const icu::UnicodeString& name, std::string_view code) {
  std::string text = icusupport::toUtf8(name);
  // ICU answers an unknown code with the code itself.
  if (text.empty() || text == code) return {};
  return text;
}

}  // namespace

Locale::Locale(std::string identifier) : identifier_(std::move(identifier)) {}

Locale Locale::current() {
  Settings& s = settings();
  {
    std::lock_guard lock(s.mutex);
    if (s.current) return *s.current;
  }
  static const Locale fromEnvironment(environmentLocale());
  return fromEnvironment;
}

void Locale::setCurrent(std::optional<Locale> locale) {
  Settings& s = settings();
  {
    std::lock_guard lock(s.mutex);
    s.current = std::move(locale);
  }
  // The default preferred languages follow the current locale.
  ++preferencesGeneration;
}

std::vector<std::string> Locale::preferredLanguages() {
  Settings& s = settings();
  {
    std::lock_guard lock(s.mutex);
    if (!s.preferred.empty()) return s.preferred;
  }
  std::vector<std::string> languages;
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      std::string item = localeFromEnvironmentValue(std::string(rest.substr(0, colon)).c_str());
      if (!item.empty()) languages.push_back(toTag(std::move(item)));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  if (languages.empty()) languages.push_back(current().languageTag());
  return languages;
}

void Locale::setPreferredLanguages(std::vector<std::string> languages) {
  Settings& s = settings();
  {
    std::lock_guard lock(s.mutex);
    s.preferred = std::move(languages);
  }
  ++preferencesGeneration;
}

std::uint64_t Locale::preferredLanguagesGeneration() noexcept { return preferencesGeneration.load(); }

std::string Locale::languageCode() const { return icusupport::toIcuLocale(*this).getLanguage(); }

std::string Locale::scriptCode() const { return icusupport::toIcuLocale(*this).getScript(); }

std::string Locale::countryCode() const { return icusupport::toIcuLocale(*this).getCountry(); }

std::string Locale::languageTag() const {
  UErrorCode status = U_ZERO_ERROR;
  std::string tag = icusupport::toIcuLocale(*this).toLanguageTag<std::string>(status);
  return U_SUCCESS(status) ? tag : toTag(identifier_);
}

namespace {

std::string numberSymbol(const Locale& locale, icu::DecimalFormatSymbols::ENumberFormatSymbol which,
                         const char* fallback) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(icusupport::toIcuLocale(locale), status);
  if (U_FAILURE(status)) return fallback;
  return icusupport::toUtf8(symbols.getSymbol(which));
}

std::string amPmSymbol(const Locale& locale, int index, const char* fallback) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(icusupport::toIcuLocale(locale), status);
  if (U_FAILURE(status)) return fallback;
  std::int32_t count = 0;
  const icu::UnicodeString* strings = symbols.getAmPmStrings(count);
  return index < count ? icusupport::toUtf8(strings[index]) : fallback;
}

}  // namespace

std::string Locale::decimalSeparator() const {
  return numberSymbol(*this, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, ".");
}

std::string Locale::groupingSeparator() const {
  return numberSymbol(*this, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, ",");
}

std::string Locale::amSymbol() const { return amPmSymbol(*this, 0, "AM"); }

std::string Locale::pmSymbol() const { return amPmSymbol(*this, 1, "PM"); }

std::string Locale::localizedStringForLanguageCode(std::string_view languageCode) const {
  if (namesNothing(languageCode)) return {};
  icu::UnicodeString name;
  icusupport::toIcuLocale(languageCode).getDisplayLanguage(icusupport::toIcuLocale(*this), name);
  return displayNameOrEmpty(name, languageCode);
}

std::string Locale::localizedStringForCountryCode(std::string_view countryCode) const {
  if (namesNothing(countryCode)) return {};
  icu::UnicodeString name;
  icu::Locale("und", std::string(countryCode).c_str()).getDisplayCountry(icusupport::toIcuLocale(*this), name);
  return displayNameOrEmpty(name, countryCode);
}

std::string Locale::localizedStringForLocaleIdentifier(std::string_view identifier) const {
  if (namesNothing(identifier)) return {};
  icu::UnicodeString name;
  icusupport::toIcuLocale(identifier).getDisplayName(icusupport::toIcuLocale(*this), name);
  return displayNameOrEmpty(name, identifier);
}

}  // namespace vx
