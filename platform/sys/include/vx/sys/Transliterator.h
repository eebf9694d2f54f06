#pragma once
// Script conversion of text, chiefly Mandarin (Han characters) to Latin
// letters: "中国" becomes "zhōng guó" with tone marks or "zhong guo"
// without, one space between syllables.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

class Transliterator {
 public:
  // A transform by the locale services' identifier ("Han-Latin",
  // "Any-Latin; Latin-ASCII", "NFD; [:Nonspacing Mark:] Remove; NFC");
  // nullopt for an unknown one.
  static std::optional<Transliterator> withId(std::string_view id);

  // Mandarin to Latin letters with tone marks, or without any diacritics.
  static std::string mandarinToLatin(std::string_view text, bool withToneMarks);
  // Removes accents and other combining marks ("Émile" to "Emile").
  static std::string stripDiacritics(std::string_view text);

  ~Transliterator();
  Transliterator(const Transliterator&);
  Transliterator& operator=(const Transliterator&);

  // Thread-safe.
  std::string transliterate(std::string_view text) const;

 private:
  class Impl;
  explicit Transliterator(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;
};

}  // namespace vx
