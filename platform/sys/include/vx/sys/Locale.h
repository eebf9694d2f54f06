#pragma once
// The user's locale and language preferences.
//
// A Locale is a value: an identifier such as "en_US", "zh_CN" or
// "zh-Hans_CN" and the facts derived from it (codes, symbols, display
// names). The process-wide current locale and the ordered list of preferred
// languages ("zh-Hans-CN", "en-US") start from the environment and can be
// replaced, which tests do to run in a fixed locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class Locale {
 public:
  // Any identifier the locale services understand: "en_US", "de-DE",
  // "zh-Hans_CN", "en_US_POSIX". It is kept as given.
  explicit Locale(std::string identifier);

  // The current locale: the one set with setCurrent, else the one named by
  // LC_ALL or LANG (without encoding and modifier), else "en_US".
  static Locale current();
  // Replaces the current locale; nullopt returns to the environment's.
  static void setCurrent(std::optional<Locale> locale);

  // The user's languages, most preferred first, as language tags
  // ("zh-Hans-CN", "en-US"). Defaults to the LANGUAGE list when it is set,
  // else the language of the current locale.
  static std::vector<std::string> preferredLanguages();
  // Replaces the list; an empty list returns to the default.
  static void setPreferredLanguages(std::vector<std::string> languages);
  // Grows by one on every change of the preferred languages, so caches that
  // depend on them can tell when to recompute.
  static std::uint64_t preferredLanguagesGeneration() noexcept;

  const std::string& identifier() const noexcept { return identifier_; }
  // Lower-case language ("zh"), title-case script ("Hans"), upper-case
  // country or region ("CN"); empty when the identifier has none.
  std::string languageCode() const;
  std::string scriptCode() const;
  std::string countryCode() const;
  std::string regionCode() const { return countryCode(); }
  // The identifier as a language tag ("zh-Hans-CN").
  std::string languageTag() const;

  std::string decimalSeparator() const;
  std::string groupingSeparator() const;
  std::string amSymbol() const;
  std::string pmSymbol() const;

  // Names in this locale's language ("German", "Germany", "German
  // (Germany)"); empty when the code is not known.
  std::string localizedStringForLanguageCode(std::string_view languageCode) const;
  std::string localizedStringForCountryCode(std::string_view countryCode) const;
  std::string localizedStringForLocaleIdentifier(std::string_view identifier) const;

  friend bool operator==(const Locale& a, const Locale& b) { return a.identifier_ == b.identifier_; }

 private:
  std::string identifier_;
};

}  // namespace vx
