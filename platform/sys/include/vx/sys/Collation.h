#pragma once
// Locale-aware ordering of texts, and the alphabetical index of a list
// (section titles "A" ... "Z", "#" and the section of each text), with
// Chinese grouped by the Latin initial of its Mandarin reading in Chinese
// locales.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vx/sys/Locale.h"

namespace vx {

class Collator {
 public:
  explicit Collator(const Locale& locale = Locale::current());
  ~Collator();
  Collator(const Collator&);
  Collator& operator=(const Collator&);

  // Negative, zero or positive as a sorts before, with or after b. Thread-safe.
  int compare(std::string_view a, std::string_view b) const;
  bool less(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

 private:
  class Impl;
  std::shared_ptr<const Impl> impl_;
};

class IndexedCollation {
 public:
  // The index of the current locale.
  static IndexedCollation current();
  explicit IndexedCollation(const Locale& locale);
  ~IndexedCollation();
  IndexedCollation(const IndexedCollation&);
  IndexedCollation& operator=(const IndexedCollation&);

  // The letters of the locale (and the Latin ones) in index order, then "#"
  // for everything else (digits, symbols, other scripts).
  const std::vector<std::string>& sectionTitles() const noexcept;
  // Index into sectionTitles. Thread-safe.
  std::size_t sectionForString(std::string_view text) const;
  const std::string& sectionTitleForString(std::string_view text) const;
  // Order within a section, as the index sorts.
  int compare(std::string_view a, std::string_view b) const;

 private:
  class Impl;
  std::shared_ptr<const Impl> impl_;
};

}  // namespace vx
